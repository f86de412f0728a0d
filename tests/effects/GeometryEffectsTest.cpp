// Turns, mirror, flip, mosaic and masks: whole pixels (fourth byte included) moved or painted.

#include "EffectsTestSupport.h"
#include "effects/Effects.h"

#include <gtest/gtest.h>

namespace {

// Square and oblong shapes around the 4-pixel blocks and the 128-pixel tiles, odd and even.
const int kTurnShapes[][2] = {{1, 1},     {2, 2}, {3, 3}, {4, 4}, {5, 5}, {8, 8},  {9, 9},   {67, 67},  {261, 261},
                              {300, 300}, {3, 2}, {1, 6}, {7, 1}, {5, 9}, {13, 8}, {70, 37}, {300, 170}};

} // namespace

// Runs every shape at each instruction-set level, so every level must give the same pixel
// positions.
TEST(Turns, QuarterTurnsMovePixelsAsDefined)
{
    ForEachSimdLevel([] {
        for (const auto &shape : kTurnShapes) {
            const int w = shape[0], h = shape[1];
            const TBitmap source = FilledPicture(w, h, static_cast<std::uint32_t>(w * 100 + h));
            TBitmap right = source, left = source;
            // Only the right-turned copy carries transparency settings; the checks after the turn
            // require both to survive it unchanged.
            right.SetTransparent(true);
            right.SetTransparentColor(0x010203);
            EffectTurn90(right);
            EffectTurn270(left);
            ASSERT_EQ(right.Width(), h);
            ASSERT_EQ(right.Height(), w);
            ASSERT_EQ(left.Width(), h);
            ASSERT_EQ(left.Height(), w);
            EXPECT_TRUE(right.Transparent());
            EXPECT_EQ(right.TransparentColor(), 0x010203);
            // Mismatches are counted rather than asserted pixel by pixel, so a wrong shape reports
            // one failure instead of thousands.
            int wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t p = source.ScanLine(y)[x];
                    // Turn 90: (x, y) goes to (h - 1 - y, x). Turn 270: (x, y) goes to (y, w - 1 - x).
                    wrong += right.ScanLine(x)[h - 1 - y] != p;
                    // On a 3 x 2 picture, (2, 0) goes to column 0 of row 0 here, since w - 1 - x =
                    // 0 and y = 0.
                    wrong += left.ScanLine(w - 1 - x)[y] != p;
                }
            }
            EXPECT_EQ(wrong, 0) << w << " x " << h;
        }
    });
}

TEST(Turns, TopLeftGoesToTopRightAndTurnsUndoEachOther)
{
    // Worked case: pixel 4 sits at (0, 1) and turn 90 sends it to (h - 1 - y, x) = (0, 0), which
    // is why the turned 2 x 3 picture starts 4, 1.
    TBitmap bitmap = PictureOf(3, 2, {1, 2, 3, 4, 5, 6});
    EffectTurn90(bitmap);
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<std::uint32_t>{4, 1, 5, 2, 6, 3}));
    EffectTurn270(bitmap);
    EXPECT_EQ(PixelsOf(bitmap), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    // 67 is odd and leaves a tail of 3 after sixteen 4-pixel blocks, so the undo check also
    // crosses a partial block.
    const TBitmap square = FilledPicture(67, 67);
    TBitmap back = square;
    EffectTurn270(back);
    EffectTurn90(back);
    EXPECT_EQ(PixelsOf(back), PixelsOf(square));
}

TEST(MirrorFlip, ReverseColumnsOrRows)
{
    ForEachSimdLevel([] {
        for (const auto &shape : kTurnShapes) {
            const int w = shape[0], h = shape[1];
            const TBitmap source = FilledPicture(w, h, static_cast<std::uint32_t>(w + h));
            TBitmap mirrored = source, flipped = source;
            EffectMirror(mirrored);
            EffectFlip(flipped);
            int wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Mirror reverses columns within a row; flip, checked next, reverses whole
                    // rows.
                    wrong += mirrored.ScanLine(y)[x] != source.ScanLine(y)[w - 1 - x];
                    wrong += flipped.ScanLine(y)[x] != source.ScanLine(h - 1 - y)[x];
                }
            }
            EXPECT_EQ(wrong, 0) << w << " x " << h;
        }
    });
}

TEST(Mosaic, BlocksTakeTheirTopLeftPixel)
{
    // 5 x 5 with size 3: blocks 3 x 3, 2 x 3, 3 x 2 and 2 x 2 anchored at (0,0), (3,0), (0,3), (3,3).
    const TBitmap source = FilledPicture(5, 5);
    TBitmap bitmap = source;
    // Each block copies the pixel at its top-left corner over the whole block, the fourth byte
    // included.
    EffectMosaic(bitmap, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.ScanLine(y)[x], source.ScanLine(y < 3 ? 0 : 3)[x < 3 ? 0 : 3]) << x << "," << y;
    // Sizes beyond the picture make one block; sizes below 2 change nothing.
    for (int size : {1, 0, -4, 7, 2147483647}) {
        TBitmap other = source;
        // With 7 or the largest int the single block spans all 5 x 5 pixels, so every pixel equals
        // the top-left one; 1, 0 and -4 must leave every pixel as it was.
        EffectMosaic(other, size);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(other.ScanLine(y)[x], size > 1 ? source.ScanLine(0)[0] : source.ScanLine(y)[x]) << size;
    }
}

TEST(Mask, PaintsTheTopLeftColourInLinesOrACheckerboard)
{
    // 'k' marks a pixel painted with the top-left colour; in the mesh the fourth byte stays.
    struct Case {
        int kind, w, h;
        // Holds w * h characters read row after row, indexed as y * w + x.
        const char *pattern; // rows top to bottom
    };
    const Case cases[] = {
        {1, 5, 2,
         "k.k.."
         "k.k.."},
        {1, 1, 3,
         "."
         "."
         "."},
        {2, 3, 5,
         "kkk"
         "..."
         "kkk"
         "..."
         "..."},
        {3, 4, 4,
         "k.k."
         ".k.k"
         "k.k."
         ".k.k"},
        {3, 5, 5,
         "k.k.."
         ".k.k."
         "k.k.."
         ".k.k."
         "....."},
        {3, 9, 2,
         "k.k.k.k.."
         ".k.k.k.k."},
        {1, 10, 1, "k.k.k.k.k."},
        {0, 3, 1, "..."},
        {4, 3, 1, "..."},
    };
    // Captures by reference because the case table is local to the test.
    ForEachSimdLevel([&] {
        for (const Case &c : cases) {
            // The salt mixes kind and width, so the cases do not share content.
            TBitmap bitmap = FilledPicture(c.w, c.h, static_cast<std::uint32_t>(c.kind * 7 + c.w));
            const TBitmap source = bitmap;
            // Read from the untouched copy, because the effect may overwrite the top-left pixel
            // itself.
            const std::uint32_t key = source.ScanLine(0)[0];
            EffectMask(bitmap, c.kind);
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    const std::uint32_t old = source.ScanLine(y)[x];
                    std::uint32_t expected = old;
                    // Only kind 3 keeps the old fourth byte; the other kinds clear it to zero.
                    if (c.pattern[y * c.w + x] == 'k')
                        expected = (c.kind == 3 ? (old & 0xFF000000u) : 0u) | (key & 0xFFFFFFu);
                    EXPECT_EQ(bitmap.ScanLine(y)[x], expected) << "kind " << c.kind << " at " << x << "," << y;
                }
            }
        }
    });
}
