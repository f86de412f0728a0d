// Noise and spread: with the generator's seed known, the expected picture is the formula applied
// to the same sequence of draws.

#include "EffectsTestSupport.h"
#include "effects/Effects.h"
#include "effects/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Counts calls to FixedSeed, so tests can tell how many times an effect asked for a fresh seed.
int gSeedReads = 0;

// A seed source with a constant result, so the noise draws can be reproduced by the expected-value
// helpers.
std::uint32_t FixedSeed()
{
    ++gSeedReads;
    return 4242;
}

// Installs FixedSeed for the lifetime of the object and then puts back whatever source was in
// place before.
class TFixedSeed {
public:
    // SetEffectSeedSource returns the source it replaced, and that value is kept for the
    // destructor.
    TFixedSeed() : FPrevious(SetEffectSeedSource(FixedSeed)) { gSeedReads = 0; }
    ~TFixedSeed() { SetEffectSeedSource(FPrevious); }

private:
    TSeedSource FPrevious;
};

// Replays the effect's draws: with amount 30 the range is 61, so a draw from 0 to 60 minus 30
// gives an offset from -30 to 30; per-channel noise takes three draws per pixel, in blue, green,
// red order, and otherwise one draw is shared by all three channels.
std::vector<std::uint32_t> NoisyPixels(const TBitmap &source, int amount, bool perChannel, std::uint32_t seed)
{
    TRandomGenerator random(seed);
    const auto range = static_cast<std::uint32_t>(2 * amount + 1);
    // Reading the draw as signed matters when amount is negative: -5 gives a range of -9, which
    // wraps to a huge unsigned count.
    auto offset = [&] { return static_cast<long long>(static_cast<std::int32_t>(random.Below(range))) - amount; };
    std::vector<std::uint32_t> out;
    for (std::uint32_t p : PixelsOf(source)) {
        long long o[3];
        if (perChannel) {
            for (long long &v : o) // blue, green, red
                v = offset();
        } else {
            o[0] = o[1] = o[2] = offset();
        }
        out.push_back(
            Rgb(Clamp255(Channel(p, 2) + o[2]), Clamp255(Channel(p, 1) + o[1]), Clamp255(Channel(p, 0) + o[0])));
    }
    return out;
}

// One draw per row chooses the source row, then one draw per pixel chooses the column; the offset
// 2 - draw lies in -1..2, abs turns -1 into 1 at the first row or column, and min keeps the index
// inside the last one.
std::vector<std::uint32_t> SpreadPixels(const TBitmap &source, std::uint32_t seed)
{
    TRandomGenerator random(seed);
    const int w = source.Width(), h = source.Height();
    std::vector<std::uint32_t> out;
    for (int y = 0; y < h; ++y) {
        // This draw precedes the row's pixel draws; the effect must use the same order or every
        // later pixel shifts.
        const int sy = std::min(std::abs(y + 2 - static_cast<int>(random.Below(4))), h - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(std::abs(x + 2 - static_cast<int>(random.Below(4))), w - 1);
            out.push_back(source.ScanLine(sy)[sx]);
        }
    }
    return out;
}

} // namespace

// Every instruction-set level gives the picture of the plain sequence of draws; 37 x 5 leaves a
// tail after the blocks of eight pixels.
TEST(Noise, OffsetsFollowTheReseededDrawsAtEveryLevel)
{
    TFixedSeed seed;
    ForEachSimdLevel([] {
        // Reset for each level, so the count below covers only that level's calls.
        gSeedReads = 0;
        for (int kind : {1, 2}) {
            for (int amount : {1, 30, 255, 300, 32767, -1, -30, -32768}) {
                for (auto [width, height] : {std::pair{7, 3}, std::pair{37, 5}}) {
                    const TBitmap source = FilledPicture(width, height, static_cast<std::uint32_t>(amount + kind));
                    TBitmap bitmap = source;
                    // Seeding to 1 first shows that the effect reseeds instead of continuing the
                    // current sequence.
                    EffectRandom().Seed(1); // overwritten by the reseed
                    EffectNoise(bitmap, static_cast<std::int16_t>(amount), kind);
                    std::vector<std::uint32_t> after = PixelsOf(bitmap);
                    for (std::uint32_t &p : after)
                        p &= 0xFFFFFFu;
                    EXPECT_EQ(after, NoisyPixels(source, amount, kind == 2, 4242))
                        << "kind " << kind << " amount " << amount << " width " << width;
                }
            }
        }
        // 2 kinds x 8 amounts x 2 shapes = 32 calls, so each call reads the seed exactly once.
        EXPECT_EQ(gSeedReads, 32);
    });
}

// The effect leaves the shared generator after the draws it used, as drawing them one by one would.
TEST(Noise, SpreadAfterNoiseContinuesTheSequence)
{
    TFixedSeed seed;
    ForEachSimdLevel([] {
        TBitmap bitmap = FilledPicture(19, 2);
        // Per-channel noise on 19 x 2 pixels takes 19 * 2 * 3 = 114 draws, which the loop below
        // skips.
        EffectNoise(bitmap, 9, 2);
        TRandomGenerator expected(4242);
        for (int i = 0; i < 19 * 2 * 3; ++i)
            expected.Next();
        EXPECT_EQ(EffectRandom().Next(), expected.Next());
    });
}

TEST(Noise, NegativeAmountsPushEveryByteToAnEnd)
{
    TFixedSeed seed;
    // With amount -5 the offsets come from the wrapped range and are far beyond 255, so clamping
    // leaves each byte at 0 or 255.
    TBitmap bitmap = FilledPicture(16, 8);
    EffectNoise(bitmap, -5, 2);
    for (std::uint32_t p : PixelsOf(bitmap))
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(Channel(p, c) == 0 || Channel(p, c) == 255) << Channel(p, c);
}

TEST(Noise, NothingToDoLeavesPictureAndGeneratorAlone)
{
    TFixedSeed seed;
    // Amount 0 and kinds 0 and 3 must all leave both the picture and the generator untouched.
    for (auto [amount, kind] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{10, 0}, std::pair{10, 3}}) {
        const TBitmap source = FilledPicture(5, 2);
        TBitmap bitmap = source;
        EffectRandom().Seed(77);
        EffectNoise(bitmap, static_cast<std::int16_t>(amount), kind);
        EXPECT_EQ(PixelsOf(bitmap), PixelsOf(source));
        // The next draw must be the first draw after seeding with 77, showing no draw was
        // consumed.
        EXPECT_EQ(EffectRandom().Next(), TRandomGenerator(77).Next());
    }
    // None of these calls may reseed either.
    EXPECT_EQ(gSeedReads, 0);
}

TEST(Noise, ClockSeedIsMillisecondsSinceMidnight)
{
    // A day holds 24 * 60 * 60 * 1000 = 86,400,000 milliseconds, so the seed must stay below that.
    EXPECT_LT(EffectSeed(), 24u * 60 * 60 * 1000);
}

TEST(Spread, ScattersByTheSharedGeneratorWithoutReseeding)
{
    TFixedSeed seed;
    const int shapes[][2] = {{1, 1}, {1, 5}, {6, 1}, {2, 2}, {4, 3}, {9, 7}};
    for (const auto &shape : shapes) {
        const TBitmap source = FilledPicture(shape[0], shape[1], static_cast<std::uint32_t>(shape[0] * 10 + shape[1]));
        TBitmap bitmap = source;
        // Spread draws from this seeded state, and the zero seed reads checked after the loop show
        // it never reseeds.
        EffectRandom().Seed(99);
        EffectSpread(bitmap);
        EXPECT_EQ(PixelsOf(bitmap), SpreadPixels(source, 99)) << shape[0] << " x " << shape[1];
    }
    EXPECT_EQ(gSeedReads, 0);
}

TEST(RandomGenerator, DrawsAreEvenlySpreadOverTheRange)
{
    TRandomGenerator random(5);
    int counts[4] = {};
    // 40000 draws over 4 values should put about 10000 in each, within 400.
    for (int i = 0; i < 40000; ++i)
        ++counts[random.Below(4)];
    for (int c : counts)
        EXPECT_NEAR(c, 10000, 400);
    // A count taken from a negative number spans both signs when the draw is read as signed.
    int negative = 0;
    // -9 as an unsigned count is 4294967287, so about half of the draws read as negative 32-bit
    // values.
    for (int i = 0; i < 1000; ++i)
        negative += static_cast<std::int32_t>(random.Below(static_cast<std::uint32_t>(-9))) < 0;
    EXPECT_NEAR(negative, 500, 80);
}
