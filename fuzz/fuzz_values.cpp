// Any bytes through the lenient value readers, read as CP932 (as the files are) and as UTF-16.
#include "text/ValueReaders.h"
#include "textfile/Cp932.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0] % 9;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const QString texts[] = {TCp932::Decode(bytes),
                             QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2)};
    for (const QString &text : texts) {
        const std::int32_t n = ParseNumber(text, 7);
        const TColorRef c = ParseColor(text, -1);
        if (c != -1 && (static_cast<std::uint32_t>(c) >> 24) != 0)
            __builtin_trap(); // a parsed colour never has a high byte
        const QList<std::int32_t> list = ParseNumberList(text, count, n);
        if (list.size() != count)
            __builtin_trap();
    }
    return 0;
}
