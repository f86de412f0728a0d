#pragma once
// The pixel surface: one contiguous buffer of 32-bit pixels (bytes blue, green, red, fourth), row 0
// at the top, stride = width * 4. It stands in for the original platform's bitmap and carries the
// same drawing state the engine relies on: the Transparent flag, the transparent colour and the
// brush colour that fills area uncovered by a size change.
//
// The buffer is 64-byte aligned and allocated once per size change; nothing allocates per row.
// AsImage() gives a QImage over the same memory for text drawing and display (no copy).

#include "pixels/Color.h"

#include <QImage>

#include <cstdint>
#include <memory>

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height);
    TBitmap(const TBitmap &other);
    TBitmap &operator=(const TBitmap &other);
    TBitmap(TBitmap &&other) noexcept;
    TBitmap &operator=(TBitmap &&other) noexcept;
    ~TBitmap();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

    // Size changes keep the pixels at the top left and fill new area with BrushColor. A negative
    // size is taken as 0.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    // As SetSize, but the pixels are unspecified afterwards (neither kept nor filled): for decoders
    // that write every pixel, so that a new buffer is not written twice. Same size: no change.
    void SetSizeUninitialized(int width, int height);

    std::uint32_t *ScanLine(int y) { return FBits + static_cast<std::ptrdiff_t>(y) * FWidth; }
    const std::uint32_t *ScanLine(int y) const { return FBits + static_cast<std::ptrdiff_t>(y) * FWidth; }
    std::uint32_t *Bits() { return FBits; }
    const std::uint32_t *Bits() const { return FBits; }
    std::int64_t PixelCount() const { return static_cast<std::int64_t>(FWidth) * FHeight; }

    // One pixel as a colour reference; 0 outside the picture.
    TColorRef Pixel(int x, int y) const;

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on) { FTransparent = on; }
    TColorRef TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColorRef color) { FTransparentColor = color; }
    TColorRef BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColorRef color) { FBrushColor = color; }

    // Takes the other bitmap's pixels and size; this bitmap's transparency settings and brush stay
    // (the "replace the image in place" rule of every effect).
    void ReplaceImage(TBitmap &&other);

    // A QImage (Format_RGB32) over this bitmap's buffer. Valid until the next size change.
    QImage AsImage();
    QImage AsImage() const;

    // Largest side we accept from any outside source.
    static constexpr int kMaxSide = 16384;

private:
    void Reallocate(int width, int height);

    std::uint32_t *FBits = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    bool FTransparent = false;
    TColorRef FTransparentColor = 0;
    TColorRef FBrushColor = kWhite;
};
