#include "text/TextDocument.h"

#include "text/TagText.h"
#include "text/ValueReaders.h"
#include "textfile/Cp932.h"
#include "textfile/LatinText.h"
#include "textfile/TextLines.h"

namespace {

enum class TKey {
    FontPixels,
    FontColor,
    BackColor,
    BackWidth,
    BackHeight,
    LineHeight,
    FontFace,
    AutoLine,
    Antialias,
    FontTransparent
};

struct TKeyName {
    const char16_t *Name;
    TKey Key;
};

constexpr TKeyName kKeys[] = {
    {u"fontpixels", TKey::FontPixels}, {u"fontcolor", TKey::FontColor},
    {u"backcolor", TKey::BackColor},   {u"backwidth", TKey::BackWidth},
    {u"backheight", TKey::BackHeight}, {u"lineheight", TKey::LineHeight},
    {u"fontface", TKey::FontFace},     {u"autoline", TKey::AutoLine},
    {u"antialias", TKey::Antialias},   {u"fonttransparent", TKey::FontTransparent},
};

void SetColorIfRead(TColorRef &target, QStringView value)
{
    const TColorRef color = ParseColor(value, -1);
    if (color != -1)
        target = color;
}

void ApplyKey(TTextSetup &setup, TKey key, QStringView value)
{
    switch (key) {
    case TKey::FontPixels:
        setup.Font.Height = ParseNumber(value, setup.Font.Height);
        break;
    case TKey::FontColor:
        SetColorIfRead(setup.Font.Color, value);
        break;
    case TKey::BackColor:
        SetColorIfRead(setup.BackColor, value);
        break;
    case TKey::BackWidth:
        // A later 0 does not undo an earlier size: the picture was resized as the key was read.
        if (const std::int32_t w = ParseNumber(value, 0); w > 0)
            setup.FixedWidth = w;
        break;
    case TKey::BackHeight:
        if (const std::int32_t h = ParseNumber(value, 0); h > 0)
            setup.FixedHeight = h;
        break;
    case TKey::LineHeight:
        setup.LineHeight = ParseNumber(value, setup.LineHeight);
        break;
    case TKey::FontFace:
        setup.Font.Name = value.toString();
        break;
    case TKey::AutoLine:
        setup.AutoLine = ParseNumber(value, 1) > 0;
        break;
    case TKey::Antialias:
        setup.Smooth = ParseNumber(value, 0) > 0;
        break;
    case TKey::FontTransparent:
        setup.FontTransparent = ParseNumber(value, 0) != 0;
        break;
    }
}

// A header line "key=value": the key name directly followed by "=", the name in any letter case.
// Blanks after the "=" belong to the value; "key = value" is no key line.
void ApplyHeaderLine(TTextSetup &setup, QStringView line)
{
    for (const TKeyName &key : kKeys) {
        const QStringView name(key.Name);
        if (line.size() > name.size() && line[name.size()] == QLatin1Char('=') &&
            SameTextLatin(line.first(name.size()), name)) {
            ApplyKey(setup, key.Key, line.sliced(name.size() + 1));
            return;
        }
    }
}

} // namespace

bool IsMarkerLine(QStringView line, QStringView marker)
{
    return TrimBlanks(line) == marker;
}

TTextSetup TTextSetup::FromSettings(const TSCXInf &settings)
{
    TTextSetup setup;
    setup.Font.Name = settings.FontFace;
    setup.Font.Height = settings.FontPixels;
    setup.Font.Color = settings.FontColor;
    setup.BackColor = settings.BackColor;
    setup.LineHeight = settings.LineHeight;
    setup.AutoLine = settings.AutoLine;
    setup.Smooth = settings.Antialias;
    setup.FontTransparent = settings.FontTransparent;
    return setup;
}

TComposerTextDocument ReadComposerTextDocument(QStringList lines)
{
    TComposerTextDocument doc;
    qsizetype bodyStart = 0;
    if (!lines.isEmpty() && IsMarkerLine(lines.front(), kInitMarker)) {
        bodyStart = -1;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringView line = TrimBlanks(lines[i]);
            if (line.startsWith(QLatin1Char(';')))
                continue;
            if (line == kBeginMarker) {
                bodyStart = i + 1;
                break;
            }
            ApplyHeaderLine(doc.Setup, line);
        }
        if (bodyStart < 0) {
            doc.HasBody = false;
            return doc;
        }
    }
    qsizetype bodyEnd = bodyStart;
    while (bodyEnd < lines.size() && !IsMarkerLine(lines[bodyEnd], kEndMarker))
        ++bodyEnd;
    // The body is taken out of the lines rather than copied: a document of millions of lines is
    // held once.
    lines.resize(bodyEnd);
    lines.remove(0, bodyStart);
    doc.Body = std::move(lines);
    return doc;
}

QStringList DecodeTextLines(const QByteArray &bytes)
{
    // Decoded whole, which costs one conversion rather than one per line, then split: no CP932
    // character holds a CR or LF byte, and decoding goes character by character, so the pieces are
    // the lines' own decodings.
    const QString text = TCp932::Decode(bytes);
    QStringList lines;
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++count;
    }
    lines.reserve(count + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(start == i ? QString() : text.sliced(start, i - start));
        i += (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}
