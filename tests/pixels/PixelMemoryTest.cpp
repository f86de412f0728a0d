// A picture buffer that cannot be had is a reported allocation failure, not a crash.
#include "pixels/PixelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>

TEST(PixelMemory, AFailedBufferIsAReportedBadAlloc)
{
    try {
        AllocatePixels(std::numeric_limits<std::int64_t>::max() / 2);
        FAIL() << "no buffer can be that large";
    } catch (const std::bad_alloc &failure) {
        EXPECT_STREQ(failure.what(), AllocationFailureText(failure));
        EXPECT_NE(std::string(failure.what()).find("not enough memory for a picture of"), std::string::npos);
    }
    EXPECT_STREQ(AllocationFailureText(std::bad_alloc()), "not enough memory");
}
