#include "composer/model/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Thumbnails are a few kilobytes; anything much larger in the folder is not ours to decode.
constexpr qint64 kMaxThumbnailFileBytes = qint64(1) << 20;

qint64 CostOf(const TThumbnail &thumbnail)
{
    // A failure still takes an entry; count it as a small picture so many of them stay bounded.
    return std::max<qint64>(thumbnail.Picture.sizeInBytes(), 256);
}

// What a file that cannot be drawn is remembered by. Not an empty file: a save cut short by a full
// disk can leave one of those, which must read as damaged (drawn again), not as a failure.
const QByteArray kFailedMark = QByteArrayLiteral("cannot be drawn\n");

} // namespace

QString TThumbnailKey::Id() const
{
    return Path + u'\n' + QString::number(Size) + u'\n' + QString::number(Modified);
}

TThumbnailCache::TThumbnailCache(QString folder, qint64 diskCap, qint64 memoryCap)
    : FFolder(std::move(folder)), FDiskCap(diskCap)
{
    FMemory.setMaxCost(memoryCap);
}

QString TThumbnailCache::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

std::optional<TThumbnail> TThumbnailCache::FindInMemory(const TThumbnailKey &key)
{
    if (const TThumbnail *found = FMemory.object(key.Id()))
        return *found;
    return std::nullopt;
}

void TThumbnailCache::Remember(const TThumbnailKey &key, const TThumbnail &thumbnail)
{
    FMemory.insert(key.Id(), new TThumbnail(thumbnail), CostOf(thumbnail));
}

QString TThumbnailCache::DiskFile(const TThumbnailKey &key) const
{
    const QByteArray hash = QCryptographicHash::hash(key.Id().toUtf8(), QCryptographicHash::Sha1).toHex();
    return FFolder + u'/' + QString::fromLatin1(hash) + QStringLiteral(".png");
}

std::optional<TThumbnail> TThumbnailCache::ReadDisk(const TThumbnailKey &key) const
{
    QFile file(DiskFile(key));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxThumbnailFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes == kFailedMark)
        return TThumbnail{QImage(), true};
    TThumbnail thumbnail;
    if (!thumbnail.Picture.loadFromData(bytes, "PNG"))
        return std::nullopt; // damaged: drawn again and written over
    return thumbnail;
}

void TThumbnailCache::WriteDisk(const TThumbnailKey &key, const TThumbnail &thumbnail)
{
    const std::lock_guard guard(FDiskLock);
    if (!QDir().mkpath(FFolder))
        return;
    QSaveFile file(DiskFile(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Fast to write and to read back; these pictures are small.
    if (thumbnail.Failed ? file.write(kFailedMark) != kFailedMark.size() : !thumbnail.Picture.save(&file, "PNG", 90)) {
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        return;
    if (FDiskBytes < 0) {
        FDiskBytes = 0;
        const QFileInfoList entries = QDir(FFolder).entryInfoList(QDir::Files);
        for (const QFileInfo &entry : entries)
            FDiskBytes += entry.size();
    } else {
        FDiskBytes += QFileInfo(file.fileName()).size();
    }
    if (FDiskBytes > FDiskCap)
        PruneLocked();
}

void TThumbnailCache::PruneLocked()
{
    QFileInfoList entries = QDir(FFolder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &entry : entries)
        total += entry.size();
    // Down to three quarters, so that the folder is not listed again after every write.
    const qint64 target = FDiskCap / 4 * 3;
    for (const QFileInfo &entry : entries) {
        if (total <= target)
            break;
        if (QFile::remove(entry.filePath()))
            total -= entry.size();
    }
    FDiskBytes = total;
}
