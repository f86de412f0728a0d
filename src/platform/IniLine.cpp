/*
 * Turns one raw INI line into a TIniLine and reads INI integers. FromBytes decodes the bytes,
 * taking a plain Latin-1 path when every byte is ASCII and CP932 otherwise, then hands the text to
 * FromText. FromText trims the text and classifies it as blank, section, ignored or key, filling
 * the name, its case-folded form and the value. ParseIniInteger strips the sign and any hex
 * prefix, then passes the digits to ParseDecimal or ParseHex.
 */
#include "platform/IniLine.h"

#include "platform/Cp932.h"
#include "platform/LatinText.h"

#include <cstdint>

namespace {

QString DecodeLine(const QByteArray &bytes)
{
    // Most lines of these files are plain ASCII, which CP932 maps to itself; skipping the codec
    // for them keeps loading large files cheap.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return TCp932::Decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

std::optional<quint32> ParseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    int significant = 0;
    for (const QChar c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Leading zeros are not counted, so "$000000001" (nine digits) is accepted as 1.
        if (value != 0 || d != 0)
            ++significant;
        // At most eight significant hex digits fit 32 bits, so the shift below never drops set
        // bits.
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | static_cast<quint32>(d);
    }
    return value;
}

std::optional<int> ParseDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    // Negative numbers may reach 2147483648, so "-2147483648" parses. Checking after every digit
    // keeps the 64-bit sum far from overflow.
    const std::int64_t limit = negative ? std::int64_t(INT32_MAX) + 1 : INT32_MAX;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > limit)
            return std::nullopt;
    }
    // For "-2147483648" the negation stays in 64 bits, and the cast gives the smallest int.
    return static_cast<int>(negative ? -value : value);
}

} // namespace

TIniLine TIniLine::FromBytes(QByteArray bytes, QByteArray eol)
{
    const QString text = DecodeLine(bytes);
    return FromText(text, std::move(bytes), std::move(eol));
}

TIniLine TIniLine::FromText(QStringView text, QByteArray bytes, QByteArray eol)
{
    TIniLine line;
    line.Bytes = std::move(bytes);
    line.Eol = std::move(eol);
    const QStringView t = TrimBlanks(text);
    if (t.isEmpty()) {
        line.Kind = TKind::Blank;
        return line;
    }
    if (t.front() == QLatin1Char('[')) {
        const bool closed = t.size() >= 2 && t.back() == QLatin1Char(']');
        line.Kind = TKind::Section;
        // "[Main" is not closed, so the slice is (1, 4) and the name is "Main". "[" and "[]" both
        // give an empty name.
        line.Name = TrimBlanks(t.sliced(1, t.size() - (closed ? 2 : 1))).toString();
        line.FoldedName = LowerLatin(line.Name);
        return line;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // eq is -1 when there is no "=", and 0 when the key would be empty. The text is trimmed, so it
    // never starts with a blank.
    if (t.front() == QLatin1Char(';') || eq <= 0) {
        line.Kind = TKind::Ignored;
        return line;
    }
    line.Kind = TKind::Key;
    line.Name = TrimBlanks(t.first(eq)).toString();
    line.FoldedName = LowerLatin(line.Name);
    // Only the first "=" splits the line: "a=b=c" gives Name "a" and Value "b=c".
    line.Value = TrimBlanks(t.sliced(eq + 1)).toString();
    return line;
}

std::optional<int> ParseIniInteger(QStringView text)
{
    bool negative = false;
    // Only one sign is taken: for "+-5" the remaining "-5" fails in ParseDecimal.
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    qsizetype prefix = 0;
    if (text.startsWith(QLatin1Char('$')))
        prefix = 1;
    else if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        prefix = 2;
    if (prefix == 0)
        return ParseDecimal(text, negative);
    // A bare prefix such as "$" leaves empty digits, which ParseHex rejects.
    const std::optional<quint32> pattern = ParseHex(text.sliced(prefix));
    if (!pattern)
        return std::nullopt;
    // Two's-complement wrap on purpose: "-$80000000" is the smallest int, "-$FFFFFFFF" is 1.
    const quint32 bits = negative ? 0u - *pattern : *pattern;
    return static_cast<int>(bits);
}
