// The editor's renderer on its view: animation frames drawn straight onto the view image, and
// captures taken from it.

#include "engine/EDDirector.h"

#include "effects/ABitmap.h"
#include "pixels/Raster.h"
#include "system/AnimationHost.h"
#include "textfile/IniDocument.h"

void TEDDirector::SetViewImage(IAnimationHost *view)
{
    FViewImage = view;
    // The weak handle lets ViewImage notice a view that has gone without being told.
    FViewImageLifetime = view ? view->Lifetime() : std::weak_ptr<const void>();
}

IAnimationHost *TEDDirector::ViewImage()
{
    // A gone view is forgotten here, so PaintFrame and LoadCapture get nullptr from then on
    // instead of a dangling pointer.
    if (FViewImage && FViewImageLifetime.expired())
        FViewImage = nullptr;
    return FViewImage;
}

void TEDDirector::PaintFrame(const TBitmap &picture, const TAnimeStep &step)
{
    IAnimationHost *view = ViewImage();
    TBitmap *surface = view ? view->Surface() : nullptr;
    // Without a view or its surface the frame is dropped; the null screen copy makes PaintFrameOn
    // draw on the surface itself.
    if (surface)
        PaintFrameOn(*surface, nullptr, *view, picture, step);
}

bool TEDDirector::LoadCapture(const QString &path, TBitmap &bitmap, int)
{
    const TCallScope scope(*this);
    const TIniDocument doc = ReadCaptureDocument(path);
    const QRect area = CaptureArea(doc);
    // The area is charged before the view is asked for, so a refused area fails with no failure
    // text set.
    if (!Budget(std::int64_t(area.width()) * area.height()))
        return false;
    bitmap.SetSize(area.width(), area.height());
    IAnimationHost *view = ViewImage();
    const TBitmap *surface = view ? view->Surface() : nullptr;
    if (!surface) {
        FFailure = QStringLiteral("a capture takes the view's picture, and no view is shown here");
        return false;
    }
    if (doc.ReadInteger(CaptureSection, QStringLiteral("copymode"), 0) == 3)
        FillColor(bitmap, 0xFFFFFF);
    else
        CopyRect(bitmap, 0, 0, area.width(), area.height(), *surface, area.x(), area.y());
    return true;
}
