#pragma once
// The raster operations the pixel library and the engine draw with: rectangle copies, nearest-pixel
// stretches (plain, AND, OR), the transparent stretch-draw, fills, one-pixel lines and the monochrome
// mask. Every block transfer of the programs is one of these.
//
// Rectangles are given as a corner and a size. Every operation clips to both bitmaps: positions may
// be negative, rectangles may reach past any edge, and a pixel whose target or source lies outside
// its bitmap is neither read nor written (the target keeps its old value there). A size of 0 or less,
// or an empty bitmap, draws nothing. A single pixel is read with TBitmap::Pixel.
//
// Nearest-pixel mapping: a target rectangle of width w showing a source span of width sw takes, for
// its column i (0 .. w - 1), the source column floor((2i + 1) * sw / (2w)): the source pixel under the
// centre of the target pixel. Rows map the same way. Equal sizes therefore copy 1:1, doubling repeats
// every pixel twice, and halving takes the second pixel of every pair.

#include "pixels/Bitmap.h"

#include <cstdint>

enum class TRasterOp : std::uint8_t {
    Copy, // target = source
    And,  // target = target AND source
    Or,   // target = target OR source
};

// 1:1 copy of the width x height area of source at (sourceX, sourceY) to (x, y) of target. Target and
// source may be the same bitmap; overlapping areas come out as if copied through a temporary.
void CopyRect(TBitmap &target, int x, int y, int width, int height, const TBitmap &source, int sourceX, int sourceY,
              TRasterOp op = TRasterOp::Copy);

// The sourceWidth x sourceHeight area of source at (sourceX, sourceY), stretched by the nearest-pixel
// mapping onto the width x height rectangle of target at (x, y).
void StretchCopy(TBitmap &target, int x, int y, int width, int height, const TBitmap &source, int sourceX, int sourceY,
                 int sourceWidth, int sourceHeight, TRasterOp op = TRasterOp::Copy);

// The whole picture stretched onto the rectangle. When the picture's Transparent flag is set, its
// pixels whose colour bytes equal its transparent colour leave the target untouched.
void StretchDraw(TBitmap &target, int x, int y, int width, int height, const TBitmap &picture);

// As StretchDraw, with the see-through colour given (honoured whatever the picture's flag says).
void StretchDrawKeyed(TBitmap &target, int x, int y, int width, int height, const TBitmap &picture, TColorRef key);

// Sets the rectangle to the colour (fourth byte from the reference's high byte).
void FillRect(TBitmap &target, int x, int y, int width, int height, TColorRef color);

// A one-pixel line from (x0, y0) towards (x1, y1); the end point itself is not drawn. Over the
// n = max(|x1 - x0|, |y1 - y0|) steps, step k sets the pixel k along the longer axis and
// round(k * d / n) along the shorter one (d its distance, halves away from the start).
void DrawLine(TBitmap &target, int x0, int y0, int x1, int y1, TColorRef color);

// The monochrome mask for a colour: every pixel whose colour bytes equal the colour becomes white
// 0x00FFFFFF, every other pixel black 0. The bitmap stays 32-bit; its transparency settings stay.
void MonochromeMask(TBitmap &bitmap, TColorRef color);
