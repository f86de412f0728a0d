/*
 * Checks that TByteWriter writes integers low byte first and TByteReader reads them back, that a
 * failed read sticks, and that CanHold weighs a count of fixed-size items against the bytes left.
 */
#include "system/ByteStream.h"

#include <gtest/gtest.h>

TEST(ByteStream, IntegersAreLittleEndian)
{
    TByteWriter out;
    out.WriteInt32(-2);
    out.WriteUInt32(0x12345678u);
    out.WriteByte(0xAB);
    // -2 is fe ff ff ff and 0x12345678 is 78 56 34 12, low byte first.
    EXPECT_EQ(out.Bytes(), QByteArray::fromHex("feffffff 78563412 ab"));

    TByteReader in(out.Bytes());
    std::int32_t i = 0;
    std::uint32_t u = 0;
    std::uint8_t b = 0;
    ASSERT_TRUE(in.ReadInt32(i) && in.ReadUInt32(u) && in.ReadByte(b));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(in.Remaining(), 0);
}

TEST(ByteStream, AReadPastTheEndFailsForGood)
{
    const QByteArray bytes = QByteArray::fromHex("010203040506");
    TByteReader in(bytes);
    QByteArrayView view;
    // A negative length fails the reader, which then reports nothing remaining.
    EXPECT_FALSE(in.ReadBytes(-1, view));
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0);

    TByteReader short4(bytes);
    std::int32_t value = 0;
    ASSERT_TRUE(short4.Skip(3));
    EXPECT_FALSE(short4.ReadInt32(value)); // 3 bytes left
    std::uint8_t b = 0;
    EXPECT_FALSE(short4.ReadByte(b)); // stays failed though a byte would fit
    EXPECT_EQ(short4.Position(), 3);
}

TEST(ByteStream, CanHoldComparesCountsWithTheBytesLeft)
{
    // 103 bytes hold 3 items of 26 (78) but not 4 (104), and any count of 0-byte items fits.
    const QByteArray bytes(26 * 3 + 25, '\0');
    TByteReader in(bytes);
    EXPECT_TRUE(in.CanHold(0, 26));
    EXPECT_TRUE(in.CanHold(3, 26));
    EXPECT_FALSE(in.CanHold(4, 26));
    EXPECT_FALSE(in.CanHold(0xFFFFFFFFull, 13));
    EXPECT_TRUE(in.CanHold(0xFFFFFFFFull, 0));
}
