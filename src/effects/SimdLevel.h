#pragma once
// Which instruction sets the pixel effects use. By default the best the processor and the build
// offer; every level gives the same bytes, and tests lower the limit to check each path.

enum class TSimdLevel { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The best level this build can use on this processor.
TSimdLevel SupportedSimdLevel();
// The level in use: the supported one, capped by the limit.
TSimdLevel ActiveSimdLevel();
// Caps the level (TSimdLevel::Avx2 removes the cap). Returns the previous cap.
TSimdLevel SetSimdLimit(TSimdLevel limit);
