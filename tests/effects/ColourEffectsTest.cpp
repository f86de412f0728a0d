// Per-pixel colour effects. Pictures of 7 x 3 pixels run the four- and eight-pixel paths and the
// single-pixel tail in one go; the expected bytes come from each effect's formula per pixel.

#include "EffectsTestSupport.h"
#include "effects/Effects.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

namespace {

using TExpectedPixel = std::function<std::uint32_t(std::uint32_t)>;

// Applies the effect to a filled 7 x 3 picture and compares the colour bytes of every pixel.
void ExpectPerPixelAtLevel(const std::function<void(TBitmap &)> &effect, const TExpectedPixel &expected,
                           const char *what)
{
    // Transparency is set before the effect so that the checks after it show the effect keeps both
    // settings.
    TBitmap bitmap = FilledPicture(7, 3);
    const std::vector<std::uint32_t> before = PixelsOf(bitmap);
    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(0x123456);
    effect(bitmap);
    ASSERT_EQ(bitmap.Width(), 7);
    ASSERT_EQ(bitmap.Height(), 3);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_EQ(bitmap.TransparentColor(), 0x123456);
    const std::vector<std::uint32_t> after = PixelsOf(bitmap);
    // Only the three colour bytes are compared; what an effect does to the fourth byte is not
    // checked.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i] & 0xFFFFFFu, expected(before[i]) & 0xFFFFFFu) << what << " pixel " << i;
}

void ExpectPerPixel(const std::function<void(TBitmap &)> &effect, const TExpectedPixel &expected, const char *what)
{
    ForEachSimdLevel([&] { ExpectPerPixelAtLevel(effect, expected, what); });
}

long double GreyFormula(int red, int green, int blue)
{
    // The weights are taken as long double, so the sum carries the extended precision that the
    // rounding tests depend on.
    return static_cast<long double>(red) * 0.289L + static_cast<long double>(green) * 0.586L +
           static_cast<long double>(blue) * 0.114L;
}

int ReferenceGrey(int red, int green, int blue)
{
    // llrintl rounds in the current mode, by default to nearest with halves to even, and Clamp255
    // keeps the result within 0 to 255.
    return Clamp255(std::llrintl(GreyFormula(red, green, blue)));
}

} // namespace

TEST(ColourExchange, EveryKindPermutesTheColourBytes)
{
    // Three different bytes make every permutation visible in the result.
    const std::uint32_t pixel = Rgb(0x11, 0x22, 0x33);
    struct Case {
        int kind;
        std::uint32_t expected;
    };
    // new (R, G, B): 1 = GBR, 2 = BRG, 3 = GRB, 4 = BGR, 5 = RBG; others leave the picture alone.
    for (const Case &c : {Case{1, Rgb(0x22, 0x33, 0x11)}, Case{2, Rgb(0x33, 0x11, 0x22)},
                          Case{3, Rgb(0x22, 0x11, 0x33)}, Case{4, Rgb(0x33, 0x22, 0x11)},
                          Case{5, Rgb(0x11, 0x33, 0x22)}, Case{0, pixel}, Case{6, pixel}, Case{-1, pixel}}) {
        TBitmap bitmap = PictureOf(9, 1, std::vector<std::uint32_t>(9, pixel));
        ShiftRGB(bitmap, c.kind);
        for (std::uint32_t p : PixelsOf(bitmap))
            EXPECT_EQ(p & 0xFFFFFFu, c.expected) << "kind " << c.kind;
    }
    for (int kind = 1; kind <= 5; ++kind) {
        ExpectPerPixel([kind](TBitmap &b) { ShiftRGB(b, kind); },
                       [kind](std::uint32_t p) {
                           const int r = Channel(p, 2), g = Channel(p, 1), b = Channel(p, 0);
                           // Each row gives the new (R, G, B) in terms of the old: kind 2 takes
                           // (b, r, g), so 0x11, 0x22, 0x33 becomes 0x33, 0x11, 0x22.
                           const int table[5][3] = {{g, b, r}, {b, r, g}, {g, r, b}, {b, g, r}, {r, b, g}};
                           return Rgb(table[kind - 1][0], table[kind - 1][1], table[kind - 1][2]);
                       },
                       "ShiftRGB");
    }
}

TEST(ColourExchange, PureRedBecomesBlueForKindsOneAndFourAndStaysRedForFive)
{
    // Kinds 1 and 4 move red's value into blue; kind 5 swaps green and blue, both 0, so red stays.
    for (auto [kind, expected] :
         {std::pair{1, Rgb(0, 0, 255)}, std::pair{4, Rgb(0, 0, 255)}, std::pair{5, Rgb(255, 0, 0)}}) {
        TBitmap bitmap = PictureOf(1, 1, {Rgb(255, 0, 0)});
        ShiftRGB(bitmap, kind);
        EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xFFFFFFu, expected) << kind;
    }
}

TEST(PixelEffects, NegativeBrightnessAndBinarisationFollowTheirFormulas)
{
    ExpectPerPixel(
        EffectNega, [](std::uint32_t p) { return Rgb(255 - Channel(p, 2), 255 - Channel(p, 1), 255 - Channel(p, 0)); },
        "nega");
    // The reference adds in long long so that INT_MAX and INT_MIN do not overflow before clamping:
    // 200 + 300 gives 255 and 200 - 300 gives 0.
    for (int amount : {0, 1, 40, -40, 255, -255, 300, -300, INT_MAX, INT_MIN}) {
        ExpectPerPixel([amount](TBitmap &b) { EffectLights(b, amount); },
                       [amount](std::uint32_t p) {
                           auto add = [amount](int v) { return Clamp255(static_cast<long long>(v) + amount); };
                           return Rgb(add(Channel(p, 2)), add(Channel(p, 1)), add(Channel(p, 0)));
                       },
                       "lights");
    }
    // A pixel turns white when any colour byte exceeds the threshold, so negative thresholds make
    // every pixel white and 255 or more make every pixel black.
    for (int threshold : {-32768, -1, 0, 1, 100, 200, 254, 255, 256, 32767}) {
        ExpectPerPixel([threshold](TBitmap &b) { EffectMono(b, static_cast<std::int16_t>(threshold)); },
                       [threshold](std::uint32_t p) {
                           const bool white =
                               Channel(p, 0) > threshold || Channel(p, 1) > threshold || Channel(p, 2) > threshold;
                           return white ? 0xFFFFFFu : 0u;
                       },
                       "mono");
    }
}

TEST(PixelEffects, BinarisationComparesEachByteAgainstTheThreshold)
{
    // Only green exceeds 100 in the first pixel; nothing does in the second.
    TBitmap bitmap = PictureOf(2, 1, {Rgb(100, 101, 0), Rgb(100, 100, 100)});
    EffectMono(bitmap, 100);
    EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(bitmap.ScanLine(0)[1] & 0xFFFFFFu, 0u);
}

TEST(PixelEffects, MonochromeMakesTheTopLeftColourWhiteAndEverythingElseBlack)
{
    // The fourth byte does not take part in the comparison; a one-byte difference does.
    const std::uint32_t key = Rgb(10, 20, 30);
    // Pixels 0, 5 and 12 carry the key, 5 with its fourth byte set; pixel 9 differs from it by one
    // in red and all the others by one in blue.
    std::vector<std::uint32_t> pixels(13, Rgb(10, 20, 31));
    pixels[0] = key;
    pixels[5] = key | 0xAB000000u;
    pixels[12] = key;
    pixels[9] = Rgb(11, 20, 30);
    ForEachSimdLevel([&] {
        TBitmap bitmap = PictureOf(13, 1, pixels);
        EffectMonochrome(bitmap);
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(bitmap.ScanLine(0)[x], (x == 0 || x == 5 || x == 12) ? 0x00FFFFFFu : 0u) << x;
    });
}

TEST(ColorMap, GreyValueRoundsTheExtendedSumWithHalvesToEven)
{
    // 45 x 0.586 + 45 x 0.114 is 31.5 in decimal; the extended sum lands on the upper side.
    EXPECT_EQ(ColorMapGrey(0, 45, 45), 32);
    // 250 x 0.114 comes out as exactly 28.5 and goes to the even 28; for (6, 192, 11) the decimal
    // 115.5 comes out just below the half.
    EXPECT_EQ(ColorMapGrey(0, 0, 250), 28);
    EXPECT_EQ(ColorMapGrey(6, 192, 11), 115);
    EXPECT_EQ(ColorMapGrey(255, 255, 255), 252); // 252.195
    EXPECT_EQ(ColorMapGrey(0, 0, 0), 0);
    EXPECT_EQ(ColorMapGrey(128, 128, 128), 127); // 126.592
}

TEST(ColorMap, EveryColourMatchesTheExtendedFormula)
{
    // The reference formula needs the 64-bit mantissa of x87 extended precision to reproduce the
    // extended sum.
    if (LDBL_MANT_DIG != 64)
        GTEST_SKIP() << "needs an 80-bit long double to evaluate the reference formula";
    // All 16.7 million colours, through the single-colour function and through the picture path.
    std::vector<std::uint8_t> greys(1u << 24);
    int mismatches = 0;
    for (std::uint32_t i = 0; i < (1u << 24); ++i) {
        const int r = static_cast<int>(i >> 16), g = static_cast<int>((i >> 8) & 0xFF), b = static_cast<int>(i & 0xFF);
        greys[i] = static_cast<std::uint8_t>(ReferenceGrey(r, g, b));
        // Only the first ten mismatches are reported; the count goes on.
        if (ColorMapGrey(r, g, b) != greys[i] && ++mismatches <= 10)
            ADD_FAILURE() << "colour " << r << "," << g << "," << b << ": grey " << ColorMapGrey(r, g, b)
                          << ", expected " << int{greys[i]};
    }
    // 4096 x 4096 is exactly 2^24 pixels, so pixel i can hold colour i.
    TBitmap bitmap(4096, 4096);
    ForEachSimdLevel([&] {
        std::uint32_t *bits = bitmap.Bits();
        // The picture is refilled at every level because the previous pass replaced it with greys.
        for (std::uint32_t i = 0; i < (1u << 24); ++i)
            bits[i] = i;
        EffectColorMap(bitmap, 1);
        int wrong = 0;
        for (std::uint32_t i = 0; i < (1u << 24); ++i) {
            // Map 1 has no tint, so all three colour bytes are expected to hold the grey.
            if ((bits[i] & 0xFFFFFFu) != greys[i] * 0x010101u && ++wrong <= 10)
                ADD_FAILURE() << "colour " << std::hex << i << ": " << (bits[i] & 0xFFFFFFu) << std::dec
                              << ", expected grey " << int{greys[i]};
        }
    });
}

TEST(ColorMap, EveryMapAddsItsTintToTheGrey)
{
    struct Tint {
        int red, green, blue;
    };
    // Row map - 1 is the tint that map adds to the grey before clamping. Map 2 on white: grey 252
    // plus (30, 0, -30) gives 282, 252 and 222, clamped to (255, 252, 222); on black it gives (30,
    // 0, 0).
    const Tint tints[15] = {{0, 0, 0},       {30, 0, -30},    {255, 0, 30},  {255, 0, 0},   {0, 255, 0},
                            {0, 0, 255},     {191, 191, 0},   {191, 0, 191}, {0, 191, 191}, {0, -255, -255},
                            {-255, 0, -255}, {-255, -255, 0}, {0, 0, -255},  {0, -255, 0},  {-255, 0, 0}};
    for (int map = 1; map <= 15; ++map) {
        const Tint t = tints[map - 1];
        ExpectPerPixel([map](TBitmap &b) { EffectColorMap(b, map); },
                       [t](std::uint32_t p) {
                           const int grey = ReferenceGrey(Channel(p, 2), Channel(p, 1), Channel(p, 0));
                           return Rgb(Clamp255(grey + t.red), Clamp255(grey + t.green), Clamp255(grey + t.blue));
                       },
                       "colormap");
    }
    // Sepia on white and black; crimson keeps the grey in red only; other values change nothing.
    TBitmap bitmap = PictureOf(3, 1, {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(10, 200, 30)});
    EffectColorMap(bitmap, 2);
    EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xFFFFFFu, Rgb(255, 252, 222));
    EXPECT_EQ(bitmap.ScanLine(0)[1] & 0xFFFFFFu, Rgb(30, 0, 0));
    TBitmap crimson = PictureOf(1, 1, {Rgb(10, 200, 30)});
    EffectColorMap(crimson, 10);
    // Map 10 adds -255 to green and blue, so only red keeps the grey.
    EXPECT_EQ(crimson.ScanLine(0)[0] & 0xFFFFFFu, Rgb(ReferenceGrey(10, 200, 30), 0, 0));
    // Maps outside 1 to 15 must leave the whole pixel as it was.
    for (int map : {0, 16, -1}) {
        TBitmap same = PictureOf(1, 1, {Rgb(10, 200, 30)});
        EffectColorMap(same, map);
        EXPECT_EQ(same.ScanLine(0)[0], Rgb(10, 200, 30)) << map;
    }
}

TEST(ColorMap, FlatAreasOfHalfwayColoursKeepTheirExactGrey)
{
    // Runs of colours that need the exact grey, longer than the eight-pixel blocks and broken by
    // other colours (greys 28, 252 and 115, see above).
    ForEachSimdLevel([] {
        TBitmap bitmap = PictureOf(19, 1, std::vector<std::uint32_t>(19, Rgb(0, 0, 250)));
        // The pixels at 7 and 12 break the run of 28s, so some eight-pixel blocks mix colours that
        // need different greys.
        bitmap.ScanLine(0)[7] = Rgb(255, 255, 255);
        bitmap.ScanLine(0)[12] = Rgb(6, 192, 11);
        EffectColorMap(bitmap, 1);
        for (int x = 0; x < 19; ++x) {
            const int grey = x == 7 ? 252 : (x == 12 ? 115 : 28);
            EXPECT_EQ(bitmap.ScanLine(0)[x] & 0xFFFFFFu, Rgb(grey, grey, grey)) << x;
        }
    });
}
