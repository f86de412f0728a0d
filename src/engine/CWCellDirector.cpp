/*
 * Turns cell records into the editor's clipboard blocks and back. WriteCell and ReadCell handle
 * one record, and WriteRecords and ReadRecords add the leading count. CellBlock, ContentBlock and
 * ViewBlock each put their own header in front of that list. The copy methods build a block and
 * hand it to Put, which touches the clipboard only when the block was built. The paste methods
 * fetch the block for their format and read it through a TByteReader, checking each count and
 * length against the bytes left.
 */
#include "engine/CWCellDirector.h"

#include "system/ByteStream.h"
#include "system/Clipboard.h"
#include "system/MessageSink.h"
#include "textfile/Cp932.h"

namespace {

// The editor stores a cell's width with this added; a content's type value is the same number.
constexpr std::int32_t kWidthBias = 40000;
// The type value a content block carries when it holds one area; PasteContent accepts no other.
constexpr std::int32_t kSingleArea = 40000;
constexpr std::int32_t kNewArea = 40001;
// Four integers, two empty length-prefixed strings (their counts only), the flag byte and the
// final byte: the smallest record a count can promise.
constexpr qint64 kMinRecordSize = 26;
constexpr std::int32_t kMaxCells = TCWCellDirector::MaxPastedCells;
constexpr std::int32_t kMaxStringBytes = TCWCellDirector::MaxNameBytes + 1;

// "新規エリア" in CP932 with its 0 byte.
constexpr char kNewAreaName[] = "\x90\x56\x8B\x4B\x83\x47\x83\x8A\x83\x41";

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The width bias wraps around in 32 bits instead of overflowing, so every stored value reads back.
std::int32_t WrapAdd(std::int32_t value, std::int32_t delta)
{
    // Example: a width of 100 is stored as 40100 and reads back as 40100 - 40000 = 100; a width
    // near the top of the range wraps to a negative stored value and still subtracts back to
    // itself.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(delta));
}

bool WriteString(TByteWriter &out, const QString &text, QString *error)
{
    const std::optional<QByteArray> bytes = TCp932::Encode(text, error);
    if (!bytes)
        return false;
    // What goes out must come back in through our own reader.
    if (bytes->size() >= kMaxStringBytes) {
        SetError(error, QStringLiteral("名前が長すぎます（%1 バイト、%2 バイトまで）：%3")
                            .arg(bytes->size())
                            .arg(TCWCellDirector::MaxNameBytes)
                            .arg(text.first(40)));
        return false;
    }
    // The count includes the trailing 0 byte, so a name of 4096 bytes is stored with a count of
    // 4097, exactly the most ReadString accepts; one byte more is refused by the check before
    // this.
    out.WriteInt32(static_cast<std::int32_t>(bytes->size() + 1));
    out.WriteBytes(*bytes);
    out.WriteByte(0);
    return true;
}

// A length-prefixed string: its text up to the first 0 byte of the stated bytes.
bool ReadString(TByteReader &in, QString &text)
{
    std::int32_t length = 0;
    QByteArrayView bytes;
    // A count over kMaxStringBytes stops the read before any bytes are taken, so a damaged count
    // cannot claim a huge name.
    if (!in.ReadInt32(length) || length > kMaxStringBytes || !in.ReadBytes(length, bytes))
        return false;
    // Bytes after the first 0 are dropped; without a 0 the whole stated run is decoded.
    const qsizetype zero = bytes.indexOf('\0');
    text = TCp932::Decode(zero < 0 ? bytes : bytes.first(zero));
    return true;
}

bool WriteRecords(TByteWriter &out, std::span<const TImageInfo *const> cells, QString *error)
{
    out.WriteInt32(static_cast<std::int32_t>(cells.size()));
    for (const TImageInfo *cell : cells) {
        if (!TCWCellDirector::WriteCell(out, *cell, error))
            return false;
    }
    return true;
}

// A count and that many records, each followed by the byte the list readers step over.
std::optional<TNamedCells> ReadRecords(TByteReader &in, QString *error)
{
    std::int32_t count = 0;
    if (!in.ReadInt32(count)) {
        SetError(error, QStringLiteral("セルの数の前でデータが終わっています。"));
        return std::nullopt;
    }
    // Checked before the cell limit: a negative count, or one whose records at 26 bytes each could
    // not fit in what is left, is damage rather than a large paste.
    if (count < 0 || !in.CanHold(static_cast<std::uint64_t>(count), kMinRecordSize)) {
        SetError(error, QStringLiteral("セルの数 %1 がデータの大きさに合いません。").arg(count));
        return std::nullopt;
    }
    if (count > kMaxCells) {
        SetError(error, QStringLiteral("セルが多すぎます（%1 個、%2 個まで）。").arg(count).arg(kMaxCells));
        return std::nullopt;
    }
    TNamedCells cells;
    for (std::int32_t i = 0; i < count; ++i) {
        TImageInfoPtr info = TCWCellDirector::ReadCell(in);
        // The byte after each record is the final byte WriteCell wrote and ReadCell leaves unread;
        // missing it means the block is cut short.
        if (!info || !in.Skip(1)) {
            SetError(
                error,
                QStringLiteral("%1 番目のセルが壊れています（途中で切れているか、名前が長すぎます）。").arg(i + 1));
            return std::nullopt;
        }
        // Names are the positions in decimal, so the first cell is "0".
        cells.push_back({QString::number(i), std::move(info)});
    }
    return cells;
}

} // namespace

TCWCellDirector::TCWCellDirector() : FClipboard(*ClipboardBytes())
{
}

TCWCellDirector::TCWCellDirector(IClipboardBytes &clipboard) : FClipboard(clipboard)
{
}

TClipboardKind TCWCellDirector::ClipboardKind() const
{
    // A cell list wins when both formats are present.
    if (FClipboard.HasFormat(CellFormat()))
        return TClipboardKind::Cell;
    if (FClipboard.HasFormat(ContentFormat()))
        return TClipboardKind::Content;
    return TClipboardKind::None;
}

bool TCWCellDirector::WriteCell(TByteWriter &stream, const TImageInfo &info, QString *error)
{
    // Built in its own buffer and copied to the stream only when both names encoded, so a failed
    // write leaves the stream untouched.
    TByteWriter record;
    record.WriteInt32(info.Layout.X);
    record.WriteInt32(info.Layout.Y);
    record.WriteInt32(WrapAdd(info.Layout.Width, kWidthBias));
    record.WriteInt32(info.Layout.Height);
    if (!WriteString(record, info.FileName, error))
        return false;
    record.WriteByte(info.Layout.Transparent ? 1 : 0);
    if (!WriteString(record, info.FlagName, error))
        return false;
    // The final byte, which the list readers skip after each ReadCell.
    record.WriteByte(0);
    stream.WriteBytes(record.Bytes());
    return true;
}

TImageInfoPtr TCWCellDirector::ReadCell(TByteReader &stream)
{
    TImageInfoPtr info(TImageInfo::Create());
    std::int32_t width = 0;
    std::uint8_t transparent = 0;
    if (!stream.ReadInt32(info->Layout.X) || !stream.ReadInt32(info->Layout.Y) || !stream.ReadInt32(width) ||
        !stream.ReadInt32(info->Layout.Height) || !ReadString(stream, info->FileName) ||
        !stream.ReadByte(transparent) || !ReadString(stream, info->FlagName))
        return nullptr;
    // Removes the bias WriteCell added; the flag byte counts as true for any non-zero value.
    info->Layout.Width = WrapAdd(width, -kWidthBias);
    info->Layout.Transparent = transparent != 0;
    return info;
}

std::optional<QByteArray> TCWCellDirector::CellBlock(std::span<const TImageInfo *const> cells, QString *error)
{
    TByteWriter out;
    if (!WriteRecords(out, cells, error))
        return std::nullopt;
    return out.Bytes();
}

std::optional<QByteArray> TCWCellDirector::ContentBlock(std::span<const TImageInfo *const> cells, QString *error)
{
    TByteWriter out;
    // Two 8 bytes lead a content block; PasteContent refuses any other pair.
    out.WriteByte(8);
    out.WriteByte(8);
    out.WriteInt32(1); // the empty name: its count and its 0 byte
    out.WriteByte(0);
    // The single-area type, so this block passes PasteContent's type check.
    out.WriteInt32(kSingleArea);
    if (!WriteRecords(out, cells, error))
        return std::nullopt;
    return out.Bytes();
}

std::optional<QByteArray> TCWCellDirector::ViewBlock(std::span<const TImageInfo *const> cells, QString *error)
{
    TByteWriter out;
    out.WriteByte(0);
    out.WriteByte(0);
    out.WriteInt32(0);
    // The count covers the whole name array, its 0 byte included.
    out.WriteInt32(static_cast<std::int32_t>(sizeof kNewAreaName));
    out.WriteBytes(QByteArrayView(kNewAreaName, sizeof kNewAreaName));
    out.WriteInt32(kNewArea);
    out.WriteByte(0);
    out.WriteInt32(0);
    out.WriteInt32(0);
    if (!WriteRecords(out, cells, error))
        return std::nullopt;
    return out.Bytes();
}

bool TCWCellDirector::Put(const QString &format, const std::optional<QByteArray> &block)
{
    // A block that failed to build never reaches the clipboard, leaving its content as it was.
    return block && FClipboard.SetBytes(format, *block);
}

bool TCWCellDirector::CopyCell(TImageInfo *info, QString *error)
{
    if (!info)
        return false;
    // Holds the object so it is released on every return, including when the block cannot be
    // built.
    const TImageInfoPtr consumed(info);
    const TImageInfo *cells[] = {info};
    return Put(CellFormat(), CellBlock(cells, error));
}

bool TCWCellDirector::CopyCells(std::span<const TImageInfo *const> cells, QString *error)
{
    return Put(CellFormat(), CellBlock(cells, error));
}

bool TCWCellDirector::CopyContent(std::span<const TImageInfo *const> cells, QString *error)
{
    return Put(ContentFormat(), ContentBlock(cells, error));
}

bool TCWCellDirector::CopyView(std::span<const TImageInfo *const> cells, QString *error)
{
    return Put(ViewFormat(), ViewBlock(cells, error));
}

TImageInfoPtr TCWCellDirector::PasteCell(QString *error) const
{
    const std::optional<QByteArray> block = FClipboard.Bytes(CellFormat());
    if (!block)
        return nullptr;
    TByteReader in(*block);
    // Steps over the list's count and reads only the first record, so later records and their
    // final bytes are ignored.
    TImageInfoPtr info = in.Skip(4) ? ReadCell(in) : nullptr;
    if (!info)
        SetError(error, QStringLiteral("完全なセルがありません。"));
    return info;
}

TNamedCells TCWCellDirector::PasteCells(QString *error) const
{
    const std::optional<QByteArray> block = FClipboard.Bytes(CellFormat());
    if (!block)
        return {};
    TByteReader in(*block);
    std::optional<TNamedCells> cells = ReadRecords(in, error);
    return cells ? std::move(*cells) : TNamedCells();
}

TNamedCells TCWCellDirector::PasteContent(QString *error) const
{
    const std::optional<QByteArray> block = FClipboard.Bytes(ContentFormat());
    if (!block)
        return {};
    TByteReader in(*block);
    std::uint8_t lead[2] = {0, 0};
    // Both lead bytes must read as 8, matching what ContentBlock writes.
    if (!in.ReadByte(lead[0]) || !in.ReadByte(lead[1]) || lead[0] != 8 || lead[1] != 8) {
        SetError(error, QStringLiteral("コンテントの先頭の印が違います。"));
        return {};
    }
    std::int32_t nameLength = 0;
    std::int32_t type = 0;
    // The area name is skipped unread; only its count and bytes must be present.
    if (!in.ReadInt32(nameLength) || !in.Skip(nameLength) || !in.ReadInt32(type)) {
        SetError(error, QStringLiteral("コンテントの見出しが途中で切れています。"));
        return {};
    }
    if (type != kSingleArea) {
        // Told here, so the caller gets no error to tell a second time.
        MessageSink()->ShowMessage(QStringLiteral("貼り付け不可"),
                                   QStringLiteral("コピーするコンテントは１つでお願いします"));
        return {};
    }
    // From here the layout is the same count and records as a cell block.
    std::optional<TNamedCells> cells = ReadRecords(in, error);
    return cells ? std::move(*cells) : TNamedCells();
}
