/*
 * Detects the processor's level once, on first use, and keeps it beside the level in use, which
 * may be lowered but never raised above it.
 */
#include "pixels/SimdLevel.h"

namespace {

TSimdLevel DetectSimdLevel()
{
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
    // AVX2 loops are compiled with per-function target attributes, so only the processor decides.
    __builtin_cpu_init();
    // GCC and Clang ask the processor for AVX2 at run time; MSVC x64 or SSE2 builds report SSE2
    // without asking.
    return __builtin_cpu_supports("avx2") ? TSimdLevel::Avx2 : TSimdLevel::Sse2;
#elif defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    return TSimdLevel::Sse2;
#else
    return TSimdLevel::Scalar;
#endif
}

struct TSelection {
    TSimdLevel Supported = DetectSimdLevel();
    TSimdLevel Level = Supported;
};

TSelection &Selection()
{
    // The static is built on the first call, once.
    static TSelection selection;
    return selection;
}

} // namespace

TSimdLevel SupportedSimdLevel()
{
    return Selection().Supported;
}

TSimdLevel SimdLevel()
{
    return Selection().Level;
}

TSimdLevel SetSimdLevel(TSimdLevel level)
{
    TSelection &s = Selection();
    // Clamps by enum order, Scalar < Sse2 < Avx2.
    s.Level = level > s.Supported ? s.Supported : level;
    return s.Level;
}
