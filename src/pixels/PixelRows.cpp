/*
 * Row kernels for 32-bit pixels: weighted mixing of two rows, mixing or copying that skips
 * key-coloured pixels, interpolation and gathering through index tables, AND and OR with optional
 * key replacement, and key masks. Each has a scalar version and, in x86 GCC-style builds, SSE2 and
 * AVX2 versions that take four or eight pixels per step and pass the leftover tail to the next
 * narrower version. Each public function picks a TKernels table through SimdLevel on every call,
 * returns at once for a count of zero or less, and masks keys to the colour bytes.
 */
#include "pixels/PixelRows.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
// The SSE2 kernels carry no target attribute, so a 32-bit build gets them only when SSE2 is
// already enabled for the whole compile.
#define QM_ROWS_X86 1
#include <immintrin.h>
#endif

namespace {

// The three colour bytes of a pixel; key comparisons ignore the fourth byte, and masks set only
// these bytes.
constexpr std::uint32_t kColorBytes = 0x00FFFFFFu;

// ---- Scalar: two 16-bit lanes per 32-bit word, bytes 0 and 2 in one word, 1 and 3 in the other.

inline std::uint32_t Weigh(std::uint32_t x, std::uint32_t y, std::uint32_t wx, std::uint32_t wy)
{
    // Each result byte is (x * wx + y * wy) >> 8, the fourth byte included. Each 16-bit lane must
    // stay below 65536, which holds whenever wx + wy is 256 or less. Example: bytes 200 and 100
    // with weights 192 and 64 give (38400 + 6400) >> 8 = 175.
    const std::uint32_t even = (((x & 0x00FF00FFu) * wx + (y & 0x00FF00FFu) * wy) >> 8) & 0x00FF00FFu;
    // Odd bytes are shifted down to multiply, and each product's high byte already sits in the odd
    // position, so masking replaces a shift back.
    const std::uint32_t odd = (((x >> 8) & 0x00FF00FFu) * wx + ((y >> 8) & 0x00FF00FFu) * wy) & 0xFF00FF00u;
    return even | odd;
}

void WeightRowScalar(const std::uint32_t *x, const std::uint32_t *y, std::uint32_t *out, int count, int wx, int wy)
{
    for (int i = 0; i < count; ++i)
        out[i] = Weigh(x[i], y[i], static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy));
}

// Blends x into y in place, leaving y untouched where x's colour bytes equal key, so key-coloured
// pixels of x act as transparent; key arrives already masked to the colour bytes.
void WeightRowExceptScalar(const std::uint32_t *x, std::uint32_t *y, int count, int wx, int wy, std::uint32_t key)
{
    for (int i = 0; i < count; ++i) {
        if ((x[i] & kColorBytes) != key)
            y[i] = Weigh(x[i], y[i], static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy));
    }
}

// The unnamed width goes unused here; only the AVX2 version needs it, for its bounds check.
// Indexes in left and right must lie within row.
void InterpolateRowScalar(const std::uint32_t *row, int, const std::int32_t *left, const std::int32_t *right,
                          const std::uint32_t *fraction, std::uint32_t *out, int count)
{
    for (int i = 0; i < count; ++i) {
        // Only the low byte of each fraction entry is used, as weight f for right and 255 - f for
        // left; e.g. f = 64 with bytes 200 and 100 gives (200 * 191 + 100 * 64) >> 8 = 174. The
        // vector versions weigh each byte by the matching byte of the entry, so all levels agree
        // only when an entry repeats its weight in all four bytes.
        const std::uint32_t f = fraction[i] & 0xFFu;
        out[i] = Weigh(row[left[i]], row[right[i]], 255 - f, f);
    }
}

// Plain index gather; every index must lie in [0, rowWidth). The SSE2 table uses this version as
// well.
void GatherRowScalar(const std::uint32_t *row, int, const std::int32_t *index, std::uint32_t *out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = row[index[i]];
}

// Copies src over dst except where src's colour bytes equal key; those dst pixels keep their
// value, fourth byte included.
void KeyedCopyRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    for (int i = 0; i < count; ++i) {
        if ((src[i] & kColorBytes) != key)
            dst[i] = src[i];
    }
}

void AndRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] &= src[i];
}

void OrRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] |= src[i];
}

// Key-coloured src pixels are first replaced by background, then ANDed into dst; KeyedOrRowScalar
// does the same with OR.
void KeyedAndRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key,
                       std::uint32_t background)
{
    for (int i = 0; i < count; ++i)
        dst[i] &= (src[i] & kColorBytes) == key ? background : src[i];
}

void KeyedOrRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key,
                      std::uint32_t background)
{
    for (int i = 0; i < count; ++i)
        dst[i] |= (src[i] & kColorBytes) == key ? background : src[i];
}

// Writes 0x00FFFFFF where src's colour bytes equal key and 0 elsewhere, overwriting every dst
// pixel.
void MaskRowScalar(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    for (int i = 0; i < count; ++i)
        dst[i] = (src[i] & kColorBytes) == key ? kColorBytes : 0u;
}

// One function pointer per operation; declaring each through the scalar function's type forces
// every level to share its signature. Initialisers must follow this field order.
struct TKernels {
    decltype(&WeightRowScalar) Weight;
    decltype(&WeightRowExceptScalar) WeightExcept;
    decltype(&InterpolateRowScalar) Interpolate;
    decltype(&GatherRowScalar) Gather;
    decltype(&KeyedCopyRowScalar) KeyedCopy;
    decltype(&AndRowScalar) And;
    decltype(&OrRowScalar) Or;
    decltype(&KeyedAndRowScalar) KeyedAnd;
    decltype(&KeyedOrRowScalar) KeyedOr;
    decltype(&MaskRowScalar) Mask;
};

constexpr TKernels kScalar{WeightRowScalar,    WeightRowExceptScalar, InterpolateRowScalar, GatherRowScalar,
                           KeyedCopyRowScalar, AndRowScalar,          OrRowScalar,          KeyedAndRowScalar,
                           KeyedOrRowScalar,   MaskRowScalar};

#ifdef QM_ROWS_X86

// ---- SSE2: four pixels per step, each byte widened to a 16-bit lane. The products and sums are the
// scalar ones; no lane can exceed 65280, so the 16-bit arithmetic never wraps.

inline __m128i Load4(const std::uint32_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void Store4(std::uint32_t *p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// Unpacking with zero widens bytes to 16-bit lanes: lo holds pixels 0 and 1, hi pixels 2 and 3,
// and the pack restores their order; after the shift no lane exceeds 255, so saturation never
// alters a value.
inline __m128i Weigh4(__m128i a, __m128i b, __m128i wa, __m128i wb)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
        8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
        8);
    return _mm_packus_epi16(lo, hi);
}

void WeightRowSse2(const std::uint32_t *x, const std::uint32_t *y, std::uint32_t *out, int count, int wx, int wy)
{
    // Each weight is broadcast into every 16-bit lane, one lane per pixel byte.
    const __m128i vx = _mm_set1_epi16(static_cast<short>(wx));
    const __m128i vy = _mm_set1_epi16(static_cast<short>(wy));
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store4(out + i, Weigh4(Load4(x + i), Load4(y + i), vx, vy));
    // The scalar version finishes the last count % 4 pixels, e.g. 3 pixels of a 15-pixel row.
    WeightRowScalar(x + i, y + i, out + i, count - i, wx, wy);
}

void WeightRowExceptSse2(const std::uint32_t *x, std::uint32_t *y, int count, int wx, int wy, std::uint32_t key)
{
    const __m128i vx = _mm_set1_epi16(static_cast<short>(wx));
    const __m128i vy = _mm_set1_epi16(static_cast<short>(wy));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColorBytes));
    const __m128i vkey = _mm_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = Load4(x + i);
        const __m128i b = Load4(y + i);
        // cmpeq sets all 32 bits of a matching pixel, so the and/andnot pair selects whole pixels:
        // old y where keep, the mix elsewhere. The mix is computed for all four pixels regardless.
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(a, colour), vkey);
        const __m128i mixed = Weigh4(a, b, vx, vy);
        Store4(y + i, _mm_or_si128(_mm_and_si128(keep, b), _mm_andnot_si128(keep, mixed)));
    }
    WeightRowExceptScalar(x + i, y + i, count - i, wx, wy, key);
}

void InterpolateRowSse2(const std::uint32_t *row, int rowWidth, const std::int32_t *left, const std::int32_t *right,
                        const std::uint32_t *fraction, std::uint32_t *out, int count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // _mm_set_epi32 takes its arguments highest lane first, so pixel i lands in lane 0; the
        // loads stay scalar because SSE2 has no gather.
        const __m128i a = _mm_set_epi32(static_cast<int>(row[left[i + 3]]), static_cast<int>(row[left[i + 2]]),
                                        static_cast<int>(row[left[i + 1]]), static_cast<int>(row[left[i]]));
        const __m128i b = _mm_set_epi32(static_cast<int>(row[right[i + 3]]), static_cast<int>(row[right[i + 2]]),
                                        static_cast<int>(row[right[i + 1]]), static_cast<int>(row[right[i]]));
        const __m128i f = Load4(fraction + i);
        // Each fraction byte is widened and used as the weight of the matching pixel byte, with
        // 255 minus it for the left pixel.
        const __m128i fl = _mm_unpacklo_epi8(f, zero);
        const __m128i fh = _mm_unpackhi_epi8(f, zero);
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, fl)),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), fl)),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, fh)),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), fh)),
                           8);
        Store4(out + i, _mm_packus_epi16(lo, hi));
    }
    InterpolateRowScalar(row, rowWidth, left + i, right + i, fraction + i, out + i, count - i);
}

void KeyedCopyRowSse2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColorBytes));
    const __m128i vkey = _mm_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load4(src + i);
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, colour), vkey);
        Store4(dst + i, _mm_or_si128(_mm_and_si128(keep, Load4(dst + i)), _mm_andnot_si128(keep, s)));
    }
    KeyedCopyRowScalar(src + i, dst + i, count - i, key);
}

void AndRowSse2(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store4(dst + i, _mm_and_si128(Load4(dst + i), Load4(src + i)));
    AndRowScalar(src + i, dst + i, count - i);
}

void OrRowSse2(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        Store4(dst + i, _mm_or_si128(Load4(dst + i), Load4(src + i)));
    OrRowScalar(src + i, dst + i, count - i);
}

// IsAnd is fixed per instantiation, so choosing between AND and OR costs nothing inside the loop;
// the tail goes to the matching scalar version.
template <bool IsAnd>
void KeyedRopRowSse2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key,
                     std::uint32_t background)
{
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColorBytes));
    const __m128i vkey = _mm_set1_epi32(static_cast<int>(key));
    const __m128i fill = _mm_set1_epi32(static_cast<int>(background));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = Load4(src + i);
        const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(s, colour), vkey);
        const __m128i v = _mm_or_si128(_mm_and_si128(hit, fill), _mm_andnot_si128(hit, s));
        Store4(dst + i, IsAnd ? _mm_and_si128(Load4(dst + i), v) : _mm_or_si128(Load4(dst + i), v));
    }
    if (IsAnd)
        KeyedAndRowScalar(src + i, dst + i, count - i, key, background);
    else
        KeyedOrRowScalar(src + i, dst + i, count - i, key, background);
}

void MaskRowSse2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    const __m128i colour = _mm_set1_epi32(static_cast<int>(kColorBytes));
    const __m128i vkey = _mm_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(Load4(src + i), colour), vkey);
        // The all-ones compare result ANDed with kColorBytes gives 0x00FFFFFF per hit, leaving the
        // fourth byte 0 as the scalar version does.
        Store4(dst + i, _mm_and_si128(hit, colour));
    }
    MaskRowScalar(src + i, dst + i, count - i, key);
}

// SSE2 has no gather, so the Gather slot keeps the scalar version.
constexpr TKernels kSse2{WeightRowSse2,          WeightRowExceptSse2, InterpolateRowSse2, GatherRowScalar,
                         KeyedCopyRowSse2,       AndRowSse2,          OrRowSse2,          KeyedRopRowSse2<true>,
                         KeyedRopRowSse2<false>, MaskRowSse2};

// ---- AVX2: eight pixels per step. Unpack and pack work within each 128-bit half, so they undo each
// other and the pixel order is kept.

#define QM_AVX2 __attribute__((target("avx2")))

// The target attribute lets these AVX2 functions compile in a baseline build; they are reached
// only through kAvx2, which KernelsFor returns only for TSimdLevel::Avx2.
QM_AVX2 inline __m256i Load8(const std::uint32_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

QM_AVX2 inline void Store8(std::uint32_t *p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

QM_AVX2 inline __m256i Weigh8(__m256i a, __m256i b, __m256i wa, __m256i wb)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), wa),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wb)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), wa),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wb)),
                                         8);
    return _mm256_packus_epi16(lo, hi);
}

// Per-pixel weights: w holds a weight byte in every byte of each pixel.
QM_AVX2 inline __m256i Weigh8PerPixel(__m256i a, __m256i b, __m256i w)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(255);
    // Per-half unpacking pairs each weight byte with the same pixel byte that a and b unpack to,
    // so byte k of each pixel gets (a * (255 - w) + b * w) >> 8 with w its weight's byte k.
    const __m256i wl = _mm256_unpacklo_epi8(w, zero);
    const __m256i wh = _mm256_unpackhi_epi8(w, zero);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(full, wl)),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wl)),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(full, wh)),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wh)),
        8);
    return _mm256_packus_epi16(lo, hi);
}

QM_AVX2 void WeightRowAvx2(const std::uint32_t *x, const std::uint32_t *y, std::uint32_t *out, int count, int wx,
                           int wy)
{
    const __m256i vx = _mm256_set1_epi16(static_cast<short>(wx));
    const __m256i vy = _mm256_set1_epi16(static_cast<short>(wy));
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store8(out + i, Weigh8(Load8(x + i), Load8(y + i), vx, vy));
    // Tails under eight pixels go to the SSE2 version, which hands its own last count % 4 to
    // scalar; e.g. 13 pixels: 8 here, 4 in SSE2, 1 scalar.
    WeightRowSse2(x + i, y + i, out + i, count - i, wx, wy);
}

QM_AVX2 void WeightRowExceptAvx2(const std::uint32_t *x, std::uint32_t *y, int count, int wx, int wy, std::uint32_t key)
{
    const __m256i vx = _mm256_set1_epi16(static_cast<short>(wx));
    const __m256i vy = _mm256_set1_epi16(static_cast<short>(wy));
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(kColorBytes));
    const __m256i vkey = _mm256_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = Load8(x + i);
        const __m256i b = Load8(y + i);
        const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(a, colour), vkey);
        // blendv picks b, the old y, in every byte whose mask byte is set, that is, in whole
        // pixels matching the key.
        Store8(y + i, _mm256_blendv_epi8(Weigh8(a, b, vx, vy), b, keep));
    }
    WeightRowExceptSse2(x + i, y + i, count - i, wx, wy, key);
}

// Eight pixels of row by index. When all eight lie in the 16 pixels from the first index on, two
// loads and two in-register permutes replace the gather; otherwise, or where those 16 pixels would
// run past the row's end, the gather is used.
QM_AVX2 inline __m256i Fetch8(const std::uint32_t *row, int rowWidth, __m256i index)
{
    const int base = _mm256_cvtsi256_si32(index);
    const __m256i rel = _mm256_sub_epi32(index, _mm256_set1_epi32(base));
    const __m256i fifteen = _mm256_set1_epi32(15);
    // Unsigned compare: a negative offset counts as far out of range.
    const __m256i inside = _mm256_cmpeq_epi32(_mm256_max_epu32(rel, fifteen), fifteen);
    // Bounding base by rowWidth - 16 keeps both loads, row[base] to row[base + 15], inside the
    // row; below 16 pixels of width no base passes and the gather always runs. movemask is -1 only
    // when all eight offsets are 0 to 15.
    if (base <= rowWidth - 16 && _mm256_movemask_epi8(inside) == -1) {
        // permutevar uses the low three bits of each offset, so lo yields row[base + (rel & 7)]
        // and hi row[base + 8 + (rel & 7)]; the blend takes hi where rel exceeds 7. Example:
        // indexes 10, 10, 11, 12, 13, 14, 15, 18 give rel 0, 0, 1, 2, 3, 4, 5, 8, and the last
        // lane takes row[18].
        const __m256i lo = _mm256_permutevar8x32_epi32(Load8(row + base), rel);
        const __m256i hi = _mm256_permutevar8x32_epi32(Load8(row + base + 8), rel);
        return _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
    }
    // The gather reads row[index] per lane with a 4-byte scale, so every index must lie within the
    // row.
    return _mm256_i32gather_epi32(reinterpret_cast<const int *>(row), index, 4);
}

QM_AVX2 inline __m256i LoadIndex8(const std::int32_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

QM_AVX2 void InterpolateRowAvx2(const std::uint32_t *row, int rowWidth, const std::int32_t *left,
                                const std::int32_t *right, const std::uint32_t *fraction, std::uint32_t *out, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = Fetch8(row, rowWidth, LoadIndex8(left + i));
        const __m256i b = Fetch8(row, rowWidth, LoadIndex8(right + i));
        Store8(out + i, Weigh8PerPixel(a, b, Load8(fraction + i)));
    }
    InterpolateRowSse2(row, rowWidth, left + i, right + i, fraction + i, out + i, count - i);
}

QM_AVX2 void GatherRowAvx2(const std::uint32_t *row, int rowWidth, const std::int32_t *index, std::uint32_t *out,
                           int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store8(out + i, Fetch8(row, rowWidth, LoadIndex8(index + i)));
    // The tail skips SSE2, since that level has no gather of its own.
    GatherRowScalar(row, rowWidth, index + i, out + i, count - i);
}

QM_AVX2 void KeyedCopyRowAvx2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(kColorBytes));
    const __m256i vkey = _mm256_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load8(src + i);
        const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(s, colour), vkey);
        Store8(dst + i, _mm256_blendv_epi8(s, Load8(dst + i), keep));
    }
    KeyedCopyRowSse2(src + i, dst + i, count - i, key);
}

QM_AVX2 void AndRowAvx2(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store8(dst + i, _mm256_and_si256(Load8(dst + i), Load8(src + i)));
    AndRowSse2(src + i, dst + i, count - i);
}

QM_AVX2 void OrRowAvx2(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store8(dst + i, _mm256_or_si256(Load8(dst + i), Load8(src + i)));
    OrRowSse2(src + i, dst + i, count - i);
}

template <bool IsAnd>
QM_AVX2 void KeyedRopRowAvx2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key,
                             std::uint32_t background)
{
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(kColorBytes));
    const __m256i vkey = _mm256_set1_epi32(static_cast<int>(key));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(background));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Load8(src + i);
        const __m256i v = _mm256_blendv_epi8(s, fill, _mm256_cmpeq_epi32(_mm256_and_si256(s, colour), vkey));
        Store8(dst + i, IsAnd ? _mm256_and_si256(Load8(dst + i), v) : _mm256_or_si256(Load8(dst + i), v));
    }
    KeyedRopRowSse2<IsAnd>(src + i, dst + i, count - i, key, background);
}

QM_AVX2 void MaskRowAvx2(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(kColorBytes));
    const __m256i vkey = _mm256_set1_epi32(static_cast<int>(key));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(Load8(src + i), colour), vkey);
        Store8(dst + i, _mm256_and_si256(hit, colour));
    }
    MaskRowSse2(src + i, dst + i, count - i, key);
}

#undef QM_AVX2

// Field order here must match TKernels, as in kScalar and kSse2.
constexpr TKernels kAvx2{WeightRowAvx2,          WeightRowExceptAvx2, InterpolateRowAvx2, GatherRowAvx2,
                         KeyedCopyRowAvx2,       AndRowAvx2,          OrRowAvx2,          KeyedRopRowAvx2<true>,
                         KeyedRopRowAvx2<false>, MaskRowAvx2};

#endif

// Levels other than Avx2 or Sse2, and every level in non-x86 builds, get the scalar table; the
// void cast keeps level used when the x86 branches are compiled out.
const TKernels &KernelsFor(TSimdLevel level)
{
#ifdef QM_ROWS_X86
    if (level == TSimdLevel::Avx2)
        return kAvx2;
    if (level == TSimdLevel::Sse2)
        return kSse2;
#endif
    (void)level;
    return kScalar;
}

const TKernels &Kernels()
{
    // The level is asked for on every call, so each public function picks its table per row.
    return KernelsFor(SimdLevel());
}

} // namespace

void WeightRow(const std::uint32_t *x, const std::uint32_t *y, std::uint32_t *out, int count, int wx, int wy)
{
    // A count of zero or less returns before any table lookup or memory access.
    if (count > 0)
        Kernels().Weight(x, y, out, count, wx, wy);
}

void WeightRowExcept(const std::uint32_t *x, std::uint32_t *y, int count, int wx, int wy, std::uint32_t key)
{
    // Keys are masked to the colour bytes because kernels compare against src & kColorBytes; a key
    // such as 0xFF123456 becomes 0x00123456 and can still match.
    if (count > 0)
        Kernels().WeightExcept(x, y, count, wx, wy, key & kColorBytes);
}

void InterpolateRow(const std::uint32_t *row, int rowWidth, const std::int32_t *left, const std::int32_t *right,
                    const std::uint32_t *fraction, std::uint32_t *out, int count)
{
    // rowWidth is passed through for the AVX2 bounds check; the indexes themselves must already
    // lie in [0, rowWidth).
    if (count > 0)
        Kernels().Interpolate(row, rowWidth, left, right, fraction, out, count);
}

void GatherRow(const std::uint32_t *row, int rowWidth, const std::int32_t *index, std::uint32_t *out, int count)
{
    if (count > 0)
        Kernels().Gather(row, rowWidth, index, out, count);
}

void KeyedCopyRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    if (count > 0)
        Kernels().KeyedCopy(src, dst, count, key & kColorBytes);
}

void AndRow(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    if (count > 0)
        Kernels().And(src, dst, count);
}

void OrRow(const std::uint32_t *src, std::uint32_t *dst, int count)
{
    if (count > 0)
        Kernels().Or(src, dst, count);
}

void KeyedAndRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key, std::uint32_t background)
{
    // Only the key is masked; background is ANDed or ORed in whole, fourth byte included.
    if (count > 0)
        Kernels().KeyedAnd(src, dst, count, key & kColorBytes, background);
}

void KeyedOrRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key, std::uint32_t background)
{
    if (count > 0)
        Kernels().KeyedOr(src, dst, count, key & kColorBytes, background);
}

void MaskRow(const std::uint32_t *src, std::uint32_t *dst, int count, std::uint32_t key)
{
    if (count > 0)
        Kernels().Mask(src, dst, count, key & kColorBytes);
}
