// Any bytes as a "QuillmereEditor Cell" block: the cell list reader and the single cell reader.
#include "engine/CWCellDirector.h"
#include "system/MemoryClipboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMemoryClipboard clipboard;
    clipboard.SetBytes(TCWCellDirector::CellFormat(),
                       QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const TCWCellDirector director(clipboard);
    QString error;
    const TNamedCells cells = director.PasteCells(&error);
    if (!cells.empty() && !error.isEmpty())
        __builtin_trap(); // a failed read pastes nothing
    if (cells.size() > size / 26)
        __builtin_trap(); // every record takes at least 26 bytes
    const TImageInfoPtr first = director.PasteCell();
    if (!cells.empty()) {
        // The single reader reads the same first record.
        if (!first || first->Layout != cells[0].Info->Layout || first->FileName != cells[0].Info->FileName ||
            first->FlagName != cells[0].Info->FlagName)
            __builtin_trap();
    }
    return 0;
}
