#include "composer/widgets/SnapGuides.h"

#include "pixels/Bitmap.h"
#include "pixels/Color.h"

#include <algorithm>

namespace {

constexpr TColorRef kGuide = 0x00FFFF00; // cyan: apart from the red and inverted outlines

QRect RectOf(const TCellLayout &layout)
{
    // As TCompositionPart::Bounds: values from a file are bounded so that no line overflows.
    constexpr int limit = 1 << 28;
    return QRect(std::clamp(layout.X, -limit, limit), std::clamp(layout.Y, -limit, limit),
                 std::clamp(layout.Width, -1, limit), std::clamp(layout.Height, -1, limit));
}

} // namespace

void TSnapGuides::Begin(const TComposition &composition, const QList<TPartId> &movers, QSize scene, bool on)
{
    FLines = {};
    FActive = on;
    ClearGuides();
    if (!on)
        return;
    FLines.AddScene(scene);
    for (int i = 0; i < composition.Count(); ++i) {
        const TCompositionPart &part = composition.Part(i);
        if (!movers.contains(part.Id) && (!Visible || Visible(part.Id)))
            FLines.AddPart(part.Bounds());
    }
}

void TSnapGuides::Stop()
{
    FActive = false;
    ClearGuides();
}

TSnapResult TSnapGuides::Catch(const TCellLayout &layout, int zoom, TSnapAxis x, TSnapAxis y)
{
    if (!FActive)
        return {};
    const TSnapResult caught =
        Snap(RectOf(layout), FLines, static_cast<double>(ReachOnScreen) / std::max(zoom, 1), x, y);
    FGuideX = caught.GuideX;
    FGuideY = caught.GuideY;
    return caught;
}

bool TSnapGuides::ClearGuides()
{
    const bool shown = FGuideX || FGuideY;
    FGuideX.reset();
    FGuideY.reset();
    return shown;
}

void TSnapGuides::Draw(TBitmap &view, QSize scene) const
{
    const int w = std::min(scene.width(), view.Width());
    const int h = std::min(scene.height(), view.Height());
    if (w <= 0 || h <= 0)
        return;
    const std::uint32_t pixel = ColorRefToPixel(kGuide);
    // A line between two pixels is drawn on the one after it: the first column of a part whose
    // left edge it is, the column just past one whose right edge it is.
    if (FGuideX) {
        const int x = std::clamp(*FGuideX / 2, 0, w - 1);
        for (int y = 0; y < h; ++y)
            view.ScanLine(y)[x] = pixel;
    }
    if (FGuideY) {
        std::uint32_t *row = view.ScanLine(std::clamp(*FGuideY / 2, 0, h - 1));
        std::fill(row, row + w, pixel);
    }
}
