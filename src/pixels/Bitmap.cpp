/*
 * A copy-on-write pixel surface: copies share one buffer through FBuffer, and non-const access
 * through Bits() calls Detach first. Every buffer change goes through Adopt, which gives the
 * allocation to a shared pointer with FreePixels as its deleter and records the sides. SetSize
 * keeps the overlapping corner and fills the rest with the brush colour, while
 * SetSizeUninitialized only swaps in a fresh buffer.
 */
#include "pixels/Bitmap.h"

#include "pixels/PixelMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap &other) = default;
TBitmap &TBitmap::operator=(const TBitmap &other) = default;

// The source's transparency and brush settings are copied, not reset; only its buffer and sides
// are cleared.
TBitmap::TBitmap(TBitmap &&other) noexcept
    : FBits(std::exchange(other.FBits, nullptr)), FBuffer(std::move(other.FBuffer)),
      FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)),
      FTransparent(other.FTransparent), FTransparentColor(other.FTransparentColor), FBrushColor(other.FBrushColor)
{
}

TBitmap &TBitmap::operator=(TBitmap &&other) noexcept
{
    if (this != &other) {
        FBits = std::exchange(other.FBits, nullptr);
        FBuffer = std::move(other.FBuffer);
        FWidth = std::exchange(other.FWidth, 0);
        FHeight = std::exchange(other.FHeight, 0);
        FTransparent = other.FTransparent;
        FTransparentColor = other.FTransparentColor;
        FBrushColor = other.FBrushColor;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

// A null `bits` leaves FBuffer empty, and its use count of 0 keeps Bits() from detaching.
void TBitmap::Adopt(std::uint32_t *bits, int width, int height)
{
    // The control block may fail to come; the buffer is then freed by the shared pointer itself.
    FBuffer = bits ? std::shared_ptr<std::uint32_t>(bits, FreePixels) : nullptr;
    FBits = bits;
    FWidth = width;
    FHeight = height;
}

void TBitmap::Detach()
{
    // Copies PixelCount() * 4 bytes of the shared buffer; Adopt then drops this bitmap's
    // reference, and the other holders keep the old buffer.
    std::uint32_t *bits = AllocatePixels(PixelCount());
    if (bits)
        std::memcpy(bits, FBits, static_cast<std::size_t>(PixelCount()) * 4);
    Adopt(bits, FWidth, FHeight);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Sides are clamped before the comparison, so SetSize(-5, 10) on a 0 x 10 bitmap changes
    // nothing and keeps any sharing.
    if (width == FWidth && height == FHeight)
        return;
    Reallocate(width, height);
}

void TBitmap::SetSizeUninitialized(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight && FBuffer.use_count() <= 1)
        return;
    Adopt(AllocatePixels(static_cast<std::int64_t>(width) * height), width, height);
}

void TBitmap::Reallocate(int width, int height)
{
    // The pixel buffer only exists when both sides are positive, but each side is remembered so
    // that a 0 x 50 picture still reports height 50.
    std::uint32_t *bits = AllocatePixels(static_cast<std::int64_t>(width) * height);
    if (bits) {
        const std::uint32_t brush = ColorRefToPixel(FBrushColor);
        // These give the overlap of the old and new sizes; with no old buffer it is 0, so every
        // pixel gets the brush. Example: going from 4 x 3 to 6 x 2 copies 4 pixels in each of 2
        // rows and fills 2 brush pixels per row.
        const int keepW = FBits ? std::min(width, FWidth) : 0;
        const int keepH = FBits ? std::min(height, FHeight) : 0;
        const std::uint32_t *old = FBits;
        for (int y = 0; y < height; ++y) {
            std::uint32_t *row = bits + static_cast<std::ptrdiff_t>(y) * width;
            int x = 0;
            if (y < keepH) {
                std::memcpy(row, old + static_cast<std::ptrdiff_t>(y) * FWidth, static_cast<std::size_t>(keepW) * 4);
                x = keepW;
            }
            std::fill(row + x, row + width, brush);
        }
    }
    // Runs after the copy loop because Adopt releases the old buffer that `old` points into.
    Adopt(bits, width, height);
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
    FBits = std::exchange(other.FBits, nullptr);
    FBuffer = std::move(other.FBuffer);
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
}

QImage TBitmap::AsImage()
{
    // Uses Bits() rather than FBits, so a shared buffer is detached before a QImage meant for
    // painting wraps it.
    std::uint32_t *bits = Bits();
    if (!bits)
        return QImage();
    return QImage(reinterpret_cast<uchar *>(bits), FWidth, FHeight, FWidth * 4, QImage::Format_RGB32);
}

QImage TBitmap::AsImage() const
{
    if (!FBits)
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(FBits), FWidth, FHeight, FWidth * 4, QImage::Format_RGB32);
}
