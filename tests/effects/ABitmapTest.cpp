/*
 * Checks the bitmap helpers: byte clamping, raw colour reads, truncating alpha blends with and
 * without a key colour, colour fills, size matching and clipping. Each test builds small TABitmap
 * or TBitmap pictures with the local fill helpers, runs one helper and compares whole 32-bit
 * pixels. Bitmaps with zero width or no pixels are expected to leave sizes and target pixels as
 * they were.
 */
#include "effects/ABitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Sets all PixelCount pixels of a new TABitmap to the same value, writing Bits() as one contiguous
// run.
TABitmap FilledA(int width, int height, std::uint32_t pixel)
{
    TABitmap b(width, height);
    std::fill(b.Bits(), b.Bits() + b.PixelCount(), pixel);
    return b;
}

// The same fill for the plain TBitmap that blends are drawn into.
TBitmap Filled(int width, int height, std::uint32_t pixel)
{
    TBitmap b(width, height);
    std::fill(b.Bits(), b.Bits() + b.PixelCount(), pixel);
    return b;
}

// Lane 0 is the lowest byte, so Byte(0x80FF0010, 3) is 0x80 and Byte(0x80FF0010, 0) is 0x10.
std::uint32_t Byte(std::uint32_t pixel, int lane)
{
    return (pixel >> (8 * lane)) & 0xFF;
}

TEST(ABitmapTest, ClampByte)
{
    // Pairs of input and expected result: anything below 0 becomes 0 and anything above 255
    // becomes 255, however far out.
    const int cases[][2] = {{-1000, 0}, {-1, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {70000, 255}};
    for (const auto &c : cases)
        EXPECT_EQ(ClampByte(c[0]), c[1]) << c[0];
}

TEST(ABitmapTest, GetRawColorAndHasImage)
{
    TABitmap b(2, 1);
    b.ScanLine(0)[1] = 0xAA123456;
    EXPECT_EQ(b.GetRawColor(1, 0), 0x00123456u) << "fourth byte dropped";
    // An x equal to the width, or a negative x, lies outside the bitmap and is expected to read as
    // 0.
    EXPECT_EQ(b.GetRawColor(2, 0), 0u);
    EXPECT_EQ(b.GetRawColor(-1, 0), 0u);
    EXPECT_TRUE(b.HasImage());
    EXPECT_FALSE(TABitmap().HasImage());
    // A zero width counts as no image even with a height of 4.
    EXPECT_FALSE(TABitmap(0, 4).HasImage());
}

TEST(ABitmapTest, BlendTruncatesEachByte)
{
    struct TCase {
        int Alpha;
        std::uint32_t Source, Target, Expected;
    };
    // t = (s * a + t * (256 - a)) shr 8, for all four bytes.
    const TCase cases[] = {
        {0, 0xFFFFFFFF, 0x01020304, 0x01020304},   // alpha 0: unchanged
        {128, 0x000000FF, 0x00000000, 0x0000007F}, // 255 * 128 >> 8 = 127
        {255, 0x000000C8, 0x00000000, 0x000000C7}, // 200 -> 199
        {255, 0x00000000, 0x000000FF, 0x00000000}, // 255 >> 8 = 0
        {255, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, // (255 * 255 + 255) >> 8 = 255
        {1, 0x000000FF, 0x00000000, 0x00000000},   // 255 >> 8 = 0
        {64, 0x80FF0010, 0x4000FF20,
         0x503FBF1C}, // high to low byte: 128/64 -> 80, 255/0 -> 63, 0/255 -> 191, 16/32 -> 28
        {256, 0xFFFFFFFF, 0x01020304, 0x01020304}, // only the low 8 bits: 256 acts as 0
        {-1, 0x000000C8, 0x00000000, 0x000000C7},  // -1 acts as 255
    };
    for (const TCase &c : cases) {
        const TABitmap source = FilledA(9, 2, c.Source); // wider than one vector step, with a tail
        TBitmap target = Filled(9, 2, c.Target);
        // Blending goes from the const source into the target in place, so the target's old pixels
        // are the t of the formula.
        source.BlendTo(target, c.Alpha);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(target.ScanLine(y)[x], c.Expected) << "alpha " << c.Alpha << " at " << x << "," << y;
    }
}

TEST(ABitmapTest, BlendToExceptSkipsEveryPixelOfTheKeyColour)
{
    // The key is the top-left colour; the same colour elsewhere (even under another fourth byte)
    // stays unblended, other colours blend.
    TABitmap source(3, 2);
    const std::uint32_t green = 0x0000FF00;
    const std::uint32_t pixels[2][3] = {{green, 0x00FF0000, 0x00000080}, {0x00FFFFFF, 0x5500FF00, green}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.ScanLine(y)[x] = pixels[y][x];
    TBitmap target = Filled(3, 2, 0x00404040);
    // The key comes from (0, 0) through GetRawColor, which drops the fourth byte, so it is
    // 0x0000FF00 and (1, 1) with 0x55 on top still matches it.
    source.BlendToExcept(target, 128, source.GetRawColor(0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint32_t s = pixels[y][x];
            std::uint32_t expected = 0x00404040;
            // Other pixels follow the blend at alpha 128, lane by lane: for the red lane of
            // 0x00FF0000, (255 * 128 + 0x40 * 128) >> 8 = 40832 >> 8 = 159.
            if ((s & 0x00FFFFFF) != green) {
                expected = 0;
                for (int lane = 0; lane < 4; ++lane)
                    expected |= ((Byte(s, lane) * 128 + Byte(0x00404040, lane) * 128) >> 8) << (8 * lane);
            }
            EXPECT_EQ(target.ScanLine(y)[x], expected) << x << "," << y;
        }
}

TEST(ABitmapTest, BlendToExceptWithAnEmptyBitmapDoesNothing)
{
    TBitmap target = Filled(2, 2, 0x00112233);
    // A zero-width source at full alpha must not touch the target.
    TABitmap(0, 2).BlendToExcept(target, 255, 0);
    EXPECT_EQ(target.ScanLine(1)[1], 0x00112233u);
    TBitmap empty;
    // An empty target must stay empty: the blend does not resize it.
    FilledA(2, 2, 0).BlendToExcept(empty, 255, 0x00FFFFFF);
    EXPECT_EQ(empty.Width(), 0);
}

TEST(ABitmapTest, FillColorWritesTheColourReference)
{
    TBitmap b(3, 2);
    // The colour reference keeps red in its low byte while the pixel keeps it in the third, so the
    // two bytes swap places.
    FillColor(b, 0x000000FF); // red
    EXPECT_EQ(b.ScanLine(1)[2], 0x00FF0000u) << "red byte 255, blue byte 0";
    // The top byte 0x7F of the reference reaches the pixel's fourth byte and green stays in the
    // middle.
    FillColor(b, static_cast<TColorRef>(0x7F00FF00));
    EXPECT_EQ(b.ScanLine(0)[0], 0x7F00FF00u) << "high byte into the fourth byte";

    TBitmap flat(0, 3);
    FillColor(flat, 0x000000FF);
    EXPECT_EQ(flat.Width(), 0);
    EXPECT_EQ(flat.Height(), 3);
}

TEST(ABitmapTest, MatchSizeTakesTheSourceSize)
{
    const TBitmap source(7, 3);
    TBitmap target(2, 9);
    // Both dimensions come from the source; the target's contents are not checked.
    MatchSize(source, target);
    EXPECT_EQ(target.Width(), 7);
    EXPECT_EQ(target.Height(), 3);
}

TEST(ABitmapTest, ClipBitmapKeepsTheRectangle)
{
    struct TCase {
        int Left, Top, Right, Bottom;
        int Width, Height; // expected size
        int FromX, FromY;  // expected content: pixel (x, y) is the old (FromX + x, FromY + y)
    };
    // For {3, 0, 10, 2} the width is min(5, 7) = 5, but only old columns 3 and 4 exist, so the
    // check loop below stops at FromX + x < 5. For {2, 3, 5, 1} the bottom lies above the top and
    // the height becomes 0.
    const TCase cases[] = {
        {0, 0, 100, 100, 5, 4, 0, 0}, // larger than the bitmap: unchanged
        {1, 2, 4, 4, 3, 2, 1, 2},     // inside
        {3, 1, 5, 4, 2, 3, 3, 1},     // up to the edges
        {3, 0, 10, 2, 5, 2, 3, 0},    // past the right edge: still min(width, right - left) wide
        {2, 2, 2, 4, 0, 2, 0, 0},     // zero width
        {2, 3, 5, 1, 3, 0, 0, 0},     // bottom above top
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << "," << c.Top << "," << c.Right << "," << c.Bottom);
        TBitmap b(5, 4);
        // The value 16 * y + x records where each pixel came from: old (3, 1) holds 19.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                b.ScanLine(y)[x] = 16u * y + x;
        // Transparency is set before clipping so that the checks after it show ClipBitmap keeps
        // both settings.
        b.SetTransparent(true);
        b.SetTransparentColor(0x00010203);
        ClipBitmap(b, c.Left, c.Top, c.Right, c.Bottom);
        ASSERT_EQ(b.Width(), c.Width);
        ASSERT_EQ(b.Height(), c.Height);
        EXPECT_TRUE(b.Transparent());
        EXPECT_EQ(b.TransparentColor(), 0x00010203);
        // Only the part that lay inside the old picture is defined.
        for (int y = 0; y < c.Height && c.FromY + y < 4; ++y)
            for (int x = 0; x < c.Width && c.FromX + x < 5; ++x)
                EXPECT_EQ(b.ScanLine(y)[x], 16u * (c.FromY + y) + (c.FromX + x)) << x << "," << y;
    }
}

TEST(ABitmapTest, ClipBitmapOfAnEmptyBitmapDoesNothing)
{
    TBitmap flat(0, 6);
    // A clip rectangle within the height of a zero-width bitmap still leaves it 0 x 6.
    ClipBitmap(flat, 0, 0, 3, 3);
    EXPECT_EQ(flat.Width(), 0);
    EXPECT_EQ(flat.Height(), 6);
}

} // namespace
