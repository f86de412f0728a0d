#pragma once
// Crash recovery of one program's document: while it has unsaved changes, what it holds is written
// to the program's recovery store, at most once per interval after a change, by a worker thread;
// a save or a clean close removes the entry; at the next start the entries left behind by a crash
// or a kill are offered one by one ("前回保存されなかった編集があります。復元しますか？").
//
// The window takes the snapshot on its own thread (copies of what its save needs, cheap); the
// worker turns it into bytes where that takes work, and writes them. The window's thread never
// waits for a file, except in Flush.

#include "desktop/RecoveryStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TDocumentRecovery : public QObject {
    Q_OBJECT

public:
    // Builds the record on the worker thread; nullopt with a reason when it cannot.
    using TSnapshot = std::function<std::optional<TRecoveryRecord>(QString *why)>;
    enum class TRestoreAnswer { Restore, Discard, Later };

    static constexpr int DefaultInterval = 30000;

    // `takeSnapshot` runs on the window's thread when an entry is due; an empty snapshot writes
    // nothing. `program` names the program in its entries and questions.
    TDocumentRecovery(const QString &program, std::function<TSnapshot()> takeSnapshot, QObject *parent = nullptr);
    // Finishes what was asked; the entry of unsaved changes stays for the next start.
    ~TDocumentRecovery() override;

    // Milliseconds from QUILLMERE_RECOVERY_INTERVAL_MS (0 switches recovery off), else the default.
    static int IntervalFromEnvironment();
    // Before anything was written or offered: where the entries live (tests).
    void SetFolder(const QString &folder);
    QString Folder() const;
    // 0 switches recovery off.
    void SetInterval(int milliseconds);
    int Interval() const { return FInterval; }

    // The document changed and has unsaved changes.
    void DocumentChanged();
    // The document has no unsaved changes any more (saved, reloaded, closed cleanly).
    void DocumentClean();
    // Returns once everything asked of the worker so far is done.
    void Flush();
    // The live entry's file; empty when none was written (after Flush for the latest).
    QString LiveFile() const;

    // Asks about each entry left behind, newest first. `restore` reopens an entry's document and
    // returns false when it could not; after one document restored, the rest stay for a later start
    // (the program edits one document). Damaged or foreign files are reported and left.
    void OfferLeftBehind(const std::function<bool(const TRecoveryEntry &entry)> &restore);

    // Stands in for the question, so that tests answer it.
    std::function<TRestoreAnswer(const TRecoveryEntry &entry)> AskRestore;

signals:
    void written(const QString &file);
    void writeFailed(const QString &reason);

private:
    struct TJob {
        enum TKind { Write, Remove } Kind;
        TSnapshot Snapshot;
    };
    void Due();
    void Post(TJob job);
    void Work();
    void RunJob(const TJob &job);

    QString FProgram;
    std::function<TSnapshot()> FTakeSnapshot;
    int FInterval;
    QTimer FTimer;
    bool FEntryAsked = false; // a write was posted (or an entry adopted) since the last removal

    mutable std::mutex FMutex; // guards the queue and the store
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TJob> FJobs;
    bool FBusy = false;
    bool FStop = false;
    TRecoveryStore FStore;
    std::thread FThread;
};
