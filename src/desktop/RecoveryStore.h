#pragma once
// The recovery files of one program: what a document held when it had unsaved changes, kept in the
// program's own folder under the user's application data so that a crash or a killed program
// loses nothing. A running program owns one live entry (its recovery file and a lock beside it);
// at the next start, entries whose lock no running program holds are the ones left behind.
//
// Entries have names of their own (never another file's), at most MaxEntries stay (the oldest
// left-behind ones go first), and a file in the folder that cannot be read as an entry of this
// program is reported and left for the user, never removed.
//
// Not thread-safe: the live entry is written from one thread (the recovery writer's), the
// left-behind ones are taken on another before any writing starts.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QLockFile;

struct TRecoveryRecord {
    QString OriginalPath;          // the file Save writes; empty for a document never saved
    QMap<QString, QString> Fields; // what else the program needs to reopen the document as it was
    QByteArray Payload;            // the document as its save would write it
    QDateTime Saved;               // when the entry was written
};

struct TRecoveryEntry {
    QString FilePath; // the recovery file
    TRecoveryRecord Record;
};

struct TDamagedRecovery {
    QString FilePath;
    QString Reason; // in the author's words
};

class TRecoveryStore {
public:
    static constexpr int MaxEntries = 5;

    // `program` is written into every entry and checked when one is read.
    TRecoveryStore(const QString &folder, const QString &program);
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore &) = delete;
    TRecoveryStore &operator=(const TRecoveryStore &) = delete;

    // The folder of the running program's entries: "recovery" in its application-data folder.
    static QString DefaultFolder();
    const QString &Folder() const { return FFolder; }
    // Another folder, before any entry was written or taken there.
    void SetFolder(const QString &folder) { FFolder = folder; }

    static QByteArray Encode(const QString &program, const TRecoveryRecord &record);
    // The record, or nullopt with `why` for bytes that are not a whole entry of `program`.
    static std::optional<TRecoveryRecord> Decode(const QByteArray &bytes, const QString &program,
                                                 QString *why = nullptr);

    // Writes the live entry atomically, creating it (and taking its lock) the first time; older
    // left-behind entries beyond MaxEntries are removed then.
    bool Write(const TRecoveryRecord &record, QString *error = nullptr);
    // Removes the live entry and gives up its lock; the next Write starts a new one.
    void Remove();
    // The live entry's file; empty when there is none.
    QString LiveFile() const;

    struct TScan {
        QList<TRecoveryEntry> Entries; // newest first; each held by this store until handed back
        QList<TDamagedRecovery> Damaged;
    };
    // The entries no running program holds. Each one found is locked by this store, so another
    // program starting now does not offer it too, until Discard, Adopt or Release.
    TScan TakeLeftBehind();
    // Removes a left-behind entry.
    void Discard(const TRecoveryEntry &entry);
    // A left-behind entry becomes the live one (its document was restored; the live entry there
    // was before, if any, is removed).
    void Adopt(const TRecoveryEntry &entry);
    // Leaves a left-behind entry for a later start.
    void Release(const TRecoveryEntry &entry);

private:
    struct TLive;
    bool EnsureLive(QString *error);
    void RemoveOldest();
    std::unique_ptr<QLockFile> TakeLock(const QString &file) const;

    QString FFolder;
    QString FProgram;
    std::unique_ptr<TLive> FLive;
    std::map<QString, std::unique_ptr<QLockFile>> FHeld; // left-behind entries taken
};
