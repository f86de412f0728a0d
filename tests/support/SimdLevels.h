#pragma once
// Runs a check at every instruction-set level of the pixel loops: each level must give the same
// bytes. The level in use comes back however a check ends, a failed assertion included, so no
// later test runs at a lowered level.

#include "pixels/SimdLevel.h"

#include <gtest/gtest.h>

inline const char *SimdLevelName(TSimdLevel level)
{
    switch (level) {
    case TSimdLevel::Scalar:
        return "scalar";
    case TSimdLevel::Sse2:
        return "SSE2";
    case TSimdLevel::Avx2:
        return "AVX2";
    }
    return "?";
}

// Calls check() once per level this processor offers, from scalar up.
template <class TCheck> void ForEachSimdLevel(TCheck &&check)
{
    for (TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Sse2, TSimdLevel::Avx2}) {
        if (level > SupportedSimdLevel())
            break;
        const TSimdLevelScope scope(level);
        ASSERT_EQ(scope.Active(), level);
        SCOPED_TRACE(SimdLevelName(level));
        check();
    }
}
