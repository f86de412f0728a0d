// AVX2 versions of the heaviest row kernels, compiled with per-function target attributes so the
// library still runs on any x86-64 processor; the effects call them only when the processor has
// AVX2. Each gives the same bytes as the SSE2 and scalar code beside its caller.

#include "effects/EffectsSupport.h"

#ifdef QM_EFFECTS_AVX2

#include <immintrin.h>

#define QM_AVX2 __attribute__((target("avx2")))

namespace {

// Four pixels as sixteen 16-bit lanes (blue, green, red, fourth of each).
QM_AVX2 inline __m256i Widen(const std::uint32_t *pixels)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels)));
}

QM_AVX2 inline __m256i ColumnsAt(const std::int16_t *columns, int column)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(columns + 4 * column));
}

template <TColumnMode Mode>
QM_AVX2 int CombineColumnsWith(const std::uint32_t *top, const std::uint32_t *mid, const std::uint32_t *bottom,
                               int width, std::int16_t *columns)
{
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m256i t = Widen(top + x);
        const __m256i b = Widen(bottom + x);
        __m256i v;
        if constexpr (Mode == TColumnMode::Difference) {
            v = _mm256_sub_epi16(b, t);
        } else {
            __m256i m = Widen(mid + x);
            if constexpr (Mode == TColumnMode::SunPower)
                m = _mm256_add_epi16(m, _mm256_add_epi16(m, m));
            v = _mm256_add_epi16(_mm256_add_epi16(t, b), m);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(columns + 4 * (x + 1)), v);
    }
    return x;
}

// The same lane arithmetic as the SSE2 kernels, on four pixels.
template <int Kind> QM_AVX2 inline __m256i KernelLanes(__m256i left, __m256i centre, __m256i right, __m256i m)
{
    if constexpr (Kind == 1) {
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, centre), right);
        return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(58255))), 3);
    } else if constexpr (Kind == 2) {
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, centre), right);
        return _mm256_srai_epi16(_mm256_sub_epi16(_mm256_mullo_epi16(m, _mm256_set1_epi16(25)), sum), 4);
    } else if constexpr (Kind == 3) {
        const __m256i c3 = _mm256_add_epi16(centre, _mm256_add_epi16(centre, centre));
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, c3), right);
        return _mm256_srai_epi16(_mm256_sub_epi16(sum, _mm256_slli_epi16(m, 2)), 4);
    } else if constexpr (Kind == 4) {
        return _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(left, centre), right), m);
    } else if constexpr (Kind == 5) {
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, _mm256_add_epi16(centre, centre)), right);
        return _mm256_add_epi16(sum, _mm256_set1_epi16(128));
    } else {
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left, centre), right);
        return _mm256_sub_epi16(sum, _mm256_slli_epi16(m, 4));
    }
}

template <int Kind> QM_AVX2 inline __m256i KernelAt(const std::int16_t *columns, const std::uint32_t *mid, int x)
{
    return KernelLanes<Kind>(ColumnsAt(columns, x), ColumnsAt(columns, x + 1), ColumnsAt(columns, x + 2),
                             Widen(mid + x));
}

template <int Kind>
QM_AVX2 int KernelRowWith(const std::int16_t *columns, const std::uint32_t *mid, int width, std::uint32_t *out)
{
    const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        // packus works per 128-bit half: pixels come out as 0 1 4 5 2 3 6 7 and the permute
        // restores their order.
        const __m256i packed =
            _mm256_packus_epi16(KernelAt<Kind>(columns, mid, x), KernelAt<Kind>(columns, mid, x + 4));
        const __m256i ordered = _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), _mm256_and_si256(ordered, colourBytes));
    }
    for (; x + 4 <= width; x += 4) {
        const __m256i v = KernelAt<Kind>(columns, mid, x);
        const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_and_si128(packed, _mm_set1_epi32(0x00FFFFFF)));
    }
    return x;
}

// B + G + R of eight pixels in 32-bit lanes.
QM_AVX2 inline __m256i ColourSums(__m256i p)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    return _mm256_add_epi32(
        _mm256_add_epi32(_mm256_and_si256(p, byte), _mm256_and_si256(_mm256_srli_epi32(p, 8), byte)),
        _mm256_and_si256(_mm256_srli_epi32(p, 16), byte));
}

} // namespace

QM_AVX2 int CombineColumnsAvx2(TColumnMode mode, const std::uint32_t *top, const std::uint32_t *mid,
                               const std::uint32_t *bottom, int width, std::int16_t *columns)
{
    switch (mode) {
    case TColumnMode::Sum:
        return CombineColumnsWith<TColumnMode::Sum>(top, mid, bottom, width, columns);
    case TColumnMode::SunPower:
        return CombineColumnsWith<TColumnMode::SunPower>(top, mid, bottom, width, columns);
    default:
        return CombineColumnsWith<TColumnMode::Difference>(top, mid, bottom, width, columns);
    }
}

QM_AVX2 int KernelRowAvx2(int kind, const std::int16_t *columns, const std::uint32_t *mid, int width,
                          std::uint32_t *out)
{
    switch (kind) {
    case 1:
        return KernelRowWith<1>(columns, mid, width, out);
    case 2:
        return KernelRowWith<2>(columns, mid, width, out);
    case 3:
        return KernelRowWith<3>(columns, mid, width, out);
    case 4:
        return KernelRowWith<4>(columns, mid, width, out);
    case 5:
        return KernelRowWith<5>(columns, mid, width, out);
    default:
        return KernelRowWith<6>(columns, mid, width, out);
    }
}

QM_AVX2 int EmbossRowAvx2(std::uint32_t *row, const std::uint32_t *below, int width)
{
    const __m256i third = _mm256_set1_epi32(43691); // x / 3 = (x * 43691) >> 17 up to 131071
    const __m256i bias = _mm256_set1_epi32(128);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(255);
    int x = 0;
    // The neighbours are read before the pixels are stored, so in the last row (below == row)
    // every neighbour is still original.
    for (; x + 9 <= width; x += 8) {
        const __m256i self = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + x));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(below + x + 1));
        const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(ColourSums(self), third), 17);
        const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(ColourSums(next), third), 17);
        const __m256i v = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(_mm256_sub_epi32(b, a), bias), zero), top);
        const __m256i grey = _mm256_or_si256(_mm256_or_si256(v, _mm256_slli_epi32(v, 8)), _mm256_slli_epi32(v, 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + x), grey);
    }
    return x;
}

QM_AVX2 std::int64_t ShiftRgbAvx2(std::uint32_t *pixels, std::int64_t count, int kind)
{
    // For each kind, the source byte of the new blue, green and red (0 blue, 1 green, 2 red).
    static constexpr char kSources[5][3] = {{2, 0, 1}, {1, 2, 0}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    const char *s = kSources[kind - 1];
    // One byte shuffle per eight pixels; -128 clears the fourth byte.
    const __m256i control =
        _mm256_setr_epi8(s[0], s[1], s[2], -128, s[0] + 4, s[1] + 4, s[2] + 4, -128, s[0] + 8, s[1] + 8, s[2] + 8, -128,
                         s[0] + 12, s[1] + 12, s[2] + 12, -128, s[0], s[1], s[2], -128, s[0] + 4, s[1] + 4, s[2] + 4,
                         -128, s[0] + 8, s[1] + 8, s[2] + 8, -128, s[0] + 12, s[1] + 12, s[2] + 12, -128);
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto *v = reinterpret_cast<__m256i *>(pixels + i);
        _mm256_storeu_si256(v, _mm256_shuffle_epi8(_mm256_loadu_si256(v), control));
    }
    return i;
}

// Eight pixels at a time, all in 32-bit lanes: the decimal sum 289 R + 586 G + 114 B from two
// pmaddwd on the even and odd bytes, grey = (n + 500) / 1000 as ((n + 500) >> 3) * 33555 >> 22,
// a tie where grey * 1000 == n + 500, then the grey spread over three bytes and the tint added
// with byte saturation.
QM_AVX2 std::int64_t ColorMapAvx2(std::uint32_t *pixels, std::int64_t count, std::uint32_t raise, std::uint32_t lower,
                                  TExactMap exact, void *context)
{
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i evenWeights = _mm256_set1_epi32((289 << 16) | 114); // blue and red
    const __m256i oddWeights = _mm256_set1_epi32(586);                // green (fourth byte 0)
    const __m256i half = _mm256_set1_epi32(500);
    const __m256i reciprocal = _mm256_set1_epi32(33555);
    const __m256i thousand = _mm256_set1_epi32(1000);
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128, 0, 0, 0,
                                            -128, 4, 4, 4, -128, 8, 8, 8, -128, 12, 12, 12, -128);
    const __m256i up = _mm256_set1_epi32(static_cast<int>(raise));
    const __m256i down = _mm256_set1_epi32(static_cast<int>(lower));
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto *v = reinterpret_cast<__m256i *>(pixels + i);
        const __m256i p = _mm256_loadu_si256(v);
        const __m256i n =
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(p, evenBytes), evenWeights),
                             _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(p, 8), evenBytes), oddWeights));
        const __m256i rounded = _mm256_add_epi32(n, half);
        const __m256i grey = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(rounded, 3), reciprocal), 22);
        const __m256i tie = _mm256_cmpeq_epi32(_mm256_mullo_epi32(grey, thousand), rounded);
        const __m256i tinted = _mm256_subs_epu8(_mm256_adds_epu8(_mm256_shuffle_epi8(grey, spread), up), down);
        const int ties = _mm256_movemask_ps(_mm256_castsi256_ps(tie));
        if (ties == 0) {
            _mm256_storeu_si256(v, tinted);
            continue;
        }
        _mm256_storeu_si256(v, _mm256_blendv_epi8(tinted, p, tie));
        for (int lane = 0; lane < 8; ++lane) {
            if (ties & (1 << lane))
                pixels[i + lane] = exact(pixels[i + lane], context);
        }
    }
    return i;
}

#endif
