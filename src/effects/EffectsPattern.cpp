// Pattern effects that work in the caller's picture directly: mosaic blocks and the line masks
// of the transparent colour.

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// One row of a mask: lanes at even x below `limit` (odd x when `odd`) become
// (pixel & keep) | colour; `keep` is 0 for line masks and the fourth byte for the mesh.
void PaintAlternate(std::uint32_t *row, int limit, bool odd, std::uint32_t colour, std::uint32_t keep,
                    [[maybe_unused]] bool vector)
{
    int x = 0;
#ifdef QM_EFFECTS_SSE2
    const __m128i paintedKeep = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i all = _mm_set1_epi32(-1);
    const __m128i evenLanes = _mm_setr_epi32(-1, 0, -1, 0);
    const __m128i painted = odd ? _mm_andnot_si128(evenLanes, all) : evenLanes;
    const __m128i keepMask = _mm_or_si128(_mm_andnot_si128(painted, all), _mm_and_si128(painted, paintedKeep));
    const __m128i paint = _mm_and_si128(painted, _mm_set1_epi32(static_cast<int>(colour)));
    for (; vector && x + 4 <= limit; x += 4) {
        auto *v = reinterpret_cast<__m128i *>(row + x);
        _mm_storeu_si128(v, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(v), keepMask), paint));
    }
#endif
    for (x += odd ? 1 : 0; x < limit; x += 2)
        row[x] = (row[x] & keep) | colour;
}

} // namespace

void EffectMosaic(TBitmap &bitmap, int size)
{
    // Size 1 would copy every pixel onto itself.
    if (bitmap.PixelCount() <= 0 || size <= 1)
        return;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    for (std::int64_t top = 0; top < height; top += size) {
        std::uint32_t *anchorRow = bitmap.ScanLine(static_cast<int>(top));
        for (std::int64_t left = 0; left < width; left += size) {
            const std::int64_t right = std::min<std::int64_t>(left + size, width);
            std::fill(anchorRow + left + 1, anchorRow + right, anchorRow[left]);
        }
        const std::int64_t bottom = std::min<std::int64_t>(top + size, height);
        for (std::int64_t y = top + 1; y < bottom; ++y)
            std::memcpy(bitmap.ScanLine(static_cast<int>(y)), anchorRow, static_cast<std::size_t>(width) * 4);
    }
}

void EffectMask(TBitmap &bitmap, int kind)
{
    if (bitmap.PixelCount() <= 0 || kind < 1 || kind > 3)
        return;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // Whole pairs only: an odd last column or row stays unpainted.
    const int evenWidth = width / 2 * 2;
    const int evenHeight = height / 2 * 2;
    const std::uint32_t colour = bitmap.Bits()[0] & 0x00FFFFFFu;
    const bool vector = UseSse2(SimdLevel());
    switch (kind) {
    case 1:
        for (int y = 0; y < height; ++y)
            PaintAlternate(bitmap.ScanLine(y), evenWidth, false, colour, 0, vector);
        break;
    case 2:
        for (int y = 0; y < evenHeight; y += 2)
            std::fill(bitmap.ScanLine(y), bitmap.ScanLine(y) + width, colour);
        break;
    default:
        // The mesh sets the three colour bytes of each painted pixel and leaves the fourth.
        for (int y = 0; y < evenHeight; ++y)
            PaintAlternate(bitmap.ScanLine(y), evenWidth, (y & 1) != 0, colour, 0xFF000000u, vector);
        break;
    }
}
