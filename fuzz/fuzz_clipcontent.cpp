// Any bytes as a "QuillmereEditor Content" block through the content reader; its refusal message
// goes to a sink that only counts.
#include "engine/CWCellDirector.h"
#include "system/MemoryClipboard.h"
#include "system/MessageSink.h"

#include <cstddef>
#include <cstdint>

namespace {

class TCountingSink final : public IMessageSink {
public:
    void ShowMessage(const QString &, const QString &) override { ++Messages; }
    void Beep() override {}
    int Messages = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TCountingSink sink;
    SetMessageSink(&sink);
    TMemoryClipboard clipboard;
    clipboard.SetBytes(TCWCellDirector::ContentFormat(),
                       QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    QString error;
    const TNamedCells cells = TCWCellDirector(clipboard).PasteContent(&error);
    SetMessageSink(nullptr);
    if (!cells.empty() && (!error.isEmpty() || sink.Messages != 0))
        __builtin_trap(); // a refused or malformed content pastes nothing
    if (sink.Messages > 1)
        __builtin_trap();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].Name != QString::number(i))
            __builtin_trap();
    }
    return 0;
}
