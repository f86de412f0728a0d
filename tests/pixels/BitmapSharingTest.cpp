// Copies of a picture share its pixels until one of them writes; whatever a copy does afterwards, the
// others keep their pixels, and no copy costs a buffer until it is written to.
#include "pixels/Bitmap.h"
#include "pixels/PixelMemory.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

TBitmap Picture(int width, int height, std::uint32_t first)
{
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = first + std::uint32_t(y * width + x);
    return b;
}

TEST(BitmapSharing, CopiesHoldOneBufferUntilOneOfThemWrites)
{
    const std::int64_t before = PixelsInUse();
    TBitmap original = Picture(64, 32, 0x100);
    TBitmap copy = original;
    TBitmap assigned;
    assigned = copy;
    EXPECT_TRUE(copy.SharesPixelsWith(original));
    EXPECT_TRUE(assigned.SharesPixelsWith(original));
    EXPECT_EQ(PixelsInUse() - before, 64 * 32);

    copy.ScanLine(3)[5] = 0xABCDEF;
    EXPECT_FALSE(copy.SharesPixelsWith(original));
    EXPECT_TRUE(assigned.SharesPixelsWith(original));
    EXPECT_EQ(original.Pixel(5, 3), Picture(64, 32, 0x100).Pixel(5, 3));
    EXPECT_EQ(copy.Pixel(5, 3), 0xEFCDABu); // colour reference of the pixel written
    EXPECT_EQ(PixelsInUse() - before, 2 * 64 * 32);
}

// Every way of writing gives the writer its own pixels and leaves the other copy as it was.
TEST(BitmapSharing, EveryWriteLeavesTheOtherCopyAsItWas)
{
    const struct {
        const char *name;
        std::function<void(TBitmap &)> write;
    } writes[] = {
        {"Bits", [](TBitmap &b) { b.Bits()[0] = 1; }},
        {"ScanLine", [](TBitmap &b) { b.ScanLine(7)[2] = 1; }},
        {"AsImage",
         [](TBitmap &b) {
             QImage image = b.AsImage();
             QPainter(&image).fillRect(0, 0, 4, 4, Qt::red);
         }},
        {"SetSize", [](TBitmap &b) { b.SetSize(20, 20); }},
        {"SetSizeUninitialized", [](TBitmap &b) { b.SetSizeUninitialized(16, 8); }},
        {"ReplaceImage", [](TBitmap &b) { b.ReplaceImage(TBitmap(3, 3)); }},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        const TBitmap original = Picture(16, 8, 0x10);
        const TBitmap expected = Picture(16, 8, 0x10);
        TBitmap copy = original;
        w.write(copy);
        EXPECT_FALSE(copy.SharesPixelsWith(original));
        ASSERT_EQ(original.Width(), 16);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(original.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
    }
}

TEST(BitmapSharing, TheLastHolderFreesTheBuffer)
{
    const std::int64_t before = PixelsInUse();
    {
        TBitmap a = Picture(10, 10, 0);
        {
            const TBitmap b = a;
            a = TBitmap();
            EXPECT_EQ(PixelsInUse() - before, 100);
        }
        EXPECT_EQ(PixelsInUse(), before);
    }
    EXPECT_EQ(PixelsInUse(), before);
}

} // namespace
