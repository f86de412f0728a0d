// Expected bytes are worked out by hand from the fixed-point scheme: steps trunc(size * 65535 /
// size'), 8-bit fractions, weights out of 255.

#include "effects/ABitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TBitmap Filled(int width, int height, std::uint32_t pixel)
{
    TBitmap b(width, height);
    std::fill(b.Bits(), b.Bits() + b.PixelCount(), pixel);
    return b;
}

// A picture from rows of grey levels, the level in all four bytes.
TBitmap Grey(const std::vector<std::vector<std::uint32_t>> &rows)
{
    TBitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.ScanLine(y)[x] = rows[y][x] * 0x01010101u;
    return b;
}

std::vector<std::uint32_t> Row(const TBitmap &b, int y)
{
    return {b.ScanLine(y), b.ScanLine(y) + b.Width()};
}

std::vector<std::uint32_t> GreyRow(std::vector<std::uint32_t> levels)
{
    for (auto &v : levels)
        v *= 0x01010101u;
    return levels;
}

TEST(ResizeBitmapTest, ZeroNegativeEmptyAndOversizedRequests)
{
    TBitmap b = Filled(4, 4, 0x00FFFFFF);
    ResizeBitmap(b, 0, 50, true);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 50) << "the other dimension is still set";

    TBitmap n = Filled(4, 4, 0);
    ResizeBitmap(n, 10, -3, false);
    EXPECT_EQ(n.Width(), 10);
    EXPECT_EQ(n.Height(), 0) << "a negative side counts as 0";

    TBitmap empty(0, 7);
    ResizeBitmap(empty, 20, 20, true);
    EXPECT_EQ(empty.Width(), 0) << "nothing to scale";
    EXPECT_EQ(empty.Height(), 7);

    TBitmap big = Filled(2, 2, 0x00123456);
    ResizeBitmap(big, TBitmap::kMaxSide + 1, 10, false);
    EXPECT_EQ(big.Width(), 2);
    EXPECT_EQ(big.ScanLine(1)[1], 0x00123456u);
}

TEST(ResizeBitmapTest, UniformPicturesComeOutAsTheKernelsPromise)
{
    struct TSize {
        int W, H, ToW, ToH;
    };
    // Includes 1- and 2-pixel-wide and 1-row sources, enlarging and reducing.
    const TSize sizes[] = {{10, 10, 20, 20}, {10, 10, 3, 7}, {1, 1, 5, 4}, {1, 3, 17, 2},
                           {2, 1, 1, 40},    {2, 2, 9, 9},   {5, 1, 2, 3}, {3, 8, 1, 1}};
    struct TLevel {
        std::uint32_t Level, Smooth; // ((v * 255 shr 8) * 255) shr 8
    };
    const TLevel levels[] = {{255, 253}, {128, 126}, {200, 198}, {0, 0}};
    for (const TSize &s : sizes)
        for (const TLevel &l : levels) {
            SCOPED_TRACE(testing::Message()
                         << s.W << "x" << s.H << " -> " << s.ToW << "x" << s.ToH << " level " << l.Level);
            TBitmap smooth = Filled(s.W, s.H, l.Level * 0x01010101u);
            TBitmap nearest = smooth;
            ResizeBitmap(smooth, s.ToW, s.ToH, true);
            ResizeBitmap(nearest, s.ToW, s.ToH, false);
            ASSERT_EQ(smooth.Width(), s.ToW);
            ASSERT_EQ(smooth.Height(), s.ToH);
            for (int y = 0; y < s.ToH; ++y) {
                EXPECT_EQ(Row(smooth, y), std::vector<std::uint32_t>(s.ToW, l.Smooth * 0x01010101u)) << y;
                EXPECT_EQ(Row(nearest, y), std::vector<std::uint32_t>(s.ToW, l.Level * 0x01010101u)) << y;
            }
        }
}

TEST(ResizeBitmapTest, NearestColumnAndRowChoice)
{
    // 4 -> 8 columns: xstep 32767, columns (i * 32767) shr 16.
    TBitmap wide = Grey({{10, 11, 12, 13}});
    ResizeBitmap(wide, 8, 1, false);
    EXPECT_EQ(Row(wide, 0), GreyRow({10, 10, 10, 11, 11, 12, 12, 13}));

    // Equal sizes still run the kernel: step 65535, columns start at 0 and rows at 1, so
    // columns 0, 0, 1 and rows 0, 1, 1.
    const TBitmap source = Grey({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TBitmap same(3, 3);
    StretchNearest(source, same);
    EXPECT_EQ(Row(same, 0), GreyRow({1, 1, 2}));
    EXPECT_EQ(Row(same, 1), GreyRow({4, 4, 5}));
    EXPECT_EQ(Row(same, 2), GreyRow({4, 4, 5}));
}

TEST(ResizeBitmapTest, SmoothColumnsRunThroughTheInteriorThenRepeat)
{
    // 3 -> 7: xstep 28086, xinv 152915, interior columns (2 * 152915) shr 16 = 4. Positions
    // 0, 28086, 56172, 84258, then 84258 again, 112344, 140430; one row, so each value v then
    // becomes v * 255 shr 8.
    TBitmap b = Grey({{0, 100, 250}});
    ResizeBitmap(b, 7, 1, true);
    EXPECT_EQ(Row(b, 0), GreyRow({0, 41, 84, 141, 141, 205, 248}));

    // 2 -> 4 from one row: interior 1 column, the next repeats position 0.
    TBitmap two = Grey({{0, 255}});
    ResizeBitmap(two, 4, 3, true);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(two, y), GreyRow({0, 0, 125, 253})) << y;
}

TEST(ResizeBitmapTest, SmoothRowsRampDownAndReflectBack)
{
    // Black over white, 2 -> 100 rows: ystep 1310, 50 interior rows blending toward the white row,
    // then a band from the white row back toward the black one. White is 254 after the horizontal
    // pass of a 1-pixel-wide source.
    TBitmap b = Grey({{0}, {255}});
    ResizeBitmap(b, 1, 100, true);
    ASSERT_EQ(b.Height(), 100);
    const std::pair<int, std::uint32_t> anchors[] = {{0, 0},    {1, 4},    {25, 126}, {49, 248},
                                                     {50, 253}, {51, 248}, {99, 4}};
    for (const auto &[row, level] : anchors)
        EXPECT_EQ(b.ScanLine(row)[0], level * 0x01010101u) << "row " << row;
    for (int y = 1; y <= 50; ++y)
        EXPECT_GE(b.ScanLine(y)[0] & 0xFF, b.ScanLine(y - 1)[0] & 0xFF) << y;
    for (int y = 51; y < 100; ++y)
        EXPECT_LE(b.ScanLine(y)[0] & 0xFF, b.ScanLine(y - 1)[0] & 0xFF) << y;
}

TEST(ResizeBitmapTest, KeepsTheBitmapsSettings)
{
    TBitmap b = Filled(3, 3, 0x00FF0000);
    b.SetTransparent(true);
    b.SetTransparentColor(0x000000FF);
    b.SetBrushColor(0x00112233);
    ResizeBitmap(b, 6, 5, true);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.TransparentColor(), 0x000000FF);
    EXPECT_EQ(b.BrushColor(), 0x00112233);
}

} // namespace

// Every pixel of a nearest resize is the source pixel at column (i * xstep) shr 16 of row
// ((1 + j * ystep) shr 16), with the steps trunc(W * 65535 / w) and trunc(H * 65535 / h). Reductions
// by two take a shuffle path of their own; widths around its eight-pixel threshold and odd
// remainders are included.
TEST(ResizeBitmapTest, NearestReductionsPickThePixelsOfTheFormula)
{
    struct Case {
        int sw, sh, w, h;
    };
    for (const Case &c : {Case{16, 4, 8, 2}, Case{14, 3, 7, 3}, Case{18, 2, 9, 1}, Case{40, 6, 20, 3},
                          Case{37, 5, 18, 2}, Case{64, 64, 32, 32}, Case{1000, 3, 500, 2}, Case{30, 2, 10, 2}}) {
        TBitmap source(c.sw, c.sh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
                source.ScanLine(y)[x] = std::uint32_t(y * 65536 + x);
        TBitmap target(source);
        ResizeBitmap(target, c.w, c.h, false);
        ASSERT_EQ(target.Width(), c.w);
        ASSERT_EQ(target.Height(), c.h);
        const std::int64_t xstep = std::int64_t(double(c.sw) * 65535 / c.w);
        const std::int64_t ystep = std::int64_t(double(c.sh) * 65535 / c.h);
        for (int j = 0; j < c.h; ++j) {
            const int row = int((1 + j * ystep) >> 16);
            for (int i = 0; i < c.w; ++i) {
                const int column = int((i * xstep) >> 16);
                ASSERT_EQ(target.ScanLine(j)[i], std::uint32_t(row * 65536 + column))
                    << c.sw << "->" << c.w << " at " << i << "," << j;
            }
        }
    }
}
