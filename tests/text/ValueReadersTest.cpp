#include "text/ValueReaders.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

TEST(ParseNumber, LenientReading)
{
    struct Case {
        const char *text;
        int expected;
    };
    const int def = 77;
    for (const Case &c : {
             Case{"150", 150},
             Case{"=-20", -20},
             Case{"#ff8000", 16744448},
             Case{"-$10", -16},
             Case{"abc", def},
             Case{"#", def},
             Case{"$", def},
             Case{"$g1", def}, // the hex run must follow "$" directly
             Case{"12px", 12},
             Case{"--5", -5},
             Case{"-+5", 5},
             Case{"+-5", -5},
             Case{"", def},
             Case{"2147483647", 2147483647},
             Case{"2147483648", def},             // decimal beyond 32 bits
             Case{"-2147483648", def},            // the magnitude must fit first
             Case{"99999999999999999999", def},   // no overflow on the way
             Case{"$FFFFFFFF", -1},               // eight hex digits are a bit pattern
             Case{"$000000010", 16},              // leading zeros are not significant
             Case{"$100000000", def},             // nine significant digits
             Case{"-$80000000", int(0x80000000)}, // wraps, no overflow
             Case{"x-y 3", -3},                   // the last sign before the number wins
             Case{"\xef\xbc\x91"
                  "2",
                  2}, // a full-width digit is skipped, not read
             Case{"3,4", 3},
         }) {
        EXPECT_EQ(ParseNumber(U(c.text), def), c.expected) << c.text;
    }
}

TEST(ParseColor, NumbersAreRgbAndNamesAreTheFifteen)
{
    struct Case {
        const char *text;
        TColorRef expected;
    };
    const TColorRef def = 0x123456;
    for (const Case &c : {
             Case{"#FF0000", 0x0000FF}, Case{"$FF0000", 0x0000FF}, Case{"16711680", 0x0000FF},
             Case{"$00FF00", 0x00FF00}, Case{"red", 0x0000FF}, Case{"  Blue ", 0xFF0000}, Case{"\"Navy\"", 0x800000},
             Case{"\" teal \"", 0x808000}, Case{"GRAY", 0x808080}, Case{"grey", def}, Case{"lime", def},
             Case{"-1", def}, // -1 is not a colour and not a name
             Case{"", def},
             Case{"\xef\xbc\xb2"
                  "ed",
                  def}, // full-width R does not fold to r
         }) {
        EXPECT_EQ(ParseColor(U(c.text), def), c.expected) << c.text;
    }
    EXPECT_EQ(ParseColor(U("\"Navy\""), -1), 0x800000);
}

TEST(RgbToColorRef, SwapsRedAndBlueAndIsItsOwnInverse)
{
    EXPECT_EQ(RgbToColorRef(0x123456), 0x563412);
    EXPECT_EQ(RgbToColorRef(0x563412), 0x123456);
    EXPECT_EQ(RgbToColorRef(int(0xFF123456)), 0x563412); // high byte cleared
}

TEST(ParseNumberList, CutsAtCommasAndPadsWithTheDefault)
{
    using L = QList<std::int32_t>;
    EXPECT_EQ(ParseNumberList(U("10,20"), 4, 0), (L{10, 20, 0, 0}));
    EXPECT_EQ(ParseNumberList(U(""), 2, -1), (L{-1, -1}));
    EXPECT_EQ(ParseNumberList(U("1,2,3,4,5,6"), 4, 0), (L{1, 2, 3, 4}));
    EXPECT_EQ(ParseNumberList(U("5"), 2, 0), (L{5, 0}));
    EXPECT_EQ(ParseNumberList(U(",7"), 2, -1), (L{-1, 7}));
    EXPECT_EQ(ParseNumberList(U("10,20,30"), 4, -1), (L{10, 20, 30, -1}));

    L untouched{9, 9};
    ParseNumberList(U("1,2"), 0, 0, untouched);
    EXPECT_EQ(untouched, (L{9, 9}));
}
