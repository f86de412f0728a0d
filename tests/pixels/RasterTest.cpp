/*
 * Checks the raster operations (rectangle copy, stretching, transparent drawing, filling, lines
 * and monochrome masks) pixel by pixel against expectations the tests work out themselves. The
 * helpers build bitmaps either filled with one value or numbered so that each pixel records its
 * own position, and they read pixels back through ScanLine. Clipping cases fill the target with a
 * marker value first, so any pixel the operation should not touch is easy to spot. Each test
 * builds its own bitmaps, and no state carries from one test to the next.
 */
#include "pixels/Raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// A bitmap whose pixel (x, y) is base + 16 y + x, so every pixel says where it came from.
TBitmap Numbered(int width, int height, std::uint32_t base)
{
    // Example: with base 0x100, pixel (2, 1) holds 0x100 + 16 + 2 = 0x112. Values stay distinct
    // only while x is below 16, and every numbered bitmap here is at most 6 wide.
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = base + 16u * y + x;
    return b;
}

TBitmap Filled(int width, int height, std::uint32_t pixel)
{
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = pixel;
    return b;
}

std::uint32_t At(const TBitmap &b, int x, int y)
{
    return b.ScanLine(y)[x];
}

std::vector<std::uint32_t> Row(const TBitmap &b, int y)
{
    // Copies the whole row into a vector, so one EXPECT_EQ compares the row and prints every value
    // when it fails.
    return {b.ScanLine(y), b.ScanLine(y) + b.Width()};
}

TEST(RasterTest, CopyRectClipsToBothBitmaps)
{
    struct TCase {
        int X, Y, W, H, SrcX, SrcY;
    };
    // Target 5 x 4, source 3 x 3.
    const TCase cases[] = {
        {1, 1, 3, 3, 0, 0},                            // inside both
        {-2, -1, 5, 5, 0, 0},                          // target position negative
        {3, 2, 9, 9, 0, 0},                            // past the target's right and bottom
        {0, 0, 5, 4, -1, -2},                          // source position negative
        {0, 0, 5, 4, 2, 1},                            // past the source's edges
        {-100, 0, 200, 2, -50, 0}, {0, 0, 0, 3, 0, 0}, // empty width
        {0, 0, 3, -1, 0, 0},                           // negative height
        {6, 0, 3, 3, 0, 0},                            // wholly outside the target
        {0, 0, 3, 3, 3, 0},                            // wholly outside the source
    };
    const TBitmap source = Numbered(3, 3, 0x100);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " " << c.W << "x" << c.H << " from " << c.SrcX << ","
                                        << c.SrcY);
        TBitmap target = Filled(5, 4, 0xEE);
        CopyRect(target, c.X, c.Y, c.W, c.H, source, c.SrcX, c.SrcY);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Maps each target pixel back into the source. Example: in case (-2, -1) from (0,
                // 0), target (0, 0) maps to source (2, 1), which is inside the rectangle, so it
                // should hold 0x100 + 16 + 2 = 0x112.
                const int sx = x - c.X + c.SrcX, sy = y - c.Y + c.SrcY;
                const bool inRect = x >= c.X && x < c.X + c.W && y >= c.Y && y < c.Y + c.H;
                const bool inSource = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                // A pixel outside either the rectangle or the source keeps 0xEE. One formula
                // therefore covers clipping on both bitmaps, empty or negative sizes, and areas
                // wholly outside.
                EXPECT_EQ(At(target, x, y), inRect && inSource ? At(source, sx, sy) : 0xEEu) << x << "," << y;
            }
    }
}

TEST(RasterTest, CopyRectWithinOneBitmapBehavesAsThroughATemporary)
{
    const int shifts[][2] = {{1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 1}, {0, -2}, {3, -1}};
    for (const auto &s : shifts) {
        TBitmap bitmap = Numbered(6, 5, 0);
        // The reference copies from `before` rather than from the bitmap itself. Shifts in every
        // direction then show whether an overlapping copy reads pixels it has already overwritten.
        const TBitmap before = bitmap;
        // Area (1, 1, 4, 3) moved by the shift.
        CopyRect(bitmap, 1 + s[0], 1 + s[1], 4, 3, bitmap, 1, 1);
        TBitmap expected = before;
        CopyRect(expected, 1 + s[0], 1 + s[1], 4, 3, before, 1, 1);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(Row(bitmap, y), Row(expected, y)) << "shift " << s[0] << "," << s[1] << " row " << y;
    }
}

TEST(RasterTest, CopyRectAndOrCombineWithTheTarget)
{
    TBitmap target = Filled(2, 1, 0x00F0F0F0);
    const TBitmap source = Filled(2, 1, 0x003C3C3C);
    CopyRect(target, 0, 0, 1, 1, source, 0, 0, TRasterOp::And);
    CopyRect(target, 1, 0, 1, 1, source, 0, 0, TRasterOp::Or);
    // Per byte, 0xF0 & 0x3C = 0x30 and 0xF0 | 0x3C = 0xFC.
    EXPECT_EQ(At(target, 0, 0), 0x00303030u);
    EXPECT_EQ(At(target, 1, 0), 0x00FCFCFCu);
}

TEST(RasterTest, StretchTakesTheSourcePixelUnderEachTargetCentre)
{
    struct TCase {
        int From, To;
        std::vector<std::uint32_t> Expected; // source columns
    };
    // floor((2i + 1) * from / (2 * to))
    const TCase cases[] = {
        {2, 4, {0, 0, 1, 1}}, {4, 2, {1, 3}}, {3, 5, {0, 0, 1, 2, 2}}, {5, 3, {0, 2, 4}}, {1, 3, {0, 0, 0}},
    };
    // Worked example for 3 -> 5: i = 2 gives floor(5 * 3 / 10) = 1, and i = 3 gives floor(21 / 10)
    // = 2. The full result is {0, 0, 1, 2, 2}.
    for (const TCase &c : cases) {
        const TBitmap source = Numbered(c.From, 1, 0);
        TBitmap wide(c.To, 1);
        StretchCopy(wide, 0, 0, c.To, 1, source, 0, 0, c.From, 1);
        EXPECT_EQ(Row(wide, 0), c.Expected) << c.From << " -> " << c.To;
        // Rows map the same way.
        const TBitmap column = Numbered(1, c.From, 0);
        TBitmap tall(1, c.To);
        StretchCopy(tall, 0, 0, 1, c.To, column, 0, 0, 1, c.From);
        for (int y = 0; y < c.To; ++y)
            EXPECT_EQ(At(tall, 0, y), 16 * c.Expected[y]) << c.From << " -> " << c.To << " row " << y;
    }
}

TEST(RasterTest, StretchClipsTargetAndSourceAndAppliesTheOperation)
{
    // A 2 x 2 source doubled onto a 4 x 4 rectangle at (-1, -1) of a 3 x 3 target.
    const TBitmap source = Numbered(2, 2, 0x10);
    TBitmap target = Filled(3, 3, 0xFF);
    // The target columns -1..2 map to source columns 0, 0, 1, 1, so the visible columns 0..2 take
    // 0, 1, 1, and rows map the same way. The target is filled with 0xFF, so And leaves each
    // source value as it is.
    StretchCopy(target, -1, -1, 4, 4, source, 0, 0, 2, 2, TRasterOp::And);
    const std::uint32_t s00 = 0x10, s01 = 0x11, s10 = 0x20, s11 = 0x21;
    const std::vector<std::uint32_t> expected[] = {{s00, s01, s01}, {s10, s11, s11}, {s10, s11, s11}};
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(target, y), expected[y]) << y;

    // A source rectangle reaching past the source: target pixels mapped outside it stay.
    TBitmap partial = Filled(4, 1, 0xEE);
    // The four target pixels map to source columns 1 + {0, 0, 1, 1}. Column 2 lies outside the
    // two-wide source, so the last two pixels keep 0xEE.
    StretchCopy(partial, 0, 0, 4, 1, Numbered(2, 1, 0), 1, 0, 2, 1, TRasterOp::Copy);
    EXPECT_EQ(Row(partial, 0), (std::vector<std::uint32_t>{1, 1, 0xEE, 0xEE}));
}

TEST(RasterTest, StretchDrawHonoursThePicturesTransparency)
{
    TBitmap picture(3, 1);
    picture.ScanLine(0)[0] = 0x0000FF00;     // green
    picture.ScanLine(0)[1] = 0x77FF0000;     // red, fourth byte set
    picture.ScanLine(0)[2] = 0xAB00FF00;     // green under another fourth byte
    // Only the three colour bytes are compared against the key. Pixel 2 therefore counts as green
    // despite its fourth byte, while pixel 1 stays visible.
    picture.SetTransparentColor(0x0000FF00); // colour reference of green

    TBitmap opaque = Filled(3, 1, 0x123456);
    StretchDraw(opaque, 0, 0, 3, 1, picture);
    EXPECT_EQ(Row(opaque, 0), Row(picture, 0)) << "flag off: the colour is drawn";

    picture.SetTransparent(true);
    TBitmap target = Filled(6, 1, 0x123456);
    // Each picture pixel covers two target pixels. The two green pixels leave the background
    // 0x123456 in place.
    StretchDraw(target, 0, 0, 6, 1, picture); // doubled
    EXPECT_EQ(Row(target, 0),
              (std::vector<std::uint32_t>{0x123456, 0x123456, 0x77FF0000, 0x77FF0000, 0x123456, 0x123456}));
}

TEST(RasterTest, FillRectClips)
{
    TBitmap target = Filled(4, 3, 0);
    // The red colour reference arrives in the bitmap as 0x00FF0000, because a reference and a
    // pixel keep their channels in opposite byte order. The rectangle clips to columns 0..1 and
    // rows 1..2.
    FillRect(target, -2, 1, 4, 10, 0x000000FF); // red as a colour reference
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(target, x, y), (y >= 1 && x < 2) ? 0x00FF0000u : 0u) << x << "," << y;
    // Wholly outside, on every side.
    const int outside[][4] = {{4, 0, 3, 3}, {0, 3, 4, 2}, {-5, 0, 5, 3}, {0, -9, 4, 9}, {INT_MAX, 0, 9, 1}};
    for (const auto &r : outside) {
        FillRect(target, r[0], r[1], r[2], r[3], 0x00FFFFFF);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_NE(At(target, x, y), 0x00FFFFFFu) << r[0] << "," << r[1];
    }
}

TEST(RasterTest, DrawLineLeavesOutTheEndPoint)
{
    struct TCase {
        int X0, Y0, X1, Y1;
        std::vector<std::pair<int, int>> Pixels;
    };
    // The end point is never drawn, so a zero-length line draws nothing. The shallow line gives
    // (1, 1), (2, 1), (3, 2) forward but (3, 1), (2, 1), (1, 0) backward, so the two directions
    // are not mirror images. The line from (-3, 4) crosses the bitmap only at (0, 1), because (1,
    // 0) is its excluded end.
    const TCase cases[] = {
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        // Shallow: y = round(k * 2 / 4) with halves up, from either end.
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {1, 1, 1, 1, {}},
        // Far outside on both ends: only the part across the bitmap is drawn.
        {-1000000000, 1, 1000000000, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {2, -2000000000, 2, 2000000000, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {-3, 4, 1, 0, {{0, 1}}},
    };
    for (const TCase &c : cases) {
        TBitmap target = Filled(5, 4, 0);
        // The expected result paints the listed pixels onto an identical blank bitmap. Any extra
        // pixel, including the end point, then shows up as a row mismatch.
        DrawLine(target, c.X0, c.Y0, c.X1, c.Y1, 0x00FFFFFF);
        TBitmap expected = Filled(5, 4, 0);
        for (const auto &[x, y] : c.Pixels)
            expected.ScanLine(y)[x] = 0x00FFFFFF;
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(Row(target, y), Row(expected, y))
                << c.X0 << "," << c.Y0 << " -> " << c.X1 << "," << c.Y1 << " row " << y;
    }
}

TEST(RasterTest, MonochromeMaskIsWhereTheColourBytesMatch)
{
    TBitmap bitmap(4, 1);
    bitmap.ScanLine(0)[0] = 0x00102030;
    bitmap.ScanLine(0)[1] = 0xFF102030; // same colour, other fourth byte
    bitmap.ScanLine(0)[2] = 0x00102031;
    bitmap.ScanLine(0)[3] = 0x00FFFFFF;
    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(0x00ABCDEF);
    // Pixels whose colour bytes match the key become 0x00FFFFFF and all others become 0, whatever
    // their fourth byte. The transparency flag and the transparent colour are left as they were.
    MonochromeMask(bitmap, PixelToColorRef(0x00102030));
    EXPECT_EQ(Row(bitmap, 0), (std::vector<std::uint32_t>{0x00FFFFFF, 0x00FFFFFF, 0, 0}));
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), 0x00ABCDEF);
}

TEST(RasterTest, EmptyBitmapsAreNeverTouched)
{
    TBitmap empty;
    TBitmap flat(0, 5);
    TBitmap target = Filled(3, 3, 7);
    const TBitmap source = Numbered(3, 3, 0);
    // Each empty bitmap is used both as target and as source; `flat` has a height but no width.
    // Afterwards the sizes must be unchanged and the target must still hold 7 everywhere.
    for (TBitmap *e : {&empty, &flat}) {
        CopyRect(*e, 0, 0, 3, 3, source, 0, 0);
        CopyRect(target, 0, 0, 3, 3, *e, 0, 0, TRasterOp::Or);
        StretchCopy(*e, 0, 0, 3, 3, source, 0, 0, 3, 3);
        StretchCopy(target, 0, 0, 3, 3, *e, 0, 0, 2, 2);
        StretchDraw(target, 0, 0, 3, 3, *e);
        FillRect(*e, 0, 0, 3, 3, 0);
        DrawLine(*e, 0, 0, 3, 3, 0);
        MonochromeMask(*e, 0);
    }
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(flat.Height(), 5);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Row(target, y), std::vector<std::uint32_t>(3, 7u));
}

} // namespace
