#pragma once
// What a file shows before it is drawn: names and lines the code page cannot hold, keys the engine
// does not read, and values outside their key's rule (see KeyTable.h).

#include "check/ProblemList.h"

#include <QByteArray>
#include <QString>

class TIniDocument;

// Each component of the shown path must be writable in CP932, or the file cannot be named on the
// authors' systems.
void CheckName(const QString &shownPath, TProblemList &problems);
// Lines holding bytes that are not CP932.
void CheckLines(const QByteArray &bytes, TProblemList &problems);
void CheckCompositionKeys(const TIniDocument &doc, TProblemList &problems);
void CheckCaptureKeys(const TIniDocument &doc, TProblemList &problems);
void CheckTextHeader(const QByteArray &bytes, TProblemList &problems);
