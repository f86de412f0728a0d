#include "effects/EffectsSupport.h"

#include "system/MessageSink.h"

#include <QString>

void ReportEffectError(const char16_t *message, const char16_t *caption) noexcept
{
    try {
        MessageSink()->ShowMessage(QString::fromUtf16(message), QString::fromUtf16(caption));
    } catch (...) {
        // A sink that fails cannot be told about it either; the picture is already safe.
    }
}

namespace {

TSimdLevel DetectSimdLevel()
{
#if defined(QM_EFFECTS_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return TSimdLevel::Avx2;
    return TSimdLevel::Sse2;
#elif defined(QM_EFFECTS_SSE2)
    return TSimdLevel::Sse2;
#else
    return TSimdLevel::Scalar;
#endif
}

TSimdLevel gLimit = TSimdLevel::Avx2;

} // namespace

TSimdLevel SupportedSimdLevel()
{
    static const TSimdLevel level = DetectSimdLevel();
    return level;
}

TSimdLevel ActiveSimdLevel()
{
    const TSimdLevel supported = SupportedSimdLevel();
    return gLimit < supported ? gLimit : supported;
}

TSimdLevel SetSimdLimit(TSimdLevel limit)
{
    const TSimdLevel previous = gLimit;
    gLimit = limit;
    return previous;
}
