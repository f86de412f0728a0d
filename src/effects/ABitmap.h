#pragma once
// The effects library's surface class and the geometry helpers every effect, paint mode and the
// renderer build on: byte clamping, size matching, filling, cutting out a rectangle and resizing.
//
// Helpers that change a bitmap leave the caller's object holding the result (its transparency
// settings stay), so references to it remain valid. None of them reports anything; an empty bitmap
// is left alone.

#include "pixels/Bitmap.h"
#include "pixels/Color.h"

// A 32-bit surface with the two alpha blends of the paint modes. All our bitmaps are 32-bit, so it
// adds no state to TBitmap.
class TABitmap : public TBitmap {
public:
    using TBitmap::TBitmap;

    bool HasImage() const { return Width() > 0; }

    // The pixel as 0x00RRGGBB (its fourth byte dropped); 0 outside the picture.
    TRawColor GetRawColor(int x, int y) const;

    // For each of the four bytes of every pixel, with s this bitmap's byte and t the target's:
    //     t = (s * alpha + t * (256 - alpha)) shr 8, truncated.
    // alpha is used in its low 8 bits. Callers pass a target of this bitmap's size; a larger or
    // smaller one is blended over the area both share.
    void BlendTo(TBitmap &target, int alpha) const;

    // As BlendTo, leaving the target pixel wherever this bitmap's colour bytes equal those of key.
    void BlendToExcept(TBitmap &target, int alpha, TRawColor key) const;
};

constexpr int ClampByte(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The target takes the source's width and height; its pixels are unspecified afterwards.
void MatchSize(const TBitmap &source, TBitmap &target);

// Every pixel set to the colour (fourth byte from the reference's high byte); nothing when the
// width is 0 or less.
void FillColor(TBitmap &bitmap, TColorRef color);

// The bitmap becomes the part of itself inside (left, top, right, bottom): min(width, right - left)
// by min(height, bottom - top) pixels taken from (left, top). Where that area reaches past the old
// picture the kept pixels are left as they were. A kept size of 0 or less empties that dimension.
void ClipBitmap(TBitmap &bitmap, int left, int top, int right, int bottom);

// The bitmap becomes its whole picture scaled to width x height, by StretchNearest or, when
// smooth, by StretchSmooth; exactly one new picture is allocated.
//  - A width or height of 0 gives an empty picture that still records the other dimension; a
//    negative one counts as 0.
//  - An empty bitmap has nothing to scale and is left unchanged.
//  - A side above TBitmap::kMaxSide (sizes come from settings files) is refused: unchanged.
void ResizeBitmap(TBitmap &bitmap, int width, int height, bool smooth);

// The scaling kernels behind ResizeBitmap: fill the whole target from the whole source. Both use
// fixed-point positions with 65536 units per source pixel and steps of trunc(size * 65535 / size').
//
// Nearest: target row j shows source row (1 + j * ystep) shr 16, column i source column
// (i * xstep) shr 16.
void StretchNearest(const TBitmap &source, TBitmap &target);

// Smooth: bilinear with 8-bit fractions and weights out of 255 (a uniform value v comes out as
// ((v * 255 shr 8) * 255) shr 8, white as 253). Rows past the interior reflect back from the last
// source row toward the one above it; columns past the interior repeat the last interior position
// and continue from there.
void StretchSmooth(const TBitmap &source, TBitmap &target);
