/*
 * Checks TADCanvas::Paint, which draws a TBitmap into the target set with SetTarget as a TPaintInf
 * asks: position, drawn size, alpha, paint mode and an optional clip rectangle. The helpers build
 * pictures and requests and work out the expected pixel for modes 0 to 3: copy, AND, OR and a
 * truncating alpha blend. Tests cover ClipArea's arithmetic, alpha, the transparent-colour rule of
 * each mode, stretching, unknown modes, negative positions, clipping and requests that must draw
 * nothing. One canvas serves all the cases of a test, its target pointed at a fresh bitmap each
 * time.
 */
#include "effects/ADCanvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Every pixel gets the same value, so a picture or target built this way has one colour
// throughout.
TBitmap Filled(int width, int height, std::uint32_t pixel)
{
    TBitmap b(width, height);
    std::fill(b.Bits(), b.Bits() + b.PixelCount(), pixel);
    return b;
}

// Distinct colour bytes per pixel, fourth byte 0.
TBitmap Pattern(int width, int height)
{
    // Pixel (1, 2) gets 15 in the low byte, 85 in the middle and 27 in the third.
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = static_cast<std::uint32_t>((x * 12 + 3) | (y * 40 + 5) << 8 | ((x + y) * 9) << 16);
    return b;
}

// The reference blend for one pixel, applied to all four bytes: with s = 200, t = 0 and a = 255,
// (200 * 255) >> 8 = 199.
std::uint32_t AlphaMix(std::uint32_t s, std::uint32_t t, std::uint32_t a)
{
    std::uint32_t out = 0;
    for (int lane = 0; lane < 4; ++lane) {
        const std::uint32_t sb = (s >> (8 * lane)) & 0xFF, tb = (t >> (8 * lane)) & 0xFF;
        out |= ((sb * a + tb * (256 - a)) >> 8) << (8 * lane);
    }
    return out;
}

// The drawn size starts as the picture's size; tests change Width or Height to stretch and set
// Clipped and the clip fields to clip.
TPaintInf Request(int mode, const TBitmap &picture, int x, int y, int alpha = 255)
{
    TPaintInf info;
    info.PaintMode = static_cast<std::uint8_t>(mode);
    info.X = x;
    info.Y = y;
    info.Width = picture.Width();
    info.Height = picture.Height();
    info.Alpha = alpha;
    return info;
}

// What an opaque picture pixel s does to a target pixel t in each mode (alpha 255 for mode 3).
std::uint32_t Drawn(int mode, std::uint32_t s, std::uint32_t t)
{
    // Mode 1 can only darken the target and mode 2 can only lighten it; any other mode is treated
    // here as the blend at alpha 255.
    switch (mode) {
    case 0:
        return s;
    case 1:
        return t & s;
    case 2:
        return t | s;
    default:
        return AlphaMix(s, t, 255);
    }
}

TEST(ADCanvasTest, ClipArea)
{
    struct TCase {
        TPaintInf Info;
        TClipArea Expected;
    };
    // Builds a request with clipping on, so that ClipArea intersects the drawn rectangle with the
    // clip rectangle.
    auto clipped = [](int x, int y, int w, int h, int cl, int ct, int cw, int ch) {
        TPaintInf i;
        i.X = x, i.Y = y, i.Width = w, i.Height = h;
        i.Clipped = true;
        i.ClipLeft = cl, i.ClipTop = ct, i.ClipWidth = cw, i.ClipHeight = ch;
        return i;
    };
    TPaintInf plain;
    plain.X = -10, plain.Y = 4, plain.Width = 20, plain.Height = 7;
    // In the last case the picture at (-4, -6) is cut at 0, leaving 10 - 4 = 6 by 10 - 6 = 4
    // visible and starting at source (4, 6). In the third, the clip's right edge at 15 leaves 15 -
    // 10 = 5 columns.
    const TCase cases[] = {
        {plain, {-10, 4, 20, 7, 0, 0}},
        {clipped(0, 0, 20, 20, 5, 0, 10, 100), {5, 0, 10, 20, 5, 0}},
        {clipped(10, 10, 20, 20, 0, 0, 15, 25), {10, 10, 5, 15, 0, 0}},
        {clipped(-4, -6, 10, 10, 0, 0, 100, 100), {0, 0, 6, 4, 4, 6}},
    };
    for (const TCase &c : cases) {
        const TClipArea a = TADCanvas::ClipArea(c.Info);
        EXPECT_EQ(a.X, c.Expected.X);
        EXPECT_EQ(a.Y, c.Expected.Y);
        EXPECT_EQ(a.Width, c.Expected.Width);
        EXPECT_EQ(a.Height, c.Expected.Height);
        EXPECT_EQ(a.SrcX, c.Expected.SrcX);
        EXPECT_EQ(a.SrcY, c.Expected.SrcY);
    }
    // No overlap, also at the ends of the integer range: nothing visible.
    EXPECT_LE(TADCanvas::ClipArea(clipped(0, 0, 20, 20, 30, 0, 5, 5)).Width, 0);
    // An INT_MIN position against an INT_MAX clip must not come out as a positive width.
    EXPECT_LE(TADCanvas::ClipArea(clipped(INT_MIN, 0, 20, 20, INT_MAX, 0, INT_MAX, 5)).Width, 0);
}

TEST(ADCanvasTest, AlphaUsesTheLowByteAndTruncates)
{
    struct TCase {
        int Alpha;
        std::uint32_t Expected;
    };
    // The picture's bytes are 200: alpha 255 gives 199, 128 gives (200 * 128) >> 8 = 100, 256 has
    // a low byte of 0 and gives 0, and -1 has a low byte of 255 and gives 199.
    const TCase cases[] = {{0, 0}, {255, 199}, {256, 0}, {-1, 199}, {128, 100}};
    const TBitmap picture = Filled(9, 2, 200 * 0x00010101u);
    TADCanvas canvas;
    for (const TCase &c : cases) {
        TBitmap target = Filled(9, 2, 0);
        // The target is detached after each paint because it goes out of scope at the end of the
        // iteration.
        canvas.SetTarget(&target);
        canvas.Paint(picture, Request(3, picture, 0, 0, c.Alpha));
        canvas.SetTarget(nullptr);
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(target.ScanLine(1)[x], c.Expected * 0x00010101u) << "alpha " << c.Alpha;
    }
}

TEST(ADCanvasTest, SeeThroughRuleOfEachMode)
{
    // Top-left pure green; the transparent colour setting says blue. Modes 0 (unclipped), 1 and 2
    // follow the setting, mode 0 clipped and mode 3 the top-left pixel.
    const std::uint32_t green = 0x0000FF00, blue = 0x000000FF, grey = 0x00808080;
    TBitmap picture(4, 1);
    const std::uint32_t pixels[] = {green, blue, grey, green};
    std::copy(std::begin(pixels), std::end(pixels), picture.ScanLine(0));
    picture.SetTransparent(true);
    // SetTransparentColor takes a colour reference, so the blue pixel is converted to that layout
    // first.
    picture.SetTransparentColor(PixelToColorRef(blue));
    const std::uint32_t under = 0x00C0F0A0;

    struct TCase {
        int Mode;
        bool Clipped;
        std::uint32_t Key;
    };
    // Key is the picture pixel that each case expects to leave the target as it was: blue where
    // the setting applies, green where the top-left pixel does.
    const TCase cases[] = {{0, false, blue}, {0, true, green},  {1, false, blue}, {1, true, blue},
                           {2, false, blue}, {3, false, green}, {3, true, green}};
    TADCanvas canvas;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << (c.Clipped ? " clipped" : ""));
        TBitmap target = Filled(4, 1, under);
        TPaintInf info = Request(c.Mode, picture, 0, 0);
        info.Clipped = c.Clipped;
        // The clip covers the whole 4 x 1 target, so turning clipping on changes only the
        // see-through rule, not the area drawn.
        info.ClipWidth = 4, info.ClipHeight = 1;
        canvas.SetTarget(&target);
        canvas.Paint(picture, info);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.ScanLine(0)[x], pixels[x] == c.Key ? under : Drawn(c.Mode, pixels[x], under)) << x;
    }
}

TEST(ADCanvasTest, OpaquePicturesAreStretchedToTheDrawnSize)
{
    // Drawn four wide at x = 1, each of the two pixels covers two target columns; column 0 lies
    // left of the picture and stays white.
    TBitmap picture(2, 1);
    picture.ScanLine(0)[0] = 0x00102030;
    picture.ScanLine(0)[1] = 0x00405060;
    TADCanvas canvas;
    for (int mode : {0, 1, 2, 3}) {
        TBitmap target = Filled(5, 1, 0x00FFFFFF);
        TPaintInf info = Request(mode, picture, 1, 0);
        info.Width = 4;
        canvas.SetTarget(&target);
        canvas.Paint(picture, info);
        const std::uint32_t s[] = {0x00102030, 0x00102030, 0x00405060, 0x00405060};
        EXPECT_EQ(target.ScanLine(0)[0], 0x00FFFFFFu) << mode;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.ScanLine(0)[x + 1], Drawn(mode, s[x], 0x00FFFFFF)) << "mode " << mode << " x " << x;
    }
}

TEST(ADCanvasTest, TransparentPicturesAreStretchedWithTheirSeeThroughColour)
{
    // Green (the transparent colour and the top-left pixel) and grey, drawn twice as wide.
    const std::uint32_t green = 0x0000FF00, grey = 0x00808080, under = 0x00C0F0A0;
    // Drawn four wide at x = 1, columns 1 and 2 come from green and keep the target, columns 3 and
    // 4 come from grey, and columns 0 and 5 lie outside the picture.
    TBitmap picture(2, 1);
    picture.ScanLine(0)[0] = green;
    picture.ScanLine(0)[1] = grey;
    picture.SetTransparent(true);
    picture.SetTransparentColor(PixelToColorRef(green));
    struct TCase {
        int Mode;
        bool Clipped;
    };
    const TCase cases[] = {{0, false}, {1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {3, true}};
    TADCanvas canvas;
    for (const TCase &c : cases) {
        TBitmap target = Filled(6, 1, under);
        TPaintInf info = Request(c.Mode, picture, 1, 0);
        info.Width = 4;
        info.Clipped = c.Clipped;
        info.ClipWidth = 6, info.ClipHeight = 1;
        canvas.SetTarget(&target);
        canvas.Paint(picture, info);
        const std::uint32_t expected[] = {under, under, under, Drawn(c.Mode, grey, under), Drawn(c.Mode, grey, under),
                                          under};
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.ScanLine(0)[x], expected[x])
                << "mode " << c.Mode << (c.Clipped ? " clipped" : "") << " x " << x;
    }
}

TEST(ADCanvasTest, NeutralPicturesAndUnknownModesChangeNothing)
{
    // ORing black or ANDing white leaves any pixel as it was; modes 4 and 255 are unknown and are
    // expected to change nothing either.
    const TBitmap target0 = Pattern(6, 4);
    const TBitmap black = Filled(6, 4, 0);
    const TBitmap white = Filled(6, 4, 0x00FFFFFF);
    TADCanvas canvas;
    struct TCase {
        int Mode;
        const TBitmap *Picture;
    };
    const TCase cases[] = {{2, &black}, {1, &white}, {4, &white}, {255, &black}};
    for (const TCase &c : cases) {
        TBitmap target = target0;
        canvas.SetTarget(&target);
        canvas.Paint(*c.Picture, Request(c.Mode, *c.Picture, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(target.ScanLine(y)[x], target0.ScanLine(y)[x]) << "mode " << c.Mode;
    }
}

// Paints a 20 x 20 pattern in every mode and checks each target pixel against the pixel of the
// picture that should land there (or none).
void CheckEveryMode(const std::function<void(TPaintInf &)> &adjust, const std::function<bool(int x, int y)> &visible,
                    int x0, int y0)
{
    // The picture is larger than the 16 x 12 target, so every placement is also cut at the
    // target's right and bottom edges.
    const TBitmap picture = Pattern(20, 20);
    const TBitmap target0 = Filled(16, 12, 0x00A5A5A5);
    TADCanvas canvas;
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        TBitmap target = target0;
        TPaintInf info = Request(mode, picture, x0, y0);
        adjust(info);
        canvas.SetTarget(&target);
        canvas.Paint(picture, info);
        canvas.SetTarget(nullptr);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t t = target0.ScanLine(y)[x];
                // Target (x, y) shows picture pixel (x - x0, y - y0); the visible predicate must
                // be true only where that lies inside the picture.
                const std::uint32_t expected = visible(x, y) ? Drawn(mode, picture.ScanLine(y - y0)[x - x0], t) : t;
                ASSERT_EQ(target.ScanLine(y)[x], expected) << x << "," << y;
            }
    }
}

TEST(ADCanvasTest, NegativePositionsCutThePictureAtTheTargetEdge)
{
    // At x = -10, target columns 0 to 9 show picture columns 10 to 19; at y = -3, target rows 0 to
    // 16 show picture rows 3 to 19.
    CheckEveryMode([](TPaintInf &) {}, [](int x, int) { return x < 10; }, -10, 0);
    CheckEveryMode([](TPaintInf &) {}, [](int x, int y) { return x >= 3 && y < 17; }, 3, -3);
}

TEST(ADCanvasTest, ClippedDrawingReachesOnlyTheClipRectangle)
{
    const auto clip = [](int left, int top, int width, int height) {
        return [=](TPaintInf &info) {
            info.Clipped = true;
            info.ClipLeft = left, info.ClipTop = top, info.ClipWidth = width, info.ClipHeight = height;
        };
    };
    CheckEveryMode(
        clip(5, 0, 10, 100), [](int x, int) { return x >= 5 && x <= 14; }, 0, 0);
    CheckEveryMode(
        clip(30, 0, 5, 5), [](int, int) { return false; }, 0, 0);
    // Clip and a negative position together.
    CheckEveryMode(
        clip(-5, 2, 8, 3), [](int x, int y) { return x < 3 && y >= 2 && y < 5; }, -4, -1);
}

TEST(ADCanvasTest, NothingIsDrawnWithoutTargetPictureOrSize)
{
    const TBitmap picture = Pattern(4, 4);
    TADCanvas canvas;
    // Painting before SetTarget must simply draw nothing.
    canvas.Paint(picture, Request(0, picture, 0, 0)); // no target
    TBitmap target = Filled(4, 4, 7);
    canvas.SetTarget(&target);
    for (int mode : {0, 1, 2, 3}) {
        // An empty picture with a request sized for a real one, then a real picture drawn at
        // height 0: neither may write a pixel.
        canvas.Paint(TBitmap(), Request(mode, picture, 0, 0));
        TPaintInf flat = Request(mode, picture, 0, 0);
        flat.Height = 0;
        canvas.Paint(picture, flat);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.ScanLine(y)[x], 7u);
}

} // namespace
