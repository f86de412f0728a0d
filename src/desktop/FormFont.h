#pragma once
// The font of both programs' windows and forms: ＭＳ Ｐゴシック at a character height in pixels
// (drawn with its installed look-alike; see InstallFontSubstitutes). Windows use 12 pixels, the
// larger lists and name fields 16.

#include <QFont>

inline QFont FormFont(int pixels)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    return font;
}
