#include "pixels/QtColor.h"

#include <gtest/gtest.h>

namespace {

// A reference keeps red in its low byte; Qt's colours name the channels.
TEST(QtColor, ChannelsCrossOverInBothDirectionsAndTheHighByteIsNoColour)
{
    const struct {
        TColorRef Ref;
        QColor Color;
        TColorRef Back;
    } cases[] = {
        {0x000000FF, QColor(255, 0, 0), 0x000000FF},        // red in the low byte
        {0x00336699, QColor(0x99, 0x66, 0x33), 0x00336699}, // every channel in its place
        {0x00FF0000, QColor(0, 0, 255), 0x00FF0000},        // blue in the third
        {0x7F102030, QColor(0x30, 0x20, 0x10), 0x00102030}, // the high byte dropped
        {-1, QColor(255, 255, 255), 0x00FFFFFF},            // "no colour" reads as white
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToQColor(c.Ref), c.Color) << std::hex << c.Ref;
        EXPECT_EQ(ToColorRef(ToQColor(c.Ref)), c.Back) << std::hex << c.Ref;
    }
    EXPECT_EQ(ToColorRef(QColor(1, 2, 3, 0)), 0x00030201);
}

} // namespace
