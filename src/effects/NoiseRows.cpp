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

QM_AVX2 inline __m256i OffsetLanes(__m256i counters, const TLanes &lanes)
{
    const __m256i scaled = ScaleLanes(MixLanes(counters, lanes.Key), lanes.Range);
    const __m256i limited = _mm256_min_epi32(_mm256_max_epi32(scaled, lanes.Low), lanes.High);
    return _mm256_sub_epi32(limited, lanes.Amount);
}

// One byte of eight pixels moved by its offsets and clamped to 0..255, back in its place.
template <int Shift> QM_AVX2 inline __m256i ChannelLanes(__m256i pixels, __m256i offsets)
{
    const __m256i byte = _mm256_and_si256(_mm256_srli_epi32(pixels, Shift), Set(0xFF));
    const __m256i moved = _mm256_add_epi32(byte, offsets);
    const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(moved, _mm256_setzero_si256()), Set(0xFF));
    return _mm256_slli_epi32(clamped, Shift);
}

} // namespace

QM_AVX2 std::int64_t AddNoiseAvx2(std::uint32_t *pixels, std::int64_t count, const TNoiseDraws &draws)
{
    constexpr std::int32_t kLimit = 1 << 20;
    const TLanes lanes{Set(draws.Key), Set(draws.Range), _mm256_set1_epi32(draws.Amount), _mm256_set1_epi32(-kLimit),
                       _mm256_set1_epi32(kLimit)};
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::int64_t i = 0;
    if (draws.PerChannel) {
        __m256i blue = _mm256_add_epi32(Set(draws.First), _mm256_mullo_epi32(step, Set(3)));
        for (; i + 8 <= count; i += 8) {
            auto *at = reinterpret_cast<__m256i *>(pixels + i);
            const __m256i p = _mm256_loadu_si256(at);
            const __m256i green = _mm256_add_epi32(blue, Set(1));
            const __m256i red = _mm256_add_epi32(blue, Set(2));
            const __m256i b = ChannelLanes<0>(p, OffsetLanes(blue, lanes));
            const __m256i g = ChannelLanes<8>(p, OffsetLanes(green, lanes));
            const __m256i r = ChannelLanes<16>(p, OffsetLanes(red, lanes));
            _mm256_storeu_si256(at, _mm256_or_si256(_mm256_or_si256(b, g), r));
            blue = _mm256_add_epi32(blue, Set(24));
        }
    } else {
        __m256i counters = _mm256_add_epi32(Set(draws.First), step);
        for (; i + 8 <= count; i += 8) {
            auto *at = reinterpret_cast<__m256i *>(pixels + i);
            const __m256i p = _mm256_loadu_si256(at);
            const __m256i offsets = OffsetLanes(counters, lanes);
            const __m256i b = ChannelLanes<0>(p, offsets);
            const __m256i g = ChannelLanes<8>(p, offsets);
            const __m256i r = ChannelLanes<16>(p, offsets);
            _mm256_storeu_si256(at, _mm256_or_si256(_mm256_or_si256(b, g), r));
            counters = _mm256_add_epi32(counters, Set(8));
        }
    }
    return i;
}

#undef QM_AVX2

#endif
