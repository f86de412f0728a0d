#include "effects/ABitmap.h"

#include "pixels/PixelRows.h"
#include "pixels/Raster.h"

#include <algorithm>
#include <cstdint>

namespace {

// Applies a row blend over the rows and columns that the two bitmaps share.
template <typename TRowBlend> void BlendShared(const TBitmap &source, TBitmap &target, TRowBlend blendRow)
{
    if (source.Empty() || target.Empty())
        return;
    const int width = std::min(source.Width(), target.Width());
    const int height = std::min(source.Height(), target.Height());
    for (int y = 0; y < height; ++y)
        blendRow(source.ScanLine(y), target.ScanLine(y), width);
}

} // namespace

TRawColor TABitmap::GetRawColor(int x, int y) const
{
    if (Empty() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return ScanLine(y)[x] & 0x00FFFFFFu;
}

void TABitmap::BlendTo(TBitmap &target, int alpha) const
{
    const int a = alpha & 0xFF;
    // Alpha 0 gives (t * 256) shr 8 = t everywhere.
    if (a == 0)
        return;
    BlendShared(*this, target,
                [a](const std::uint32_t *s, std::uint32_t *t, int count) { WeightRow(s, t, t, count, a, 256 - a); });
}

void TABitmap::BlendToExcept(TBitmap &target, int alpha, TRawColor key) const
{
    const int a = alpha & 0xFF;
    if (a == 0)
        return;
    BlendShared(*this, target, [a, key](const std::uint32_t *s, std::uint32_t *t, int count) {
        WeightRowExcept(s, t, count, a, 256 - a, key);
    });
}

void MatchSize(const TBitmap &source, TBitmap &target)
{
    target.SetSize(source.Width(), source.Height());
}

void FillColor(TBitmap &bitmap, TColorRef color)
{
    if (bitmap.Width() <= 0 || bitmap.Empty())
        return;
    // Every pixel is written: a buffer shared with a copy is replaced, not copied first.
    bitmap.SetSizeUninitialized(bitmap.Width(), bitmap.Height());
    std::uint32_t *bits = bitmap.Bits();
    std::fill(bits, bits + bitmap.PixelCount(), ColorRefToPixel(color));
}

void ClipBitmap(TBitmap &bitmap, int left, int top, int right, int bottom)
{
    if (bitmap.Empty())
        return;
    const std::int64_t keptWidth = std::min<std::int64_t>(bitmap.Width(), std::int64_t{right} - left);
    const std::int64_t keptHeight = std::min<std::int64_t>(bitmap.Height(), std::int64_t{bottom} - top);
    if (keptWidth <= 0 || keptHeight <= 0) {
        bitmap.SetSize(static_cast<int>(std::max<std::int64_t>(keptWidth, 0)),
                       static_cast<int>(std::max<std::int64_t>(keptHeight, 0)));
        return;
    }
    const int cw = static_cast<int>(keptWidth);
    const int ch = static_cast<int>(keptHeight);
    if (left == 0 && top == 0 && cw == bitmap.Width() && ch == bitmap.Height())
        return;
    // Built in a new picture rather than moved within the old one: one copy instead of a move and
    // a reallocation. Kept area beyond the old picture shows the brush colour.
    TBitmap kept;
    kept.SetBrushColor(bitmap.BrushColor());
    kept.SetSize(cw, ch);
    CopyRect(kept, 0, 0, cw, ch, bitmap, left, top);
    bitmap.ReplaceImage(std::move(kept));
}
