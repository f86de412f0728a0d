#pragma once
// The font of Layerwright's small forms: ＭＳ Ｐゴシック at a character height in pixels (drawn with
// its installed look-alike; see InstallFontSubstitutes).

#include <QFont>

inline QFont FormFont(int pixels)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    return font;
}
