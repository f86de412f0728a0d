// Playing on a host: animation frames, waits and captures of the live scene. Without a host (the
// normal case in our programs and always in the command-line renderer) animation steps and waits
// are skipped and a capture gives no picture.

#include "engine/ImageDirector.h"

#include "effects/ABitmap.h"
#include "engine/SettingsKeys.h"
#include "pixels/BmpCodec.h"
#include "pixels/Raster.h"
#include "pixels/Scene.h"
#include "system/AnimationHost.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "text/ValueReaders.h"
#include "textfile/IniDocument.h"

#include <cmath>

namespace {

// The rectangle covering all of `bitmap` from its top-left corner, used as the source area when a
// whole bitmap is pasted.
QRect Whole(const TBitmap &bitmap)
{
    return QRect(0, 0, bitmap.Width(), bitmap.Height());
}

// Copies the `area` of `source` to (x, y) of `target`, clipped to both.
void Blit(TBitmap &target, int x, int y, const TBitmap &source, const QRect &area)
{
    CopyRect(target, x, y, area.width(), area.height(), source, area.x(), area.y());
}

} // namespace

void TImageDirector::SetHost(IAnimationHost *host, IEventPump *pump)
{
    FHost = host;
    // The weak lifetime token lets LiveHost notice that the host has been destroyed without
    // keeping it alive; with no host it stays empty.
    FHostLifetime = host ? host->Lifetime() : std::weak_ptr<const void>();
    FPump = pump;
    // A screen copy or an under-frame picture of an earlier scene must never reach this one.
    ScreenCopy.reset();
    UnderFrame.reset();
    LastFrameMode = 0;
    LastFramePos = QPoint(0, 0);
}

// Runs lazily, on the first animation step, wait-only step or capture while HostReady is false.
// HostActive starts true only when a host was found. After that each Pause result can clear it,
// and nothing in this file sets it back.
void TImageDirector::InitHost()
{
    IHostLocator *locator = HostLocator();
    SetHost(locator->FindHost(), locator->EventPump());
    HostActive = FHost != nullptr;
    HostReady = true;
}

// Every use of the host's surface goes through here. Once the host's lifetime token has expired,
// the pointer is dropped and animation is switched off. The screen copy and under-frame, which
// mirror that host's surface, are discarded too.
IAnimationHost *TImageDirector::LiveHost()
{
    if (FHost && FHostLifetime.expired()) {
        FHost = nullptr;
        HostActive = false;
        ScreenCopy.reset();
        UnderFrame.reset();
    }
    return FHost;
}

// Plays one step of `picture` on the host. Nothing happens for an empty picture, a missing
// surface, an Animation of 0 or below, or after an earlier Pause returned false.
void TImageDirector::Animate(const TBitmap &picture, const TAnimeStep &step)
{
    if (!HostReady)
        InitHost();
    IAnimationHost *host = LiveHost();
    if (picture.Empty() || !HostActive || step.Animation <= 0 || !host || !host->Surface())
        return;
    // Mode 4 is a wait alone: nothing is painted.
    if (step.Animation == 4) {
        HostActive = Pause(step.Wait, step.UntilClick, QString());
        return;
    }
    // With no speed the picture jumps straight to the target in a single frame.
    if (step.Speed == 0) {
        PaintFrame(picture, step);
        HostActive = Pause(step.Wait, step.UntilClick, QString());
        return;
    }
    // Move in steps of Speed pixels along the straight line to the target, whole pixels per axis.
    const std::int64_t tx = step.X;
    const std::int64_t ty = step.Y;
    std::int64_t x = LastFramePos.x();
    std::int64_t y = LastFramePos.y();
    std::int64_t dx = tx - x;
    std::int64_t dy = ty - y;
    // The direction on each axis is fixed at the start, so a rounded step that crosses the target
    // is recognised below and snapped onto it.
    const bool rightward = dx >= 0;
    const bool downward = dy >= 0;
    // A negative speed would walk away from the target for ever; the walk is bounded by the
    // distance it could possibly need.
    const std::int64_t maxPasses = std::llabs(dx) + std::llabs(dy) + 1;
    for (std::int64_t pass = 0; (dx != 0 || dy != 0) && pass < maxPasses; ++pass) {
        // Each pass splits the remaining distance into parts of Speed pixels and moves by one
        // part. Example: from (0,0) to (30,40) at speed 10, the distance of 50 gives 5 parts, so
        // the first frame lands at (6,8), the next at (12,16), and the fifth on (30,40).
        double steps = std::sqrt(double(dx) * dx + double(dy) * dy) / step.Speed;
        if (steps == 0)
            steps = 1;
        if (dx != 0) {
            x += std::llrint(double(dx) / steps);
            dx = tx - x;
            // Overshoot example: a speed of 100 over that distance of 50 gives steps of 0.5, so x
            // would jump to 60 and is set to 30 instead.
            if ((rightward && dx < 0) || (!rightward && dx > 0)) {
                x = tx;
                dx = 0;
            }
        }
        if (dy != 0) {
            y += std::llrint(double(dy) / steps);
            dy = ty - y;
            if ((downward && dy < 0) || (!downward && dy > 0)) {
                y = ty;
                dy = 0;
            }
        }
        // Each frame is the step with only its position replaced, so the clip, alpha and paint
        // mode stay the same along the whole walk.
        TAnimeStep frame = step;
        frame.X = int(x);
        frame.Y = int(y);
        PaintFrame(picture, frame);
        // A false Pause ends the walk and, through HostActive, all later animation too.
        HostActive = Pause(step.Wait, step.UntilClick, QString());
        if (!HostActive)
            break;
    }
}

// The first frame after the host was set, or after its copies were dropped, takes a scene-sized
// copy of the surface. Later frames draw into that copy and erase against it.
void TImageDirector::PaintFrame(const TBitmap &picture, const TAnimeStep &step)
{
    IAnimationHost *host = LiveHost();
    TBitmap *surface = host ? host->Surface() : nullptr;
    if (!surface)
        return;
    if (!ScreenCopy) {
        ScreenCopy = std::make_unique<TBitmap>(SceneWidth, SceneHeight);
        Blit(*ScreenCopy, 0, 0, *surface, QRect(0, 0, SceneWidth, SceneHeight));
    }
    PaintFrameOn(*surface, ScreenCopy.get(), *host, picture, step);
}

// The previous frame's LastFrameMode decides how it is removed. Mode 3 erases it and draws the new
// frame in one off-screen picture, mode 2 pastes the saved background back first, and other modes
// leave it in place. When the current Animation is above 1, the background under the new frame is
// saved for the next erase.
void TImageDirector::PaintFrameOn(TBitmap &surface, TBitmap *screenCopy, IAnimationHost &host, const TBitmap &picture,
                                  const TAnimeStep &step)
{
    // Without a screen copy the frames are drawn on the surface itself.
    TBitmap &scene = screenCopy ? *screenCopy : surface;
    const QRect frame(step.X, step.Y, picture.Width(), picture.Height());
    TPaintInf paint;
    paint.Alpha = step.Alpha;
    paint.Width = picture.Width();
    paint.Height = picture.Height();
    paint.Clipped = step.ClipValid;
    paint.ClipWidth = step.ClipWidth;
    paint.ClipHeight = step.ClipHeight;
    paint.PaintMode = static_cast<std::uint8_t>(step.PaintMode);

    if (LastFrameMode == 3 && UnderFrame) {
        // The erasing and the new frame are composed off-screen, so the host never shows the gap.
        const QRect old(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height()));
        const QRect u = frame.united(old);
        // The work picture covers both frames. Example: old frame 20x20 at (10,10), new frame
        // 20x20 at (15,10). Then u is (10,10) 25x20, the old background goes to (0,0) and the new
        // frame is painted at (5,0).
        TBitmap work(u.width(), u.height());
        Blit(work, 0, 0, surface, u);
        Blit(work, old.x() - u.x(), old.y() - u.y(), *UnderFrame, Whole(*UnderFrame));
        // The next background is cut from work after the old frame is erased but before the new
        // one is painted, so it holds no frame.
        if (step.Animation > 1) {
            UnderFrame->SetSize(picture.Width(), picture.Height());
            Blit(*UnderFrame, 0, 0, work, frame.translated(-u.topLeft()));
        }
        // The position and the clip origin move into work's coordinates; the clip size is
        // unchanged.
        paint.X = frame.x() - u.x();
        paint.Y = frame.y() - u.y();
        paint.ClipLeft = step.ClipX - u.x();
        paint.ClipTop = step.ClipY - u.y();
        FCanvas.SetTarget(&work);
        FCanvas.Paint(picture, paint);
        FCanvas.SetTarget(nullptr);
        if (screenCopy)
            Blit(*screenCopy, u.x(), u.y(), work, Whole(work));
        Blit(surface, u.x(), u.y(), work, Whole(work));
        host.Repaint(u);
    } else {
        if (LastFrameMode == 2 && UnderFrame) {
            if (screenCopy)
                Blit(*screenCopy, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
            Blit(surface, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
            host.Repaint(QRect(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height())));
        }
        // The background is taken from the scene before painting, so it holds what lies under this
        // frame without the frame itself.
        if (step.Animation > 1) {
            if (!UnderFrame)
                UnderFrame = std::make_unique<TBitmap>();
            UnderFrame->SetTransparent(false);
            UnderFrame->SetSize(picture.Width(), picture.Height());
            Blit(*UnderFrame, 0, 0, scene, frame);
        }
        paint.X = frame.x();
        paint.Y = frame.y();
        paint.ClipLeft = step.ClipX;
        paint.ClipTop = step.ClipY;
        FCanvas.SetTarget(&scene);
        FCanvas.Paint(picture, paint);
        FCanvas.SetTarget(nullptr);
        // With a screen copy, the picture was painted there, so only its rectangle is passed on to
        // the surface.
        if (screenCopy)
            Blit(surface, frame.x(), frame.y(), *screenCopy, frame);
        host.Repaint(frame);
    }
    // Kept for the next frame's erase, as the start of the next walk, and as the origin that
    // BuildStep adds an AnimeMove offset to.
    LastFrameMode = static_cast<std::uint8_t>(step.Animation);
    LastFramePos = frame.topLeft();
}

// Removes the last frame when its mode left a saved background, then starts the next animation
// from (0,0) with nothing to erase.
void TImageDirector::ResetAnimation()
{
    if (LastFrameMode > 1)
        RestoreUnderFrame();
    LastFramePos = QPoint(0, 0);
    LastFrameMode = 0;
}

// Pastes the saved background onto the surface only; ScreenCopy still holds the frame.
void TImageDirector::RestoreUnderFrame()
{
    IAnimationHost *host = LiveHost();
    TBitmap *surface = host ? host->Surface() : nullptr;
    if (!UnderFrame || !surface)
        return;
    Blit(*surface, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
    host->Repaint(QRect(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height())));
}

namespace {

// Input is held back and a click cursor shown for the life of a wait, and given back on every way
// out of it.
class TWaitScope {
public:
    // The cursor is set only when a host is given, which Pause does only for click waits. An empty
    // name shows "rclick".
    TWaitScope(IEventPump &pump, IAnimationHost *cursorHost, const QString &cursorName)
        : FPump(pump), FCursorHost(cursorHost),
          FAlive(cursorHost ? cursorHost->Lifetime() : std::weak_ptr<const void>())
    {
        if (FCursorHost)
            FCursorHost->SetWaitCursor(cursorName.isEmpty() ? QStringLiteral("rclick") : cursorName);
        FPump.BeginWait();
    }
    ~TWaitScope()
    {
        // EndWait pairs with the constructor's BeginWait on every exit from Pause, returns
        // included.
        FPump.EndWait();
        // The host may have gone while the wait ran (its window closed).
        if (FCursorHost && !FAlive.expired())
            FCursorHost->RestoreCursor();
    }
    TWaitScope(const TWaitScope &) = delete;
    TWaitScope &operator=(const TWaitScope &) = delete;

private:
    IEventPump &FPump;
    IAnimationHost *FCursorHost;
    std::weak_ptr<const void> FAlive;
};

} // namespace

// Returns false to stop the animation. Without an event pump there is no wait at all and the
// result is true.
bool TImageDirector::Pause(std::int32_t wait, bool untilClick, const QString &cursorName)
{
    IEventPump *pump = FPump;
    if (!pump)
        return true;
    // A zero wait does not wait; holding Shift at that moment stops the animation.
    if (wait == 0)
        return !pump->IsKeyDown(TPauseKey::Shift);
    const std::uint32_t start = pump->Milliseconds();
    // A negative wait that is not a click wait counts as the unsigned milliseconds it reads as.
    const std::uint32_t limit = static_cast<std::uint32_t>(wait);
    const TWaitScope scope(*pump, untilClick ? LiveHost() : nullptr, cursorName);
    for (;;) {
        // The unsigned subtraction keeps the elapsed time right even when the millisecond counter
        // wraps round.
        const std::uint32_t elapsed = pump->Milliseconds() - start;
        if (!untilClick && elapsed >= limit)
            return true;
        const std::optional<TPauseEvent> event = pump->TakeEvent();
        if (!event) {
            // Sleeps until input arrives or the rest of the time is up; a click wait sleeps with
            // no limit.
            pump->WaitForInput(untilClick ? IEventPump::Forever : limit - elapsed);
            continue;
        }
        // Pressing Shift ends the wait early and goes on. Escape ends it, stopping only if Shift
        // is down, and F9 stops. Left-button and move events are swallowed, releasing the right
        // button acts like Escape, and all other events are handed on.
        switch (event->Kind) {
        case TPauseEvent::KeyDown:
            if (event->Key == TPauseKey::Shift) {
                pump->Dispatch(*event);
                return true;
            }
            if (event->Key == TPauseKey::Escape)
                return !pump->IsKeyDown(TPauseKey::Shift);
            if (event->Key == TPauseKey::F9)
                return false;
            break; // any other key is dropped
        case TPauseEvent::MouseMove:
        case TPauseEvent::LeftDown:
        case TPauseEvent::LeftUp:
        case TPauseEvent::LeftDoubleClick:
            break;
        case TPauseEvent::RightUp:
            return !pump->IsKeyDown(TPauseKey::Shift);
        default:
            pump->Dispatch(*event);
            break;
        }
    }
}

// Negative x or y become 0, and a width or height below 1 means the rest of the scene from that
// edge. On a 640x480 scene, a clip of 100,50,0,0 gives 540x430.
QRect TImageDirector::CaptureArea(const TIniDocument &doc)
{
    const QList<std::int32_t> clip =
        ParseNumberList(doc.ReadString(CaptureSection, SettingsKey::Clip.toString(), QString()), 4, -1);
    const int x = std::max(clip[0], 0);
    const int y = std::max(clip[1], 0);
    const int width = clip[2] < 1 ? SceneWidth - x : clip[2];
    const int height = clip[3] < 1 ? SceneHeight - y : clip[3];
    // Each side is kept between 0 and kMaxSide, so an x past the scene's right edge gives a width
    // of 0.
    return QRect(x, y, std::clamp(width, 0, TBitmap::kMaxSide), std::clamp(height, 0, TBitmap::kMaxSide));
}

namespace {

QString ReplaceIgnoringCase(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

} // namespace

// Both slash kinds are treated alike. A colon or a leading separator is refused, and so is any
// empty or ".." component, even one with spaces around it. So "a\..\b", "a/ .. /b" and "a//b" all
// fail.
bool TImageDirector::CaptureSaveNameStaysInFolder(const QString &name)
{
    if (name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        return false;
    // No shared regular expression object: checkers call this from several threads at once.
    QString parts = name;
    parts.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList components = parts.split(QLatin1Char('\\'));
    for (const QString &part : components) {
        if (part.isEmpty() || part.trimmed() == QStringLiteral(".."))
            return false;
    }
    return true;
}

namespace {

// Why the capture may not be saved at `savePath` (empty when it may). The name must stay in the
// capture document's folder as written and through symbolic links, and name nothing or a regular
// file: the save never writes or replaces a file that is not the capture's own.
QString SaveRefusal(const QString &saveFileName, const QString &savePath, const QString &folder)
{
    const QString where = QStringLiteral("画像を保存しません。保存先「%1」は").arg(saveFileName);
    if (!TImageDirector::CaptureSaveNameStaysInFolder(saveFileName) || !TFileSystem::ResolvesInside(savePath, folder))
        return where + QStringLiteral("キャプチャ文書のフォルダの外を指しています。");
    using Kind = TFileSystem::TNodeKind;
    switch (TFileSystem::NodeKind(TFileSystem::NativePath(savePath))) {
    case Kind::Missing:
    case Kind::File:
        return QString();
    case Kind::DanglingLink:
        return where + QStringLiteral("リンク先のないシンボリックリンクです。");
    case Kind::Folder:
        return where + QStringLiteral("フォルダです。");
    case Kind::Fifo:
        return where + QStringLiteral("名前付きパイプ（FIFO）です。");
    case Kind::Device:
        return where + QStringLiteral("デバイスです。");
    default:
        return where + QStringLiteral("通常のファイルではありません。");
    }
}

} // namespace

// A document that cannot be read becomes an empty one, so every capture key falls back to its
// default.
TIniDocument TImageDirector::ReadCaptureDocument(const QString &path)
{
    const std::optional<QByteArray> bytes = ReadDocument(path, qint64(1) << 20, nullptr);
    return TIniDocument::FromBytes(bytes.value_or(QByteArray()));
}

// Fills `bitmap` from the live scene as the capture document asks. At depth 1 it can also save the
// picture as a BMP beside that document once the user confirms. It returns false when the budget,
// the scene, the copy mode or the save fails.
bool TImageDirector::LoadCapture(const QString &path, TBitmap &bitmap, int depth)
{
    const TCallScope scope(*this);
    if (!HostReady)
        InitHost();
    const TIniDocument doc = ReadCaptureDocument(path);
    int copyMode = doc.ReadInteger(CaptureSection, QStringLiteral("copymode"), 0);
    const QString saveFileName = doc.ReadString(CaptureSection, QStringLiteral("savefilename"), QString());
    const QString saveComment =
        saveFileName.isEmpty() ? QString() : doc.ReadString(CaptureSection, QStringLiteral("savecomment"), QString());
    // Copy mode 0 picks 2, the screen copy, when an animation has made one, and 1 otherwise.
    if (copyMode == 0)
        copyMode = ScreenCopy ? 2 : 1;
    const QRect area = CaptureArea(doc);
    if (!Budget(std::int64_t(area.width()) * area.height()))
        return false;
    // The picture is sized before the surface is checked, so it keeps the capture size even when
    // the capture then fails.
    bitmap.SetSize(area.width(), area.height());

    IAnimationHost *host = LiveHost();
    TBitmap *surface = host ? host->Surface() : nullptr;
    if (!surface) {
        FFailure = QStringLiteral("a capture needs the live scene, and there is none here");
        return false;
    }
    bool result = true;
    switch (copyMode) {
    case 1: {
        TBitmap scene(SceneWidth, SceneHeight);
        // The host repaints the whole scene afresh; its result becomes the capture's result,
        // though the cut is taken either way.
        result = host->PaintInto(scene);
        Blit(bitmap, 0, 0, scene, area);
        break;
    }
    case 2:
        // Takes the pixels as they stand, animation frames included, from the screen copy when
        // there is one.
        Blit(bitmap, 0, 0, ScreenCopy ? *ScreenCopy : *surface, area);
        break;
    case 3:
        FillColor(bitmap, 0xFFFFFF);
        break;
    default:
        return false;
    }
    // Only the outermost rendering offers to save; nested captures never write.
    if (depth == 1 && !saveFileName.isEmpty()) {
        const QString folder = TLogicalPath::ExtractFileDir(path);
        const QString savePath = folder + QStringLiteral("\\") + saveFileName;
        // Refused before the user is asked to confirm, and again before writing, since the folder
        // may change during the wait.
        const auto refused = [&] {
            const QString reason = SaveRefusal(saveFileName, savePath, folder);
            if (reason.isEmpty())
                return false;
            FFailure = reason;
            MessageSink()->ShowMessage(reason, QString());
            return true;
        };
        if (refused())
            return false;
        QString text =
            ReplaceIgnoringCase(saveComment, QStringLiteral("%file%"), TLogicalPath::ExtractFileName(savePath));
        text = ReplaceIgnoringCase(text, QStringLiteral("%dir%"), TLogicalPath::ExtractFileDir(savePath));
        if (text.isEmpty())
            text = QStringLiteral("画像を") + savePath + QStringLiteral("に保存します");
        // The token is taken before the wait, so a host closed during the confirmation is detected
        // and not touched afterwards.
        const std::weak_ptr<const void> alive = host->Lifetime();
        const QString title = host->Title().left(255);
        host->SetTitle(text);
        Pause(-1, true, QStringLiteral("save"));
        if (alive.expired())
            return false; // the scene went away while the user was asked
        // If F9 is still held when the wait ends, nothing is written and the capture still
        // succeeds.
        if (!(FPump && FPump->IsKeyDown(TPauseKey::F9))) {
            // Mode 3, a white fill, is saved as a 1-bit BMP; the other modes are saved as 32-bit.
            const QByteArray file = TBmpCodec::Encode(bitmap, copyMode == 3 ? TBmpFormat::Bits1 : TBmpFormat::Bits32);
            QString reason;
            if (refused()) {
                result = false;
            } else if (!TFileSystem::WriteFileAtomic(savePath, file, &reason)) {
                FFailure = QStringLiteral("画像を「%1」に保存できませんでした。%2").arg(saveFileName, reason);
                MessageSink()->ShowMessage(FFailure, QString());
                result = false;
            }
        }
        // The title that was shown before the prompt comes back whether or not the file was
        // written.
        host->SetTitle(title);
    }
    return result;
}
