#pragma once
// Why a document file could not be read or written, in the plain Japanese words the text tool
// shows its authors (the file layer's own texts are for logs and the command line).

#include <QString>

// The reason `fileName` cannot be read as a document of at most `limit` bytes.
QString ReadProblem(const QString &fileName, qint64 limit);

// The likely reason `fileName` could not be written, found by looking at it and its folder.
QString WriteProblem(const QString &fileName);
