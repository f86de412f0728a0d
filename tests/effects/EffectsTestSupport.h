#pragma once
// Helpers for the effect tests: pictures from pixel lists, deterministic filler content, byte
// access, and a message sink that records what the effects show.

#include "pixels/Bitmap.h"
#include "support/RecordingSink.h"
#include "support/SimdLevels.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

inline TBitmap PictureOf(int width, int height, const std::vector<std::uint32_t> &pixels)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = pixels[static_cast<std::size_t>(y) * width + x];
    return bitmap;
}

// Varied content, fourth byte included, from a fixed sequence; `salt` picks another sequence.
inline TBitmap FilledPicture(int width, int height, std::uint32_t salt = 1)
{
    TBitmap bitmap(width, height);
    std::uint32_t state = 0x9E3779B9u * salt + 12345u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            bitmap.ScanLine(y)[x] = state ^ (state >> 13);
        }
    }
    return bitmap;
}

inline std::vector<std::uint32_t> PixelsOf(const TBitmap &bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.ScanLine(y)[x]);
    return pixels;
}

inline int Channel(std::uint32_t pixel, int channel) // 0 blue, 1 green, 2 red
{
    return static_cast<int>((pixel >> (8 * channel)) & 0xFFu);
}

inline std::uint32_t Rgb(int red, int green, int blue)
{
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}

inline int Clamp255(long long value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}

} // namespace
