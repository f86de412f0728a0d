#pragma once
// The Qt font a TTextFont resolves to, with the metrics text drawing needs.
//
// Documents may change the font at every tag and through thousands of sizes. Asking Qt for a font
// of a new size matches it against the system's font configuration again (most of a millisecond),
// and Qt's own font cache slows down as it fills, so sizes are worked out on one scalable copy of
// each face (a raw font resized without that matching) and measured on it; only text that reaches
// the picture, or that the raw font cannot shape alone, goes through a Qt font of that size.

#include "effects/TextAdvance.h"
#include "effects/TextFont.h"

#include <QFont>
#include <QRawFont>
#include <QStringView>

#include <cstdint>

struct TResolvedFont {
    QFont Font;   // never used for drawing itself (see DrawingFont)
    QRawFont Raw; // the face at the chosen pixel size; invalid when the system has no such font
    int Ascent = 0;
    int CellHeight = 0;     // ascent + descent
    bool Ligatures = false; // the face joins some Latin letters or signs when laid out
};

// Needs a QGuiApplication. Results are cached; the cache is emptied when the application object is
// destroyed.
TResolvedFont ResolveFont(const TTextFont &font);

// The advance width of `text` drawn as one line (0 for no text), as Qt lays it out. Text the raw
// font lays out alone is summed glyph by glyph in 64 bits; other text is measured through Qt a
// piece at a time (see TextAdvance.h), so long lines never overflow Qt's fixed point.
std::int64_t TextAdvance(const TResolvedFont &font, QStringView text);

// The pieces of a long `text` that can be seen between pen offsets `from` and `to`, measured with
// the font Qt draws with (see VisibleText in TextAdvance.h).
TVisibleText VisibleText(const TResolvedFont &font, QStringView text, std::int64_t from, std::int64_t to);

// A copy of the font for a painter: Qt keeps the font's glyph engine with the copy while it lives,
// not with the cached font, so the cache never holds engines alive in Qt's own cache.
QFont DrawingFont(const TResolvedFont &font);

// Largest glyph size (pixels) we let Qt rasterise, whatever height a document asks for.
constexpr int kMaxGlyphPixels = 4096;
