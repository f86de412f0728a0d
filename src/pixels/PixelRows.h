#pragma once
// Inner loops over rows of 32-bit pixels: the blends, the smooth scaling kernel and the raster
// operations all reduce to these. Each kernel exists as a scalar loop (four bytes in 16-bit lanes of
// one 64-bit word) and as SSE2 and AVX2 loops; the level is picked once from the processor. Every
// level computes the same integer expression byte for byte, so a result never depends on the level.
//
// Source and destination rows may be the same row only where a kernel says so.

#include "pixels/SimdLevel.h"

#include <cstdint>

// out = (x * wx + y * wy) shr 8 for each of the four bytes. Needs wx + wy <= 256, which keeps every
// sum within 16 bits. out may be x or y.
void WeightRow(const std::uint32_t *x, const std::uint32_t *y, std::uint32_t *out, int count, int wx, int wy);

// y = (x * wx + y * wy) shr 8 as WeightRow, except where the colour bytes of x (the low 24 bits)
// equal key: there y stays.
void WeightRowExcept(const std::uint32_t *x, std::uint32_t *y, int count, int wx, int wy, std::uint32_t key);

// Horizontal step of the smooth scaling kernel: for each i, with f the byte value of fraction[i]
// (each fraction entry holds f in all four bytes),
//     out[i] = (row[left[i]] * (255 - f) + row[right[i]] * f) shr 8 for each of the four bytes.
// Indices lie in 0 .. rowWidth - 1; tables that never decrease are the fast case.
void InterpolateRow(const std::uint32_t *row, int rowWidth, const std::int32_t *left, const std::int32_t *right,
                    const std::uint32_t *fraction, std::uint32_t *out, int count);

// out[i] = row[index[i]], indices in 0 .. rowWidth - 1; tables that never decrease are the fast case.
void GatherRow(const std::uint32_t *row, int rowWidth, const std::int32_t *index, std::uint32_t *out, int count);

// dst = src except where the colour bytes of src equal key (dst stays there).
void KeyedCopyRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key);

// dst = dst AND src, dst = dst OR src.
void AndRow(const std::uint32_t *src, std::uint32_t *dst, int count);
void OrRow(const std::uint32_t *src, std::uint32_t *dst, int count);

// dst = dst AND v (or dst OR v), with v = background where the colour bytes of src equal key and
// v = src elsewhere: the raster operation through a see-through colour.
void KeyedAndRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key, std::uint32_t background);
void KeyedOrRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key, std::uint32_t background);

// dst = 0x00FFFFFF where the colour bytes of src equal key, 0 elsewhere. dst may be src.
void MaskRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key);
