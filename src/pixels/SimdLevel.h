#pragma once
// The instruction-set level of every pixel loop: the pixel layer's row kernels and decoders and the
// effects library pick their path by this one level. The processor is asked once; by default the
// best level it and the build offer is used. Every level gives the same bytes, so tests lower it
// to run each form of a loop.

#include <cstdint>

enum class TSimdLevel : std::uint8_t { Scalar, Sse2, Avx2 };

// The best level this build can use on this processor.
TSimdLevel SupportedSimdLevel();
// The level in use.
TSimdLevel SimdLevel();
// Chooses the level in use, never above the supported one; returns the level now in use.
TSimdLevel SetSimdLevel(TSimdLevel level);

// Sets a level for a scope and puts the previous one back however the scope ends.
class TSimdLevelScope {
public:
    explicit TSimdLevelScope(TSimdLevel level) : FPrevious(SimdLevel()) { FActive = SetSimdLevel(level); }
    ~TSimdLevelScope() { SetSimdLevel(FPrevious); }
    TSimdLevelScope(const TSimdLevelScope &) = delete;
    TSimdLevelScope &operator=(const TSimdLevelScope &) = delete;

    // The level in use in the scope (lower than asked where the processor lacks it).
    TSimdLevel Active() const { return FActive; }

private:
    TSimdLevel FPrevious;
    TSimdLevel FActive;
};
