#pragma once
// The pseudo-random generator of the pixel effects. One process-wide instance is shared by the
// noise effect, which reseeds it from the clock on every use so each application differs, and the
// spread effect, which never reseeds it: until a noise effect has run, a spread gives the same
// scatter in every run of the program.

#include <cstdint>

class TRandomGenerator {
public:
    explicit TRandomGenerator(std::uint32_t seed = 0) { Seed(seed); }

    void Seed(std::uint32_t seed);
    // 32 uniformly distributed bits.
    std::uint32_t Next();
    // A uniform draw from 0 .. range - 1 (0 when range is 0). Callers pass a negative range as
    // its unsigned 32-bit pattern, which the noise effect relies on.
    std::uint32_t Below(std::uint32_t range)
    {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Next()) * range) >> 32);
    }

private:
    std::uint64_t FState = 0;
};

// The shared instance, seeded with 0 at start.
TRandomGenerator &EffectRandom();

// Where the noise effect takes its seed from: milliseconds since local midnight by default. Tests
// install a fixed source; nullptr restores the clock. Returns the source that was installed.
using TSeedSource = std::uint32_t (*)();
TSeedSource SetEffectSeedSource(TSeedSource source);
std::uint32_t EffectSeed();
