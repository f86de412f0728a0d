#pragma once
// Text output onto the pixel surface: the font a drawing surface carries, plain glyph output and
// the smooth (2 x 2 supersampled) drawing. Both programs draw every run of tagged text through
// these two functions, so a document looks the same in the composer and in the text tool.
//
// Heights are as documents write them: a positive height is the font's cell height (ascent plus
// descent) in pixels, a negative one the character height (cell height without the internal
// leading). The Japanese faces documents name are drawn with installed look-alikes (see
// InstallFontSubstitutes); the name itself is kept as written.

#include "pixels/Bitmap.h"
#include "pixels/Color.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>

#include <cstdint>

// The face documents get when they name none.
inline QString DefaultFontFace()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

struct TTextFont {
    QString Name = DefaultFontFace();
    std::int32_t Height = 12;
    TColorRef Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TTextFont &) const = default;
};

// Maps the Japanese faces documents name (in their Japanese and Latin spellings) to
// metric-compatible installed faces. Safe to call more than once; the drawing functions call it
// themselves, programs call it at start-up so that font lists show the same mapping.
void InstallFontSubstitutes();

// The Qt font that draws `font`: the substitute face (or the default face's substitute when the face
// is neither installed nor substituted), a pixel size whose cell height matches the height (the
// largest one below it when no size matches exactly; 0 counts as 12), the styles, no kerning and no
// anti-aliasing (plain output is aliased and unkerned; smoothing is the smooth drawing's). Glyphs
// are capped at 4096 pixels whatever a document asks for. Results are cached; all of these
// functions need a QGuiApplication.
QFont MakeQFont(const TTextFont &font);

// Width (advance) and cell height of `text` drawn as one line in `font`.
QSize TextExtent(const TTextFont &font, QStringView text);

// The height of the twice-as-large font the smooth drawing renders with: the height converted to
// whole points at 96 pixels per inch, doubled, and converted back, each step rounding halves away
// from zero (12 gives 24, 13 gives 27). Negative heights keep their sign.
std::int32_t DoubledFontHeight(std::int32_t height);

// Draws `text` as one line with the top left of its cell at (x, y), glyphs only (the background
// stays), in the font's colour. Returns (x + the advance width, y), held within the int range.
QPoint DrawPlainText(TBitmap &bitmap, int x, int y, const TTextFont &font, QStringView text);

// Draws `text` smoothed: rendered black on white with the doubled font, each 2 x 2 block averaged
// into a coverage that blends the font colour into the bitmap. Only the part inside the bitmap is
// drawn (and rendered: memory does not grow with the text's size or distance); returns
// (x + the drawn width, y), the width being cut at the bitmap's right edge.
QPoint DrawSmoothText(TBitmap &bitmap, int x, int y, const TTextFont &font, QStringView text);
