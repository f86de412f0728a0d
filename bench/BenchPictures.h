#pragma once
// Pictures the benchmarks draw with: smooth colour ramps, so that no effect or paint mode meets a
// degenerate input.

#include "pixels/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

inline TBitmap Gradient(int width, int height, std::uint32_t tint)
{
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] =
                ((x * 255 / std::max(1, width - 1)) << 16 | (y * 255 / std::max(1, height - 1)) << 8) ^ tint;
    return b;
}

// Same size and the same bytes.
inline bool SamePicture(const TBitmap &a, const TBitmap &b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           (a.PixelCount() == 0 || std::memcmp(a.Bits(), b.Bits(), static_cast<std::size_t>(a.PixelCount()) * 4) == 0);
}
