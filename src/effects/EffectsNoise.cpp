// Random effects: noise and spread, both drawing from the shared generator in a fixed order
// (rows from the top, pixels from the left; for colour noise blue, green, red) so that a given
// seed always gives the same picture.

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"
#include "effects/NoiseRows.h"
#include "effects/RandomGenerator.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

void AddNoise(TBitmap &bitmap, int amount, bool perChannel)
{
    TRandomGenerator &random = EffectRandom();
    random.Seed(EffectSeed());
    // A negative amount gives a negative count, taken as its unsigned pattern: the draws then
    // cover nearly the whole 32-bit range and, read as signed numbers, push every byte to 0 or 255.
    const TNoiseDraws draws{random.Key(), random.Counter(), static_cast<std::uint32_t>(2 * amount + 1), amount,
                            perChannel};
    std::uint32_t *bits = bitmap.Bits();
    const std::int64_t count = bitmap.PixelCount();
    std::int64_t done = 0;
#ifdef QM_EFFECTS_AVX2
    if (UseAvx2(SimdLevel()))
        done = AddNoiseAvx2(bits, count, draws);
#endif
    AddNoiseScalar(bits, done, count - done, draws);
    random.Skip(static_cast<std::uint32_t>(count * (perChannel ? 3 : 1)));
}

// |i + 2 - r| for a draw r of 0..3, limited to the last index.
inline int ScatteredIndex(int i, std::uint32_t draw, int last)
{
    const int v = i + 2 - static_cast<int>(draw);
    return std::min(v < 0 ? -v : v, last);
}

// Works in the caller's buffer: a target row reads source rows y - 1 .. y + 2, of which only the
// row above and its own row have been overwritten by then, so copies of those two are kept.
void Spread(TBitmap &bitmap)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    TRandomGenerator &random = EffectRandom();
    TBitmap scratch(2 * width, 1);
    std::uint32_t *above = scratch.Bits();
    std::uint32_t *current = above + width;
    for (int y = 0; y < height; ++y) {
        std::uint32_t *row = bitmap.ScanLine(y);
        std::memcpy(current, row, static_cast<std::size_t>(width) * 4);
        const int sourceY = ScatteredIndex(y, random.Below(4), height - 1);
        const std::uint32_t *source = sourceY == y ? current : (sourceY == y - 1 ? above : bitmap.ScanLine(sourceY));
        for (int x = 0; x < width; ++x)
            row[x] = source[ScatteredIndex(x, random.Below(4), width - 1)];
        std::swap(above, current);
    }
}

} // namespace

void EffectNoise(TBitmap &bitmap, std::int16_t amount, int kind)
{
    if (bitmap.PixelCount() <= 0 || amount == 0 || (kind != 1 && kind != 2))
        return;
    RunGuarded(u"ノイズエラー", u"", [&] { AddNoise(bitmap, amount, kind == 2); });
}

void EffectSpread(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"spread", [&] { Spread(bitmap); });
}
