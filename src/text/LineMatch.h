#pragma once
// Which lines of an edited text are lines of the original, untouched: a longest common
// subsequence of the two, so that a writer can keep the original bytes and line ending of every
// line the author did not change, wherever other lines were added or removed.

#include <QList>
#include <QStringList>

// For each line of `edited`, the index in `original` of the line it keeps, or -1 for a new or
// changed line. Kept indexes rise strictly. Exact for edits of ordinary size; a very large
// rewrite of a long text is split at the lines that occur once on each side.
QList<qsizetype> MatchLines(const QStringList &original, const QStringList &edited);
