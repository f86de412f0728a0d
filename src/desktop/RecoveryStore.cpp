/*
 * Keeps crash-recovery entries as files made of a text header followed by the raw document, each
 * guarded by a QLockFile beside it. Encode and Decode define the format: a magic line,
 * percent-encoded key=value lines, a blank line, then the payload, with its size and SHA-256
 * checked on reading. The live entry is created on the first Write, which also prunes old entries.
 * TakeLeftBehind locks the unlocked entries of earlier runs and holds them in FHeld until Discard,
 * Adopt or Release hands each one back. A lock that cannot be taken marks an entry that a running
 * program owns.
 */
#include "desktop/RecoveryStore.h"

#include "system/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QMRECOVERY 1");
const QString kSuffix = QStringLiteral(".recovery");
// An entry holds one document; anything larger is not one of ours.
constexpr qint64 kMaxEntryBytes = qint64(256) * 1024 * 1024;

// Percent-encoding keeps newlines and '=' out of header keys and values, so no value can break the
// line format; for example, a path containing '=' is written with '%3D'.
QByteArray Escaped(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QString Unescaped(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

// The hash is written in hex so that it fits on a header line; Decode compares it byte for byte
// with the stored value.
QByteArray Checksum(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex();
}

QString LockOf(const QString &entryFile)
{
    return entryFile + QStringLiteral(".lock");
}

// A null `why` means the caller wants no reason.
void SetReason(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
}

} // namespace

// The live entry's file together with the lock that marks it as this running program's; the lock
// lasts exactly as long as the entry stays live.
struct TRecoveryStore::TLive {
    QString File;
    std::unique_ptr<QLockFile> Lock;
};

TRecoveryStore::TRecoveryStore(const QString &folder, const QString &program) : FFolder(folder), FProgram(program)
{
}

// The lock is given up, the entry stays: only a save or a clean close removes it.
TRecoveryStore::~TRecoveryStore() = default;

QString TRecoveryStore::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QByteArray TRecoveryStore::Encode(const QString &program, const TRecoveryRecord &record)
{
    QByteArray out = kMagic + '\n';
    out += "program=" + Escaped(program) + '\n';
    out += "original=" + Escaped(record.OriginalPath) + '\n';
    // The time is written in UTC with milliseconds so that Decode's ISODateWithMs parse reads it
    // back; Saved orders the entries both when pruning and when listing them.
    out += "saved=" + record.Saved.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    for (auto it = record.Fields.cbegin(); it != record.Fields.cend(); ++it)
        out += "field." + Escaped(it.key()) + '=' + Escaped(it.value()) + '\n';
    out += "size=" + QByteArray::number(record.Payload.size()) + '\n';
    out += "sha256=" + Checksum(record.Payload) + '\n';
    // The blank line ends the header. Every header line has a key and every value is
    // percent-encoded or plain ASCII, so the first "\n\n" in the file is this one.
    out += '\n';
    out += record.Payload;
    return out;
}

std::optional<TRecoveryRecord> TRecoveryStore::Decode(const QByteArray &bytes, const QString &program, QString *why)
{
    const QString foreign = QStringLiteral("このプログラムの復元用ファイルではありません。");
    if (!bytes.startsWith(kMagic + '\n')) {
        SetReason(why, foreign);
        return std::nullopt;
    }
    // For example, a file cut off inside its header has no "\n\n" yet and is reported as
    // truncated.
    const qsizetype headerEnd = bytes.indexOf("\n\n");
    if (headerEnd < 0) {
        SetReason(why, QStringLiteral("復元用ファイルが途中で切れています。"));
        return std::nullopt;
    }
    TRecoveryRecord record;
    QByteArray programName;
    QByteArray checksum;
    qint64 size = -1;
    const QList<QByteArray> lines = bytes.left(headerEnd).split('\n');
    // The loop starts at 1 to skip the magic line. Unknown keys are ignored, and a line without
    // '=' gets the whole line as its key (left(-1)) and an empty value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
        // For field keys, mid(6) strips the six characters of "field.".
        if (key == "program")
            programName = value;
        else if (key == "original")
            record.OriginalPath = Unescaped(value);
        else if (key == "saved")
            record.Saved = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key.startsWith("field."))
            record.Fields.insert(Unescaped(key.mid(6)), Unescaped(value));
        else if (key == "size")
            size = value.toLongLong();
        else if (key == "sha256")
            checksum = value;
    }
    // The program is checked only after the whole header is read, so the order of the header lines
    // does not matter.
    if (Unescaped(programName) != program) {
        SetReason(why, foreign);
        return std::nullopt;
    }
    record.Payload = bytes.mid(headerEnd + 2);
    // The size catches a payload cut short: for example, a header saying size=1000 with only 600
    // bytes after the blank line counts as truncated. A missing size line leaves -1, which never
    // matches.
    if (size != record.Payload.size() || !record.Saved.isValid()) {
        SetReason(why, QStringLiteral("復元用ファイルが途中で切れています。"));
        return std::nullopt;
    }
    if (Checksum(record.Payload) != checksum) {
        SetReason(why, QStringLiteral("復元用ファイルの内容が壊れています。"));
        return std::nullopt;
    }
    return record;
}

// Returns null at once when another process holds the lock, because tryLock waits zero
// milliseconds; the lock returned stays held until it is destroyed.
std::unique_ptr<QLockFile> TRecoveryStore::TakeLock(const QString &file) const
{
    auto lock = std::make_unique<QLockFile>(LockOf(file));
    // Only a lock whose program has ended is stale, however long that program has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Returns at once once a live entry exists. The new name and its lock reach FLive only after the
// lock is taken, so on failure there is no live entry and the next Write tries again.
bool TRecoveryStore::EnsureLive(QString *error)
{
    if (FLive)
        return true;
    if (!QDir().mkpath(FFolder)) {
        SetReason(error, QStringLiteral("復元用のフォルダ %1 を作れません。").arg(QDir::toNativeSeparators(FFolder)));
        return false;
    }
    auto live = std::make_unique<TLive>();
    // A name no other file has: the time for the author, a random part against two programs.
    live->File = FFolder + u'/' + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                 QUuid::createUuid().toString(QUuid::Id128).left(12) + kSuffix;
    live->Lock = TakeLock(live->File);
    if (!live->Lock) {
        SetReason(error, QStringLiteral("復元用ファイルの鍵を作れません。"));
        return false;
    }
    FLive = std::move(live);
    // Runs after FLive is set, so the pruning skips the new entry through LiveFile().
    RemoveOldest();
    return true;
}

bool TRecoveryStore::Write(const TRecoveryRecord &record, QString *error)
{
    if (!EnsureLive(error))
        return false;
    // The whole entry is encoded again on each write; nothing is appended.
    return TFileSystem::WriteNativeFileAtomic(FLive->File, Encode(FProgram, record), error);
}

// The file is deleted while its lock is still held and the lock goes afterwards with FLive, so no
// other program can take the entry as left behind in between.
void TRecoveryStore::Remove()
{
    if (!FLive)
        return;
    QFile::remove(FLive->File);
    FLive.reset();
}

QString TRecoveryStore::LiveFile() const
{
    return FLive ? FLive->File : QString();
}

// Only entries this program wrote count and go; the live ones of running programs stay.
void TRecoveryStore::RemoveOldest()
{
    struct TFound {
        QString File;
        QDateTime Saved;
    };
    QList<TFound> found;
    const QDir folder(FFolder);
    for (const QFileInfo &info : folder.entryInfoList({u'*' + kSuffix}, QDir::Files)) {
        // Oversized files are skipped without being read, and files Decode rejects never enter
        // `found`, so they are never pruned.
        if (info.filePath() == LiveFile() || info.size() > kMaxEntryBytes)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const std::optional<TRecoveryRecord> record = Decode(file.readAll(), FProgram))
            found.append({info.filePath(), record->Saved});
    }
    std::sort(found.begin(), found.end(), [](const TFound &a, const TFound &b) { return a.Saved < b.Saved; });
    // The live entry is one of the MaxEntries.
    for (qsizetype i = 0; i < found.size() && found.size() - i + 1 > MaxEntries; ++i) {
        // Entries taken by TakeLeftBehind stay while the author decides about them.
        if (FHeld.count(found[i].File))
            continue;
        // An entry is removed only under its own lock, so the live entry of a running program is
        // not deleted; the lock is dropped at the end of the statement.
        if (const std::unique_ptr<QLockFile> lock = TakeLock(found[i].File))
            QFile::remove(found[i].File);
    }
}

TRecoveryStore::TScan TRecoveryStore::TakeLeftBehind()
{
    TScan scan;
    const QDir folder(FFolder);
    for (const QFileInfo &info : folder.entryInfoList({u'*' + kSuffix}, QDir::Files)) {
        const QString path = info.filePath();
        if (path == LiveFile() || FHeld.count(path))
            continue;
        std::unique_ptr<QLockFile> lock = TakeLock(path);
        if (!lock)
            continue; // a running program's live entry
        QString why;
        std::optional<TRecoveryRecord> record;
        // Oversized files are reported as foreign without being read.
        if (info.size() > kMaxEntryBytes)
            why = QStringLiteral("このプログラムの復元用ファイルではありません。");
        else if (std::optional<QByteArray> bytes =
                     TFileSystem::ReadFile(QDir::fromNativeSeparators(path), &why, kMaxEntryBytes))
            record = Decode(*bytes, FProgram, &why);
        // Damaged files are reported, but their lock is dropped at the continue and the file is
        // left in place.
        if (!record) {
            scan.Damaged.append({path, why});
            continue;
        }
        scan.Entries.append({path, std::move(*record)});
        // Only valid entries keep their lock, stored in FHeld under their path.
        FHeld[path] = std::move(lock);
    }
    std::sort(scan.Entries.begin(), scan.Entries.end(),
              [](const TRecoveryEntry &a, const TRecoveryEntry &b) { return a.Record.Saved > b.Record.Saved; });
    return scan;
}

// Entries this store does not hold are ignored. The file is removed while its lock is still held,
// and the lock goes afterwards.
void TRecoveryStore::Discard(const TRecoveryEntry &entry)
{
    const auto held = FHeld.find(entry.FilePath);
    if (held == FHeld.end())
        return;
    QFile::remove(entry.FilePath);
    FHeld.erase(held);
}

// The held lock moves into the new live entry, so the file is never unlocked in between; the
// previous live entry, if any, is removed first.
void TRecoveryStore::Adopt(const TRecoveryEntry &entry)
{
    const auto held = FHeld.find(entry.FilePath);
    if (held == FHeld.end())
        return;
    Remove();
    FLive = std::make_unique<TLive>();
    FLive->File = entry.FilePath;
    FLive->Lock = std::move(held->second);
    FHeld.erase(held);
}

// Dropping the lock lets a later start find the entry as left behind again; erasing a path that is
// not held does nothing.
void TRecoveryStore::Release(const TRecoveryEntry &entry)
{
    FHeld.erase(entry.FilePath);
}
