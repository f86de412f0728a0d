/*
 * Keeps one generator per thread, seeded with 0 on first use, and the process-wide seed source,
 * falling back to the clock when none is installed.
 */
#include "effects/RandomGenerator.h"

#include <QTime>

namespace {

std::uint32_t ClockSeed()
{
    return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

TSeedSource gSeedSource = nullptr;

} // namespace

TRandomGenerator &EffectRandom()
{
    thread_local TRandomGenerator generator(0);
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
