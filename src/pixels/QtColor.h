#pragma once
// Colour references as Qt's colours, for painting and for the colour dialogs of both programs.
// Here, beside TColorRef, because effects draw text with it and the windows of both programs use it.

#include "pixels/Color.h"

#include <QColor>

#include <cstdint>

// The colour's red, green and blue; a reference's high byte is no part of its colour.
inline QColor ToQColor(TColorRef color)
{
    const auto c = static_cast<std::uint32_t>(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The reference of a colour's red, green and blue (its alpha dropped).
inline TColorRef ToColorRef(const QColor &color)
{
    return static_cast<TColorRef>(static_cast<std::uint32_t>(color.red()) |
                                  (static_cast<std::uint32_t>(color.green()) << 8) |
                                  (static_cast<std::uint32_t>(color.blue()) << 16));
}
