#pragma once
// The names parts are given. A part's name is written as its section's name, which cannot keep
// blanks at either end and must be written in the file's encoding; the windows trim a name where
// they take it and refuse one that could not be saved, so that a save never fails on it.

#include <QString>
#include <QStringView>

// The name without blanks at either end.
QString TrimmedPartName(QStringView name);
// Why a (trimmed) name cannot be given, in the author's words; empty when it can. It is empty,
// names the background section, holds a line break or another control character, or a character
// the file's encoding cannot hold.
QString PartNameProblem(const QString &name);
