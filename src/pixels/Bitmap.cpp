#include "pixels/Bitmap.h"

#include "pixels/PixelMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::uint32_t *Allocate(std::int64_t pixels)
{
    return AllocatePixels(pixels);
}

void Free(std::uint32_t *bits)
{
    FreePixels(bits);
}

} // namespace

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap &other)
    : FTransparent(other.FTransparent), FTransparentColor(other.FTransparentColor), FBrushColor(other.FBrushColor)
{
    FBits = Allocate(other.PixelCount());
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    if (FBits)
        std::memcpy(FBits, other.FBits, static_cast<std::size_t>(PixelCount()) * 4);
}

TBitmap &TBitmap::operator=(const TBitmap &other)
{
    if (this != &other) {
        TBitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TBitmap::TBitmap(TBitmap &&other) noexcept
    : FBits(std::exchange(other.FBits, nullptr)), FWidth(std::exchange(other.FWidth, 0)),
      FHeight(std::exchange(other.FHeight, 0)), FTransparent(other.FTransparent),
      FTransparentColor(other.FTransparentColor), FBrushColor(other.FBrushColor)
{
}

TBitmap &TBitmap::operator=(TBitmap &&other) noexcept
{
    if (this != &other) {
        Free(FBits);
        FBits = std::exchange(other.FBits, nullptr);
        FWidth = std::exchange(other.FWidth, 0);
        FHeight = std::exchange(other.FHeight, 0);
        FTransparent = other.FTransparent;
        FTransparentColor = other.FTransparentColor;
        FBrushColor = other.FBrushColor;
    }
    return *this;
}

TBitmap::~TBitmap()
{
    Free(FBits);
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, FHeight);
}

void TBitmap::SetHeight(int height)
{
    SetSize(FWidth, height);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    Reallocate(width, height);
}

void TBitmap::SetSizeUninitialized(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    std::uint32_t *bits = Allocate(static_cast<std::int64_t>(width) * height);
    Free(FBits);
    FBits = bits;
    FWidth = width;
    FHeight = height;
}

void TBitmap::Reallocate(int width, int height)
{
    // The pixel buffer only exists when both sides are positive, but each side is remembered so
    // that a 0 x 50 picture still reports height 50.
    std::uint32_t *bits = Allocate(static_cast<std::int64_t>(width) * height);
    if (bits) {
        const std::uint32_t brush = ColorRefToPixel(FBrushColor);
        const int keepW = FBits ? std::min(width, FWidth) : 0;
        const int keepH = FBits ? std::min(height, FHeight) : 0;
        for (int y = 0; y < height; ++y) {
            std::uint32_t *row = bits + static_cast<std::ptrdiff_t>(y) * width;
            int x = 0;
            if (y < keepH) {
                std::memcpy(row, ScanLine(y), static_cast<std::size_t>(keepW) * 4);
                x = keepW;
            }
            std::fill(row + x, row + width, brush);
        }
    }
    Free(FBits);
    FBits = bits;
    FWidth = width;
    FHeight = height;
}

TColorRef TBitmap::Pixel(int x, int y) const
{
    if (!FBits || x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return 0;
    return PixelToColorRef(ScanLine(y)[x]);
}

void TBitmap::ReplaceImage(TBitmap &&other)
{
    if (this == &other)
        return;
    Free(FBits);
    FBits = std::exchange(other.FBits, nullptr);
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
}

QImage TBitmap::AsImage()
{
    if (!FBits)
        return QImage();
    return QImage(reinterpret_cast<uchar *>(FBits), FWidth, FHeight, FWidth * 4, QImage::Format_RGB32);
}

QImage TBitmap::AsImage() const
{
    if (!FBits)
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(FBits), FWidth, FHeight, FWidth * 4, QImage::Format_RGB32);
}
