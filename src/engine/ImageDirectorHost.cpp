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
#include "text/ValueReaders.h"
#include "textfile/IniDocument.h"

#include <QRegularExpression>

#include <cmath>

namespace {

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
    FPump = pump;
}

void TImageDirector::InitHost()
{
    IHostLocator *locator = HostLocator();
    FHost = locator->FindHost();
    FPump = locator->EventPump();
    HostActive = FHost != nullptr;
    HostReady = true;
}

void TImageDirector::Animate(const TBitmap &picture, const TAnimeStep &step)
{
    if (!HostReady)
        InitHost();
    if (picture.Empty() || !HostActive || step.Animation <= 0 || !FHost || !FHost->Surface())
        return;
    if (step.Animation == 4) {
        HostActive = Pause(step.Wait, step.UntilClick, QString());
        return;
    }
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
    const bool rightward = dx >= 0;
    const bool downward = dy >= 0;
    // A negative speed would walk away from the target for ever; the walk is bounded by the
    // distance it could possibly need.
    const std::int64_t maxPasses = std::llabs(dx) + std::llabs(dy) + 1;
    for (std::int64_t pass = 0; (dx != 0 || dy != 0) && pass < maxPasses; ++pass) {
        double steps = std::sqrt(double(dx) * dx + double(dy) * dy) / step.Speed;
        if (steps == 0)
            steps = 1;
        if (dx != 0) {
            x += std::llrint(double(dx) / steps);
            dx = tx - x;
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
        TAnimeStep frame = step;
        frame.X = int(x);
        frame.Y = int(y);
        PaintFrame(picture, frame);
        HostActive = Pause(step.Wait, step.UntilClick, QString());
        if (!HostActive)
            break;
    }
}

void TImageDirector::PaintFrame(const TBitmap &picture, const TAnimeStep &step)
{
    TBitmap *surface = FHost ? FHost->Surface() : nullptr;
    if (!surface)
        return;
    if (!ScreenCopy) {
        ScreenCopy = std::make_unique<TBitmap>(SceneWidth, SceneHeight);
        Blit(*ScreenCopy, 0, 0, *surface, QRect(0, 0, SceneWidth, SceneHeight));
    }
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
        const QRect old(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height()));
        const QRect u = frame.united(old);
        TBitmap work(u.width(), u.height());
        Blit(work, 0, 0, *surface, u);
        Blit(work, old.x() - u.x(), old.y() - u.y(), *UnderFrame, Whole(*UnderFrame));
        if (step.Animation > 1) {
            UnderFrame->SetSize(picture.Width(), picture.Height());
            Blit(*UnderFrame, 0, 0, work, frame.translated(-u.topLeft()));
        }
        paint.X = frame.x() - u.x();
        paint.Y = frame.y() - u.y();
        paint.ClipLeft = step.ClipX - u.x();
        paint.ClipTop = step.ClipY - u.y();
        FCanvas.SetTarget(&work);
        FCanvas.Paint(picture, paint);
        FCanvas.SetTarget(nullptr);
        Blit(*ScreenCopy, u.x(), u.y(), work, Whole(work));
        Blit(*surface, u.x(), u.y(), work, Whole(work));
        FHost->Repaint(u);
    } else {
        if (LastFrameMode == 2 && UnderFrame) {
            Blit(*ScreenCopy, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
            Blit(*surface, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
            FHost->Repaint(QRect(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height())));
        }
        if (step.Animation > 1) {
            if (!UnderFrame)
                UnderFrame = std::make_unique<TBitmap>();
            UnderFrame->SetTransparent(false);
            UnderFrame->SetSize(picture.Width(), picture.Height());
            Blit(*UnderFrame, 0, 0, *ScreenCopy, frame);
        }
        paint.X = frame.x();
        paint.Y = frame.y();
        paint.ClipLeft = step.ClipX;
        paint.ClipTop = step.ClipY;
        FCanvas.SetTarget(ScreenCopy.get());
        FCanvas.Paint(picture, paint);
        FCanvas.SetTarget(nullptr);
        Blit(*surface, frame.x(), frame.y(), *ScreenCopy, frame);
        FHost->Repaint(frame);
    }
    LastFrameMode = static_cast<std::uint8_t>(step.Animation);
    LastFramePos = frame.topLeft();
}

void TImageDirector::ResetAnimation()
{
    if (LastFrameMode > 1)
        RestoreUnderFrame();
    LastFramePos = QPoint(0, 0);
    LastFrameMode = 0;
}

void TImageDirector::RestoreUnderFrame()
{
    TBitmap *surface = FHost ? FHost->Surface() : nullptr;
    if (!UnderFrame || !surface)
        return;
    Blit(*surface, LastFramePos.x(), LastFramePos.y(), *UnderFrame, Whole(*UnderFrame));
    FHost->Repaint(QRect(LastFramePos, QSize(UnderFrame->Width(), UnderFrame->Height())));
}

bool TImageDirector::Pause(std::int32_t wait, bool untilClick, const QString &cursorName)
{
    IEventPump *pump = FPump;
    if (!pump)
        return true;
    if (wait == 0)
        return !pump->IsKeyDown(TPauseKey::Shift);
    const std::uint32_t start = pump->Milliseconds();
    const std::uint32_t limit = static_cast<std::uint32_t>(wait);
    int poll = 10;
    const bool cursorSet = untilClick && FHost;
    if (cursorSet)
        FHost->SetWaitCursor(cursorName.isEmpty() ? QStringLiteral("rclick") : cursorName);
    bool result = true;
    while (untilClick || pump->Milliseconds() - start < limit) {
        if (poll < 10) {
            pump->Sleep(1);
            ++poll;
            continue;
        }
        poll = 0;
        const std::optional<TPauseEvent> event = pump->TakeEvent();
        if (!event)
            continue;
        ++poll;
        bool done = false;
        switch (event->Kind) {
        case TPauseEvent::KeyDown:
            if (event->Key == TPauseKey::Shift) {
                pump->Dispatch(*event);
                done = true;
            } else if (event->Key == TPauseKey::Escape) {
                result = !pump->IsKeyDown(TPauseKey::Shift);
                done = true;
            } else if (event->Key == TPauseKey::F9) {
                result = false;
                done = true;
            }
            break;
        case TPauseEvent::MouseMove:
        case TPauseEvent::LeftDown:
        case TPauseEvent::LeftUp:
        case TPauseEvent::LeftDoubleClick:
            break;
        case TPauseEvent::RightUp:
            result = !pump->IsKeyDown(TPauseKey::Shift);
            done = true;
            break;
        default:
            pump->Dispatch(*event);
            break;
        }
        if (done)
            break;
    }
    if (cursorSet)
        FHost->RestoreCursor();
    return result;
}

namespace {

const QString kShotSection = QStringLiteral("shot:init");

// The capture area: x and y below 0 count as 0, a width below 1 reaches the scene's right edge, a
// height below 1 its bottom.
QRect CaptureArea(const TIniDocument &doc)
{
    const QList<std::int32_t> clip =
        ParseNumberList(doc.ReadString(kShotSection, SettingsKey::Clip.toString(), QString()), 4, -1);
    const int x = std::max(clip[0], 0);
    const int y = std::max(clip[1], 0);
    const int width = clip[2] < 1 ? SceneWidth - x : clip[2];
    const int height = clip[3] < 1 ? SceneHeight - y : clip[3];
    return QRect(x, y, std::clamp(width, 0, TBitmap::kMaxSide), std::clamp(height, 0, TBitmap::kMaxSide));
}

QString ReplaceIgnoringCase(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

} // namespace

bool TImageDirector::LoadCapture(const QString &path, TBitmap &bitmap, int depth)
{
    const TCallScope scope(*this);
    if (!HostReady)
        InitHost();
    const std::optional<QByteArray> bytes = ReadDocument(path, qint64(1) << 20, nullptr);
    const TIniDocument doc = TIniDocument::FromBytes(bytes.value_or(QByteArray()));
    int copyMode = doc.ReadInteger(kShotSection, QStringLiteral("copymode"), 0);
    const QString saveFileName = doc.ReadString(kShotSection, QStringLiteral("savefilename"), QString());
    const QString saveComment =
        saveFileName.isEmpty() ? QString() : doc.ReadString(kShotSection, QStringLiteral("savecomment"), QString());
    if (copyMode == 0)
        copyMode = ScreenCopy ? 2 : 1;
    const QRect area = CaptureArea(doc);
    if (!Budget(std::int64_t(area.width()) * area.height()))
        return false;
    bitmap.SetSize(area.width(), area.height());

    TBitmap *surface = FHost ? FHost->Surface() : nullptr;
    if (!surface) {
        FFailure = QStringLiteral("a capture needs the live scene, and there is none here");
        return false;
    }
    bool result = true;
    switch (copyMode) {
    case 1: {
        TBitmap scene(SceneWidth, SceneHeight);
        result = FHost->PaintInto(scene);
        Blit(bitmap, 0, 0, scene, area);
        break;
    }
    case 2:
        Blit(bitmap, 0, 0, ScreenCopy ? *ScreenCopy : *surface, area);
        break;
    case 3:
        FillColor(bitmap, 0xFFFFFF);
        break;
    default:
        return false;
    }
    if (depth == 1 && !saveFileName.isEmpty()) {
        const QString savePath = TLogicalPath::ExtractFileDir(path) + QStringLiteral("\\") + saveFileName;
        QString text =
            ReplaceIgnoringCase(saveComment, QStringLiteral("%file%"), TLogicalPath::ExtractFileName(savePath));
        text = ReplaceIgnoringCase(text, QStringLiteral("%dir%"), TLogicalPath::ExtractFileDir(savePath));
        if (text.isEmpty())
            text = QStringLiteral("画像を") + savePath + QStringLiteral("に保存します");
        const QString title = FHost->Title().left(255);
        FHost->SetTitle(text);
        Pause(-1, true, QStringLiteral("save"));
        if (!(FPump && FPump->IsKeyDown(TPauseKey::F9))) {
            const QByteArray file = TBmpCodec::Encode(bitmap, copyMode == 3 ? TBmpFormat::Bits1 : TBmpFormat::Bits32);
            if (!TFileSystem::WriteFileAtomic(savePath, file))
                result = false;
        }
        FHost->SetTitle(title);
    }
    return result;
}
