// Decoding damaged CP932: every character is decoded as the converter decodes it alone, a bad one
// becomes U+FFFD, and decoding resynchronises at the next character.
#include "textfile/Cp932.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// The reference the fast decoder must match: characters found by their lead bytes, each decoded on
// its own through the converter (TCp932::Decode of one valid character, which never takes the
// fallback); a bad character gives U+FFFD, and when it had two bytes its second byte is decoded
// alone.
QString DecodeCharacterByCharacter(QByteArrayView bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype size = TCp932::IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        const QByteArrayView piece = bytes.sliced(i, size);
        if (TCp932::IsValid(piece)) {
            out += TCp932::Decode(piece);
        } else {
            out += QChar(QChar::ReplacementCharacter);
            if (size == 2) {
                const QByteArrayView trail = piece.sliced(1);
                out += TCp932::IsValid(trail) ? TCp932::Decode(trail) : QString(QChar(QChar::ReplacementCharacter));
            }
        }
        i += size;
    }
    return out;
}

} // namespace

TEST(Cp932Decode, MixedValidAndInvalidBytesDecodeAsCharacterByCharacter)
{
    // Valid kana and kanji, ASCII, a lead byte with an ASCII trail (0x81 0x41 is valid), a lead byte
    // before a byte that can be no trail (0x7F, a control, another lead byte), unassigned pairs (0x85 0x40, 0xEB 0x40),
    // bytes that never start a character (0x80, 0xA0, 0xFD-0xFF), half-width katakana, the three
    // control codes other tables swap, and a lead byte at the very end.
    const QByteArray mixed("\x83\x5C\x95\x5C"
                           "abc"
                           "\x81"
                           "A"
                           "\x82\x7F"
                           "\x82\x0A"
                           "\x82\x82\xA0"
                           "\x85\x40"
                           "\xEB\x40"
                           "\x80"
                           "\xA0"
                           "\xFD\xFE\xFF"
                           "\xB1\xDF"
                           "\x1A\x1C\x7F"
                           "\x88\x9F"
                           "\xFF\x83\x5C"
                           "\x87\x40"
                           "\xFC\xFC"
                           "\xFA\x40"
                           "\x9F");
    const QString decoded = TCp932::Decode(mixed);
    EXPECT_EQ(decoded, DecodeCharacterByCharacter(mixed));
    EXPECT_TRUE(decoded.startsWith(QString::fromUtf8("\u30BD\u8868abc\u3001\uFFFD\x7F\uFFFD\n")));
    EXPECT_TRUE(decoded.endsWith(QChar(QChar::ReplacementCharacter)));
}

TEST(Cp932Decode, EveryPairOfBytesDecodesAsCharacterByCharacter)
{
    // Each two-byte sequence, and each byte from 0x80 alone, beside an invalid byte so that the
    // whole text takes the character-by-character path.
    for (int first = 0x80; first <= 0xFF; ++first) {
        const char one[2] = {static_cast<char>(first), '\xFF'};
        ASSERT_EQ(TCp932::Decode(QByteArrayView(one, 2)), DecodeCharacterByCharacter(QByteArrayView(one, 2))) << first;
        QByteArray row;
        for (int second = 0; second <= 0xFF; ++second) {
            const char pair[3] = {'\xFF', static_cast<char>(first), static_cast<char>(second)};
            row.append(pair, 3);
        }
        ASSERT_EQ(TCp932::Decode(row), DecodeCharacterByCharacter(row)) << first;
    }
}

TEST(Cp932Decode, ValidTextDecodesAsTheConverterDoes)
{
    const QByteArray valid("\x83\x5C\x95\x5C"
                           "abc\x1A\x1C\x7F"
                           "\xB1\x81\x60\x87\x40");
    QStringDecoder converter("windows-31j", QStringDecoder::Flag::Stateless);
    QString expected = converter.decode(valid);
    ASSERT_FALSE(converter.hasError());
    // The converter swaps three control codes the way IBM's tables do; the code page does not.
    for (QChar &c : expected) {
        if (c == QChar(0x1C))
            c = QChar(0x1A);
        else if (c == QChar(0x7F))
            c = QChar(0x1C);
        else if (c == QChar(0x1A))
            c = QChar(0x7F);
    }
    EXPECT_EQ(TCp932::Decode(valid), expected);
}

TEST(Cp932Decode, InvalidBytesCostNoConversionEach)
{
    // Was one converter opened per bad byte, twice over (about 49 s for 15 MB): now the text is
    // converted once, and the bad characters looked up in a table made once per process.
    TCp932::Decode(QByteArray("\xFF", 1));
    const QByteArray invalid = QByteArray(1 << 20, '\xFF') + QByteArray("\x83\x5C\x85\x40").repeated(1 << 16);
    const qint64 before = TCp932::DecoderRuns();
    const QString decoded = TCp932::Decode(invalid);
    EXPECT_LE(TCp932::DecoderRuns() - before, 1);
    ASSERT_EQ(decoded.size(), (1 << 20) + 3 * (1 << 16));
    EXPECT_EQ(decoded.count(QChar(QChar::ReplacementCharacter)), (1 << 20) + (1 << 16)); // 0x85 0x40: U+FFFD, "@"
    EXPECT_EQ(decoded.count(QChar(0x30BD)), 1 << 16);
}

TEST(Cp932Decode, ALargeInvalidTextDecodesLikeItsPieces)
{
    // 16 MB of damage of every kind decodes as each of its 64 KB pieces does (a piece boundary
    // never splits a character: each piece is the same 8 bytes repeated).
    const QByteArray piece = QByteArray("\xFF\x83\x5C\x85\x40\x82\x0A"
                                        "a")
                                 .repeated(1 << 13);
    const QByteArray whole = piece.repeated(256);
    const QString one = TCp932::Decode(piece);
    const QString decoded = TCp932::Decode(whole);
    ASSERT_EQ(decoded.size(), one.size() * 256);
    EXPECT_EQ(decoded, one.repeated(256));
    EXPECT_EQ(one, DecodeCharacterByCharacter(piece));
}
