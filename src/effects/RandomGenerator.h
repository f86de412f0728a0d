#pragma once
// The pseudo-random generator of the pixel effects. One instance per thread (the programs draw on
// one) is shared by the noise effect, which reseeds it from the clock on every use so each
// application differs, and the spread effect, which never reseeds it: until a noise effect has
// run, a spread gives the same scatter in every run of the program.
//
// Draw n after a seed is a keyed mix of the counter n, not a step of a running state, so a stretch
// of draws can be computed in any order and many lanes at once (the noise effect's vector loops do
// so) and still be the draws one call after another would give.

#include <cstdint>

class TRandomGenerator {
public:
    explicit TRandomGenerator(std::uint32_t seed = 0) { Seed(seed); }

    void Seed(std::uint32_t seed)
    {
        FKey = Mix(seed, kSeedKey);
        FCounter = 0;
    }
    // 32 uniformly distributed bits.
    std::uint32_t Next() { return Mix(FCounter++, FKey); }
    // A uniform draw from 0 .. range - 1 (0 when range is 0). Callers pass a negative range as
    // its unsigned 32-bit pattern, which the noise effect relies on.
    std::uint32_t Below(std::uint32_t range) { return Scale(Next(), range); }

    // For loops that compute draws themselves: draw n from now is Mix(Counter() + n, Key()); Skip
    // moves past the ones they used.
    std::uint32_t Key() const { return FKey; }
    std::uint32_t Counter() const { return FCounter; }
    void Skip(std::uint32_t count) { FCounter += count; }

    // A bijection of the 32-bit counter for each key: two multiply-xorshift rounds with the key
    // between them, so seeds a millisecond apart give unrelated sequences, not shifted ones.
    static std::uint32_t Mix(std::uint32_t counter, std::uint32_t key)
    {
        std::uint32_t x = counter;
        x ^= x >> 16;
        x *= kFirstFactor;
        x ^= key;
        x ^= x >> 15;
        x *= kSecondFactor;
        x ^= x >> 16;
        return x;
    }
    // A draw taken to 0 .. range - 1 by its high bits.
    static std::uint32_t Scale(std::uint32_t draw, std::uint32_t range)
    {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(draw) * range) >> 32);
    }

    static constexpr std::uint32_t kFirstFactor = 0x7FEB352Du;
    static constexpr std::uint32_t kSecondFactor = 0x846CA68Bu;

private:
    static constexpr std::uint32_t kSeedKey = 0x9E3779B9u;

    std::uint32_t FKey = 0;
    std::uint32_t FCounter = 0;
};

// The calling thread's instance, seeded with 0 when the thread first uses it.
TRandomGenerator &EffectRandom();

// Where the noise effect takes its seed from: milliseconds since local midnight by default. Tests
// install a fixed source; nullptr restores the clock. Returns the source that was installed.
using TSeedSource = std::uint32_t (*)();
TSeedSource SetEffectSeedSource(TSeedSource source);
std::uint32_t EffectSeed();
