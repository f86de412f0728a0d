/*
 * Tests TCWCellDirector, which turns image cells into byte blocks on a TMemoryClipboard and back.
 * WriteCell and ReadCell handle one record: position, size with the width written plus 40000,
 * length-prefixed names in CP932 ending in a 0 byte, and a transparency flag. The copy calls write
 * a cell block (a count then records), a content block (a header, a count, the background record
 * first) or a view block, replacing every format already on the clipboard; the paste calls parse a
 * block back into cells named by their index. Tests pin exact bytes, round trips at the size
 * limits, and that refused copies leave the clipboard as it was while malformed pastes return
 * nothing with an error text and no message box.
 */
#include "engine/CWCellDirector.h"

#include "support/BlockBytes.h"
#include "support/RecordingSink.h"
#include "system/ByteStream.h"
#include "system/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The returned pointer owns the new cell; one test releases it to handle the reference count by
// hand.
TImageInfoPtr MakeCell(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const QString &file,
                       bool transparent, const QString &flag)
{
    TImageInfoPtr info(TImageInfo::Create());
    info->Layout.X = x;
    info->Layout.Y = y;
    info->Layout.Width = width;
    info->Layout.Height = height;
    info->Layout.Transparent = transparent;
    info->FileName = file;
    info->FlagName = flag;
    return info;
}

// The plain pointers stay valid only while the owning vector lives.
std::vector<const TImageInfo *> Raw(const std::vector<TImageInfoPtr> &cells)
{
    std::vector<const TImageInfo *> raw;
    for (const TImageInfoPtr &cell : cells)
        raw.push_back(cell.get());
    return raw;
}

// A record with no names whose file name field is `length` bytes of 'a' and a 0 byte.
QByteArray RecordWithFileName(std::int32_t length)
{
    // The stored length counts the 0 byte: length 3 writes 4, then "aaa" and the 0.
    return Hex("00000000 00000000 409c0000 00000000") + Int32(length + 1) + QByteArray(length, 'a') + Hex("00") +
           Hex("00 01000000 00 00");
}

const QString kPicture = QString::fromUtf8("\xe7\x94\xbb\xe5\x83\x8f.bmp"); // 画像.bmp
const QString kFlag = QString::fromUtf8("\xe6\x97\x97");                    // 旗

// X 1, Y -2, width 0 (written 40000), height 420, "a.bmp", transparent, no flag: 26 + 6 + 1 bytes.
const char *const kCellA = "01000000 feffffff 409c0000 a4010000 06000000 612e626d7000 01 01000000 00 00";
// X -5, Y 300, width 632 (written 40632), height 1, "画像.bmp" in CP932, opaque, flag "旗".
const char *const kCellB = "fbffffff 2c010000 b89e0000 01000000 09000000 89e6919c2e626d7000 00 03000000 8af800 00";
// The background record of a content: "back.jpg" at 0, 0, 632 by 420, opaque, no flag.
const char *const kBackground = "00000000 00000000 b89e0000 a4010000 09000000 6261636b2e6a706700 00 01000000 00 00";

// Clipboard is declared before Director, so it is built before Director is given it in its
// initializer. Sink collects message box texts and captions, which tests check to see whether a
// paste showed a box.
class CWCellDirectorTest : public ::testing::Test {
protected:
    // The two cells that kCellA and kCellB encode, so copies can be checked against those bytes.
    std::vector<TImageInfoPtr> TwoCells() const
    {
        std::vector<TImageInfoPtr> cells;
        cells.push_back(MakeCell(1, -2, 0, 420, QStringLiteral("a.bmp"), true, QString()));
        cells.push_back(MakeCell(-5, 300, 632, 1, kPicture, false, kFlag));
        return cells;
    }

    TRecordingSink Sink;
    TMemoryClipboard Clipboard;
    TCWCellDirector Director{Clipboard};
};

TEST_F(CWCellDirectorTest, WriteCellGivesTheWholeRecord)
{
    TByteWriter out;
    ASSERT_TRUE(TCWCellDirector::WriteCell(out, *TwoCells()[0]));
    // The byte count shows the record has no padding or trailing field.
    EXPECT_EQ(out.Bytes().size(), 33);
    EXPECT_EQ(out.Bytes(), Hex(kCellA));
}

TEST_F(CWCellDirectorTest, ReadCellStopsAfterTheFlagName)
{
    const QByteArray bytes = Hex(kCellB);
    TByteReader in(bytes);
    const TImageInfoPtr info = TCWCellDirector::ReadCell(in);
    ASSERT_TRUE(info);
    // ReadCell stops after the flag name and leaves kCellB's last byte unread.
    EXPECT_EQ(in.Remaining(), 1);
    // Height comes before width in TCellLayout, and the stored 40632 is read back as width 632.
    EXPECT_EQ(info->Layout, (TCellLayout{-5, 300, 1, 632, 0, 0, false}));
    EXPECT_EQ(info->FileName, kPicture);
    EXPECT_EQ(info->FlagName, kFlag);
    // DirType and Clip are not in the record, so they keep their defaults.
    EXPECT_EQ(info->DirType, 0);
    EXPECT_EQ(info->Clip, TClipRect{});
}

TEST_F(CWCellDirectorTest, CopyBlocksAreByteExact)
{
    const std::vector<TImageInfoPtr> cells = TwoCells();
    std::vector<TImageInfoPtr> content;
    content.push_back(MakeCell(0, 0, 632, 420, QStringLiteral("back.jpg"), false, QString()));
    content.push_back(MakeCell(1, -2, 0, 420, QStringLiteral("a.bmp"), true, QString()));
    content.push_back(MakeCell(-5, 300, 632, 1, kPicture, false, kFlag));

    ASSERT_TRUE(Director.CopyCells(Raw(cells)));
    EXPECT_EQ(Clipboard.Formats(), QStringList{TCWCellDirector::CellFormat()});
    // A cell block is a 4-byte count followed by the records back to back.
    EXPECT_EQ(Clipboard.Bytes(TCWCellDirector::CellFormat()), Hex("02000000") + Hex(kCellA) + Hex(kCellB));

    // A view with two parts: count 3, the background first.
    ASSERT_TRUE(Director.CopyContent(Raw(content)));
    EXPECT_EQ(Clipboard.Formats(), QStringList{TCWCellDirector::ContentFormat()});
    // The content header is two leading bytes, an empty name with its 0 byte, a type value and the
    // count.
    EXPECT_EQ(Clipboard.Bytes(TCWCellDirector::ContentFormat()),
              Hex("0808 01000000 00 409c0000 03000000") + Hex(kBackground) + Hex(kCellA) + Hex(kCellB));

    ASSERT_TRUE(Director.CopyView(Raw(content)));
    EXPECT_EQ(Clipboard.Formats(), QStringList{TCWCellDirector::ViewFormat()});
    EXPECT_EQ(Clipboard.Bytes(TCWCellDirector::ViewFormat()),
              Hex("0000 00000000 0b000000 90568b4b8347838a834100 419c0000 00 00000000 00000000 03000000") +
                  Hex(kBackground) + Hex(kCellA) + Hex(kCellB));

    // An empty list still writes a block holding count 0.
    ASSERT_TRUE(Director.CopyCells({}));
    EXPECT_EQ(Clipboard.Bytes(TCWCellDirector::CellFormat()), Hex("00000000"));
}

TEST_F(CWCellDirectorTest, CopyCellReplacesEveryFormatAndConsumesTheCell)
{
    Clipboard.Put(TCWCellDirector::ContentFormat(), Hex("0808"));
    Clipboard.Put(QStringLiteral("text/plain"), QByteArray("x"));
    TImageInfo *info = MakeCell(1, -2, 0, 420, QStringLiteral("a.bmp"), true, QString()).release();
    // After the copy the director must have let go of the reference it was given; the test's own
    // Release ends the object.
    info->AddRef(); // the test keeps a hold so it can look after the copy
    ASSERT_TRUE(Director.CopyCell(info));
    EXPECT_EQ(info->RefCount, 0);
    info->Release();
    // Formats put there before, of any kind, are gone after the copy.
    EXPECT_EQ(Clipboard.Formats(), QStringList{TCWCellDirector::CellFormat()});
    EXPECT_EQ(Clipboard.Bytes(TCWCellDirector::CellFormat()), Hex("01000000") + Hex(kCellA));
}

TEST_F(CWCellDirectorTest, TheLargestBlockAPasteTakesRoundTripsAndCopiesRefuseMore)
{
    std::vector<TImageInfoPtr> cells;
    for (int i = 0; i < TCWCellDirector::MaxPastedCells; ++i)
        cells.push_back(MakeCell(i, 0, 1, 1, QString(), false, QString()));
    // One name at the size limit, so the largest block a paste accepts is both written and read.
    cells.back()->FileName = QString(TCWCellDirector::MaxNameBytes, QLatin1Char('a'));
    ASSERT_TRUE(Director.CopyCells(Raw(cells)));
    QString error;
    const TNamedCells pasted = Director.PasteCells(&error);
    ASSERT_EQ(pasted.size(), cells.size()) << error.toStdString();
    EXPECT_EQ(pasted.back().Info->FileName, cells.back()->FileName);

    Clipboard.Put(QStringLiteral("text/plain"), QByteArray("keep"));
    cells.back()->FlagName = QString(TCWCellDirector::MaxNameBytes + 1, QLatin1Char('f'));
    // A flag name one byte too long makes the copy fail before anything on the clipboard is
    // replaced.
    EXPECT_FALSE(Director.CopyCells(Raw(cells), &error));
    EXPECT_TRUE(Clipboard.HasFormat(QStringLiteral("text/plain")));
}

TEST_F(CWCellDirectorTest, CopyRefusesNamesOutsideCp932AndLeavesTheClipboard)
{
    Clipboard.Put(QStringLiteral("text/plain"), QByteArray("keep"));
    std::vector<TImageInfoPtr> cells = TwoCells();
    // The character has no CP932 encoding.
    cells[1]->FlagName = QString::fromUtf8("\xf0\x9f\x98\x80"); // an emoji
    QString error;
    EXPECT_FALSE(Director.CopyCells(Raw(cells), &error));
    // The error names the code point that could not be encoded.
    EXPECT_TRUE(error.contains(QStringLiteral("U+1F600"))) << error.toStdString();
    EXPECT_EQ(Clipboard.Formats(), QStringList{QStringLiteral("text/plain")});
}

TEST_F(CWCellDirectorTest, PastedCellsRoundTripUnderTheirIndexNames)
{
    std::vector<TImageInfoPtr> cells = TwoCells();
    // Widths at the ends of the 32-bit range wrap with the added 40000 instead of overflowing.
    cells.push_back(MakeCell(INT_MIN, INT_MAX, INT_MAX, -1, QString(), true, QStringLiteral("f")));
    ASSERT_TRUE(Director.CopyCells(Raw(cells)));
    // After a cell copy the clipboard reports cells.
    EXPECT_EQ(Director.ClipboardKind(), TClipboardKind::Cell);

    const TNamedCells pasted = Director.PasteCells();
    ASSERT_EQ(pasted.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        // Pasted cells are named by their decimal index from 0.
        EXPECT_EQ(pasted[i].Name, QString::number(i));
        EXPECT_EQ(pasted[i].Info->Layout, cells[i]->Layout);
        EXPECT_EQ(pasted[i].Info->FileName, cells[i]->FileName);
        EXPECT_EQ(pasted[i].Info->FlagName, cells[i]->FlagName);
    }

    const TImageInfoPtr first = Director.PasteCell();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FileName, QStringLiteral("a.bmp"));
    // Width 0 was written as 40000 and comes back as 0.
    EXPECT_EQ(first->Layout.Width, 0);
}

TEST_F(CWCellDirectorTest, PasteCellIgnoresTheCount)
{
    Clipboard.SetBytes(TCWCellDirector::CellFormat(), Hex("00000000") + Hex(kCellB));
    // PasteCell reads the first record whatever the count says, while PasteCells takes the count
    // at its word.
    EXPECT_TRUE(Director.PasteCells().empty()); // count 0 pastes nothing as a list
    const TImageInfoPtr info = Director.PasteCell();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->FlagName, kFlag);

    Clipboard.SetBytes(TCWCellDirector::CellFormat(), Hex("00000000"));
    // Count only, with no record after it: nothing is pasted.
    EXPECT_FALSE(Director.PasteCell());
}

TEST_F(CWCellDirectorTest, StringsEndAtTheirFirstZeroByte)
{
    // Width 0 as written (so -40000), height 40000; "ab", 0, "c" as the file name; a flag name of two
    // bytes without a 0 byte; trailing bytes that are not read.
    const QByteArray block =
        Hex("01000000 00000000 00000000 00000000 409c0000 0400000061620063 00 020000007879 00 ffff");
    Clipboard.SetBytes(TCWCellDirector::CellFormat(), block);
    const TNamedCells cells = Director.PasteCells();
    ASSERT_EQ(cells.size(), 1u);
    // The name stops at its first 0 byte, so "c" is dropped though the length covers it.
    EXPECT_EQ(cells[0].Info->FileName, QStringLiteral("ab"));
    // A name with no 0 byte is taken to its full length.
    EXPECT_EQ(cells[0].Info->FlagName, QStringLiteral("xy"));
    // The written 0 minus 40000.
    EXPECT_EQ(cells[0].Info->Layout.Width, -40000);
    EXPECT_EQ(cells[0].Info->Layout.Height, 40000);
}

TEST_F(CWCellDirectorTest, ClipboardKindPrefersCells)
{
    const struct {
        QStringList formats;
        TClipboardKind kind;
    } cases[] = {
        {{}, TClipboardKind::None},
        {{TCWCellDirector::ViewFormat()}, TClipboardKind::None},
        {{TCWCellDirector::ContentFormat()}, TClipboardKind::Content},
        {{TCWCellDirector::CellFormat()}, TClipboardKind::Cell},
        {{TCWCellDirector::ContentFormat(), TCWCellDirector::CellFormat()}, TClipboardKind::Cell},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty clipboard so formats do not carry over.
        Clipboard.Clear();
        for (const QString &format : c.formats)
            Clipboard.Put(format, QByteArray());
        // A view alone is not pasteable; with both cells and content, cells win.
        EXPECT_EQ(Director.ClipboardKind(), c.kind) << c.formats.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(CWCellDirectorTest, PasteContentReadsBackgroundFirst)
{
    // A name of three bytes in the header is stepped over.
    Clipboard.SetBytes(TCWCellDirector::ContentFormat(),
                       Hex("0808 03000000 616200 409c0000 02000000") + Hex(kBackground) + Hex(kCellB));
    const TNamedCells cells = Director.PasteContent();
    ASSERT_EQ(cells.size(), 2u);
    // The background record is the first pasted cell, named "0".
    EXPECT_EQ(cells[0].Name, QStringLiteral("0"));
    EXPECT_EQ(cells[0].Info->FileName, QStringLiteral("back.jpg"));
    EXPECT_EQ(cells[0].Info->Layout, (TCellLayout{0, 0, 420, 632, 0, 0, false}));
    EXPECT_EQ(cells[1].Name, QStringLiteral("1"));
    EXPECT_EQ(cells[1].Info->FileName, kPicture);
    // A good paste shows no message box.
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

TEST_F(CWCellDirectorTest, PasteContentRefusesOtherContents)
{
    // Another type value: the message box, nothing pasted.
    Clipboard.SetBytes(TCWCellDirector::ContentFormat(), Hex("0808 01000000 00 419c0000 01000000") + Hex(kBackground));
    EXPECT_TRUE(Director.PasteContent().empty());
    EXPECT_EQ(Sink.Messages, QStringList{QString::fromUtf8("\xe8\xb2\xbc\xe3\x82\x8a\xe4\xbb\x98\xe3\x81\x91"
                                                           "\xe4\xb8\x8d\xe5\x8f\xaf")}); // 貼り付け不可
    // A type value other than the accepted one is refused with a message box.
    EXPECT_EQ(Sink.Captions, QStringList{QString::fromUtf8("コピーするコンテントは１つでお願いします")});
    // Other leading bytes: nothing pasted, silently.
    Sink.Messages.clear();
    Clipboard.SetBytes(TCWCellDirector::ContentFormat(), Hex("0008 01000000 00 409c0000 01000000") + Hex(kBackground));
    EXPECT_TRUE(Director.PasteContent().empty());
    EXPECT_TRUE(Sink.Messages.isEmpty());
    // Without a content on the clipboard: nothing.
    Clipboard.SetBytes(TCWCellDirector::CellFormat(), Hex("01000000") + Hex(kCellA));
    // With only the cell format present, a content paste finds nothing.
    EXPECT_TRUE(Director.PasteContent().empty());
}

TEST_F(CWCellDirectorTest, EveryTruncatedBlockPastesNothing)
{
    const QByteArray cellBlock = Hex("02000000") + Hex(kCellA) + Hex(kCellB);
    const QByteArray contentBlock = Hex("0808 01000000 00 409c0000 02000000") + Hex(kBackground) + Hex(kCellA);
    // Every prefix shorter than the full block, the empty one included, must fail with an error
    // text.
    for (qsizetype size = 0; size < cellBlock.size(); ++size) {
        SCOPED_TRACE(size);
        Clipboard.SetBytes(TCWCellDirector::CellFormat(), cellBlock.first(size));
        QString error;
        EXPECT_TRUE(Director.PasteCells(&error).empty());
        EXPECT_FALSE(error.isEmpty());
    }
    for (qsizetype size = 0; size < contentBlock.size(); ++size) {
        SCOPED_TRACE(size);
        Clipboard.SetBytes(TCWCellDirector::ContentFormat(), contentBlock.first(size));
        QString error;
        EXPECT_TRUE(Director.PasteContent(&error).empty());
        EXPECT_FALSE(error.isEmpty());
    }
    // A cut-off block never raises a message box.
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

TEST_F(CWCellDirectorTest, BadLengthsAndCountsPasteNothing)
{
    const struct {
        const char *name;
        QByteArray block;
    } cases[] = {
        {"negative count", Hex("ffffffff") + Hex(kCellA)},
        {"count beyond the bytes", Hex("00000001") + Hex(kCellA)},
        {"two cells promised, one there", Hex("02000000") + Hex(kCellA)},
        {"negative file name length", Hex("01000000 00000000 00000000 409c0000 00000000 feffffff 00 01000000 00 00")},
        {"file name length beyond the bytes",
         Hex("01000000 00000000 00000000 409c0000 00000000 ffffff7f 00 01000000 00 00")},
        {"flag name length beyond the bytes",
         Hex("01000000 00000000 00000000 409c0000 00000000 01000000 00 00 05000000 00 00")},
        // Every byte there, but more than a paste takes.
        {"more cells than a paste takes", Int32(TCWCellDirector::MaxPastedCells + 1) +
                                              RecordWithFileName(0).repeated(TCWCellDirector::MaxPastedCells + 1)},
        {"a name longer than a paste takes", Int32(1) + RecordWithFileName(TCWCellDirector::MaxNameBytes + 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Clipboard.SetBytes(TCWCellDirector::CellFormat(), c.block);
        QString error;
        EXPECT_TRUE(Director.PasteCells(&error).empty());
        EXPECT_FALSE(error.isEmpty());
        // The same bytes behind a content header are refused by a content paste too.
        Clipboard.SetBytes(TCWCellDirector::ContentFormat(), Hex("0808 01000000 00 409c0000") + c.block);
        EXPECT_TRUE(Director.PasteContent().empty());
    }
    EXPECT_FALSE(Director.PasteCell()); // the last block: its file name is too long

    for (const char *nameLength : {"00000080", "ff000000"}) { // negative; beyond the bytes
        // The name length in the content header is negative or beyond the bytes.
        Clipboard.SetBytes(TCWCellDirector::ContentFormat(),
                           Hex("0808") + Hex(nameLength) + Hex("00 409c0000 01000000") + Hex(kCellA));
        QString error;
        EXPECT_TRUE(Director.PasteContent(&error).empty());
        EXPECT_FALSE(error.isEmpty());
    }
    // None of these blocks raises a message box.
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

} // namespace
