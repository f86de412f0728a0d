/*
 * Tests TImageParts. A new part sits at the origin, unselected, with a picture that is not
 * transparent. GetLayout copies its position, size, alpha and paint mode into a TCellLayout, takes
 * Transparent from the bitmap, and leaves Selected out.
 */
#include "engine/ImageParts.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePartsTest, NewPartIsAtTheOriginUnselected)
{
    const TImageParts part;
    EXPECT_EQ(part.X, 0);
    EXPECT_EQ(part.Y, 0);
    EXPECT_EQ(part.PaintMode, 0);
    EXPECT_FALSE(part.Selected);
    EXPECT_FALSE(part.Bitmap.Transparent());
}

TEST(ImagePartsTest, GetLayoutCopiesTheFieldsAndThePicturesTransparentFlag)
{
    TImageParts part;
    part.X = -7;
    part.Y = 12;
    part.Width = 30;
    part.Height = 40;
    // An alpha above 255 is copied as it stands.
    part.Alpha = 300;
    part.PaintMode = 3;
    part.Selected = true;
    part.Bitmap.SetTransparent(true);

    TCellLayout expected;
    expected.X = -7;
    expected.Y = 12;
    expected.Width = 30;
    expected.Height = 40;
    expected.Alpha = 300;
    expected.PaintMode = 3;
    expected.Transparent = true;
    EXPECT_EQ(part.GetLayout(), expected);

    // The flag is read from the bitmap on each call, so clearing it clears the layout's copy.
    part.Bitmap.SetTransparent(false);
    EXPECT_FALSE(part.GetLayout().Transparent);
}

} // namespace
