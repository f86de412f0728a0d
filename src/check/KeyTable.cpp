/*
 * Holds the keys of the four section kinds as static TKeyRule arrays and answers two questions.
 * FindKeyRule gives the rule a key has in a section kind, and CheckValue says whether a value fits
 * that rule. Values are read with the readers the engine's files use: an INI integer for
 * composition and capture sections, the lenient number reader for the text header, the colour
 * reader, and comma-cut lists. The messages returned name what the engine will do instead, such as
 * using a default or white.
 */
#include "check/KeyTable.h"

#include "engine/SettingsKeys.h"
#include "pixels/Bitmap.h"
#include "text/ValueReaders.h"
#include "textfile/IniLine.h"
#include "textfile/LatinText.h"

#include <QStringList>

#include <array>
#include <span>

namespace {

namespace Key = SettingsKey;
using V = TValueType;

// Width and height keys are bounded by the largest side a bitmap may have.
constexpr int kSide = TBitmap::kMaxSide;
// Cache keys accept 0 through kSlots inclusive.
constexpr int kSlots = 8;     // cache slots
constexpr int kGlyphs = 4096; // the largest glyph size text is drawn with

// Keys of both [init] and cells.
const TKeyRule kShared[] = {
    {Key::FileName, V::Text},
    {Key::DirType, V::Integer, 0, 7},
    {Key::LoadCache, V::Integer, 0, kSlots},
    {Key::Clip, V::List, INT_MIN, INT_MAX, 4},
    {Key::Smooth, V::Boolean},
    {Key::Transparent, V::Boolean},
    {Key::Filter, V::Integer, -1, 10},
    {Key::ColorMap, V::Integer, -1, 15},
    {Key::ColorExchange, V::Integer, -1, 5},
    {Key::Flip, V::Boolean},
    {Key::Mirror, V::Boolean},
    {Key::Noise, V::Integer, -1, 5},
    {Key::NoisePoint, V::Integer, -32768, 32767},
    {Key::Turn, V::Integer, 0, 2},
    {Key::Mask, V::Integer, 0, 3},
    {Key::Alpha, V::Integer, 0, 255},
    {Key::PaintMode, V::Integer, 0, 3},
    {Key::Position, V::List, INT_MIN, INT_MAX, 2},
    {Key::Animation, V::Integer, 0, 4},
    {Key::Wait, V::Integer},
    {Key::AnimeMove, V::List, INT_MIN, INT_MAX, 2},
    {Key::AnimePosition, V::List, INT_MIN, INT_MAX, 2},
    {Key::AnimeSpeed, V::Integer, 0, INT_MAX},
    {Key::AnimeClip, V::List, INT_MIN, INT_MAX, 4},
};

const TKeyRule kInitOnly[] = {
    {Key::DirDepth, V::Integer, 0, INT_MAX},
    {Key::BackWidth, V::Integer, -1, kSide},
    {Key::BackHeight, V::Integer, -1, kSide},
    {Key::BackColor, V::Colour},
    {Key::Comment, V::Text},
};

const TKeyRule kCellOnly[] = {
    {Key::Width, V::Integer, -1, kSide},     {Key::Height, V::Integer, -1, kSide}, {Key::Color, V::Colour},
    {Key::SaveCache, V::Integer, 0, kSlots}, {Key::Visible, V::Boolean},           {Key::FlagName, V::Text},
};

// The ten keys of a tagged-text header (read with the lenient number reader); a size of 0 or less
// fits the picture to the text.
const TKeyRule kTextHeader[] = {
    {u"backwidth", V::Integer, INT_MIN, kSide},
    {u"backheight", V::Integer, INT_MIN, kSide},
    {u"lineheight", V::Integer, 0, INT_MAX},
    {u"backcolor", V::Colour},
    {u"autoline", V::Boolean},
    {u"antialias", V::Boolean},
    {u"fonttransparent", V::Boolean},
    {u"fontpixels", V::Integer, -kGlyphs, kGlyphs},
    {u"fontface", V::Text},
    {u"fontcolor", V::Colour},
};

const TKeyRule kCapture[] = {
    {u"copymode", V::Integer, 0, 3},
    {Key::Clip, V::List, INT_MIN, INT_MAX, 4},
    {u"savefilename", V::Text},
    {u"savecomment", V::Text},
};

// A linear scan in which the first rule whose name matches, ignoring Latin case, wins.
const TKeyRule *Find(std::span<const TKeyRule> rules, QStringView key)
{
    for (const TKeyRule &rule : rules)
        if (SameTextLatin(rule.Name, key))
            return &rule;
    return nullptr;
}

// The number a value holds as its kind of file reads it: an INI integer, or the text header's
// lenient reader (which skips what stands before the number).
std::optional<int> ReadNumber(TSectionKind kind, QStringView value)
{
    // Outside the text header, the whole trimmed value must be an INI integer.
    if (kind != TSectionKind::TextHeader)
        return ParseIniInteger(value.trimmed());
    // Two different defaults: a value that gives each back is no number.
    const std::int32_t first = ParseNumber(value, 0);
    // For example, "abc" gives 0 with default 0 and 1 with default 1, so it holds no number, while
    // "0" gives 0 both times and is kept.
    if (first == 0 && ParseNumber(value, 1) == 1)
        return std::nullopt;
    return first;
}

// One-sided bounds print only the side that is set. For example, Min INT_MIN with Max 4096 prints
// only the upper bound.
QString RangeText(const TKeyRule &rule)
{
    if (rule.Min == INT_MIN)
        return QStringLiteral("%1 以下").arg(rule.Max);
    if (rule.Max == INT_MAX)
        return QStringLiteral("%1 以上").arg(rule.Min);
    return QStringLiteral("%1 から %2").arg(rule.Min).arg(rule.Max);
}

} // namespace

const TKeyRule *FindKeyRule(TSectionKind kind, QStringView key)
{
    // Composition sections look in the shared table first, so a shared key has the same rule in
    // [init] and in cells. A kind outside the enum falls through to nullptr.
    switch (kind) {
    case TSectionKind::CompositionInit:
        if (const TKeyRule *rule = Find(kShared, key))
            return rule;
        return Find(kInitOnly, key);
    case TSectionKind::CompositionCell:
        if (const TKeyRule *rule = Find(kShared, key))
            return rule;
        return Find(kCellOnly, key);
    case TSectionKind::TextHeader:
        return Find(kTextHeader, key);
    case TSectionKind::Capture:
        return Find(kCapture, key);
    }
    return nullptr;
}

std::optional<QString> CheckValue(TSectionKind kind, const TKeyRule &rule, QStringView value)
{
    switch (rule.Type) {
    case V::Text:
        return std::nullopt;
    case V::Colour:
        // Reading with -1 as the default flags a value that the colour reader cannot parse.
        if (ParseColor(value, -1) == -1)
            return QStringLiteral("色として読めません（白になります）");
        return std::nullopt;
    case V::List: {
        // Empty elements, as in "1,,3", pass. Only non-empty elements that read as no number under
        // both defaults are reported.
        const QStringList elements = value.toString().split(QLatin1Char(','));
        for (const QString &element : elements) {
            const QString trimmed = element.trimmed();
            if (!trimmed.isEmpty() && ParseNumber(trimmed, 0) == 0 && ParseNumber(trimmed, 1) == 1)
                return QStringLiteral("「%1」は数ではありません").arg(trimmed);
        }
        // Fewer elements than Count pass, while more are reported. For example, Clip=1,2,3,4,5 has
        // 5 elements against a Count of 4.
        if (elements.size() > rule.Count)
            return QStringLiteral("数は %1 個までです（余りは読まれません）").arg(rule.Count);
        return std::nullopt;
    }
    case V::Integer:
    case V::Boolean:
        break;
    }
    // An empty value reads as the key's default, as a missing key does.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    // Booleans must still read as a number, but only integers are range-checked. For example,
    // Alpha=300 fails the 0 to 255 range.
    const std::optional<int> number = ReadNumber(kind, value);
    if (!number)
        return QStringLiteral("整数ではありません（既定値になります）");
    if (rule.Type == V::Integer && (*number < rule.Min || *number > rule.Max))
        return QStringLiteral("%1 の範囲外です").arg(RangeText(rule));
    return std::nullopt;
}
