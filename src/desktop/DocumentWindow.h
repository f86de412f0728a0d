#pragma once
// What a program's main window shows of the one document file it edits: the file's name as the
// author reads it, the message when a file cannot be opened, and the caption with the mark of
// unsaved changes.

#include <QString>

class QWidget;

// A path with the system's own separators.
QString ShownPath(const QString &path);

// "<path> を開けませんでした。\n<why>", through the message sink.
void ReportNotOpened(const QString &path, const QString &why);

// "<program>[*]", or "<program> - <document>[*]" when a document is named; the mark shows while
// `modified`.
void ShowCaption(QWidget &window, const QString &program, const QString &document, bool modified);
