/*
 * Tests TImageInfo's creation values, its Assign copy, and its reference count. Create returns an
 * object with RefCount 0. AddRef raises the count, and Release lowers it, or destroys the object
 * when the count is already 0.
 */
#include "engine/ImageInfo.h"

#include <gtest/gtest.h>

// A created object has dirtype 0, unlike ReadInit's -1 default, and a clip of all -1 that is not
// valid.
TEST(ImageInfo, CreationValues)
{
    TImageInfo *info = TImageInfo::Create();
    EXPECT_EQ(info->DirType, 0);
    EXPECT_EQ(info->RefCount, 0);
    EXPECT_EQ(info->Color, 0);
    EXPECT_EQ(info->Layout, TCellLayout{});
    EXPECT_EQ(info->Clip, (TClipRect{-1, -1, -1, -1}));
    EXPECT_FALSE(info->ClipValid);
    EXPECT_TRUE(info->FileName.isEmpty());
    info->Release();
}

// Every source field is set to a value that differs from its creation value, so any field Assign
// skips shows up in the checks.
TEST(ImageInfo, AssignCopiesAllButHolderCountAndDirDepth)
{
    TImageInfo *source = TImageInfo::Create();
    source->NoiseType = 3;
    source->DirType = -1;
    source->Filter = 10;
    source->ColorExchange = 5;
    source->Mask = 2;
    source->ColorMap = 15;
    source->Turn = 2;
    source->NoisePoint = -300;
    source->Flip = source->Mirror = source->ClipValid = true;
    source->RefCount = 4;
    source->DirDepth = 2;
    source->Color = 0x00ABCDEF;
    source->Layout = {1, 2, 3, 4, 200, 3, true};
    source->Clip = {5, 6, 7, 8};
    source->FileName = QString::fromUtf8("\xe7\x94\xbb\xe5\x83\x8f.bmp");
    source->SectionName = QStringLiteral("part1");
    source->FlagName = QStringLiteral("flag");

    TImageInfo *target = TImageInfo::Create();
    // These differ from the source's 4 and 2, so a copy of either field would show.
    target->RefCount = 1;
    target->DirDepth = 7;
    target->Assign(*source);

    EXPECT_EQ(target->RefCount, 1);
    EXPECT_EQ(target->DirDepth, 7);
    EXPECT_EQ(target->NoiseType, 3);
    EXPECT_EQ(target->DirType, -1);
    EXPECT_EQ(target->Filter, 10);
    EXPECT_EQ(target->ColorExchange, 5);
    EXPECT_EQ(target->Mask, 2);
    EXPECT_EQ(target->ColorMap, 15);
    EXPECT_EQ(target->Turn, 2);
    EXPECT_EQ(target->NoisePoint, -300);
    EXPECT_TRUE(target->Flip && target->Mirror && target->ClipValid);
    EXPECT_EQ(target->Color, 0x00ABCDEF);
    EXPECT_EQ(target->Layout, source->Layout);
    EXPECT_EQ(target->Clip, source->Clip);
    EXPECT_EQ(target->FileName, source->FileName);
    EXPECT_EQ(target->SectionName, source->SectionName);
    EXPECT_EQ(target->FlagName, source->FlagName);

    // Both counts are set back to 0 so that one Release destroys each object.
    source->RefCount = 0;
    source->Release();
    target->RefCount = 0;
    target->Release();
}

// In the sanitizer build a missing destruction shows as a leak and a premature one as a use after free.
TEST(ImageInfo, ReleaseDestroysOnTheLastHolder)
{
    TImageInfo *info = TImageInfo::Create();
    info->AddRef();
    EXPECT_EQ(info->RefCount, 1);
    info->Release(); // one holder lets go
    EXPECT_EQ(info->RefCount, 0);
    info->Release(); // the last one: destroyed (a further use is reported by the sanitizer build)
}

#if defined(QM_SANITIZED)
// The count starts at 1, so the second Release destroys the object and the third reads freed
// memory. The sanitizer reports that with the text EXPECT_DEATH matches.
TEST(ImageInfoDeathTest, UseAfterTheLastReleaseIsCaught)
{
    EXPECT_DEATH(
        {
            TImageInfo *info = TImageInfo::Create();
            info->RefCount = 1;
            info->Release();
            info->Release();
            info->Release(); // the object is gone: a heap use after free
        },
        "heap-use-after-free");
}
#endif
