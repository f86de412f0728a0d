#pragma once
// The pixel surface: one contiguous buffer of 32-bit pixels (bytes blue, green, red, fourth), row 0
// at the top, stride = width * 4. It carries the drawing state the engine relies on: the
// Transparent flag, the transparent colour and the brush colour that fills area uncovered by a
// size change.
//
// The buffer is 64-byte aligned and allocated once per size change; nothing allocates per row.
// AsImage() gives a QImage over the same memory for text drawing and display (no copy).
//
// Copies share one buffer until one of them writes: every non-const access to the pixels (Bits,
// ScanLine, AsImage) first gives that copy a buffer of its own. A picture handed to many parts,
// undo steps and previews is thus held once. A pointer or QImage taken from a bitmap must not be
// written through after the bitmap has been copied.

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

    void SetSize(int width, int height);
    // As SetSize, but the pixels are unspecified afterwards (neither kept nor filled): for decoders
    // that write every pixel, so that a new buffer is not written twice. Same size: no change, unless
    // the buffer is shared (then a buffer of its own, not copied).
    void SetSizeUninitialized(int width, int height);

    std::uint32_t *ScanLine(int y) { return Bits() + static_cast<std::ptrdiff_t>(y) * FWidth; }
    const std::uint32_t *ScanLine(int y) const { return FBits + static_cast<std::ptrdiff_t>(y) * FWidth; }
    std::uint32_t *Bits()
    {
        if (FBuffer.use_count() > 1)
            Detach();
        return FBits;
    }
    const std::uint32_t *Bits() const { return FBits; }
    // Both bitmaps hold the same pixel buffer (a copy not yet written to).
    bool SharesPixelsWith(const TBitmap &other) const { return FBits && FBits == other.FBits; }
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

    // A QImage (Format_RGB32) over this bitmap's buffer. Valid until the next size change (or, for
    // painting into, until the bitmap is copied).
    QImage AsImage();
    QImage AsImage() const;

    // Largest side we accept from any outside source.
    static constexpr int kMaxSide = 16384;

private:
    void Reallocate(int width, int height);
    // Takes `bits` (from AllocatePixels) as this bitmap's own buffer of width x height.
    void Adopt(std::uint32_t *bits, int width, int height);
    // Gives this bitmap a buffer of its own with the same pixels.
    void Detach();

    std::uint32_t *FBits = nullptr;
    std::shared_ptr<std::uint32_t> FBuffer; // owns FBits; shared by copies
    int FWidth = 0;
    int FHeight = 0;
    bool FTransparent = false;
    TColorRef FTransparentColor = 0;
    TColorRef FBrushColor = kWhite;
};
