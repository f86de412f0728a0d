#pragma once
// Why a file chosen by the author could not be shown, in the author's words. The loaders' own
// reasons are for the command-line tools (a decoder's terms, in English); the windows say what the
// file is and what went wrong with it.

#include <QString>

// For a file (logical path) whose loading failed.
QString LoadFailureReason(const QString &logicalPath);
