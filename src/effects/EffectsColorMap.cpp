// The colour map: a grey value from weighted colour bytes, plus a tint per map.
//
// The grey value is defined by 80-bit extended arithmetic: (R x 0.289 + G x 0.586) + B x 0.114,
// each constant, product and sum rounded to a 64-bit significand, the total rounded to an integer
// with halves to even. In exact decimal arithmetic the sum is n / 1000 with
// n = 289 R + 586 G + 114 B; unless n ends in 500 it lies at least 0.001 from a half, far beyond the
// extended rounding error (below 1e-16), so rounding n / 1000 gives the same integer. Only colours
// whose n ends in 500 (about one in a thousand) depend on the extended roundings; those take the
// exact path below, which reproduces them in integer arithmetic so that the result does not hang on
// the compiler's long double (64-bit on some Windows compilers).

#include "effects/Effects.h"
#include "effects/EffectsSupport.h"

namespace {

struct TTint {
    int Red, Green, Blue;
};

constexpr TTint kTints[15] = {
    {0, 0, 0},       {30, 0, -30},    {255, 0, 30},  {255, 0, 0},   {0, 255, 0},
    {0, 0, 255},     {191, 191, 0},   {191, 0, 191}, {0, 191, 191}, {0, -255, -255},
    {-255, 0, -255}, {-255, -255, 0}, {0, 0, -255},  {0, -255, 0},  {-255, 0, 0},
};

// --- Exact extended evaluation -------------------------------------------------------------

// An unsigned 128-bit integer, enough for every value below in units of 2^-67.
struct TWide {
    std::uint64_t Hi = 0, Lo = 0;
};

TWide Add(TWide a, TWide b)
{
    TWide r;
    r.Lo = a.Lo + b.Lo;
    r.Hi = a.Hi + b.Hi + (r.Lo < a.Lo ? 1 : 0);
    return r;
}

TWide ShiftLeft(TWide a, int n) // 0 <= n < 64
{
    if (n == 0)
        return a;
    return {(a.Hi << n) | (a.Lo >> (64 - n)), a.Lo << n};
}

int BitLength(TWide a)
{
    int length = 0;
    for (std::uint64_t v = a.Hi ? a.Hi : a.Lo; v; v >>= 1)
        ++length;
    return a.Hi ? length + 64 : length;
}

// Rounds to 64 significant bits, halves to even, as every extended operation does.
TWide RoundSignificand(TWide a)
{
    const int excess = BitLength(a) - 64;
    if (excess <= 0)
        return a;
    // excess stays below 64 here: values are under 2^76.
    const std::uint64_t low = a.Lo & ((std::uint64_t{1} << excess) - 1);
    const std::uint64_t half = std::uint64_t{1} << (excess - 1);
    std::uint64_t kept = (a.Lo >> excess) | (a.Hi << (64 - excess));
    if (low > half || (low == half && (kept & 1))) {
        ++kept;
        if (kept == 0) // carried into bit 64: the value is exactly 2^(64 + excess)
            return {std::uint64_t{1} << excess, 0};
    }
    return ShiftLeft({0, kept}, excess);
}

// A decimal constant below 1 as the nearest extended value: Mantissa x 2^-(64 + LeadingZeros).
struct TExtendedConstant {
    std::uint64_t Mantissa;
    int LeadingZeros;
};

constexpr TExtendedConstant NearestExtended(std::uint64_t numerator, std::uint64_t denominator)
{
    std::uint64_t rest = numerator;
    int zeros = 0;
    for (;;) {
        rest <<= 1;
        if (rest >= denominator) {
            rest -= denominator;
            break;
        }
        ++zeros;
    }
    std::uint64_t mantissa = 1;
    for (int bit = 1; bit < 64; ++bit) {
        rest <<= 1;
        mantissa <<= 1;
        if (rest >= denominator) {
            rest -= denominator;
            mantissa |= 1;
        }
    }
    rest <<= 1;
    const bool roundBit = rest >= denominator;
    if (roundBit)
        rest -= denominator;
    if (roundBit && (rest != 0 || (mantissa & 1)))
        ++mantissa;
    return {mantissa, zeros};
}

constexpr TExtendedConstant kRedWeight = NearestExtended(289, 1000);
constexpr TExtendedConstant kGreenWeight = NearestExtended(586, 1000);
constexpr TExtendedConstant kBlueWeight = NearestExtended(114, 1000);
constexpr int kFractionBits = 67;
static_assert(kRedWeight.LeadingZeros <= kFractionBits - 64 && kGreenWeight.LeadingZeros <= kFractionBits - 64 &&
                  kBlueWeight.LeadingZeros <= kFractionBits - 64,
              "every weight must lie on the 2^-67 grid");
static_assert((kRedWeight.Mantissa >> 63) == 1, "rounding must not carry out of the significand");
static_assert((kGreenWeight.Mantissa >> 63) == 1, "rounding must not carry out of the significand");
static_assert((kBlueWeight.Mantissa >> 63) == 1, "rounding must not carry out of the significand");

// The extended product of a byte and a weight, in units of 2^-67.
TWide Product(int value, TExtendedConstant weight)
{
    const auto v = static_cast<std::uint64_t>(value);
    const std::uint64_t low = v * (weight.Mantissa & 0xFFFFFFFFu);
    const std::uint64_t high = v * (weight.Mantissa >> 32);
    const TWide exact = Add({0, low}, {high >> 32, high << 32});
    return RoundSignificand(ShiftLeft(exact, kFractionBits - 64 - weight.LeadingZeros));
}

int ExactGrey(int red, int green, int blue)
{
    TWide sum = RoundSignificand(Add(Product(red, kRedWeight), Product(green, kGreenWeight)));
    sum = RoundSignificand(Add(sum, Product(blue, kBlueWeight)));
    // Round to an integer: the integer part is above bit 67, the fraction below it.
    constexpr int highFraction = kFractionBits - 64;
    const std::uint64_t whole = sum.Hi >> highFraction;
    const std::uint64_t fractionHigh = sum.Hi & ((std::uint64_t{1} << highFraction) - 1);
    const std::uint64_t halfHigh = std::uint64_t{1} << (highFraction - 1);
    const bool above = fractionHigh > halfHigh || (fractionHigh == halfHigh && sum.Lo != 0);
    const bool tie = fractionHigh == halfHigh && sum.Lo == 0;
    return static_cast<int>(whole + ((above || (tie && (whole & 1))) ? 1 : 0));
}

// --- Fast evaluation -----------------------------------------------------------------------

inline int DecimalSum(int red, int green, int blue)
{
    return 289 * red + 586 * green + 114 * blue;
}

inline bool NeedsExact(int decimalSum)
{
    return decimalSum % 1000 == 500;
}

// Remembers the last colour that needed the exact path: such colours come in flat areas.
class TExactGreyCache {
public:
    int Grey(std::uint32_t pixel)
    {
        const std::uint32_t colour = pixel & 0x00FFFFFFu;
        if (colour != FColour) {
            FColour = colour;
            FGrey = ExactGrey(RedOf(pixel), GreenOf(pixel), BlueOf(pixel));
        }
        return FGrey;
    }

private:
    std::uint32_t FColour = 0xFFFFFFFFu;
    int FGrey = 0;
};

inline std::uint32_t TintedPixel(int grey, const TTint &tint)
{
    return MakePixel(ClampByte(grey + tint.Red), ClampByte(grey + tint.Green), ClampByte(grey + tint.Blue));
}

inline std::uint32_t MapPixel(std::uint32_t pixel, const TTint &tint, TExactGreyCache &cache)
{
    const int n = DecimalSum(RedOf(pixel), GreenOf(pixel), BlueOf(pixel));
    const int grey = NeedsExact(n) ? cache.Grey(pixel) : (n + 500) / 1000;
    return TintedPixel(grey, tint);
}

#ifdef QM_EFFECTS_AVX2
struct TExactContext {
    const TTint &Tint;
    TExactGreyCache &Cache;
};

std::uint32_t ExactMapped(std::uint32_t pixel, void *context)
{
    auto *c = static_cast<TExactContext *>(context);
    return TintedPixel(c->Cache.Grey(pixel), c->Tint);
}

// The positive (sign 1) or negative (sign -1) parts of a tint, one byte per colour channel.
std::uint32_t TintBytes(const TTint &tint, int sign)
{
    auto part = [sign](int v) { return static_cast<std::uint32_t>(sign * v > 0 ? sign * v : 0); };
    return (part(tint.Red) << 16) | (part(tint.Green) << 8) | part(tint.Blue);
}
#endif

#ifdef QM_EFFECTS_SSE2
// Eight pixels at a time: the decimal sums with pmaddwd, the division by 1000 as a shift by 3 and
// a multiply-high by 33555 (exact for every quotient of sums below 2^15 by 125), then the tint
// with saturation to 0..255. Lanes whose sum ends in 500 are redone with the exact grey.
void MapEight(std::uint32_t *pixels, const __m128i tint16, const TTint &tint, TExactGreyCache &cache)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi16(114, 586, 289, 0, 114, 586, 289, 0);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + 4));
    // Per pixel two partial sums (114 B + 586 G, 289 R) in neighbouring 32-bit lanes.
    const __m128i a01 = _mm_madd_epi16(_mm_unpacklo_epi8(a, zero), weights);
    const __m128i a23 = _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), weights);
    const __m128i b01 = _mm_madd_epi16(_mm_unpacklo_epi8(b, zero), weights);
    const __m128i b23 = _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), weights);
    auto sums = [](__m128i p01, __m128i p23) {
        const __m128 x = _mm_castsi128_ps(p01), y = _mm_castsi128_ps(p23);
        const __m128i even = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
        return _mm_add_epi32(_mm_add_epi32(even, odd), _mm_set1_epi32(500));
    };
    const __m128i na = sums(a01, a23); // n + 500 of pixels 0..3
    const __m128i nb = sums(b01, b23); // and 4..7
    const __m128i eighths = _mm_packs_epi32(_mm_srli_epi32(na, 3), _mm_srli_epi32(nb, 3));
    const __m128i grey = _mm_srli_epi16(_mm_mulhi_epu16(eighths, _mm_set1_epi16(static_cast<short>(33555))), 6);

    // n ends in 500 exactly when n + 500 is a multiple of 8 whose eighth is 125 x grey.
    const __m128i seven = _mm_set1_epi32(7);
    const __m128i lowBits = _mm_packs_epi32(_mm_and_si128(na, seven), _mm_and_si128(nb, seven));
    const __m128i tie = _mm_and_si128(_mm_cmpeq_epi16(lowBits, zero),
                                      _mm_cmpeq_epi16(_mm_mullo_epi16(grey, _mm_set1_epi16(125)), eighths));

    // Spread each grey over its pixel's four 16-bit lanes, add the tint, saturate to bytes.
    const __m128i g0123 = _mm_unpacklo_epi16(grey, grey);
    const __m128i g4567 = _mm_unpackhi_epi16(grey, grey);
    const __m128i p01 = _mm_add_epi16(_mm_unpacklo_epi32(g0123, g0123), tint16);
    const __m128i p23 = _mm_add_epi16(_mm_unpackhi_epi32(g0123, g0123), tint16);
    const __m128i p45 = _mm_add_epi16(_mm_unpacklo_epi32(g4567, g4567), tint16);
    const __m128i p67 = _mm_add_epi16(_mm_unpackhi_epi32(g4567, g4567), tint16);
    const __m128i outA = _mm_packus_epi16(p01, p23);
    const __m128i outB = _mm_packus_epi16(p45, p67);

    int ties = _mm_movemask_epi8(tie);
    if (ties == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels), outA);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + 4), outB);
        return;
    }
    alignas(16) std::uint32_t original[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(original), a);
    _mm_store_si128(reinterpret_cast<__m128i *>(original + 4), b);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels), outA);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + 4), outB);
    for (int lane = 0; lane < 8; ++lane) {
        if (ties & (3 << (2 * lane)))
            pixels[lane] = TintedPixel(cache.Grey(original[lane]), tint);
    }
}
#endif

} // namespace

int ColorMapGrey(int red, int green, int blue)
{
    const int n = DecimalSum(red, green, blue);
    return NeedsExact(n) ? ExactGrey(red, green, blue) : (n + 500) / 1000;
}

void EffectColorMap(TBitmap &bitmap, int map)
{
    if (bitmap.PixelCount() <= 0 || map < 1 || map > 15)
        return;
    RunGuarded(kEffectError, u"colormap", [&] {
        const TTint &tint = kTints[map - 1];
        TExactGreyCache cache;
        std::uint32_t *bits = bitmap.Bits();
        const std::int64_t count = bitmap.PixelCount();
        [[maybe_unused]] const TSimdLevel level = SimdLevel();
        std::int64_t i = 0;
#ifdef QM_EFFECTS_AVX2
        if (UseAvx2(level)) {
            TExactContext context{tint, cache};
            i = ColorMapAvx2(bits, count, TintBytes(tint, 1), TintBytes(tint, -1), ExactMapped, &context);
        }
#endif
#ifdef QM_EFFECTS_SSE2
        // The fourth lane's -256 saturates the fourth byte to 0.
        const __m128i tint16 = _mm_setr_epi16(static_cast<short>(tint.Blue), static_cast<short>(tint.Green),
                                              static_cast<short>(tint.Red), -256, static_cast<short>(tint.Blue),
                                              static_cast<short>(tint.Green), static_cast<short>(tint.Red), -256);
        for (; UseSse2(level) && i + 8 <= count; i += 8)
            MapEight(bits + i, tint16, tint, cache);
#endif
        for (; i < count; ++i)
            bits[i] = MapPixel(bits[i], tint, cache);
    });
}
