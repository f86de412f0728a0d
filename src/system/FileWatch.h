#pragma once
// Watches a set of files for changes made by other programs and reports them in one batch once a
// burst of writes has settled. A file counts as changed when its presence, size or times differ
// from what was last seen, so events for other files of the same folder, and our own saves once
// Acknowledge has seen them, are not reported.
//
// Editors often save by writing a new file and renaming it over the old one; the system then drops
// the old file from its watch. The folders of the watched files are watched too, and a file that
// exists again is watched again, so a replaced, removed or restored file is still seen.

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class TFileWatch {
public:
    TFileWatch();
    TFileWatch(const TFileWatch &) = delete;
    TFileWatch &operator=(const TFileWatch &) = delete;

    // The native paths to watch from now on. Files already watched keep what was seen of them, so
    // a change made while the set was rebuilt is still reported; new ones start from how they are.
    void SetFiles(const QStringList &paths);
    QStringList Files() const { return FFiles.keys(); }
    bool IsWatched(const QString &path) const { return FFiles.contains(path); }
    // Takes the file as it is now as seen: our own save of it is not reported as a change.
    void Acknowledge(const QString &path);

    // Called with the changed files (native paths) once writes have been quiet for SettleMs, or at
    // the latest MaxDelayMs after the first, so a long burst still shows within a second.
    std::function<void(const QStringList &paths)> Changed;
    int SettleMs = 150;
    int MaxDelayMs = 700;

private:
    struct TSeen {
        bool Exists = false;
        qint64 Size = -1;
        QDateTime Modified;
        QDateTime MetadataChanged;
        // The file's identity where the system gives one (its inode): a file renamed over another
        // is another file even when written within the same tick of the file system's clock.
        quint64 Identity = 0;
        bool operator==(const TSeen &) const = default;
    };
    static TSeen Look(const QString &path);
    void Event();
    void Settled();
    // Watches each existing file and the folder of each file; what is gone is left to its folder.
    void Arm();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QTimer FLatest;
    QHash<QString, TSeen> FFiles;
};
