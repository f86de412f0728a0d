/*
 * Checks a list of items on a pool of worker threads and hands the reports back on the calling
 * thread in item order. Each worker takes the next index from a shared atomic counter and checks
 * it with its own TFileChecker. It stores the report in that index's slot under the results lock
 * and signals the condition variable. The calling thread walks the slots in order, waiting on each
 * with a short timeout so it can report progress, and passes each report to the callback before
 * moving on.
 */
#include "check/CheckRun.h"

#include "check/ContactSheet.h"
#include "check/FileChecker.h"
#include "effects/TextFont.h"
#include "pixels/PixelMemory.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

namespace {

// What the workers hand back, guarded by one lock.
struct TResults {
    std::mutex Lock;
    std::condition_variable Ready;
    // One slot per item, filled by the worker that took the index and emptied by the calling
    // thread once it has moved the report out.
    std::vector<std::optional<TFileReport>> Reports;
    // Finished items in any order; this is the number progress reports.
    int Done = 0;
};

// An allocation failure while checking or while writing pictures replaces the whole report with
// one RenderFailed problem carrying the item's path, native path and type.
TFileReport CheckOne(TFileChecker &checker, const TCheckItem &item, const TContactSheet *sheet)
{
    try {
        TCheckResult result = checker.Check(item);
        if (sheet && !result.Picture.Empty())
            sheet->WritePictures(result.Picture, result.Report);
        return std::move(result.Report);
    } catch (const std::bad_alloc &failure) {
        TFileReport report;
        report.Path = item.Path;
        report.Native = item.Native;
        report.Type = item.Type;
        TProblem problem;
        problem.Kind = TProblemKind::RenderFailed;
        problem.Message =
            QStringLiteral("メモリが足りません（%1）").arg(QString::fromLatin1(AllocationFailureText(failure)));
        report.Problems.append(problem);
        return report;
    }
}

} // namespace

std::vector<TFileReport> RunCheck(const std::vector<TCheckItem> &items, const TRunOptions &options,
                                  const std::function<void(const TFileReport &)> &report,
                                  const std::function<void(int done)> &progress)
{
    // Everything the workers share is made before they start and only read while they run: the
    // font substitutions, the program's folder (every renderer asks for it, and Qt keeps it from the
    // first call) and the context.
    InstallFontSubstitutes();
    QCoreApplication::applicationDirPath();
    TCheckContext context;
    // Pictures are drawn only when an output folder is given, and the contact sheet exists only
    // then.
    context.DrawPictures = !options.PictureDir.isEmpty();
    // Folders stay out of the set of checked keys, which the checkers read to decide whether a
    // nested file is reported on its own.
    for (const TCheckItem &item : items)
        if (item.Type != TFileType::Folder)
            context.Checked.insert(item.Key);
    const std::optional<TContactSheet> sheet =
        context.DrawPictures ? std::optional<TContactSheet>(options.PictureDir) : std::nullopt;

    const int count = static_cast<int>(items.size());
    TResults results;
    results.Reports.resize(items.size());
    std::atomic<int> next{0};
    const auto work = [&] {
        TFileChecker checker(context);
        // Each post-increment hands out a distinct index, so every item is checked once; a worker
        // stops at the first index at or past count.
        for (int i = next++; i < count; i = next++) {
            TFileReport done = CheckOne(checker, items[static_cast<std::size_t>(i)], sheet ? &*sheet : nullptr);
            const std::lock_guard guard(results.Lock);
            results.Reports[static_cast<std::size_t>(i)] = std::move(done);
            ++results.Done;
            results.Ready.notify_one();
        }
    };
    std::vector<std::thread> workers;
    // At least one worker and never more than there are items: Jobs 8 with 3 items gives 3, and
    // Jobs 0 gives 1. An empty list still starts one worker, which finds nothing to do.
    const int jobs = std::clamp(options.Jobs, 1, std::max(count, 1));
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back(work);

    std::vector<TFileReport> reports;
    reports.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::unique_lock lock(results.Lock);
        // The timed wait wakes at least every 200 ms even without a notify. The lock is released
        // around the callback so workers can keep storing results.
        while (!results.Reports[i]) {
            results.Ready.wait_for(lock, std::chrono::milliseconds(200));
            const int done = results.Done;
            lock.unlock();
            if (progress)
                progress(done);
            lock.lock();
        }
        // Moving the report out and resetting the slot keeps only one copy of each report alive.
        reports.push_back(std::move(*results.Reports[i]));
        results.Reports[i].reset();
        lock.unlock();
        if (report)
            report(reports.back());
    }
    // By now every slot has been read, so every worker has taken an index at or past count and is
    // leaving its loop.
    for (std::thread &worker : workers)
        worker.join();
    // A last call with the full count, since the last wait may have reported fewer.
    if (progress)
        progress(count);
    return reports;
}
