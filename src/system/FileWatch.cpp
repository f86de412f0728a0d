/*
 * Keeps a last-seen record (presence, size, times, inode) for each file in FFiles and reports only
 * files whose record differs. Watcher signals start the settle and max-delay timers, and whichever
 * fires first runs Settled. Settled re-reads every file, stores the new records, drops stale
 * watches of changed files and calls Changed once with the whole batch. SetFiles, Acknowledge and
 * Settled all end in Arm, which brings the watcher's path list in line with FFiles.
 */
#include "system/FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TFileWatch::TFileWatch()
{
    FSettle.setSingleShot(true);
    FLatest.setSingleShot(true);
    QObject::connect(&FWatcher, &QFileSystemWatcher::fileChanged, &FSettle, [this] { Event(); });
    QObject::connect(&FWatcher, &QFileSystemWatcher::directoryChanged, &FSettle, [this] { Event(); });
    QObject::connect(&FSettle, &QTimer::timeout, &FSettle, [this] { Settled(); });
    QObject::connect(&FLatest, &QTimer::timeout, &FSettle, [this] { Settled(); });
}

TFileWatch::TSeen TFileWatch::Look(const QString &path)
{
    QFileInfo info(path);
    // Without caching every query re-reads the file system, so a second Look on the same path sees
    // a newer state.
    info.setCaching(false);
    TSeen seen;
    // A missing file or a folder keeps the defaults (Exists false, Size -1), so disappearing and
    // reappearing both compare unequal to an existing file's record.
    if (!info.isFile())
        return seen;
    seen.Exists = true;
    seen.Size = info.size();
    seen.Modified = info.lastModified();
    seen.MetadataChanged = info.metadataChangeTime();
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        seen.Identity = quint64(status.st_ino);
#endif
    return seen;
}

void TFileWatch::SetFiles(const QStringList &paths)
{
    QHash<QString, TSeen> files;
    for (const QString &path : paths) {
        // Empty paths and repeats are skipped; a repeated path keeps the record taken for its
        // first occurrence.
        if (path.isEmpty() || files.contains(path))
            continue;
        const auto known = FFiles.constFind(path);
        files.insert(path, known != FFiles.cend() ? *known : Look(path));
    }
    FFiles = std::move(files);
    Arm();
}

void TFileWatch::Acknowledge(const QString &path)
{
    const auto known = FFiles.find(path);
    if (known != FFiles.end())
        *known = Look(path);
    Arm();
}

void TFileWatch::Event()
{
    // Each event pushes the settle back, but FLatest starts only with the first event of a burst:
    // with events every 100 ms the 150 ms settle never fires, and FLatest ends the wait at 700 ms.
    FSettle.start(SettleMs);
    if (!FLatest.isActive())
        FLatest.start(MaxDelayMs);
}

void TFileWatch::Settled()
{
    // Both timers stop so the one that did not fire cannot start a second, empty pass.
    FSettle.stop();
    FLatest.stop();
    QStringList changed;
    for (auto it = FFiles.begin(); it != FFiles.end(); ++it) {
        TSeen now = Look(it.key());
        if (now == it.value())
            continue;
        it.value() = std::move(now);
        changed << it.key();
    }
    // A file replaced by a rename is still listed by the watcher under a watch of the old file;
    // watching it afresh follows the new one.
    const QStringList watched = FWatcher.files();
    for (const QString &path : std::as_const(changed)) {
        if (watched.contains(path))
            FWatcher.removePath(path);
    }
    // Arm runs after the removals, so a changed file that exists now is added again and watched
    // afresh.
    Arm();
    if (!changed.isEmpty() && Changed)
        Changed(changed);
}

void TFileWatch::Arm()
{
    QSet<QString> wanted;
    for (auto it = FFiles.cbegin(); it != FFiles.cend(); ++it) {
        if (it.value().Exists)
            wanted.insert(it.key());
        const QString folder = QFileInfo(it.key()).absolutePath();
        // Only an existing folder is added; a file in a missing folder has no watch at all.
        if (QFileInfo(folder).isDir())
            wanted.insert(folder);
    }
    QStringList stale;
    const QStringList watched = FWatcher.files() + FWatcher.directories();
    for (const QString &path : watched) {
        // Paths already watched leave `wanted`, so it ends up holding only what to add, and
        // `stale` holds what is watched but no longer wanted.
        if (!wanted.remove(path))
            stale << path;
    }
    if (!stale.isEmpty())
        FWatcher.removePaths(stale);
    if (!wanted.isEmpty())
        FWatcher.addPaths(QStringList(wanted.cbegin(), wanted.cend()));
}
