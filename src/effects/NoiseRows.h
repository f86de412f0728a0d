#pragma once
// The noise effect's pixel loop (not part of the library's interface). Pixel i of the run takes
// its draws from counter `first` + i (one offset for all three bytes) or `first` + 3i, + 3i + 1,
// + 3i + 2 (blue, green, red), so every form of the loop gives the bytes of the plain sequence.

#include "effects/EffectsSupport.h"

#include <cstdint>

struct TNoiseDraws {
    std::uint32_t Key = 0;
    std::uint32_t First = 0;
    std::uint32_t Range = 0; // 2 * amount + 1 as an unsigned pattern
    int Amount = 0;
    bool PerChannel = false;
};

// Adds noise to `count` pixels starting at pixel `start` of the run.
void AddNoiseScalar(std::uint32_t *pixels, std::int64_t start, std::int64_t count, const TNoiseDraws &draws);

#ifdef QM_EFFECTS_AVX2
// Does the pixels it can in blocks of eight; returns how many, the rest is left to the scalar loop.
std::int64_t AddNoiseAvx2(std::uint32_t *pixels, std::int64_t count, const TNoiseDraws &draws);
#endif
