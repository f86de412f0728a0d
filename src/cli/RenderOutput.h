#pragma once
// Writing a rendered picture for the command-line renderers: ".bmp" as a 32-bit uncompressed
// Windows bitmap, ".png" as PNG; the pixels are the picture's blue, green and red bytes.

#include "pixels/Bitmap.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QString>

// Exit codes shared by the renderers.
enum TRenderExit { ExitWritten = 0, ExitNotLoaded = 1, ExitUsage = 2 };

// Text drawing needs a GUI application but never a display: the offscreen platform, and a private
// runtime folder where the session provides none (so Qt has nothing to warn about).
void PrepareHeadless();

// True when the extension of `path` is one the renderers can write.
bool IsSupportedOutput(const QString &path);

// False, with `error` set, for an output that exists and is neither a regular file nor a symbolic
// link to one (a device, a FIFO, a folder): it is refused rather than replaced.
bool CheckOutputFile(const QString &path, QString *error);

// Writes the picture (atomically; a symbolic link to a regular file has its target replaced and
// stays a link; a failed write, a full disk included, leaves the old file as it was). False, with
// the reason in `error`, for an empty picture, a refused output (see CheckOutputFile), memory
// running out, or a failed write.
bool WriteRenderedPicture(const TBitmap &picture, const QString &path, QString *error);

// One line on stderr, prefixed with the program's name.
void PrintFailure(const QString &text);

// Parses the command line (help included) and takes the two positional arguments: INPUT as an
// absolute path and OUTPUT as written. Returns -1 when the run goes on, else the exit status.
int ParseInputOutput(QCommandLineParser &parser, QString &input, QString &output);
