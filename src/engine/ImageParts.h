#pragma once
// One placed part of the editor's view: its own picture and where and how it is drawn. The image
// frame owns its parts; the picture lives and dies with the part.

#include "engine/ImageInfo.h"
#include "pixels/Bitmap.h"

#include <cstdint>

class TImageParts {
public:
    TImageParts() = default;
    TImageParts(const TImageParts &) = delete;
    TImageParts &operator=(const TImageParts &) = delete;

    // X, Y, Height, Width, Alpha and PaintMode, with Transparent taken from the picture's flag.
    TCellLayout GetLayout() const;

    TBitmap Bitmap;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::int32_t Alpha = 0;
    std::uint8_t PaintMode = 0;
    bool Selected = false; // part of the view's current multiple selection
};
