// The encoder's handling of the characters Linux input methods type where the Windows code page
// holds a look-alike, and its refusals.

#include "textfile/Cp932.h"

#include <gtest/gtest.h>

TEST(Cp932Encode, InputMethodLookAlikesTakeTheCodePagesBytes)
{
    struct TCase {
        const char *Name;
        char16_t Typed;    // what a Linux input method gives
        char16_t ReadBack; // what the code page's bytes decode to
        const char *Bytes;
    } const cases[] = {
        {"wave dash", 0x301C, 0xFF5E, "\x81\x60"},  {"double vertical line", 0x2016, 0x2225, "\x81\x61"},
        {"minus sign", 0x2212, 0xFF0D, "\x81\x7C"}, {"cent sign", 0x00A2, 0xFFE0, "\x81\x91"},
        {"pound sign", 0x00A3, 0xFFE1, "\x81\x92"}, {"not sign", 0x00AC, 0xFFE2, "\x81\xCA"},
        {"em dash", 0x2014, 0x2015, "\x81\x5C"},
    };
    for (const TCase &c : cases) {
        const QString typed = QStringLiteral("a") + QChar(c.Typed) + QStringLiteral("あ");
        const QByteArray expected = QByteArray("a") + c.Bytes + QByteArray("\x82\xA0");
        QString error;
        const std::optional<QByteArray> bytes = TCp932::Encode(typed, &error);
        ASSERT_TRUE(bytes) << c.Name << ": " << error.toStdString();
        EXPECT_EQ(*bytes, expected) << c.Name;
        // The Windows form itself writes the same bytes, and they read back as it.
        EXPECT_EQ(TCp932::Encode(QStringLiteral("a") + QChar(c.ReadBack) + QStringLiteral("あ")), bytes) << c.Name;
        EXPECT_EQ(TCp932::Decode(*bytes), QStringLiteral("a") + QChar(c.ReadBack) + QStringLiteral("あ")) << c.Name;
    }
}

TEST(Cp932Encode, RefusalNamesTheCharacterInJapanese)
{
    for (const QString &text : {QString::fromUtf8("ok \xF0\x9F\x98\x80"), QString::fromUtf8("\xE2\x82\xAC")}) {
        QString error;
        EXPECT_FALSE(TCp932::Encode(text, &error));
        const QString named = text.right(text.back().isLowSurrogate() ? 2 : 1);
        EXPECT_TRUE(error.contains(QStringLiteral("「") + named + QStringLiteral("」"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("保存できません"))) << error.toStdString();
    }
}
