#pragma once
// Which instruction sets the pixel effects use. By default the best the processor and the build
// offer; every level gives the same bytes, and tests lower the limit to check each path. The level
// type is the platform's, so that a program holds one TSimdLevel; the limit here is the effects'
// own, apart from the platform's SetSimdLevel.

#include "pixels/SimdLevel.h"

// The best level this build can use on this processor.
TSimdLevel SupportedSimdLevel();
// The level in use: the supported one, capped by the limit.
TSimdLevel ActiveSimdLevel();
// Caps the level (TSimdLevel::Avx2 removes the cap). Returns the previous cap.
TSimdLevel SetSimdLimit(TSimdLevel limit);
