// The two scaling kernels of ResizeBitmap. Positions are fixed-point with 65536 units per source
// pixel, but the steps are computed with 65535; the kernels reproduce that scheme exactly,
// including its truncations, and take their speed from row kernels instead of changing it.

#include "effects/ABitmap.h"

#include "pixels/PixelRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#define QM_STRETCH_X86 1
#include <immintrin.h>
#define QM_AVX2 __attribute__((target("avx2")))
#endif

namespace {

using Int64 = std::int64_t;

// trunc(from * 65535 / to), which the scheme computes in floating point. For sides below 2^37 the
// floating quotient can never round up to the next integer, so integer division gives the same step.
Int64 Step(Int64 from, Int64 to)
{
    return from * 65535 / to;
}

// Horizontal pass results of the smooth kernel for two source rows. Enlarging reuses one source
// row for several target rows, so each row's pass is computed once while it is needed.
class TRowCache {
public:
    explicit TRowCache(int width) : FPixels(2 * static_cast<std::size_t>(width)), FWidth(width) {}

    // The slot holding row, computed when missing; never evicts the row named by keep.
    template <typename TCompute> const std::uint32_t *Fetch(int row, int keep, TCompute compute)
    {
        for (int s = 0; s < 2; ++s) {
            if (FTag[s] == row) {
                FLastUsed = s;
                return Slot(s);
            }
        }
        int victim = 1 - FLastUsed;
        if (FTag[victim] == keep)
            victim = FLastUsed;
        compute(row, Slot(victim));
        FTag[victim] = row;
        FLastUsed = victim;
        return Slot(victim);
    }

private:
    std::uint32_t *Slot(int s) { return FPixels.data() + static_cast<std::size_t>(s) * FWidth; }

    std::vector<std::uint32_t> FPixels;
    int FWidth;
    int FTag[2] = {-1, -1};
    int FLastUsed = 0;
};

// Halving, the commonest reduction, picks every second pixel: from column table entry `first` on
// the columns run base, base + 2, base + 4, ... Returns the index where that run starts (w when
// there is none), so the row copy can take it with shuffles instead of one load per pixel.
int StrideTwoStart(const std::vector<std::int32_t> &columns)
{
    const int w = static_cast<int>(columns.size());
    for (int first = 0; first < std::min(w, 2); ++first) {
        bool run = w - first >= 8;
        for (int i = first + 1; run && i < w; ++i)
            run = columns[i] == columns[i - 1] + 2;
        if (run)
            return first;
    }
    return w;
}

#ifdef QM_STRETCH_X86
// The halving loops below copy the even pixels of `from` into dst and return how many they wrote.
// Each step reads one 64-byte line's worth of source and prefetches the line `ahead` pixels on:
// the same columns of the row the next target row reads. A halving reads only every second source
// row, which the hardware prefetchers do not foresee; fetching the next row while this one is
// copied keeps two rows streaming from memory instead of one. A line 1 KB further on in this row
// is fetched too, while it lies within the part still to be read; that measured faster again than
// leaving this row to the hardware alone.
constexpr int kLookaheadTargets = 128;

inline void PrefetchLines(const std::uint32_t *from, std::ptrdiff_t ahead, int done, int count)
{
    _mm_prefetch(reinterpret_cast<const char *>(from + ahead), _MM_HINT_T0);
    if (done + 8 + kLookaheadTargets <= count)
        _mm_prefetch(reinterpret_cast<const char *>(from + 2 * kLookaheadTargets), _MM_HINT_T0);
}

int HalveRowSse2(const std::uint32_t *from, std::uint32_t *dst, int count, std::ptrdiff_t ahead)
{
    int i = 0;
    for (; i + 8 <= count; i += 8, from += 16) {
        PrefetchLines(from, ahead, i, count);
        const __m128 a = _mm_loadu_ps(reinterpret_cast<const float *>(from));
        const __m128 b = _mm_loadu_ps(reinterpret_cast<const float *>(from + 4));
        const __m128 c = _mm_loadu_ps(reinterpret_cast<const float *>(from + 8));
        const __m128 d = _mm_loadu_ps(reinterpret_cast<const float *>(from + 12));
        _mm_storeu_ps(reinterpret_cast<float *>(dst + i), _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(reinterpret_cast<float *>(dst + i + 4), _mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    return i;
}

QM_AVX2 int HalveRowAvx2(const std::uint32_t *from, std::uint32_t *dst, int count, std::ptrdiff_t ahead)
{
    // Within each 128-bit half the even pixels first; the two halves of two loads then pair up.
    const __m256i evenFirst = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8, from += 16) {
        PrefetchLines(from, ahead, i, count);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + 8));
        const __m256i lowEven = _mm256_permutevar8x32_epi32(a, evenFirst);
        const __m256i highEven = _mm256_permutevar8x32_epi32(b, evenFirst);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), _mm256_permute2x128_si256(lowEven, highEven, 0x20));
    }
    return i;
}
#endif

// dst[i] = src[columns[i]] for a row whose columns from `start` on step by two. `ahead` is the
// distance in pixels from this source row to the one the next target row reads (0 for none).
void GatherStrideTwo(const std::uint32_t *src, const std::int32_t *columns, int start, std::uint32_t *dst, int w,
                     std::ptrdiff_t ahead)
{
    for (int i = 0; i < start; ++i)
        dst[i] = src[columns[i]];
    const std::uint32_t *from = src + columns[start];
    int i = start;
#ifdef QM_STRETCH_X86
    // The vector loops read the odd neighbour of each even pixel too; for a run of stride two that
    // neighbour still lies within the source row.
    const TSimdLevel level = SimdLevel();
    if (level == TSimdLevel::Avx2)
        i += HalveRowAvx2(from, dst + i, w - i, ahead);
    else if (level == TSimdLevel::Sse2)
        i += HalveRowSse2(from, dst + i, w - i, ahead);
    from += 2 * (i - start);
#else
    (void)ahead;
#endif
    for (; i < w; ++i, from += 2)
        dst[i] = *from;
}

} // namespace

void StretchNearest(const TBitmap &source, TBitmap &target)
{
    if (source.Empty() || target.Empty())
        return;
    const int w = target.Width();
    const int h = target.Height();
    const Int64 xstep = Step(source.Width(), w);
    const Int64 ystep = Step(source.Height(), h);
    std::vector<std::int32_t> columns(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i)
        columns[i] = static_cast<std::int32_t>(std::min<Int64>((i * xstep) >> 16, source.Width() - 1));
    const int strideTwo = StrideTwoStart(columns);
    const auto sourceRowOf = [&](Int64 position) {
        return static_cast<int>(std::min<Int64>(position >> 16, source.Height() - 1));
    };
    Int64 rowPosition = 1;
    int previousRow = -1;
    for (int j = 0; j < h; ++j) {
        const int sourceRow = sourceRowOf(rowPosition);
        rowPosition += ystep;
        std::uint32_t *dst = target.ScanLine(j);
        if (sourceRow == previousRow) {
            std::memcpy(dst, target.ScanLine(j - 1), static_cast<std::size_t>(w) * 4);
        } else if (strideTwo < w) {
            const int nextRow = j + 1 < h ? sourceRowOf(rowPosition) : sourceRow;
            GatherStrideTwo(source.ScanLine(sourceRow), columns.data(), strideTwo, dst, w,
                            static_cast<std::ptrdiff_t>(nextRow - sourceRow) * source.Width());
        } else {
            GatherRow(source.ScanLine(sourceRow), source.Width(), columns.data(), dst, w);
        }
        previousRow = sourceRow;
    }
}

void StretchSmooth(const TBitmap &source, TBitmap &target)
{
    if (source.Empty() || target.Empty())
        return;
    const int sw = source.Width();
    const int sh = source.Height();
    const int w = target.Width();
    const int h = target.Height();
    const Int64 xstep = Step(sw, w);
    const Int64 ystep = Step(sh, h);
    const Int64 xinv = Step(w, sw);
    const Int64 yinv = Step(h, sh);
    // Interior counts: columns by shr 16, rows by division by 65535, as the scheme has them.
    const Int64 interiorColumns = std::min<Int64>(((sw - 1) * xinv) >> 16, w);
    const Int64 interiorRows = std::min<Int64>(((sh - 1) * yinv) / 65535, h);

    std::vector<std::int32_t> left(static_cast<std::size_t>(w));
    std::vector<std::int32_t> right(static_cast<std::size_t>(w));
    std::vector<std::uint32_t> fraction(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Past the interior the first column repeats the last interior position.
        const Int64 p = i < interiorColumns ? i * xstep : std::max<Int64>(0, (i - 1) * xstep);
        const Int64 ix = std::min<Int64>(p >> 16, sw - 1);
        left[i] = static_cast<std::int32_t>(ix);
        right[i] = static_cast<std::int32_t>(std::min<Int64>(ix + 1, sw - 1));
        fraction[i] = static_cast<std::uint32_t>((p & 0xFFFF) >> 8) * 0x01010101u;
    }

    TRowCache cache(w);
    const auto horizontal = [&](int row, std::uint32_t *out) {
        InterpolateRow(source.ScanLine(row), sw, left.data(), right.data(), fraction.data(), out, w);
    };
    for (int j = 0; j < h; ++j) {
        Int64 q;
        Int64 upperRow;
        Int64 lowerRow;
        if (j < interiorRows) {
            q = j * ystep;
            upperRow = q >> 16;
            lowerRow = upperRow + 1;
        } else {
            // The bottom band reflects: from the last row back toward the one above it.
            q = Int64{sh - 1} * 65536 + (j - interiorRows) * ystep;
            upperRow = sh - 1;
            lowerRow = std::max(sh - 2, 0);
        }
        upperRow = std::clamp<Int64>(upperRow, 0, sh - 1);
        lowerRow = std::clamp<Int64>(lowerRow, 0, sh - 1);
        const int fy = static_cast<int>((q & 0xFFFF) >> 8);
        const int a = static_cast<int>(upperRow);
        const int b = static_cast<int>(lowerRow);
        const std::uint32_t *upper = cache.Fetch(a, b, horizontal);
        const std::uint32_t *lower = cache.Fetch(b, a, horizontal);
        WeightRow(upper, lower, target.ScanLine(j), w, 255 - fy, fy);
    }
}

void ResizeBitmap(TBitmap &bitmap, int width, int height, bool smooth)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) {
        bitmap.SetSize(width, height);
        return;
    }
    if (bitmap.Empty() || width > TBitmap::kMaxSide || height > TBitmap::kMaxSide)
        return;
    // Every pixel is written by the kernel, so the new picture is not filled first.
    TBitmap scaled;
    scaled.SetSizeUninitialized(width, height);
    if (smooth)
        StretchSmooth(bitmap, scaled);
    else
        StretchNearest(bitmap, scaled);
    bitmap.ReplaceImage(std::move(scaled));
}
