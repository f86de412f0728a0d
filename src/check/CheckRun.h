#pragma once
// A check of many files on several threads. Each worker thread owns its checker (a renderer per
// file, its own message sink, font cache and effect generator); the reports come back on the
// calling thread in the items' order, the same whatever the number of threads.

#include "check/CheckReport.h"
#include "check/FileWalk.h"

#include <QString>

#include <functional>
#include <vector>

struct TRunOptions {
    int Jobs = 1;
    QString PictureDir; // empty: no pictures
};

// Checks every item; `report` is called with each report in order as soon as it and all before it
// are done, `progress` with the number of files done (also while waiting, a few times a second).
// Returns the reports in order.
std::vector<TFileReport> RunCheck(const std::vector<TCheckItem> &items, const TRunOptions &options,
                                  const std::function<void(const TFileReport &)> &report,
                                  const std::function<void(int done)> &progress);
