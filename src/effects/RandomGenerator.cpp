#include "effects/RandomGenerator.h"

#include <QTime>

namespace {

// A permuted congruential generator: 64-bit state, 32-bit output with a rotation chosen by the
// state's top bits. Fast enough for one draw per colour byte and well spread in its high bits,
// which Below() uses.
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

std::uint32_t ClockSeed()
{
    return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

TSeedSource gSeedSource = nullptr;

} // namespace

void TRandomGenerator::Seed(std::uint32_t seed)
{
    FState = 0;
    Next();
    FState += seed;
    Next();
}

std::uint32_t TRandomGenerator::Next()
{
    const std::uint64_t old = FState;
    FState = old * kMultiplier + kIncrement;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<unsigned>(old >> 59);
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

TRandomGenerator &EffectRandom()
{
    static TRandomGenerator generator(0);
    return generator;
}

TSeedSource SetEffectSeedSource(TSeedSource source)
{
    const TSeedSource previous = gSeedSource;
    gSeedSource = source;
    return previous;
}

std::uint32_t EffectSeed()
{
    return gSeedSource ? gSeedSource() : ClockSeed();
}
