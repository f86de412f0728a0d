/*
 * Parses one decoded INI line into its kind and the offsets of its name and value, and reads INI
 * integers in decimal or hexadecimal. Parse trims blanks, then decides the kind from the first
 * character and the first "="; it stores ranges into the text it was given, not copies.
 * ParseIniInteger strips one sign, chooses the base from the prefix, and hands the digits to
 * ParseHex or ParseDecimal.
 */
#include "textfile/IniLine.h"

#include "textfile/LatinText.h"

#include <cstdint>

namespace {

std::optional<quint32> ParseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    // Leading zeros are not counted as significant, so "000000001" (nine digits) still parses as
    // 1. More than eight significant digits fail, so the shift can never lose bits.
    int significant = 0;
    for (const QChar c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        if (value != 0 || d != 0)
            ++significant;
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
    // The bound is one higher for a negative number, so "-2147483648" parses while "2147483648"
    // fails. Checking after every digit keeps the value within the int64 range.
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
    // For the largest negative case, value is 2147483648; it is negated in 64 bits, so the result
    // is exactly INT32_MIN.
    return static_cast<int>(negative ? -value : value);
}

} // namespace

TIniLine TIniLine::Parse(QStringView text)
{
    TIniLine line;
    const QStringView content = TrimBlanks(text);
    // This is the offset of the trimmed content within the untrimmed text. The stored ranges count
    // from the text's start, so Name(text) and Value(text) slice the same line.
    const qsizetype begin = content.data() - text.data();
    const qsizetype end = begin + content.size();
    if (begin == end)
        return line;
    // Ranges trimmed within [from, to) of the text.
    const auto trimmed = [&text](qsizetype from, qsizetype to, qsizetype &start, qsizetype &length) {
        while (from < to && IsBlank(text[from]))
            ++from;
        while (to > from && IsBlank(text[to - 1]))
            --to;
        start = from;
        length = to - from;
    };
    if (text[begin] == QLatin1Char('[')) {
        // The length test makes a lone "[" count as unclosed. Its "[" is not also taken as the
        // "]", and the name is empty.
        const bool closed = end - begin >= 2 && text[end - 1] == QLatin1Char(']');
        line.Kind = TKind::Section;
        trimmed(begin + 1, closed ? end - 1 : end, line.NameStart, line.NameLength);
        return line;
    }
    qsizetype eq = begin;
    while (eq < end && text[eq] != QLatin1Char('='))
        ++eq;
    // A comment is checked before the "=" test, so ";a=b" is ignored. With eq == begin the key is
    // empty, so "=x" is ignored as well.
    if (text[begin] == QLatin1Char(';') || eq == end || eq == begin) {
        line.Kind = TKind::Ignored;
        return line;
    }
    line.Kind = TKind::Key;
    trimmed(begin, eq, line.NameStart, line.NameLength);
    trimmed(eq + 1, end, line.ValueStart, line.ValueLength);
    return line;
}

std::optional<int> ParseIniInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    // The prefix is looked for after the sign, so "-0x10" gives pattern 16 and bits 0 - 16, which
    // is -16.
    qsizetype prefix = 0;
    if (text.startsWith(QLatin1Char('$')))
        prefix = 1;
    else if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        prefix = 2;
    if (prefix == 0)
        return ParseDecimal(text, negative);
    const std::optional<quint32> pattern = ParseHex(text.sliced(prefix));
    if (!pattern)
        return std::nullopt;
    // Two's-complement wrap on purpose: "-$80000000" is the smallest int, "-$FFFFFFFF" is 1.
    const quint32 bits = negative ? 0u - *pattern : *pattern;
    return static_cast<int>(bits);
}
