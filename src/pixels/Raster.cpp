/*
 * Implements the raster operations by clipping every rectangle in 64-bit arithmetic and handing
 * whole clipped rows to the row kernels. CopyRect and FillRect clip directly. Every stretch goes
 * through StretchCore: MapAxis maps each target column and row to a source position once, then
 * each target row is gathered and written by WriteRow with the TWrite picked from the raster
 * operation. Where target and source are the same bitmap, the code either walks rows in an order
 * that reads each row before overwriting it or works from a copy of the source.
 */
#include "pixels/Raster.h"

#include "pixels/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Int64 = std::int64_t;

// How the stretch core writes a gathered source row into the target.
enum class TWrite : std::uint8_t { Copy, And, Or, Keyed };

// Every operation other than And and Or writes plainly, Copy included; the keyed write is never
// chosen here and is asked for only by StretchDrawKeyed.
TWrite WriteFor(TRasterOp op)
{
    switch (op) {
    case TRasterOp::And:
        return TWrite::And;
    case TRasterOp::Or:
        return TWrite::Or;
    case TRasterOp::Copy:
        break;
    }
    return TWrite::Copy;
}

// Writes count pixels of src into dst. The Copy case uses memcpy, so src and dst must not overlap;
// the one caller that may overlap uses memmove itself. key matters only for Keyed.
void WriteRow(TWrite write, const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    switch (write) {
    case TWrite::Copy:
        std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
        break;
    case TWrite::And:
        AndRow(src, dst, count);
        break;
    case TWrite::Or:
        OrRow(src, dst, count);
        break;
    case TWrite::Keyed:
        KeyedCopyRow(src, dst, count, key);
        break;
    }
}

// One axis of a stretch: the target positions that lie inside the target and whose source position
// lies inside the source form one run (the mapping never decreases), starting at First, with the
// source position of each.
struct TAxis {
    // The target coordinate of Source[0]; stays 0 when Source is empty.
    int First = 0;
    // The source coordinate for each target position First, First + 1, and so on; the positions
    // are consecutive because out-of-range source positions occur only at the two ends of a
    // mapping that never decreases.
    std::vector<std::int32_t> Source;
};

// Walks only target positions inside 0 .. limit - 1, computing each source position in 64-bit so
// that (2i + 1) * sourceLength cannot overflow. With pos = 0, length = 4, sourcePos = 0 and
// sourceLength = 2 the positions are 0, 0, 1, 1; with length = 2 and sourceLength = 4 they are 1
// and 3. Because s never decreases, positions before the source are skipped and the first one past
// its end ends the walk.
TAxis MapAxis(int pos, int length, int limit, int sourcePos, int sourceLength, int sourceLimit)
{
    TAxis axis;
    const Int64 begin = std::max<Int64>(0, -Int64{pos});
    const Int64 end = std::min<Int64>(length, Int64{limit} - pos);
    for (Int64 i = begin; i < end; ++i) {
        const Int64 s = sourcePos + ((2 * i + 1) * sourceLength) / (2 * Int64{length});
        if (s < 0)
            continue;
        if (s >= sourceLimit)
            break;
        if (axis.Source.empty())
            axis.First = static_cast<int>(pos + i);
        axis.Source.push_back(static_cast<std::int32_t>(s));
    }
    return axis;
}

void StretchCore(TBitmap &target, int x, int y, int width, int height, const TBitmap &source, int sourceX, int sourceY,
                 int sourceWidth, int sourceHeight, TWrite write, std::uint32_t key)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || target.Empty() || source.Empty())
        return;
    // A bitmap stretched onto itself is read from a copy, since a target row written early may be
    // a source row read later.
    if (&target == &source) {
        const TBitmap copy(source);
        StretchCore(target, x, y, width, height, copy, sourceX, sourceY, sourceWidth, sourceHeight, write, key);
        return;
    }
    const TAxis cols = MapAxis(x, width, target.Width(), sourceX, sourceWidth, source.Width());
    const TAxis rows = MapAxis(y, height, target.Height(), sourceY, sourceHeight, source.Height());
    const int count = static_cast<int>(cols.Source.size());
    if (count == 0 || rows.Source.empty())
        return;
    // Equal widths map column to column: the source row is used in place, without a gather.
    const bool direct = sourceWidth == width;
    std::vector<std::uint32_t> gathered(direct ? 0 : static_cast<std::size_t>(count));
    const std::uint32_t *previous = nullptr;
    std::int32_t previousRow = -1;
    for (std::size_t j = 0; j < rows.Source.size(); ++j) {
        std::uint32_t *dst = target.ScanLine(rows.First + static_cast<int>(j)) + cols.First;
        const std::int32_t sourceRow = rows.Source[j];
        // Only a plain copy may repeat the previous target row: And, Or and the keyed write mix in
        // the target's old pixels, which differ from row to row.
        if (write == TWrite::Copy && sourceRow == previousRow) {
            // Enlarging repeats rows: the row just written is the same picture row.
            std::memcpy(dst, previous, static_cast<std::size_t>(count) * 4);
            continue;
        }
        const std::uint32_t *src = source.ScanLine(sourceRow);
        if (direct) {
            // With equal widths s = sourceX + i for each column, so the row is read in place from
            // its first mapped column.
            src += cols.Source.front();
        } else if (write == TWrite::Copy) {
            // A plain copy gathers straight into the target row; src is cleared so no second write
            // follows.
            GatherRow(src, source.Width(), cols.Source.data(), dst, count);
            src = nullptr;
        } else {
            // The other writes combine the gathered pixels with the target's, so they go through
            // the scratch row.
            GatherRow(src, source.Width(), cols.Source.data(), gathered.data(), count);
            src = gathered.data();
        }
        if (src)
            WriteRow(write, src, dst, count, key);
        // The target row just written; the next row copies it when its source row is the same.
        previous = dst;
        previousRow = sourceRow;
    }
}

} // namespace

void CopyRect(TBitmap &target, int x, int y, int width, int height, const TBitmap &source, int sourceX, int sourceY,
              TRasterOp op)
{
    if (width <= 0 || height <= 0 || target.Empty() || source.Empty())
        return;
    // Shift from target to source coordinates; the copied area is what lies inside both bitmaps.
    const Int64 dx = Int64{sourceX} - x;
    const Int64 dy = Int64{sourceY} - y;
    // A target column or row is kept only if it lies in the asked rectangle, in the target and,
    // shifted by dx or dy, in the source. Example: x = -3 and sourceX = 2 give dx = 5 and left =
    // max(-3, 0, -5) = 0, so source columns are read from 5 on.
    const Int64 left = std::max({Int64{x}, Int64{0}, -dx});
    const Int64 right = std::min({Int64{x} + width, Int64{target.Width()}, source.Width() - dx});
    const Int64 top = std::max({Int64{y}, Int64{0}, -dy});
    const Int64 bottom = std::min({Int64{y} + height, Int64{target.Height()}, source.Height() - dy});
    if (left >= right || top >= bottom)
        return;
    const int count = static_cast<int>(right - left);
    // The And and Or row kernels are not declared to accept overlapping rows, so within one bitmap
    // they work from a copy; Copy relies on memmove and the row order below.
    if (&target == &source && op != TRasterOp::Copy) {
        const TBitmap copy(source);
        CopyRect(target, x, y, width, height, copy, sourceX, sourceY, op);
        return;
    }
    const TWrite write = WriteFor(op);
    const auto copyRow = [&](Int64 row) {
        const std::uint32_t *src = source.ScanLine(static_cast<int>(row + dy)) + (left + dx);
        std::uint32_t *dst = target.ScanLine(static_cast<int>(row)) + left;
        // memmove keeps an overlap within one row (dy = 0) correct whichever way dx points.
        if (write == TWrite::Copy)
            std::memmove(dst, src, static_cast<std::size_t>(count) * 4);
        else
            WriteRow(write, src, dst, count, 0);
    };
    // Within one bitmap, a source lying below the target is read top-down and one above bottom-up,
    // so no row is overwritten before it has been read.
    if (dy >= 0) {
        for (Int64 row = top; row < bottom; ++row)
            copyRow(row);
    } else {
        for (Int64 row = bottom - 1; row >= top; --row)
            copyRow(row);
    }
}

void StretchCopy(TBitmap &target, int x, int y, int width, int height, const TBitmap &source, int sourceX, int sourceY,
                 int sourceWidth, int sourceHeight, TRasterOp op)
{
    // Equal sizes make the nearest-pixel mapping 1:1, so CopyRect does the work and also covers a
    // source that overlaps the target.
    if (sourceWidth == width && sourceHeight == height) {
        CopyRect(target, x, y, width, height, source, sourceX, sourceY, op);
        return;
    }
    StretchCore(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, WriteFor(op), 0);
}

void StretchDraw(TBitmap &target, int x, int y, int width, int height, const TBitmap &picture)
{
    if (picture.Transparent())
        StretchDrawKeyed(target, x, y, width, height, picture, picture.TransparentColor());
    else
        StretchCopy(target, x, y, width, height, picture, 0, 0, picture.Width(), picture.Height());
}

void StretchDrawKeyed(TBitmap &target, int x, int y, int width, int height, const TBitmap &picture, TColorRef key)
{
    // The key is cut to its low 24 bits, the colour bytes the keyed kernel compares, so the fourth
    // byte plays no part.
    StretchCore(target, x, y, width, height, picture, 0, 0, picture.Width(), picture.Height(), TWrite::Keyed,
                ColorRefToPixel(key) & 0x00FFFFFFu);
}

void FillRect(TBitmap &target, int x, int y, int width, int height, TColorRef color)
{
    if (width <= 0 || height <= 0 || target.Empty())
        return;
    // Clipping in 64-bit keeps x + width from overflowing; the pixel value is computed once and
    // filled into each clipped row.
    const Int64 left = std::max<Int64>(x, 0);
    const Int64 right = std::min<Int64>(Int64{x} + width, target.Width());
    const Int64 top = std::max<Int64>(y, 0);
    const Int64 bottom = std::min<Int64>(Int64{y} + height, target.Height());
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t pixel = ColorRefToPixel(color);
    for (Int64 row = top; row < bottom; ++row) {
        std::uint32_t *dst = target.ScanLine(static_cast<int>(row));
        std::fill(dst + left, dst + right, pixel);
    }
}

void DrawLine(TBitmap &target, int x0, int y0, int x1, int y1, TColorRef color)
{
    if (target.Empty())
        return;
    const Int64 dx = Int64{x1} - x0;
    const Int64 dy = Int64{y1} - y0;
    // The longer axis is the major one, x on a tie; one pixel is set per major step, so the line
    // has no gaps.
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const Int64 majorStart = xMajor ? x0 : y0;
    const Int64 minorStart = xMajor ? y0 : x0;
    const Int64 majorDelta = xMajor ? dx : dy;
    const Int64 minorDelta = xMajor ? dy : dx;
    const Int64 majorLimit = xMajor ? target.Width() : target.Height();
    const Int64 minorLimit = xMajor ? target.Height() : target.Width();
    const std::uint64_t steps = static_cast<std::uint64_t>(majorDelta < 0 ? -majorDelta : majorDelta);
    const std::uint64_t minorDistance = static_cast<std::uint64_t>(minorDelta < 0 ? -minorDelta : minorDelta);
    // Coinciding end points give no steps, so such a line draws nothing.
    if (steps == 0)
        return;
    // Only the steps whose major coordinate lies inside the bitmap are walked, so a line reaching far
    // outside costs no more than one across the bitmap.
    Int64 first = 0;
    Int64 last = static_cast<Int64>(steps);
    // Rising: majorStart + k must lie in 0 .. majorLimit - 1. Falling: majorStart - k must, so
    // with majorStart = 5 and a limit of 4, first = 2 and last = min(steps, 6). last never exceeds
    // steps, which leaves the end point out.
    if (majorDelta > 0) {
        first = std::max<Int64>(first, -majorStart);
        last = std::min<Int64>(last, majorLimit - majorStart);
    } else {
        first = std::max<Int64>(first, majorStart - majorLimit + 1);
        last = std::min<Int64>(last, majorStart + 1);
    }
    const std::uint32_t pixel = ColorRefToPixel(color);
    const Int64 majorSign = majorDelta > 0 ? 1 : -1;
    const Int64 minorSign = minorDelta < 0 ? -1 : 1;
    for (Int64 k = first; k < last; ++k) {
        // round(k * d / steps), halves up; k * d < 2^64 because both are below 2^32.
        const std::uint64_t product = static_cast<std::uint64_t>(k) * minorDistance;
        // The remainder test rounds halves up: k = 1, d = 1, steps = 2 gives 0 + (1 * 2 >= 2) = 1.
        // The remainder is below steps, so doubling it cannot overflow.
        const std::uint64_t offset = product / steps + ((product % steps) * 2 >= steps ? 1 : 0);
        // The sign is applied after rounding, so halves round away from the start in either
        // direction.
        const Int64 minor = minorStart + minorSign * static_cast<Int64>(offset);
        if (minor < 0 || minor >= minorLimit)
            continue;
        const Int64 major = majorStart + majorSign * k;
        const int px = static_cast<int>(xMajor ? major : minor);
        const int py = static_cast<int>(xMajor ? minor : major);
        target.ScanLine(py)[px] = pixel;
    }
}

void MonochromeMask(TBitmap &bitmap, TColorRef color)
{
    if (bitmap.Empty())
        return;
    // The key is cut to the colour bytes as in StretchDrawKeyed; each row is masked in place,
    // which MaskRow allows.
    const std::uint32_t key = ColorRefToPixel(color) & 0x00FFFFFFu;
    for (int row = 0; row < bitmap.Height(); ++row)
        MaskRow(bitmap.ScanLine(row), bitmap.ScanLine(row), bitmap.Width(), key);
}
