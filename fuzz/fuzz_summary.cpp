// Any bytes as a Summary.wsm file through the flag name reader.
#include "engine/SummaryReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString error;
    const std::optional<QStringList> names =
        TSummaryReader::ParseFlagNames(QByteArrayView(data, static_cast<qsizetype>(size)), &error);
    if (names.has_value() == !error.isEmpty())
        __builtin_trap(); // an error text comes exactly with a failure
    // Five header strings, two values and the two table counts come before the 13 bytes or more
    // of every flag entry.
    if (names && static_cast<std::size_t>(names->size()) > (size - 36) / 13)
        __builtin_trap();
    return 0;
}
