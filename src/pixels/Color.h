#pragma once
// Colour values as the files and the engine use them.

#include <cstdint>

// A Windows colour reference, 0x00BBGGRR (red in the low byte). Signed, because readers use -1 as
// "no colour" default.
using TColorRef = std::int32_t;

// A pixel read as one little-endian 32-bit value: 0x00RRGGBB (bytes blue, green, red, fourth).
using TRawColor = std::uint32_t;

// Pixel value that stores a colour reference: blue, green, red from the reference, fourth byte from
// its high byte.
constexpr std::uint32_t ColorRefToPixel(TColorRef color)
{
    const auto c = static_cast<std::uint32_t>(color);
    return (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The colour reference of a pixel's three colour bytes (fourth byte dropped).
constexpr TColorRef PixelToColorRef(std::uint32_t pixel)
{
    return static_cast<TColorRef>(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
}

constexpr TColorRef kWhite = 0x00FFFFFF;
