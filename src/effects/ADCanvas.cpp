#include "effects/ADCanvas.h"

#include "pixels/PixelRows.h"
#include "pixels/Raster.h"

#include <algorithm>
#include <limits>

namespace {

using Int64 = std::int64_t;

std::int32_t Saturate(Int64 value)
{
    return static_cast<std::int32_t>(
        std::clamp<Int64>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The target pixels a drawing can change: its visible area, inside the drawn rectangle and the
// target.
struct TVisible {
    Int64 Left, Top, Right, Bottom;
    bool Empty() const { return Left >= Right || Top >= Bottom; }
};

TVisible VisibleArea(const TClipArea &area, const TPaintInf &info, const TBitmap &target)
{
    return {std::max({Int64{area.X}, Int64{info.X}, Int64{0}}), std::max({Int64{area.Y}, Int64{info.Y}, Int64{0}}),
            std::min({Int64{area.X} + area.Width, Int64{info.X} + info.Width, Int64{target.Width()}}),
            std::min({Int64{area.Y} + area.Height, Int64{info.Y} + info.Height, Int64{target.Height()}})};
}

} // namespace

TADCanvas::~TADCanvas() = default;

TClipArea TADCanvas::ClipArea(const TPaintInf &info)
{
    if (!info.Clipped)
        return {info.X, info.Y, info.Width, info.Height, 0, 0};
    // 64-bit, so that positions near the ends of the 32-bit range cannot wrap; a result outside it
    // only ever describes an empty area.
    const Int64 x = std::max<Int64>(info.X, info.ClipLeft);
    const Int64 y = std::max<Int64>(info.Y, info.ClipTop);
    const Int64 srcX = x - info.X;
    const Int64 srcY = y - info.Y;
    const Int64 right = std::min(Int64{info.X} + info.Width, Int64{info.ClipLeft} + info.ClipWidth);
    const Int64 bottom = std::min(Int64{info.Y} + info.Height, Int64{info.ClipTop} + info.ClipHeight);
    return {Saturate(x),    Saturate(y),   Saturate(right - info.X - srcX), Saturate(bottom - info.Y - srcY),
            Saturate(srcX), Saturate(srcY)};
}

bool TADCanvas::CanDraw(const TBitmap &picture, const TPaintInf &info) const
{
    // The size bound keeps a damaged settings value from sizing the scratch pictures without limit.
    return FTarget && !FTarget->Empty() && !picture.Empty() && info.Width > 0 && info.Height > 0 &&
           info.Width <= TBitmap::kMaxSide && info.Height <= TBitmap::kMaxSide;
}

void TADCanvas::Paint(const TBitmap &picture, const TPaintInf &info)
{
    if (!CanDraw(picture, info))
        return;
    switch (info.PaintMode) {
    case 0:
        PaintNormal(picture, info);
        break;
    case 1:
    case 2:
        PaintRop(picture, info);
        break;
    case 3:
        PaintAlpha(picture, info);
        break;
    default:
        break;
    }
}

void TADCanvas::PaintNormal(const TBitmap &picture, const TPaintInf &info)
{
    const int w = info.Width;
    const int h = info.Height;
    if (!info.Clipped) {
        StretchDraw(*FTarget, info.X, info.Y, w, h, picture);
        return;
    }
    const TClipArea area = ClipArea(info);
    if (area.Width <= 0 || area.Height <= 0)
        return;
    // The target's area, the picture drawn over it 1:1 with its top-left colour see-through, then
    // only the clipped part copied back.
    FWork.SetSize(w, h);
    CopyRect(FWork, 0, 0, w, h, *FTarget, info.X, info.Y);
    TBitmap &copy = FTemp;
    copy.SetSize(w, h);
    if (picture.Width() < w || picture.Height() < h)
        FillColor(copy, kWhite); // what a fresh picture shows where the drawn one does not reach
    CopyRect(copy, 0, 0, w, h, picture, 0, 0);
    if (picture.Transparent())
        StretchDrawKeyed(FWork, 0, 0, w, h, copy, copy.Pixel(0, 0));
    else
        CopyRect(FWork, 0, 0, w, h, copy, 0, 0);
    CopyRect(*FTarget, area.X, area.Y, area.Width, area.Height, FWork, area.SrcX, area.SrcY);
}

void TADCanvas::PaintRop(const TBitmap &picture, const TPaintInf &info)
{
    if (!CanDraw(picture, info) || (info.PaintMode != 1 && info.PaintMode != 2))
        return;
    const int w = info.Width;
    const int h = info.Height;
    const bool isAnd = info.PaintMode == 1;
    const TRasterOp op = isAnd ? TRasterOp::And : TRasterOp::Or;
    if (!info.Clipped && !picture.Transparent()) {
        // The stretched picture covers its whole rectangle, so the background never shows.
        StretchCopy(*FTarget, info.X, info.Y, w, h, picture, 0, 0, picture.Width(), picture.Height(), op);
        return;
    }
    // The picture goes onto a layer filled with the neutral colour of the operation, honouring its
    // transparency, and the layer onto the target: see-through pixels leave the target's colour.
    const TColorRef background = isAnd ? kWhite : 0;
    const TClipArea area = ClipArea(info);
    if (picture.Width() == w && picture.Height() == h && &picture != FTarget) {
        PaintRopRows(picture, info, area, background);
        return;
    }
    TBitmap &layer = FTemp;
    layer.SetSize(w, h);
    FillColor(layer, background);
    StretchDraw(layer, 0, 0, w, h, picture);
    CopyRect(*FTarget, area.X, area.Y, area.Width, area.Height, layer, area.SrcX, area.SrcY, op);
}

void TADCanvas::PaintRopRows(const TBitmap &picture, const TPaintInf &info, const TClipArea &area, TColorRef background)
{
    // At the picture's own size the layer is the picture itself with the see-through pixels
    // replaced by the background, so each target pixel takes one step instead of three passes.
    const TVisible visible = VisibleArea(area, info, *FTarget);
    if (visible.Empty())
        return;
    const int count = static_cast<int>(visible.Right - visible.Left);
    const std::uint32_t fill = ColorRefToPixel(background);
    const std::uint32_t key = ColorRefToPixel(picture.TransparentColor()) & 0x00FFFFFFu;
    const bool transparent = picture.Transparent();
    for (Int64 ty = visible.Top; ty < visible.Bottom; ++ty) {
        const std::uint32_t *s = picture.ScanLine(static_cast<int>(ty - info.Y)) + (visible.Left - info.X);
        std::uint32_t *t = FTarget->ScanLine(static_cast<int>(ty)) + visible.Left;
        if (info.PaintMode == 1)
            transparent ? KeyedAndRow(s, t, count, key, fill) : AndRow(s, t, count);
        else
            transparent ? KeyedOrRow(s, t, count, key, fill) : OrRow(s, t, count);
    }
}

void TADCanvas::PaintAlpha(const TBitmap &picture, const TPaintInf &info)
{
    if (!CanDraw(picture, info) || info.PaintMode != 3)
        return;
    const int w = info.Width;
    const int h = info.Height;
    const int alpha = info.Alpha & 0xFF;
    // The picture at the drawn size; a picture of that size (and not the target itself) is used as
    // it is.
    const TBitmap *stretched = &picture;
    if (picture.Width() != w || picture.Height() != h || &picture == FTarget) {
        FWork.SetSize(w, h);
        StretchCopy(FWork, 0, 0, w, h, picture, 0, 0, picture.Width(), picture.Height());
        stretched = &FWork;
    }
    if (alpha == 0)
        return; // (t * 256) shr 8 = t: nothing changes
    const std::uint32_t key = stretched->ScanLine(0)[0] & 0x00FFFFFFu;
    // Blending straight into the target is the same as blending a copy of its area and copying
    // the visible part back: pixels of that copy outside the target never return to it.
    const TVisible visible = VisibleArea(ClipArea(info), info, *FTarget);
    if (visible.Empty())
        return;
    const int count = static_cast<int>(visible.Right - visible.Left);
    for (Int64 ty = visible.Top; ty < visible.Bottom; ++ty) {
        const std::uint32_t *s = stretched->ScanLine(static_cast<int>(ty - info.Y)) + (visible.Left - info.X);
        std::uint32_t *t = FTarget->ScanLine(static_cast<int>(ty)) + visible.Left;
        if (picture.Transparent())
            WeightRowExcept(s, t, count, alpha, 256 - alpha, key);
        else
            WeightRow(s, t, t, count, alpha, 256 - alpha);
    }
}
