// Cells made from any bytes through the three block writers and back through the readers: the
// blocks share their records byte for byte, and what the content reader gets back is what was
// written (names up to their first 0 character).
#include "engine/CWCellDirector.h"
#include "textfile/Cp932.h"
#include "system/MemoryClipboard.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

class TInput {
public:
    TInput(const std::uint8_t *data, std::size_t size) : FData(data), FSize(size) {}
    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    std::int32_t Int()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(Byte()) << (8 * i);
        return static_cast<std::int32_t>(value);
    }
    QString Text()
    {
        const std::size_t length = std::min<std::size_t>(Byte(), FSize - FPos);
        const QString text = TCp932::Decode(QByteArrayView(FData + FPos, static_cast<qsizetype>(length)));
        FPos += length;
        return text;
    }

private:
    const std::uint8_t *FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

QString UpToZero(const QString &text)
{
    const qsizetype zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.first(zero);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TInput input(data, size);
    std::vector<TImageInfoPtr> owned;
    std::vector<const TImageInfo *> cells;
    for (int count = input.Byte() % 8; count > 0; --count) {
        TImageInfoPtr info(TImageInfo::Create());
        info->Layout.X = input.Int();
        info->Layout.Y = input.Int();
        info->Layout.Width = input.Int();
        info->Layout.Height = input.Int();
        info->Layout.Transparent = input.Byte() & 1;
        info->FileName = input.Text();
        info->FlagName = input.Text();
        cells.push_back(info.get());
        owned.push_back(std::move(info));
    }

    const std::optional<QByteArray> cellBlock = TCWCellDirector::CellBlock(cells);
    const std::optional<QByteArray> contentBlock = TCWCellDirector::ContentBlock(cells);
    const std::optional<QByteArray> viewBlock = TCWCellDirector::ViewBlock(cells);
    if (cellBlock.has_value() != contentBlock.has_value() || cellBlock.has_value() != viewBlock.has_value())
        __builtin_trap(); // the same cells are writable in every format or in none
    if (!cellBlock)
        return 0;
    if (contentBlock->sliced(11) != *cellBlock || viewBlock->sliced(34) != *cellBlock)
        __builtin_trap(); // count and records follow the fixed headers

    TMemoryClipboard clipboard;
    TCWCellDirector director(clipboard);
    if (!director.CopyContent(cells))
        __builtin_trap();
    const TNamedCells pasted = director.PasteContent();
    if (pasted.size() != cells.size())
        __builtin_trap();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TImageInfo &out = *pasted[i].Info;
        if (out.Layout != cells[i]->Layout || out.FileName != UpToZero(cells[i]->FileName) ||
            out.FlagName != UpToZero(cells[i]->FlagName))
            __builtin_trap();
    }
    return 0;
}
