#pragma once
// Thumbnails made away from the window's thread. The owner says which files it wants, most wanted
// first (the rows on screen, then the rest); worker threads take them in that order, find each in
// the disk cache or draw it, and the results come back on the owner's thread as `ready`. A new
// wish list replaces the old one: files no longer wanted are not started, and one being drawn is
// stopped. Pictures, text documents and compositions are drawn by the renderer as a window's load
// draws them, under the same work limits, so a damaged or huge file ends as a failure (the list
// shows a placeholder) rather than a long wait.

#include "composer/model/ThumbnailCache.h"

#include <QObject>
#include <QSet>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The thumbnail of `path` (native), at most `side` pixels each way; `engineDir` is where nested
// files of the engine's folders are found. Failed when the renderer cannot draw it, refuses it or
// draws nothing; nullopt when `stop` was set while it drew.
std::optional<TThumbnail> DrawThumbnail(const QString &path, const QString &engineDir, int side,
                                        const std::atomic<bool> *stop = nullptr);

class TThumbnailer : public QObject {
    Q_OBJECT
public:
    static constexpr int Side = 64;

    // `cache` may be shared by several thumbnailers of the owner's thread.
    explicit TThumbnailer(std::shared_ptr<TThumbnailCache> cache, QObject *parent = nullptr);
    ~TThumbnailer() override;

    // For the files drawn from now on.
    void SetEngineDir(const QString &dir);
    // From the memory cache, at once.
    std::optional<TThumbnail> Cached(const TThumbnailKey &key) { return FCache->FindInMemory(key); }
    // The files wanted, most wanted first; replaces every earlier wish. Files in the memory cache
    // or already on their way are not asked for again.
    void SetWanted(const std::vector<TThumbnailKey> &keys);
    // No file in the queue or being made, and every result delivered.
    bool Idle();

    // Called on a worker as it starts a file not found on disk, with its key: for tests that
    // must hold a drawing. Set before the first wish.
    std::function<void(const TThumbnailKey &key)> Drawing;

signals:
    void ready(const TThumbnailKey &key, const TThumbnail &thumbnail);

private:
    struct TWorker {
        std::thread Thread;
        QString Current; // the Id being made; empty when idle
        std::atomic<bool> Stop{false};
    };
    struct TResult {
        TThumbnailKey Key;
        TThumbnail Thumbnail;
    };
    void Work(TWorker &worker);
    void StartWorkers();
    Q_INVOKABLE void Deliver();

    std::shared_ptr<TThumbnailCache> FCache;

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TThumbnailKey> FQueue;
    QSet<QString> FOnTheirWay; // Ids being made or waiting for delivery
    std::vector<TResult> FDone;
    bool FDeliveryPosted = false;
    bool FQuit = false;
    QString FEngineDir;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
};
