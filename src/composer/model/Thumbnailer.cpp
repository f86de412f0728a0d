#include "composer/model/Thumbnailer.h"

#include "effects/RandomGenerator.h"
#include "effects/TextFont.h"
#include "engine/ImageDirector.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// What the renderer would say in message boxes while drawing a thumbnail is of no use to anyone.
class TSilentSink final : public IMessageSink {
public:
    void ShowMessage(const QString &, const QString &) override {}
    void Beep() override {}
};

// Workers beside the window's thread; the window keeps a core to itself where there are few.
int WorkerCount()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

QImage Shrunk(const QImage &picture, int side)
{
    if (picture.width() <= side && picture.height() <= side)
        return picture.copy();
    // A large picture is first cut down coarsely: smoothing millions of pixels would cost seconds.
    const QImage coarse = picture.width() > side * 4 || picture.height() > side * 4
                              ? picture.scaled(side * 4, side * 4, Qt::KeepAspectRatio, Qt::FastTransformation)
                              : picture;
    return coarse.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

std::optional<TThumbnail> DrawThumbnail(const QString &path, const QString &engineDir, int side,
                                        const std::atomic<bool> *stop)
{
    EffectRandom().Seed(0);
    TImageDirector director;
    director.PlaySounds = false;
    // No host: the host locator and its scenes belong to the window's thread.
    director.HostReady = true;
    director.HostActive = false;
    director.Stop = stop;
    if (!engineDir.isEmpty())
        director.SetExeDir(engineDir);
    TBitmap picture;
    const bool drawn = director.LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, picture, 0);
    if (stop && stop->load())
        return std::nullopt;
    if (!drawn || picture.Empty())
        return TThumbnail{QImage(), true};
    return TThumbnail{Shrunk(std::as_const(picture).AsImage(), side), false};
}

TThumbnailer::TThumbnailer(std::shared_ptr<TThumbnailCache> cache, QObject *parent)
    : QObject(parent), FCache(std::move(cache))
{
    // What every renderer reads and Qt makes on first use is made here, before any worker runs.
    InstallFontSubstitutes();
    QCoreApplication::applicationDirPath();
}

TThumbnailer::~TThumbnailer()
{
    {
        const std::lock_guard guard(FLock);
        FQuit = true;
        FQueue.clear();
        for (auto &worker : FWorkers)
            worker->Stop = true;
    }
    FWake.notify_all();
    for (auto &worker : FWorkers)
        worker->Thread.join();
}

void TThumbnailer::SetEngineDir(const QString &dir)
{
    const std::lock_guard guard(FLock);
    FEngineDir = dir;
}

void TThumbnailer::StartWorkers()
{
    // Started with the first wish: most lists are never asked for a thumbnail.
    for (int i = WorkerCount(); i > 0; --i) {
        auto worker = std::make_unique<TWorker>();
        TWorker &ref = *worker;
        worker->Thread = std::thread([this, &ref] { Work(ref); });
        FWorkers.push_back(std::move(worker));
    }
}

void TThumbnailer::SetWanted(const std::vector<TThumbnailKey> &keys)
{
    QSet<QString> wanted;
    wanted.reserve(qsizetype(keys.size()));
    {
        const std::lock_guard guard(FLock);
        if (FWorkers.empty() && !keys.empty())
            StartWorkers();
        FQueue.clear();
        for (const TThumbnailKey &key : keys) {
            const QString id = key.Id();
            wanted.insert(id);
            if (!FOnTheirWay.contains(id) && !FCache->FindInMemory(key))
                FQueue.push_back(key);
        }
        for (auto &worker : FWorkers)
            if (!worker->Current.isEmpty() && !wanted.contains(worker->Current))
                worker->Stop = true;
    }
    FWake.notify_all();
}

bool TThumbnailer::Idle()
{
    const std::lock_guard guard(FLock);
    return FQueue.empty() && FOnTheirWay.isEmpty();
}

void TThumbnailer::Work(TWorker &worker)
{
    TSilentSink sink;
    IMessageSink *const previous = SetThreadMessageSink(&sink);
    while (true) {
        TThumbnailKey key;
        QString engineDir;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FQuit || !FQueue.empty(); });
            if (FQuit)
                break;
            key = std::move(FQueue.front());
            FQueue.pop_front();
            worker.Current = key.Id();
            worker.Stop = false;
            FOnTheirWay.insert(worker.Current);
            engineDir = FEngineDir;
        }
        std::optional<TThumbnail> thumbnail = FCache->ReadDisk(key);
        if (!thumbnail) {
            if (Drawing)
                Drawing(key);
            thumbnail = DrawThumbnail(key.Path, engineDir, Side, &worker.Stop);
            if (thumbnail)
                FCache->WriteDisk(key, *thumbnail);
        }
        bool post = false;
        {
            const std::lock_guard guard(FLock);
            if (thumbnail) {
                FDone.push_back(TResult{std::move(key), std::move(*thumbnail)});
                post = !std::exchange(FDeliveryPosted, true);
            } else {
                FOnTheirWay.remove(worker.Current); // stopped: asked for again if wanted again
            }
            worker.Current.clear();
        }
        // Only the news crosses through the event queue; the results pass under the lock.
        if (post)
            QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
    }
    SetThreadMessageSink(previous);
}

void TThumbnailer::Deliver()
{
    std::vector<TResult> done;
    {
        const std::lock_guard guard(FLock);
        done.swap(FDone);
        FDeliveryPosted = false;
    }
    for (const TResult &result : done)
        FCache->Remember(result.Key, result.Thumbnail);
    {
        // Remembered first, so that a wish made now finds them in memory.
        const std::lock_guard guard(FLock);
        for (const TResult &result : done)
            FOnTheirWay.remove(result.Key.Id());
    }
    for (const TResult &result : done)
        emit ready(result.Key, result.Thumbnail);
}
