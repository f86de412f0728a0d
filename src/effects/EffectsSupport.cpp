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
