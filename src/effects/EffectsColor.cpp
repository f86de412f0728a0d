// Per-pixel colour effects: colour exchange, negative, brightness, binarisation and the
// monochrome mask of filter 7 (the raster layer's mask of the top-left colour). Each pixel depends
// on itself only, so they work in the caller's buffer; the result is the same as building a new
// picture.

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"
#include "pixels/Raster.h"

namespace {

constexpr std::uint32_t kColourBytes = 0x00FFFFFFu;

// Bit operations that read the same for one pixel and for four, so each exchange is written once.
inline std::uint32_t Shl(std::uint32_t v, int n)
{
    return v << n;
}
inline std::uint32_t Shr(std::uint32_t v, int n)
{
    return v >> n;
}
inline std::uint32_t And(std::uint32_t v, std::uint32_t mask)
{
    return v & mask;
}
inline std::uint32_t Or(std::uint32_t a, std::uint32_t b)
{
    return a | b;
}
#ifdef QM_EFFECTS_SSE2
inline __m128i Shl(__m128i v, int n)
{
    return _mm_slli_epi32(v, n);
}
inline __m128i Shr(__m128i v, int n)
{
    return _mm_srli_epi32(v, n);
}
inline __m128i And(__m128i v, std::uint32_t mask)
{
    return _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(mask)));
}
inline __m128i Or(__m128i a, __m128i b)
{
    return _mm_or_si128(a, b);
}
#endif

// A raw pixel is 0x00RRGGBB; each kind moves the bytes to their new places.
template <int Kind> struct TExchange {
    template <class V> V operator()(V p) const
    {
        if constexpr (Kind == 1) // R G B <- G B R
            return Or(And(Shl(p, 8), 0xFFFF00u), And(Shr(p, 16), 0xFFu));
        else if constexpr (Kind == 2) // R G B <- B R G
            return Or(And(Shl(p, 16), 0xFF0000u), And(Shr(p, 8), 0xFFFFu));
        else if constexpr (Kind == 3) // R G B <- G R B
            return Or(Or(And(Shl(p, 8), 0xFF0000u), And(Shr(p, 8), 0xFF00u)), And(p, 0xFFu));
        else if constexpr (Kind == 4) // R G B <- B G R
            return Or(Or(And(Shl(p, 16), 0xFF0000u), And(p, 0xFF00u)), And(Shr(p, 16), 0xFFu));
        else // R G B <- R B G
            return Or(Or(And(p, 0xFF0000u), And(Shl(p, 8), 0xFF00u)), And(Shr(p, 8), 0xFFu));
    }
};

struct TNegative {
    std::uint32_t operator()(std::uint32_t p) const { return ~p & kColourBytes; }
#ifdef QM_EFFECTS_SSE2
    __m128i operator()(__m128i p) const
    {
        return _mm_andnot_si128(p, _mm_set1_epi32(kColourBytes));
    }
#endif
};

// Brightness with an amount already limited to -255..255, which gives the same bytes as any
// larger amount and keeps the sums far from overflow.
struct TLights {
    int Amount;
    std::uint32_t operator()(std::uint32_t p) const
    {
        return MakePixel(ClampByte(RedOf(p) + Amount), ClampByte(GreenOf(p) + Amount), ClampByte(BlueOf(p) + Amount));
    }
#ifdef QM_EFFECTS_SSE2
    __m128i operator()(__m128i p) const
    {
        const __m128i mask = _mm_set1_epi32(kColourBytes);
        if (Amount >= 0)
            return _mm_and_si128(_mm_adds_epu8(p, _mm_set1_epi8(static_cast<char>(Amount))), mask);
        return _mm_and_si128(_mm_subs_epu8(p, _mm_set1_epi8(static_cast<char>(-Amount))), mask);
    }
#endif
};

// Binarisation for a threshold of 0..254 (the other values give one colour everywhere).
struct TBinarise {
    int Threshold;
    std::uint32_t operator()(std::uint32_t p) const
    {
        const bool bright = RedOf(p) > Threshold || GreenOf(p) > Threshold || BlueOf(p) > Threshold;
        return bright ? kColourBytes : 0u;
    }
#ifdef QM_EFFECTS_SSE2
    __m128i operator()(__m128i p) const
    {
        // The fourth byte's threshold is 255, so it never counts as above.
        const __m128i t =
            _mm_set1_epi32(static_cast<int>(0xFF000000u | (static_cast<std::uint32_t>(Threshold) * 0x010101u)));
        const __m128i notAbove = _mm_cmpeq_epi8(_mm_max_epu8(p, t), t);
        const __m128i dark = _mm_cmpeq_epi32(notAbove, _mm_set1_epi32(-1));
        return _mm_andnot_si128(dark, _mm_set1_epi32(kColourBytes));
    }
#endif
};

void Fill(TBitmap &bitmap, std::uint32_t pixel)
{
    std::uint32_t *bits = bitmap.Bits();
    const std::int64_t count = bitmap.PixelCount();
    for (std::int64_t i = 0; i < count; ++i)
        bits[i] = pixel;
}

} // namespace

void ShiftRGB(TBitmap &bitmap, int kind)
{
    if (bitmap.PixelCount() <= 0 || kind < 1 || kind > 5)
        return;
    RunGuarded(kEffectError, u"ShiftRGB", [&] {
        std::int64_t done = 0;
#ifdef QM_EFFECTS_AVX2
        if (UseAvx2(SimdLevel()))
            done = ShiftRgbAvx2(bitmap.Bits(), bitmap.PixelCount(), kind);
#endif
        switch (kind) {
        case 1:
            TransformPixels(bitmap, TExchange<1>{}, done);
            break;
        case 2:
            TransformPixels(bitmap, TExchange<2>{}, done);
            break;
        case 3:
            TransformPixels(bitmap, TExchange<3>{}, done);
            break;
        case 4:
            TransformPixels(bitmap, TExchange<4>{}, done);
            break;
        default:
            TransformPixels(bitmap, TExchange<5>{}, done);
            break;
        }
    });
}

void EffectNega(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"nega", [&] { TransformPixels(bitmap, TNegative{}); });
}

void EffectLights(TBitmap &bitmap, int amount)
{
    if (bitmap.PixelCount() <= 0)
        return;
    const int limited = amount < -255 ? -255 : (amount > 255 ? 255 : amount);
    RunGuarded(kEffectError, u"lights", [&] { TransformPixels(bitmap, TLights{limited}); });
}

void EffectMono(TBitmap &bitmap, std::int16_t threshold)
{
    if (bitmap.PixelCount() <= 0)
        return;
    RunGuarded(kEffectError, u"EffectMono", [&] {
        if (threshold < 0)
            Fill(bitmap, kColourBytes);
        else if (threshold >= 255)
            Fill(bitmap, 0u);
        else
            TransformPixels(bitmap, TBinarise{threshold});
    });
}

void EffectMonochrome(TBitmap &bitmap)
{
    if (bitmap.PixelCount() <= 0)
        return;
    MonochromeMask(bitmap, bitmap.Pixel(0, 0));
}
