#pragma once
// The instruction-set levels of the pixel loops. One type for every layer: the platform's row
// kernels and decoders and the effects library each pick their path by it.

#include <cstdint>

enum class TSimdLevel : std::uint8_t { Scalar, Sse2, Avx2 };

// The level the platform's pixel loops use (row kernels, picture decoding).
TSimdLevel SimdLevel();
// Chooses that level, never above what the processor supports; returns the level now in use. Tests
// use it to run every form of each loop.
TSimdLevel SetSimdLevel(TSimdLevel level);
