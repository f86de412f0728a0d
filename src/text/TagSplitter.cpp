// The tag splitter and the running style state of tagged text.

#include "text/TagText.h"

#include "text/ValueReaders.h"
#include "textfile/LatinText.h"

namespace {

// Pen moves wrap at 32 bits; adding unsigned keeps the wrap defined, where a signed overflow is not.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    // Example: WrappingAdd(2147483647, 1) gives -2147483648 rather than undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void ApplyFontAttribute(TTextFont &font, const QString &name, QStringView value)
{
    if (name == u"pixels") {
        // The current height is ParseNumber's fallback; a colour is only taken when ParseColor
        // returns something other than -1.
        font.Height = ParseNumber(value, font.Height);
    } else if (name == u"color") {
        const TColorRef color = ParseColor(value, -1);
        if (color != -1)
            font.Color = color;
    } else if (name == u"face") {
        font.Name = value.toString();
    }
}

// Attributes are name="value" pairs. The character right after "=" is taken to be the opening quote
// without looking at it, so name= "value" reads the value with its opening quote; a value that is
// not between double quotes is never applied.
void ApplyFontAttributes(TTextFont &font, QStringView text)
{
    enum class TState { SeekingEquals, SeekingOpeningQuote, SeekingClosingQuote };
    TState state = TState::SeekingEquals;
    qsizetype nameStart = 0;
    qsizetype valueStart = 0;
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (state) {
        case TState::SeekingEquals:
            if (c == QLatin1Char('=')) {
                // The name is the text since the previous value's closing quote (or the start),
                // trimmed and lower-cased, so Face= and face= are alike.
                name = LowerLatin(TrimBlanks(text.sliced(nameStart, i - nameStart)));
                valueStart = i + 2;
                state = TState::SeekingOpeningQuote;
            }
            break;
        case TState::SeekingOpeningQuote:
            if (c == QLatin1Char('"'))
                state = TState::SeekingClosingQuote;
            break;
        case TState::SeekingClosingQuote:
            if (c == QLatin1Char('"')) {
                // The opening quote lies at valueStart - 1 or later, so this never runs backwards.
                ApplyFontAttribute(font, name, text.sliced(valueStart, i - valueStart));
                // The next name runs from just after this closing quote up to the next "=".
                nameStart = i + 1;
                state = TState::SeekingEquals;
            }
            break;
        }
    }
}

// The text between the "<" and ">" that enclose `tag`, trimmed.
QString TagContent(QStringView tag)
{
    // Content is what lies between the first and last characters, which are taken to be "<" and
    // ">".
    if (tag.size() < 2)
        return QString();
    return TrimBlanks(tag.sliced(1, tag.size() - 2)).toString();
}

} // namespace

int TTagText::SplitTag(QStringView line, int state)
{
    LeadText = line;
    RestText = QStringView();
    TagText.clear();

    if (state == TagOpen) {
        const qsizetype close = line.indexOf(QLatin1Char('>'));
        LeadText = QStringView();
        // Still no ">": the whole line joins the pending tag and nothing of it is drawn.
        if (close < 0) {
            PendingTag += line;
            return TagOpen;
        }
        // Pieces of a tag that spans lines are joined with no separator, so a line break inside a
        // tag adds no blank.
        PendingTag += line.first(close + 1);
        TagText = TagContent(PendingTag);
        RestText = line.sliced(close + 1);
        PendingTag.clear();
        return TagFound;
    }

    // Worked example: "ab<b>cd" gives LeadText "ab", TagText "b" and RestText "cd".
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    if (open < 0)
        return NoTag;
    LeadText = line.first(open);
    const QStringView tail = line.sliced(open);
    const qsizetype close = tail.indexOf(QLatin1Char('>'));
    // An unclosed tag keeps its part from "<" on in PendingTag, while the text before it is still
    // returned as LeadText.
    if (close < 0) {
        PendingTag += tail;
        return TagOpen;
    }
    RestText = tail.sliced(close + 1);
    TagText = TagContent(tail.first(close + 1));
    return TagFound;
}

TTextInf &TTagText::ApplyTag(TTextInf &info, QStringView tag)
{
    const QStringView trimmed = TrimBlanks(tag);
    // Matching uses the lower-cased copy r, but font attributes are read from the trimmed
    // original, so face names keep their case.
    const QString r = LowerLatin(trimmed);
    if (r.isEmpty())
        return info;

    // Any tag beginning with "font" saves the current height, colour and face before its
    // attributes apply, one entry per tag even when no attribute is used.
    if (r.startsWith(u"font")) {
        if (info.Font) {
            FontStack.push_back({info.Font->Height, info.Font->Color, info.Font->Name});
            ApplyFontAttributes(*info.Font, trimmed.sliced(4));
        }
        return info;
    }
    if (r == u"/font") {
        // A closing tag with nothing saved, or with no font attached, changes nothing.
        if (info.Font && !FontStack.empty()) {
            const TFontInf &saved = FontStack.back();
            info.Font->Color = saved.Color;
            info.Font->Name = saved.Name;
            info.Font->Height = saved.Height;
            FontStack.pop_back();
        }
        return info;
    }

    struct TStyleTag {
        const char16_t *On;
        const char16_t *Off;
        bool TTextFont::*Flag;
    };
    // On and off tags only set the flag, with no count, so "<b><b></b>" ends not bold.
    static constexpr TStyleTag kStyles[] = {
        {u"b", u"/b", &TTextFont::Bold},
        {u"i", u"/i", &TTextFont::Italic},
        {u"u", u"/u", &TTextFont::Underline},
        {u"s", u"/s", &TTextFont::StrikeOut},
    };
    for (const TStyleTag &style : kStyles) {
        const bool on = r == QStringView(style.On);
        if (on || r == QStringView(style.Off)) {
            if (info.Font)
                info.Font->*style.Flag = on;
            return info;
        }
    }

    // Only "br" and "br /" with exactly one blank count; the layout carries out the break and
    // clears the flag.
    if (r == u"br" || r == u"br /") {
        info.BreakPending = true;
    } else if (r.startsWith(u"lineheight=")) {
        // The offsets 11 and 7 are the lengths of "lineheight=" and "shiftx="/"shifty="; shifts
        // add to the pen, with 0 as fallback.
        info.LineHeight = ParseNumber(QStringView(r).sliced(11), info.LineHeight);
    } else if (r.startsWith(u"shiftx=")) {
        info.PosX = WrappingAdd(info.PosX, ParseNumber(QStringView(r).sliced(7), 0));
    } else if (r.startsWith(u"shifty=")) {
        info.PosY = WrappingAdd(info.PosY, ParseNumber(QStringView(r).sliced(7), 0));
    }
    return info;
}
