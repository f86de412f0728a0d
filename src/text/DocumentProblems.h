#pragma once
// Why a document file could not be read, in the plain Japanese words the text tool shows its
// authors. A write says its own reason (the file layer's, from the system's error).

#include <QString>

// The reason `fileName` cannot be read as a document of at most `limit` bytes.
QString ReadProblem(const QString &fileName, qint64 limit);
