#include "composer/model/EnginePicture.h"

#include "composer/model/CompositionFile.h"
#include "effects/RandomGenerator.h"
#include "effects/TextFont.h"
#include "engine/ImageDirector.h"
#include "engine/PathCtrl.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "textfile/LatinText.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

// Where a composition no file was saved for yet is drawn as lying.
const QString kNewFileName = QStringLiteral("新しい合成.lyr1");

// The message boxes of the worker's drawings, kept for the drawing in progress.
class TCollectingSink final : public IMessageSink {
public:
    void ShowMessage(const QString &text, const QString &caption) override
    {
        Messages.append(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    }
    void Beep() override {}
    QStringList Messages;
};

// The renderer's own reasons are partly the file system's, in the author's words, and partly in a
// decoder's terms for the command-line tools; only the former are shown.
QString FailureReason(const QString &engineReason)
{
    const bool authorsWords =
        std::any_of(engineReason.cbegin(), engineReason.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    return QStringLiteral("エンジンの描画に失敗しました。") +
           (authorsWords
                ? engineReason
                : QStringLiteral("壊れた画像ファイルがあるか、背景の大きさを作れないか、メモリが足りません。"));
}

} // namespace

QString SettingsPathOf(const TPathCtrl &paths)
{
    if (LowerLatin(TLogicalPath::ExtractFileExt(paths.SettingsFile)) == u".lyr1")
        return paths.SettingsFile;
    return (paths.ScenarioDir.isEmpty() ? paths.ExeDir : paths.ScenarioDir) + u'/' + kNewFileName;
}

TEngineRequest EngineRequestOf(const TCompositionFile &file, const TPathCtrl &paths, const QSet<quint64> &leftOut)
{
    TEngineRequest request;
    request.Path = SettingsPathOf(paths);
    request.Settings = std::make_shared<const TSettingsSnapshot>(file.Snapshot(request.Path, leftOut));
    request.EngineDir = paths.ExeDir;
    request.BaseDir = TLogicalPath::ExtractFileDir(request.Path);
    return request;
}

TEnginePicture::TEnginePicture(QObject *parent) : QObject(parent)
{
    // What every renderer reads and Qt makes on its first use is made here, before the worker
    // runs: the font substitutions and the program's folder.
    InstallFontSubstitutes();
    QCoreApplication::applicationDirPath();
    FThread = std::thread([this] { Work(); });
}

TEnginePicture::~TEnginePicture()
{
    {
        const std::lock_guard guard(FLock);
        FQuit = true;
        FStop = true;
    }
    FWake.notify_one();
    FThread.join();
}

quint64 TEnginePicture::Request(TEngineRequest request)
{
    {
        const std::lock_guard guard(FLock);
        FPending = TJob{++FSerial, std::move(request)};
        if (FDrawing)
            FStop = true;
    }
    FWake.notify_one();
    return FSerial;
}

void TEnginePicture::Work()
{
    TCollectingSink sink;
    IMessageSink *const previous = SetThreadMessageSink(&sink);
    while (true) {
        TJob job;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FQuit || FPending.has_value(); });
            if (FQuit)
                break;
            job = std::move(*FPending);
            FPending.reset();
            FStop = false;
            FDrawing = true;
        }
        sink.Messages.clear();
        if (Starting)
            Starting(job.Serial);
        TResult result = Draw(job);
        result.Messages = std::exchange(sink.Messages, {});
        {
            const std::lock_guard guard(FLock);
            FDrawing = false;
            if (FStop || FPending || FQuit)
                continue; // superseded: a stopped drawing is incomplete, a finished one stale
            FDone = std::move(result);
        }
        if (Leaving)
            Leaving(job.Serial);
        // Only the news crosses through the event queue; the result itself passes under the lock.
        QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
    }
    SetThreadMessageSink(previous);
}

TEnginePicture::TResult TEnginePicture::Draw(const TJob &job)
{
    const TEngineRequest &request = job.Request;
    // As a new run of the renderer starts the effects' generator (noise reseeds it anyway).
    EffectRandom().Seed(0);
    TImageDirector director;
    director.PlaySounds = false;
    // No host is looked for: the host locator and the scenes it finds belong to the window's thread.
    director.HostReady = true;
    director.HostActive = false;
    director.Stop = &FStop;
    if (!request.EngineDir.isEmpty())
        director.SetExeDir(request.EngineDir);

    TResult result;
    result.Serial = job.Serial;
    QString reason;
    const std::optional<QByteArray> settings =
        request.Settings ? request.Settings->Compose(&reason) : std::optional<QByteArray>(QByteArray());
    result.Drawn = settings && !FStop.load(std::memory_order_relaxed) &&
                   director.RenderSettingsBytes(request.BaseDir, *settings, request.Path, result.Picture, &reason);
    if (!result.Drawn) {
        result.Reason = FailureReason(reason);
    } else if (result.Picture.Empty()) {
        result.Drawn = false;
        result.Reason = QStringLiteral("エンジンの描く画像は空です（%1 x %2 ピクセル）。")
                            .arg(result.Picture.Width())
                            .arg(result.Picture.Height());
    }
    return result;
}

void TEnginePicture::Deliver()
{
    std::optional<TResult> done;
    {
        const std::lock_guard guard(FLock);
        done.swap(FDone);
    }
    // Taken already with an earlier news, or superseded by a request made after the worker let it go.
    if (!done || done->Serial != FSerial)
        return;
    const TResult &result = *done;
    FReported = result.Serial;
    if (!result.Messages.isEmpty())
        emit messages(result.Serial, result.Messages);
    if (result.Drawn)
        emit drawn(result.Serial, result.Picture);
    else
        emit failed(result.Serial, result.Reason);
}
