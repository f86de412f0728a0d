#pragma once
// The font of Letterwright's windows: ＭＳ Ｐゴシック with a character height of 12 pixels (drawn
// with its installed look-alike; see InstallFontSubstitutes).

#include <QFont>

inline QFont WindowFont()
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}
