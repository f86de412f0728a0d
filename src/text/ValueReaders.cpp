/*
 * Turns loosely written text into 32-bit numbers, colour references and fixed-length number lists,
 * and falls back to the caller's default whenever nothing readable is found. ParseNumber finds
 * where a number starts and hands the rest to the hex or decimal reader; ParseColor and
 * ParseNumberList are built on it.
 */
#include "text/ValueReaders.h"

#include "textfile/LatinText.h"

#include <array>
#include <optional>

namespace {

// Only ASCII '0' to '9' count, so any other Unicode digit ends a number.
bool IsDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Hexadecimal digits from `pos`: at most eight significant digits, taken as a 32-bit pattern.
std::optional<std::uint32_t> ReadHex(QStringView text, qsizetype pos)
{
    std::uint32_t value = 0;
    int significant = 0;
    bool any = false;
    for (; pos < text.size(); ++pos) {
        const int d = HexDigit(text[pos]);
        if (d < 0)
            break;
        any = true;
        // Leading zeros are not counted, so "#000000001F" still reads as 0x1F. A ninth significant
        // digit rejects the whole number instead of dropping its high bits.
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    if (!any)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ReadDecimal(QStringView text, qsizetype pos)
{
    std::uint64_t value = 0;
    for (; pos < text.size() && IsDecimalDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos].unicode() - u'0');
        // The check runs after every digit, so "2147483648" gives nullopt and the caller's default
        // rather than a wrapped value.
        if (value > 2147483647u)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

struct TNamedColor {
    const char16_t *Name;
    TColorRef Color;
};

// A name is matched after lower-casing and its colour is returned as stored, without the
// RgbToColorRef swap that numbers get.
constexpr std::array<TNamedColor, 15> kColorNames{{
    {u"red", 0x0000FF},
    {u"blue", 0xFF0000},
    {u"yellow", 0x00FFFF},
    {u"green", 0x008000},
    {u"white", 0xFFFFFF},
    {u"maroon", 0x000080},
    {u"purple", 0x800080},
    {u"olive", 0x008080},
    {u"aqua", 0xFFFF00},
    {u"navy", 0x800000},
    {u"teal", 0x808000},
    {u"fuchsia", 0xFF00FF},
    {u"black", 0x000000},
    {u"silver", 0xC0C0C0},
    {u"gray", 0x808080},
}};

} // namespace

std::int32_t ParseNumber(QStringView text, std::int32_t defaultValue)
{
    std::uint32_t sign = 1;
    qsizetype i = 0;
    bool hex = false;
    // Stops at the first '#', '$' or decimal digit. Each sign seen on the way overwrites the one
    // before, so "-+5" reads 5, and every other character is skipped.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('$')) {
            hex = true;
            break;
        }
        if (c == QLatin1Char('+'))
            sign = 1;
        else if (c == QLatin1Char('-'))
            sign = static_cast<std::uint32_t>(-1);
        else if (IsDecimalDigit(c))
            break;
    }
    // Empty text, or text with neither a digit nor a hex marker, gives the default.
    if (i >= text.size())
        return defaultValue;
    const std::optional<std::uint32_t> value = hex ? ReadHex(text, i + 1) : ReadDecimal(text, i);
    if (!value)
        return defaultValue;
    // Wrapping multiply: "-$80000000" stays the 32-bit pattern 0x80000000.
    return static_cast<std::int32_t>(sign * *value);
}

TColorRef ParseColor(QStringView text, TColorRef defaultValue)
{
    // -1 doubles as the "no number" signal, so "#FFFFFFFF" (the 32-bit pattern of -1) also falls
    // through to the names and then to the default.
    const std::int32_t n = ParseNumber(text, -1);
    if (n != -1)
        return RgbToColorRef(n);
    QString name = LowerLatin(TrimBlanks(text));
    // The opening quote is dropped, the closing one only if present, and the inside is trimmed
    // again, so "\" Red \"" matches red.
    if (name.startsWith(QLatin1Char('"'))) {
        name.remove(0, 1);
        if (name.endsWith(QLatin1Char('"')))
            name.chop(1);
        name = TrimBlanks(name).toString();
    }
    for (const TNamedColor &named : kColorNames) {
        if (name == QStringView(named.Name))
            return named.Color;
    }
    return defaultValue;
}

void ParseNumberList(QStringView text, int count, std::int32_t defaultValue, QList<std::int32_t> &values)
{
    if (count <= 0)
        return;
    values.resize(count);
    bool exhausted = false;
    // Each comma cuts off one piece, and the piece after the last comma ends the reading. With
    // count 4, "1,,3" gives 1, the default (empty piece), 3 and the default; text beyond `count`
    // pieces is ignored.
    for (int i = 0; i < count; ++i) {
        if (exhausted) {
            values[i] = defaultValue;
            continue;
        }
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            values[i] = ParseNumber(text.left(comma), defaultValue);
            text = text.mid(comma + 1);
        } else {
            values[i] = ParseNumber(text, defaultValue);
            exhausted = true;
        }
    }
}

QList<std::int32_t> ParseNumberList(QStringView text, int count, std::int32_t defaultValue)
{
    QList<std::int32_t> values;
    ParseNumberList(text, count, defaultValue, values);
    return values;
}
