#pragma once
// The ten settings of a tagged-text document as the text tool holds them. The defaults are the
// text tool's reader defaults: a document that leaves a key out gets these.

#include "effects/TextFont.h"
#include "pixels/Color.h"

#include <QString>

#include <cstdint>

struct TSCXInf {
    std::int32_t BackWidth = -1; // 0 or less: fit the picture to the text
    std::int32_t BackHeight = -1;
    std::int32_t LineHeight = 100; // percent of the current font height
    std::int32_t FontPixels = 12;  // cell height of the font
    QString FontFace = DefaultFontFace();
    TColorRef BackColor = 0;
    TColorRef FontColor = 0;
    bool Antialias = false;
    bool AutoLine = true;
    bool FontTransparent = false;

    bool operator==(const TSCXInf &) const = default;
};
