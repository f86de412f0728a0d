#pragma once
// Machinery shared by the effect sources (not part of the library's interface): the SSE2 switch,
// the whole-buffer pixel driver and the guard that turns a failure into the effect's message box.
//
// Every SIMD loop has a scalar twin that gives the same bytes; the scalar code also handles the
// pixels left over at the end of a row, so small pictures exercise it on every platform.

#include "effects/ABitmap.h"
#include "pixels/Bitmap.h"
#include "pixels/SimdLevel.h"

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define QM_EFFECTS_SSE2 1
#include <emmintrin.h>
// AVX2 code is compiled with per-function target attributes and chosen at run time.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QM_EFFECTS_AVX2 1
#endif
#endif

inline bool UseSse2(TSimdLevel level)
{
    return level >= TSimdLevel::Sse2;
}
inline bool UseAvx2(TSimdLevel level)
{
    return level >= TSimdLevel::Avx2;
}

// The three colour bytes of a raw pixel, and the pixel built from them (fourth byte 0).
inline int BlueOf(std::uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFFu);
}
inline int GreenOf(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFFu);
}
inline int RedOf(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFFu);
}
inline std::uint32_t MakePixel(int red, int green, int blue)
{
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) |
           static_cast<std::uint32_t>(blue);
}

// The text of the error box that most effects share.
inline constexpr char16_t kEffectError[] = u"画像処理エラー";

// Shows the effect's error box. Never throws: it runs inside the guard's handler.
void ReportEffectError(const char16_t *message, const char16_t *caption) noexcept;

// Runs an effect's work so that nothing it throws (a scratch picture that cannot be allocated)
// escapes to the caller: the caller's picture stays as it was and rendering goes on.
template <class TWork> void RunGuarded(const char16_t *message, const char16_t *caption, TWork &&work) noexcept
{
    try {
        work();
    } catch (...) {
        ReportEffectError(message, caption);
    }
}

// Applies a per-pixel operation to every pixel of the bitmap from `first` on. The buffer is one contiguous run of
// pixels, so rows need no separate treatment. TOp provides
// `std::uint32_t operator()(std::uint32_t)` and, with SSE2, `__m128i operator()(__m128i)` for four
// pixels; both must give the same result.
template <class TOp> void TransformPixels(TBitmap &bitmap, const TOp &op, std::int64_t first = 0)
{
    std::uint32_t *bits = bitmap.Bits();
    const std::int64_t count = bitmap.PixelCount();
    std::int64_t i = first;
#ifdef QM_EFFECTS_SSE2
    const bool vector = UseSse2(SimdLevel());
    for (; vector && i + 8 <= count; i += 8) {
        auto *v = reinterpret_cast<__m128i *>(bits + i);
        const __m128i a = _mm_loadu_si128(v);
        const __m128i b = _mm_loadu_si128(v + 1);
        _mm_storeu_si128(v, op(a));
        _mm_storeu_si128(v + 1, op(b));
    }
    for (; vector && i + 4 <= count; i += 4) {
        auto *v = reinterpret_cast<__m128i *>(bits + i);
        _mm_storeu_si128(v, op(_mm_loadu_si128(v)));
    }
#endif
    for (; i < count; ++i)
        bits[i] = op(bits[i]);
}

// How a 3 x 3 kernel combines the three rows of each column before its horizontal pass.
enum class TColumnMode { Sum, SunPower, Difference };

#ifdef QM_EFFECTS_AVX2
// Row kernels with AVX2 (EffectsAvx2.cpp). Each does a leading part of the row and returns how
// many pixels it did; the caller finishes the row with its own code.
int CombineColumnsAvx2(TColumnMode mode, const std::uint32_t *top, const std::uint32_t *mid,
                       const std::uint32_t *bottom, int width, std::int16_t *columns);
int KernelRowAvx2(int kind, const std::int16_t *columns, const std::uint32_t *mid, int width, std::uint32_t *out);
int EmbossRowAvx2(std::uint32_t *row, const std::uint32_t *below, int width);
// Colour exchange of a leading run of pixels; returns how many it did.
std::int64_t ShiftRgbAvx2(std::uint32_t *pixels, std::int64_t count, int kind);

// The colour map over a run of pixels. `raise` and `lower` hold per byte the positive and the
// negative part of the tint. Pixels whose grey needs exact rounding are handed to `exact`.
using TExactMap = std::uint32_t (*)(std::uint32_t pixel, void *context);
std::int64_t ColorMapAvx2(std::uint32_t *pixels, std::int64_t count, std::uint32_t raise, std::uint32_t lower,
                          TExactMap exact, void *context);
#endif
