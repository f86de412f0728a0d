// Nearest reductions by two take vector row loops of their own, one per instruction-set level of the
// row kernels; each level must pick exactly the pixels of the formula: column (i * xstep) shr 16 of
// row ((1 + j * ystep) shr 16), with xstep = trunc(W * 65535 / w) and ystep = trunc(H * 65535 / h).

#include "effects/ABitmap.h"
#include "pixels/PixelRows.h"
#include "support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(NearestHalvingTest, EveryLevelPicksThePixelsOfTheFormula)
{
    struct TCase {
        int SourceWidth, SourceHeight, Width, Height;
    };
    // Widths around the eight- and sixteen-pixel steps of the loops, odd sources, a run that starts
    // at column 1 (4096 -> 2048 gives columns 0, 1, 3, 5, ...), rows skipped, and rows repeated
    // (the columns halve while the rows double).
    const TCase cases[] = {{16, 3, 8, 2},  {34, 4, 17, 2},     {33, 5, 16, 3}, {46, 2, 23, 1},
                           {64, 9, 32, 4}, {4096, 4, 2048, 2}, {40, 3, 20, 6}, {1000, 7, 500, 3}};
    ForEachSimdLevel([&] {
        for (const TCase &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.SourceWidth << "x" << c.SourceHeight << " -> " << c.Width << "x" << c.Height);
            TBitmap source(c.SourceWidth, c.SourceHeight);
            for (int y = 0; y < c.SourceHeight; ++y)
                for (int x = 0; x < c.SourceWidth; ++x)
                    source.ScanLine(y)[x] = std::uint32_t(y) << 16 | std::uint32_t(x);
            TBitmap target(c.Width, c.Height);
            StretchNearest(source, target);
            const std::int64_t xstep = std::int64_t(double(c.SourceWidth) * 65535 / c.Width);
            const std::int64_t ystep = std::int64_t(double(c.SourceHeight) * 65535 / c.Height);
            for (int j = 0; j < c.Height; ++j) {
                const std::uint32_t row = std::uint32_t((1 + j * ystep) >> 16);
                for (int i = 0; i < c.Width; ++i)
                    ASSERT_EQ(target.ScanLine(j)[i], row << 16 | std::uint32_t((i * xstep) >> 16))
                        << "at " << i << "," << j;
            }
        }
    });
}

} // namespace
