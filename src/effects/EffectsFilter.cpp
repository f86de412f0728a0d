// Neighbourhood filters: the 3 x 3 convolutions and the grey emboss.
//
// Both run in the caller's buffer, top row first. The convolution keeps a copy of the original row
// above (the only source row it has already overwritten) and combines each column's three rows
// into a row of 16-bit column sums first; every kernel is such a column combination followed by a
// horizontal one and a centre term:
//   blur       V = t + m + b     (L + C + R) / 9
//   sharpen    V = t + m + b     (25 m - (L + C + R)) / 16
//   sun power  V = t + 3m + b    (L + 3C + R - 4 m) / 16
//   colour emb D = b - t         L + C + R + m
//   dark emb   D = b - t         L + 2C + R + 128
//   electrical V = t + m + b     L + C + R - 16 m
// Every sum fits 16 bits. Where the divisor is above 1 the bias is 0, so truncating a negative
// sum toward zero or toward minus infinity ends in the same clamped 0.

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"

#include <algorithm>
#include <cstring>

namespace {

TColumnMode ColumnsOf(int kind)
{
    if (kind == 3)
        return TColumnMode::SunPower;
    if (kind == 4 || kind == 5)
        return TColumnMode::Difference;
    return TColumnMode::Sum;
}

// Column combinations of one row: column x + 1 of `columns` (4 channels of 16 bits each) holds the
// combination of source column x; columns 0 and width + 1 repeat the edges.
void CombineColumns([[maybe_unused]] TSimdLevel level, TColumnMode mode, const std::uint32_t *top,
                    const std::uint32_t *mid, const std::uint32_t *bottom, int width, std::int16_t *columns)
{
    int x = 0;
#ifdef QM_EFFECTS_AVX2
    if (UseAvx2(level))
        x = CombineColumnsAvx2(mode, top, mid, bottom, width, columns);
#endif
#ifdef QM_EFFECTS_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; UseSse2(level) && x + 4 <= width; x += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i *>(top + x));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mid + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + x));
        const __m128i tl = _mm_unpacklo_epi8(t, zero), th = _mm_unpackhi_epi8(t, zero);
        const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
        __m128i lo, hi;
        if (mode == TColumnMode::Difference) {
            lo = _mm_sub_epi16(bl, tl);
            hi = _mm_sub_epi16(bh, th);
        } else {
            __m128i ml = _mm_unpacklo_epi8(m, zero), mh = _mm_unpackhi_epi8(m, zero);
            if (mode == TColumnMode::SunPower) {
                ml = _mm_add_epi16(ml, _mm_add_epi16(ml, ml));
                mh = _mm_add_epi16(mh, _mm_add_epi16(mh, mh));
            }
            lo = _mm_add_epi16(_mm_add_epi16(tl, bl), ml);
            hi = _mm_add_epi16(_mm_add_epi16(th, bh), mh);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(columns + 4 * (x + 1)), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(columns + 4 * (x + 3)), hi);
    }
#endif
    for (; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
            const int shift = 8 * c;
            const int t = static_cast<int>((top[x] >> shift) & 0xFFu);
            const int m = static_cast<int>((mid[x] >> shift) & 0xFFu);
            const int b = static_cast<int>((bottom[x] >> shift) & 0xFFu);
            int v = t + m + b;
            if (mode == TColumnMode::SunPower)
                v = t + 3 * m + b;
            else if (mode == TColumnMode::Difference)
                v = b - t;
            columns[4 * (x + 1) + c] = static_cast<std::int16_t>(v);
        }
    }
    std::memcpy(columns, columns + 4, 4 * sizeof(std::int16_t));
    std::memcpy(columns + 4 * (width + 1), columns + 4 * width, 4 * sizeof(std::int16_t));
}

// The kernel's value for one channel from the column combinations left, centre, right and the
// centre pixel's own byte.
int KernelValue(int kind, int left, int centre, int right, int m)
{
    switch (kind) {
    case 1:
        return ClampByte((left + centre + right) / 9);
    case 2:
        return ClampByte((25 * m - (left + centre + right)) / 16);
    case 3:
        return ClampByte((left + 3 * centre + right - 4 * m) / 16);
    case 4:
        return ClampByte(left + centre + right + m);
    case 5:
        return ClampByte(left + 2 * centre + right + 128);
    default:
        return ClampByte(left + centre + right - 16 * m);
    }
}

#ifdef QM_EFFECTS_SSE2
// Two pixels (8 lanes of 16 bits) of kernel output before saturation.
template <int Kind> __m128i KernelLanes(__m128i left, __m128i centre, __m128i right, __m128i m)
{
    if constexpr (Kind == 1) {
        // x / 9 = (x * 58255) >> 19 for every x up to 74898.
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, centre), right);
        return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(58255))), 3);
    } else if constexpr (Kind == 2) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, centre), right);
        return _mm_srai_epi16(_mm_sub_epi16(_mm_mullo_epi16(m, _mm_set1_epi16(25)), sum), 4);
    } else if constexpr (Kind == 3) {
        const __m128i c3 = _mm_add_epi16(centre, _mm_add_epi16(centre, centre));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, c3), right);
        return _mm_srai_epi16(_mm_sub_epi16(sum, _mm_slli_epi16(m, 2)), 4);
    } else if constexpr (Kind == 4) {
        return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(left, centre), right), m);
    } else if constexpr (Kind == 5) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, _mm_add_epi16(centre, centre)), right);
        return _mm_add_epi16(sum, _mm_set1_epi16(128));
    } else {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(left, centre), right);
        return _mm_sub_epi16(sum, _mm_slli_epi16(m, 4));
    }
}
#endif

template <int Kind>
void ApplyKernelRow([[maybe_unused]] TSimdLevel level, const std::int16_t *columns, const std::uint32_t *mid, int width,
                    std::uint32_t *out)
{
    int x = 0;
#ifdef QM_EFFECTS_AVX2
    if (UseAvx2(level))
        x = KernelRowAvx2(Kind, columns, mid, width, out);
#endif
#ifdef QM_EFFECTS_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    auto at = [columns](int column) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(columns + 4 * column));
    };
    for (; UseSse2(level) && x + 4 <= width; x += 4) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mid + x));
        const __m128i lo = KernelLanes<Kind>(at(x), at(x + 1), at(x + 2), _mm_unpacklo_epi8(m, zero));
        const __m128i hi = KernelLanes<Kind>(at(x + 2), at(x + 3), at(x + 4), _mm_unpackhi_epi8(m, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_and_si128(_mm_packus_epi16(lo, hi), colourBytes));
    }
#endif
    for (; x < width; ++x) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 3; ++c) {
            const int m = static_cast<int>((mid[x] >> (8 * c)) & 0xFFu);
            const int v = KernelValue(Kind, columns[4 * x + c], columns[4 * (x + 1) + c], columns[4 * (x + 2) + c], m);
            pixel |= static_cast<std::uint32_t>(v) << (8 * c);
        }
        out[x] = pixel;
    }
}

using TKernelRow = void (*)(TSimdLevel, const std::int16_t *, const std::uint32_t *, int, std::uint32_t *);

TKernelRow KernelRowOf(int kind)
{
    static constexpr TKernelRow rows[] = {ApplyKernelRow<1>, ApplyKernelRow<2>, ApplyKernelRow<3>,
                                          ApplyKernelRow<4>, ApplyKernelRow<5>, ApplyKernelRow<6>};
    return rows[kind - 1];
}

void Convolve(TBitmap &bitmap, int kind)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // One scratch table: the saved row above, then the column combinations (width + 2 columns of
    // four 16-bit channels, two pixels' room each). Its allocation is the only thing that can fail,
    // and it happens before any pixel changes.
    TBitmap scratch(3 * width + 4, 1);
    std::uint32_t *savedRow = scratch.Bits();
    auto *columns = reinterpret_cast<std::int16_t *>(savedRow + width);
    const TColumnMode mode = ColumnsOf(kind);
    const TKernelRow kernelRow = KernelRowOf(kind);
    const TSimdLevel level = SimdLevel();
    for (int y = 0; y < height; ++y) {
        std::uint32_t *row = bitmap.ScanLine(y);
        const std::uint32_t *top = y > 0 ? savedRow : row;
        const std::uint32_t *bottom = y + 1 < height ? bitmap.ScanLine(y + 1) : row;
        CombineColumns(level, mode, top, row, bottom, width, columns);
        std::memcpy(savedRow, row, static_cast<std::size_t>(width) * 4);
        kernelRow(level, columns, savedRow, width, row);
    }
}

// --- Emboss --------------------------------------------------------------------------------

inline int Brightness(std::uint32_t pixel)
{
    return (RedOf(pixel) + GreenOf(pixel) + BlueOf(pixel)) / 3;
}

inline std::uint32_t ReliefPixel(std::uint32_t pixel, std::uint32_t neighbour)
{
    const int v = ClampByte(Brightness(neighbour) - Brightness(pixel) + 128);
    return static_cast<std::uint32_t>(v) * 0x010101u;
}

#ifdef QM_EFFECTS_SSE2
// (B + G + R) of four pixels as 32-bit lanes.
inline __m128i ColourSums(__m128i pixels)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_setr_epi16(1, 1, 1, 0, 1, 1, 1, 0);
    const __m128 p01 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), ones));
    const __m128 p23 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), ones));
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}
#endif

// Each pixel reads itself and its lower-right neighbour, which lies in the next row (still
// original) or, in the last row, further right in the same row (not yet written).
void EmbossRow([[maybe_unused]] TSimdLevel level, std::uint32_t *row, const std::uint32_t *below, int width)
{
    int x = 0;
#ifdef QM_EFFECTS_AVX2
    if (UseAvx2(level))
        x = EmbossRowAvx2(row, below, width);
#endif
#ifdef QM_EFFECTS_SSE2
    const __m128i third = _mm_set1_epi16(static_cast<short>(43691)); // x / 3 = (x * 43691) >> 17
    for (; UseSse2(level) && x + 5 <= width; x += 4) {
        const __m128i self = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + x + 1));
        const __m128i sums = _mm_packs_epi32(ColourSums(self), ColourSums(next));
        const __m128i means = _mm_srli_epi16(_mm_mulhi_epu16(sums, third), 1);
        const __m128i relief = _mm_add_epi16(_mm_sub_epi16(_mm_srli_si128(means, 8), means), _mm_set1_epi16(128));
        const __m128i bytes = _mm_packus_epi16(relief, relief);
        const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
        const __m128i pixels = _mm_unpacklo_epi16(pairs, pairs);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF)));
    }
#endif
    for (; x < width; ++x)
        row[x] = ReliefPixel(row[x], below[std::min(x + 1, width - 1)]);
}

} // namespace

void EffectCustom(TBitmap &bitmap, int kind)
{
    if (bitmap.PixelCount() <= 0 || kind < 1 || kind > 6)
        return;
    RunGuarded(kEffectError, u"EffectCustom", [&] { Convolve(bitmap, kind); });
}

void EffectEmboss(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"Enbos", [&] {
        const int height = bitmap.Height();
        const TSimdLevel level = SimdLevel();
        for (int y = 0; y < height; ++y) {
            std::uint32_t *row = bitmap.ScanLine(y);
            EmbossRow(level, row, y + 1 < height ? bitmap.ScanLine(y + 1) : row, bitmap.Width());
        }
    });
}
