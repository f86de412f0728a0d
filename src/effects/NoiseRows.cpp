#include "effects/NoiseRows.h"

#include "effects/RandomGenerator.h"

#ifdef QM_EFFECTS_AVX2
#include <immintrin.h>
#endif

namespace {

// The offset of a draw: the scaled draw read as a signed number, less the amount. Offsets beyond
// +-2^20 push every byte to an end just as the exact value would, so the vector loops may clamp
// to that and stay within 32 bits.
inline std::int64_t Offset(std::uint32_t counter, const TNoiseDraws &draws)
{
    const std::uint32_t scaled = TRandomGenerator::Scale(TRandomGenerator::Mix(counter, draws.Key), draws.Range);
    return static_cast<std::int64_t>(static_cast<std::int32_t>(scaled)) - draws.Amount;
}

inline int Clamped(int byte, std::int64_t offset)
{
    const std::int64_t v = byte + offset;
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
}

} // namespace

void AddNoiseScalar(std::uint32_t *pixels, std::int64_t start, std::int64_t count, const TNoiseDraws &draws)
{
    for (std::int64_t i = start; i < start + count; ++i) {
        const std::uint32_t p = pixels[i];
        const auto pixel = static_cast<std::uint32_t>(i);
        std::int64_t blue, green, red;
        if (draws.PerChannel) {
            const std::uint32_t counter = draws.First + 3 * pixel;
            blue = Offset(counter, draws);
            green = Offset(counter + 1, draws);
            red = Offset(counter + 2, draws);
        } else {
            blue = green = red = Offset(draws.First + pixel, draws);
        }
        pixels[i] = MakePixel(Clamped(RedOf(p), red), Clamped(GreenOf(p), green), Clamped(BlueOf(p), blue));
    }
}

#ifdef QM_EFFECTS_AVX2

#define QM_AVX2 __attribute__((target("avx2")))

namespace {

QM_AVX2 inline __m256i Set(std::uint32_t value)
{
    return _mm256_set1_epi32(static_cast<int>(value));
}

QM_AVX2 inline __m256i MixLanes(__m256i x, __m256i key)
{
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
    x = _mm256_mullo_epi32(x, Set(TRandomGenerator::kFirstFactor));
    x = _mm256_xor_si256(x, key);
    x = _mm256_xor_si256(x, _mm256_srli_epi32(x, 15));
    x = _mm256_mullo_epi32(x, Set(TRandomGenerator::kSecondFactor));
    return _mm256_xor_si256(x, _mm256_srli_epi32(x, 16));
}

// (draw * range) shr 32 per lane: the even lanes' products, then the odd lanes'.
QM_AVX2 inline __m256i ScaleLanes(__m256i draw, __m256i range)
{
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(draw, range), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(draw, 32), range);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

struct TLanes {
    __m256i Key, Range, Amount, Low, High;
};

// Offsets of eight draws. Only a negative amount gives draws that can pass +-2^20 (and overflow
// when the amount is taken off); the others need no limit.
template <bool Negative> QM_AVX2 inline __m256i OffsetLanes(__m256i counters, const TLanes &lanes)
{
    __m256i scaled = ScaleLanes(MixLanes(counters, lanes.Key), lanes.Range);
    if constexpr (Negative)
        scaled = _mm256_min_epi32(_mm256_max_epi32(scaled, lanes.Low), lanes.High);
    return _mm256_sub_epi32(scaled, lanes.Amount);
}

// Eight pixels moved by 16-bit offsets per byte (pixels 0, 1, 4, 5 in `low`, 2, 3, 6, 7 in `high`,
// fourth bytes 0): saturating adds and the pack clamp each byte to 0..255 exactly, since an offset
// saturated at +-32767 pushes a byte to the same end as the exact one.
QM_AVX2 inline void MovePixels(std::uint32_t *pixels, __m256i low, __m256i high)
{
    auto *at = reinterpret_cast<__m256i *>(pixels);
    const __m256i p = _mm256_loadu_si256(at);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lowBytes = _mm256_adds_epi16(_mm256_unpacklo_epi8(p, zero), low);
    const __m256i highBytes = _mm256_adds_epi16(_mm256_unpackhi_epi8(p, zero), high);
    _mm256_storeu_si256(at, _mm256_and_si256(_mm256_packus_epi16(lowBytes, highBytes), Set(0x00FFFFFFu)));
}

template <bool Negative>
QM_AVX2 std::int64_t ColourNoise(std::uint32_t *pixels, std::int64_t count, const TNoiseDraws &draws,
                                 const TLanes &lanes)
{
    const __m256i step = _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21);
    __m256i blue = _mm256_add_epi32(Set(draws.First), step);
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i b = OffsetLanes<Negative>(blue, lanes);
        const __m256i g = OffsetLanes<Negative>(_mm256_add_epi32(blue, Set(1)), lanes);
        const __m256i r = OffsetLanes<Negative>(_mm256_add_epi32(blue, Set(2)), lanes);
        // Blue and green of pixels 0-3 and 4-7, then red with zeros: interleaved into (b, g, r, 0).
        const __m256i bg = _mm256_packs_epi32(b, g);
        const __m256i r0 = _mm256_packs_epi32(r, _mm256_setzero_si256());
        const __m256i br = _mm256_unpacklo_epi16(bg, r0);
        const __m256i g0 = _mm256_unpackhi_epi16(bg, _mm256_setzero_si256());
        MovePixels(pixels + i, _mm256_unpacklo_epi16(br, g0), _mm256_unpackhi_epi16(br, g0));
        blue = _mm256_add_epi32(blue, Set(24));
    }
    return i;
}

template <bool Negative>
QM_AVX2 std::int64_t GreyNoise(std::uint32_t *pixels, std::int64_t count, const TNoiseDraws &draws, const TLanes &lanes)
{
    // Each pixel's 16-bit offset repeated for blue, green and red, 0 for the fourth byte.
    const __m256i firstPair = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 2, 3, 2, 3, 2, 3, -1, -1, 0, 1, 0, 1, 0, 1, -1,
                                               -1, 2, 3, 2, 3, 2, 3, -1, -1);
    const __m256i secondPair = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, -1, -1, 6, 7, 6, 7, 6, 7, -1, -1, 4, 5, 4, 5, 4, 5,
                                                -1, -1, 6, 7, 6, 7, 6, 7, -1, -1);
    __m256i counters = _mm256_add_epi32(Set(draws.First), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    std::int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i offsets = OffsetLanes<Negative>(counters, lanes);
        const __m256i packed = _mm256_packs_epi32(offsets, offsets);
        MovePixels(pixels + i, _mm256_shuffle_epi8(packed, firstPair), _mm256_shuffle_epi8(packed, secondPair));
        counters = _mm256_add_epi32(counters, Set(8));
    }
    return i;
}

} // namespace

QM_AVX2 std::int64_t AddNoiseAvx2(std::uint32_t *pixels, std::int64_t count, const TNoiseDraws &draws)
{
    constexpr std::int32_t kLimit = 1 << 20;
    const TLanes lanes{Set(draws.Key), Set(draws.Range), _mm256_set1_epi32(draws.Amount), _mm256_set1_epi32(-kLimit),
                       _mm256_set1_epi32(kLimit)};
    const bool negative = draws.Amount < 0;
    if (draws.PerChannel)
        return negative ? ColourNoise<true>(pixels, count, draws, lanes)
                        : ColourNoise<false>(pixels, count, draws, lanes);
    return negative ? GreyNoise<true>(pixels, count, draws, lanes) : GreyNoise<false>(pixels, count, draws, lanes);
}

#undef QM_AVX2

#endif
