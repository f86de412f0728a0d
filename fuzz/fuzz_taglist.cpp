// Any bytes as the text window's tag list: every line split into fields without a crash, and the
// fields of a line, written back quoted, split into the same fields again.
//
// The fuzz programs link the engine's layers only; the tag list reader needs nothing from the
// windows, so its source is compiled in here.
#include "texttool/TagList.cpp"

#include "textfile/Cp932.h"
#include "text/TextDocument.h"

#include <cstddef>
#include <cstdint>

namespace {

QString Quoted(const QStringList &fields)
{
    QStringList quoted;
    for (QString field : fields)
        quoted.append(u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return quoted.join(u',');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = DecodeTextLines(bytes);
    for (const QString &line : lines) {
        const QStringList fields = TTagList::SplitFields(line);
        if (fields.size() > line.size() + 1)
            __builtin_trap();
        if (TTagList::SplitFields(Quoted(fields)) != fields)
            __builtin_trap();
    }
    return 0;
}
