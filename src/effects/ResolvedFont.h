#pragma once
// The Qt font a TTextFont resolves to, with the metrics text drawing needs. Resolving searches
// several pixel sizes, so results are cached per distinct face, height and style; the layout
// resolves the same few fonts for every run of a document.

#include "effects/TextFont.h"

#include <QFont>
#include <QFontMetrics>

struct TResolvedFont {
    QFont Font;
    QFontMetrics Metrics;
    int Ascent = 0;
    int CellHeight = 0; // ascent + descent
};

// Needs a QGuiApplication. The cache is emptied when the application object is destroyed.
TResolvedFont ResolveFont(const TTextFont &font);

// Largest glyph size (pixels) we let Qt rasterise, whatever height a document asks for.
constexpr int kMaxGlyphPixels = 4096;
