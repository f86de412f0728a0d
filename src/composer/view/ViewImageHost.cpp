/*
 * Lets a playback draw on a snapshot of the frame's shown picture, taken by Begin and dropped by
 * End. Outside that span it hands out the frame's own pictures. It also scales repaint areas by
 * the frame's zoom, reads and sets the window title, and stacks wait cursors, telling OnClickWait
 * when the wait starts and ends.
 */
#include "composer/view/ViewImageHost.h"

#include "composer/widgets/ImageFrame.h"
#include "pixels/Raster.h"

#include <QWidget>

TViewImageHost::TViewImageHost(TImageFrame &frame, QWidget &viewImage) : FFrame(frame), FViewImage(viewImage)
{
}

TViewImageHost::~TViewImageHost() = default;

void TViewImageHost::Begin()
{
    FPlayed = std::make_unique<TBitmap>(FFrame.ShownPicture());
    FViewImage.update();
}

void TViewImageHost::End()
{
    FPlayed.reset();
    FViewImage.update();
}

const TBitmap &TViewImageHost::Shown()
{
    return FPlayed ? *FPlayed : FFrame.ShownPicture();
}

TBitmap *TViewImageHost::Surface()
{
    return FPlayed ? FPlayed.get() : &FFrame.ViewPicture();
}

void TViewImageHost::Repaint(const QRect &area)
{
    const int zoom = FFrame.Zoom();
    // Scene coordinates are scaled to widget pixels: at zoom 2, area (3,4,10,5) becomes
    // (6,8,20,10), which is then clipped to the widget.
    const QRect shown(area.x() * zoom, area.y() * zoom, area.width() * zoom, area.height() * zoom);
    if (FViewImage.isVisible())
        FViewImage.repaint(shown.intersected(FViewImage.rect()));
}

bool TViewImageHost::PaintInto(TBitmap &target)
{
    const TBitmap &shown = FFrame.ShownPicture();
    CopyRect(target, 0, 0, shown.Width(), shown.Height(), shown, 0, 0);
    return true;
}

QString TViewImageHost::Title() const
{
    return FViewImage.window()->windowTitle();
}

void TViewImageHost::SetTitle(const QString &title)
{
    FViewImage.window()->setWindowTitle(title);
}

void TViewImageHost::SetWaitCursor(const QString &name)
{
    // OnClickWait is called only on the first push and again when the last cursor is popped, so
    // nested waits report a single start and end.
    const bool first = !FCursors.Shown();
    FCursors.Push(&FViewImage, name);
    if (first && OnClickWait)
        OnClickWait(true);
}

void TViewImageHost::RestoreCursor()
{
    FCursors.Pop();
    if (!FCursors.Shown() && OnClickWait)
        OnClickWait(false);
}
