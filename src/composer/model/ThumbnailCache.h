#pragma once
// Thumbnails of the files the folder lists show, kept by the file's path, size and modification
// time: a file that changes gets a new key, so a stale thumbnail is never found again. Two levels:
// a memory cache of the owner's thread (bounded by bytes) and a folder on disk that outlives the
// program (bounded by bytes; the oldest files written go first). A file that cannot be drawn is
// remembered as such (an empty file on disk), so it is not tried again until it changes.

#include <QCache>
#include <QImage>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>

struct TThumbnailKey {
    QString Path; // native, absolute
    qint64 Size = 0;
    qint64 Modified = 0; // milliseconds since the epoch
    bool operator==(const TThumbnailKey &) const = default;
    // The key as one string: the memory cache's key and, hashed, the disk file's name.
    QString Id() const;
};

struct TThumbnail {
    QImage Picture; // null when Failed
    bool Failed = false;
};

class TThumbnailCache {
public:
    static constexpr qint64 DefaultDiskCap = qint64(256) << 20;
    static constexpr qint64 DefaultMemoryCap = qint64(64) << 20;

    explicit TThumbnailCache(QString folder, qint64 diskCap = DefaultDiskCap, qint64 memoryCap = DefaultMemoryCap);
    TThumbnailCache(const TThumbnailCache &) = delete;
    TThumbnailCache &operator=(const TThumbnailCache &) = delete;

    // The user's cache folder for thumbnails (the program's cache location).
    static QString DefaultFolder();

    // Memory: the owner's thread only.
    std::optional<TThumbnail> FindInMemory(const TThumbnailKey &key);
    void Remember(const TThumbnailKey &key, const TThumbnail &thumbnail);

    // Disk: any thread. A file that cannot be read counts as missing.
    std::optional<TThumbnail> ReadDisk(const TThumbnailKey &key) const;
    // Writes atomically, then removes the oldest files while the folder holds more than its cap.
    void WriteDisk(const TThumbnailKey &key, const TThumbnail &thumbnail);

    QString Folder() const { return FFolder; }
    QString DiskFile(const TThumbnailKey &key) const;

private:
    void PruneLocked();

    QString FFolder;
    qint64 FDiskCap;
    QCache<QString, TThumbnail> FMemory;

    std::mutex FDiskLock;
    qint64 FDiskBytes = -1; // unknown until the first write counts the folder
};
