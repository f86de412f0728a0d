#include "textfile/TextLines.h"
#include "textfile/Cp932.h"

#include <gtest/gtest.h>

TEST(TextLines, SplitsAtEveryTerminatorAndJoinsBackExactly)
{
    const QByteArray bytes("a\r\nb\nc\rd\r\r\ne");
    const TTextLines lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], (TTextLine{"a", "\r\n"}));
    EXPECT_EQ(lines[1], (TTextLine{"b", "\n"}));
    EXPECT_EQ(lines[2], (TTextLine{"c", "\r"}));
    EXPECT_EQ(lines[3], (TTextLine{"d", "\r"}));
    EXPECT_EQ(lines[4], (TTextLine{"", "\r\n"}));
    EXPECT_EQ(lines[5], (TTextLine{"e", ""}));
    EXPECT_EQ(JoinLines(lines), bytes);
    EXPECT_TRUE(SplitLines(QByteArray()).isEmpty());
    EXPECT_EQ(SplitLines("x\n").size(), 1);
}

TEST(Cp932, DecodesWindowsTableAndKeepsTrailBackslash)
{
    // ソ is 0x83 0x5C: its trail byte is a backslash. 0x8160 is the wave dash of the Windows table.
    const QString text = TCp932::Decode(QByteArray("\x83\x5C\x81\x60\x87\x40\x5C", 7));
    EXPECT_EQ(text, QString::fromUtf8("\u30BD\uFF5E\u2460\\"));
    EXPECT_EQ(TCp932::Encode(text).value(), QByteArray("\x83\x5C\x81\x60\x87\x40\x5C", 7));
}

TEST(Cp932, EveryByteBelow0x80IsItselfAloneAndBesideDoubleByteText)
{
    // The code page maps all of 0x00-0x7F to the same code points (0x1A, 0x1C and 0x7F included,
    // which other Shift-JIS tables swap), in pure ASCII text and next to double-byte characters.
    for (int b = 0; b < 0x80; ++b) {
        const char byte = static_cast<char>(b);
        const QByteArray alone(&byte, 1);
        const QByteArray mixed = QByteArray("\x83\x5C", 2) + alone;
        const QString expected = QString(QChar(char16_t(b)));
        EXPECT_EQ(TCp932::Decode(alone), expected) << b;
        EXPECT_EQ(TCp932::Decode(mixed), QString::fromUtf8("\u30BD") + expected) << b;
        EXPECT_EQ(TCp932::Encode(expected).value(), alone) << b;
        EXPECT_EQ(TCp932::Encode(QString::fromUtf8("\u30BD") + expected).value(), mixed) << b;
    }
}

TEST(Cp932, InvalidBytesDecodeToReplacementWithoutLosingTheRest)
{
    const QByteArray bytes("a\xFF"
                           "b\x83",
                           4);
    EXPECT_FALSE(TCp932::IsValid(bytes));
    EXPECT_EQ(TCp932::Decode(bytes), QString::fromUtf8("a\uFFFDb\uFFFD"));
}

TEST(Cp932, EncodingRefusesAndNamesCharactersOutsideTheCodePage)
{
    struct Case {
        const char *utf8;
        const char *named;
    };
    for (const Case &c : {Case{"ok \u20AC", "U+20AC"}, Case{"\u00A5", "U+00A5"}, Case{"x\U0001F600", "U+1F600"},
                          Case{"\u00E9", "U+00E9"}}) {
        QString error;
        EXPECT_FALSE(TCp932::Encode(QString::fromUtf8(c.utf8), &error).has_value()) << c.utf8;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.named))) << error.toStdString();
    }
}
