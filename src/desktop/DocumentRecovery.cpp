#include "desktop/DocumentRecovery.h"

#include "desktop/DocumentWindow.h"
#include "desktop/Questions.h"
#include "system/MessageSink.h"

#include <QApplication>
#include <QFileInfo>

namespace {

QString DocumentShown(const TRecoveryEntry &entry)
{
    return entry.Record.OriginalPath.isEmpty() ? QStringLiteral("（まだ保存されていない新しい文書）")
                                               : ShownPath(entry.Record.OriginalPath);
}

TDocumentRecovery::TRestoreAnswer AskRestoreBox(const QString &program, const TRecoveryEntry &entry)
{
    const QString text = QStringLiteral("前回保存されなかった編集があります。復元しますか？\n\n"
                                        "ファイル：%1\n日時：%2")
                             .arg(DocumentShown(entry),
                                  entry.Record.Saved.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    switch (AskQuestion(QApplication::activeWindow(), program, text,
                        {{QMessageBox::Yes, QStringLiteral("復元する")},
                         {QMessageBox::Discard, QStringLiteral("破棄する")},
                         {QMessageBox::Cancel, QStringLiteral("後で")}},
                        QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return TDocumentRecovery::TRestoreAnswer::Restore;
    case QMessageBox::Discard:
        return TDocumentRecovery::TRestoreAnswer::Discard;
    default:
        return TDocumentRecovery::TRestoreAnswer::Later;
    }
}

} // namespace

TDocumentRecovery::TDocumentRecovery(const QString &program, std::function<TSnapshot()> takeSnapshot, QObject *parent)
    : QObject(parent), FProgram(program), FTakeSnapshot(std::move(takeSnapshot)), FInterval(IntervalFromEnvironment()),
      FStore(TRecoveryStore::DefaultFolder(), program)
{
    AskRestore = [this](const TRecoveryEntry &entry) { return AskRestoreBox(FProgram, entry); };
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Due(); });
    FThread = std::thread([this] { Work(); });
}

TDocumentRecovery::~TDocumentRecovery()
{
    {
        const std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

int TDocumentRecovery::IntervalFromEnvironment()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("QUILLMERE_RECOVERY_INTERVAL_MS", &ok);
    return ok && value >= 0 ? value : DefaultInterval;
}

void TDocumentRecovery::SetFolder(const QString &folder)
{
    const std::lock_guard lock(FMutex);
    FStore.SetFolder(folder);
}

QString TDocumentRecovery::Folder() const
{
    const std::lock_guard lock(FMutex);
    return FStore.Folder();
}

void TDocumentRecovery::SetInterval(int milliseconds)
{
    FInterval = std::max(0, milliseconds);
    if (FInterval == 0)
        FTimer.stop();
}

void TDocumentRecovery::DocumentChanged()
{
    // The first change after a write starts the wait; later ones ride on it.
    if (FInterval > 0 && !FTimer.isActive())
        FTimer.start(FInterval);
}

void TDocumentRecovery::DocumentClean()
{
    FTimer.stop();
    if (!FEntryAsked)
        return;
    FEntryAsked = false;
    Post({TJob::Remove, {}});
}

void TDocumentRecovery::Due()
{
    if (TSnapshot snapshot = FTakeSnapshot ? FTakeSnapshot() : TSnapshot()) {
        FEntryAsked = true;
        Post({TJob::Write, std::move(snapshot)});
    }
}

void TDocumentRecovery::Post(TJob job)
{
    {
        const std::lock_guard lock(FMutex);
        // Only the latest state matters, and a removal supersedes a write not yet done.
        while (!FJobs.empty() && (FJobs.back().Kind == TJob::Write || job.Kind == TJob::Remove))
            FJobs.pop_back();
        FJobs.push_back(std::move(job));
    }
    FWake.notify_all();
}

void TDocumentRecovery::Flush()
{
    std::unique_lock lock(FMutex);
    FIdle.wait(lock, [this] { return FJobs.empty() && !FBusy; });
}

QString TDocumentRecovery::LiveFile() const
{
    const std::lock_guard lock(FMutex);
    return FStore.LiveFile();
}

void TDocumentRecovery::Work()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
        if (FJobs.empty())
            return;
        const TJob job = std::move(FJobs.front());
        FJobs.pop_front();
        FBusy = true;
        RunJob(job);
        FBusy = false;
        FIdle.notify_all();
    }
}

// Runs with the mutex held: the store is the worker's while a job runs. Building the record
// happens before, without it, so that a new state can be posted meanwhile.
void TDocumentRecovery::RunJob(const TJob &job)
{
    if (job.Kind == TJob::Remove) {
        FStore.Remove();
        return;
    }
    FMutex.unlock();
    QString why;
    std::optional<TRecoveryRecord> record = job.Snapshot(&why);
    FMutex.lock();
    // A removal posted while the record was built wins over it.
    if (!record || (!FJobs.empty() && FJobs.back().Kind == TJob::Remove)) {
        if (!record)
            QMetaObject::invokeMethod(
                this, [this, why] { emit writeFailed(why); }, Qt::QueuedConnection);
        return;
    }
    record->Saved = QDateTime::currentDateTimeUtc();
    if (FStore.Write(*record, &why)) {
        const QString file = FStore.LiveFile();
        QMetaObject::invokeMethod(
            this, [this, file] { emit written(file); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            this, [this, why] { emit writeFailed(why); }, Qt::QueuedConnection);
    }
}

void TDocumentRecovery::OfferLeftBehind(const std::function<bool(const TRecoveryEntry &entry)> &restore)
{
    if (FInterval == 0)
        return;
    Flush();
    TRecoveryStore::TScan scan;
    {
        const std::lock_guard lock(FMutex);
        scan = FStore.TakeLeftBehind();
    }
    for (const TDamagedRecovery &damaged : scan.Damaged)
        MessageSink()->ShowMessage(QStringLiteral("復元用のファイルを読み込めませんでした。\n%1\n%2\n"
                                                  "このファイルはそのまま残してあります。")
                                       .arg(ShownPath(damaged.FilePath), damaged.Reason),
                                   FProgram);
    bool restored = false;
    for (const TRecoveryEntry &entry : scan.Entries) {
        const TRestoreAnswer answer = restored ? TRestoreAnswer::Later : AskRestore(entry);
        if (answer == TRestoreAnswer::Restore && restore(entry)) {
            restored = true;
            // A removal the restore may have posted runs first: it must not take the adopted entry.
            Flush();
            FEntryAsked = true;
            const std::lock_guard lock(FMutex);
            FStore.Adopt(entry);
            continue;
        }
        const std::lock_guard lock(FMutex);
        if (answer == TRestoreAnswer::Discard)
            FStore.Discard(entry);
        else
            FStore.Release(entry);
    }
}
