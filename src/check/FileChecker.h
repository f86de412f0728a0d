#pragma once
// Checks one file the way the engine loads it: the keys and values it holds against the key table,
// the names and lines the code page cannot hold, and a rendering with the engine's own renderer
// (a fresh TImageDirector per file, as one run of layerwright-render has) whose observer reports
// every named file that is missing, damaged, too large, too deep or the file itself.
//
// One checker per thread: it installs its own message sink for the thread, so the message boxes a
// rendering would show are the problems of the file being drawn.

#include "check/CheckReport.h"
#include "check/FileWalk.h"
#include "pixels/Bitmap.h"

#include <QString>

#include <memory>
#include <unordered_set>

// What every checker of a run shares; read only while the run goes on.
struct TCheckContext {
    // File keys (TFileKey) of every file the run checks on its own: what a file nested in another
    // has is reported where it is checked, not again in each file that names it.
    std::unordered_set<QString> Checked;
    bool DrawPictures = false;
};

struct TCheckResult {
    TFileReport Report;
    TBitmap Picture; // empty unless the context asks for pictures and the file drew one
};

class TFileChecker {
public:
    explicit TFileChecker(const TCheckContext &context);
    ~TFileChecker();
    TFileChecker(const TFileChecker &) = delete;
    TFileChecker &operator=(const TFileChecker &) = delete;

    TCheckResult Check(const TCheckItem &item);

private:
    class TSink;
    const TCheckContext &FContext;
    std::unique_ptr<TSink> FSink;
};
