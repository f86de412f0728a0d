// One level for every layer: the platform's row kernels and the effects read the same switch, and
// a check that fails at a lowered level leaves the level as it was.

#include "pixels/SimdLevel.h"
#include "support/SimdLevels.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(SimdLevel, IsCappedAtWhatTheProcessorSupports)
{
    const TSimdLevel before = SimdLevel();
    {
        const TSimdLevelScope scope(TSimdLevel::Avx2);
        EXPECT_EQ(scope.Active(), SupportedSimdLevel());
        EXPECT_EQ(SimdLevel(), SupportedSimdLevel());
        const TSimdLevelScope lower(TSimdLevel::Scalar);
        EXPECT_EQ(SimdLevel(), TSimdLevel::Scalar);
    }
    EXPECT_EQ(SimdLevel(), before);
}

TEST(SimdLevel, AFailedCheckAtALowerLevelDoesNotLeakIt)
{
    const TSimdLevel before = SimdLevel();
    EXPECT_FATAL_FAILURE(ForEachSimdLevel([] { ASSERT_NE(SimdLevel(), TSimdLevel::Scalar); }), "Scalar");
    EXPECT_EQ(SimdLevel(), before);
}
