#pragma once
// Exchange of cells with the scenario editor through its private clipboard formats: a list of
// cells ("QuillmereEditor Cell"), a background with its cells ("QuillmereEditor Content") and a new
// area with its background and cells ("QuillmereEditor View", written only). The byte layouts are
// the editor's and are written and read exactly; strings travel as CP932 bytes.
//
// Pasting never trusts the block: a length or count that does not fit in the bytes left, more than
// MaxPastedCells cells or a name longer than MaxNameBytes ends the reading at once, and the paste
// then gives nothing (the reason, in words for the author, goes to `error` when asked for).

#include "engine/ImageInfo.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class IClipboardBytes;
class TByteReader;
class TByteWriter;

// A pasted cell under its list name: its index in decimal ("0", "1", ...).
struct TNamedCell {
    QString Name;
    TImageInfoPtr Info;
};
using TNamedCells = std::vector<TNamedCell>;

enum class TClipboardKind { None = 0, Cell = 1, Content = 2 };

class TCWCellDirector {
public:
    static QString CellFormat() { return QStringLiteral("QuillmereEditor Cell"); }
    static QString ContentFormat() { return QStringLiteral("QuillmereEditor Content"); }
    static QString ViewFormat() { return QStringLiteral("QuillmereEditor View"); }

    // Bounds on what a paste takes: a scenario editor's content holds tens of cells with names of a
    // path's length; more is damage, and each cell becomes a part with a picture loaded for it.
    // Copies refuse longer names too; they write any number of cells.
    static constexpr std::int32_t MaxPastedCells = 256;
    static constexpr std::int32_t MaxNameBytes = 4096;

    // Works on the process-wide clipboard, or on the one given (which must outlive the director).
    TCWCellDirector();
    explicit TCWCellDirector(IClipboardBytes &clipboard);

    // Cell when a cell list is on the clipboard, else Content when a content is, else None.
    TClipboardKind ClipboardKind() const;

    // One cell record. WriteCell writes it whole, with its final byte, and fails (writing nothing)
    // when a name has a character CP932 cannot hold. ReadCell stops after the flag name, leaving the
    // final byte to the list readers; it gives null when the record does not fit in the bytes left.
    static bool WriteCell(TByteWriter &stream, const TImageInfo &info, QString *error = nullptr);
    static TImageInfoPtr ReadCell(TByteReader &stream);

    // Each copy replaces the clipboard's content with the one format written; on failure the
    // clipboard is left as it was. CopyCell consumes `info` (releases it), whatever the outcome.
    // For CopyContent and CopyView the first cell is the background record.
    bool CopyCell(TImageInfo *info, QString *error = nullptr);
    bool CopyCells(std::span<const TImageInfo *const> cells, QString *error = nullptr);
    bool CopyContent(std::span<const TImageInfo *const> cells, QString *error = nullptr);
    bool CopyView(std::span<const TImageInfo *const> cells, QString *error = nullptr);

    // The first cell of a cell list, or null. The count in front of the cells is not consulted.
    TImageInfoPtr PasteCell(QString *error = nullptr) const;
    // Every cell of a cell list; empty when there is none or the block is malformed.
    TNamedCells PasteCells(QString *error = nullptr) const;
    // The cells of a content, background first. A content whose type value is not the single-area
    // one shows "貼り付け不可" through the message sink and pastes nothing, leaving `error` empty
    // since the author has been told.
    TNamedCells PasteContent(QString *error = nullptr) const;

    // The blocks as they go on the clipboard.
    static std::optional<QByteArray> CellBlock(std::span<const TImageInfo *const> cells, QString *error = nullptr);
    static std::optional<QByteArray> ContentBlock(std::span<const TImageInfo *const> cells, QString *error = nullptr);
    static std::optional<QByteArray> ViewBlock(std::span<const TImageInfo *const> cells, QString *error = nullptr);

private:
    bool Put(const QString &format, const std::optional<QByteArray> &block);

    IClipboardBytes &FClipboard;
};
