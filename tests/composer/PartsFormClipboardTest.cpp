// The parts window's clipboard exchange: its one cell copied in the four modes, a cell or content
// pasted back for re-editing, and damaged or absurd clipboard data.

#include "PartsFormFixture.h"

#include "composer/widgets/InitFrame.h"
#include "engine/CWCellDirector.h"
#include "support/Child.h"
#include "support/RecordingSink.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(PartsFormTest, CopyModesPutTheCellTheContentTheAreaOrThePicture)
{
    TClipboardScope scope;
    Select(u"red.bmp"_s);
    TypeName(u"tree"_s);
    // Index 1 holds "f1", the first name the fixture sets, as the cell record then shows.
    Child<QComboBox>(Parts, "flagCB")->setCurrentIndex(1);
    TCWCellDirector director(scope.Clipboard);

    // Mode 1 puts a cell and mode 2 a content with one entry. Mode 3 leaves only the view format.
    // Modes 0 and 5 change nothing.
    Parts.CopyToClipboard(1);
    ASSERT_EQ(director.ClipboardKind(), TClipboardKind::Cell);
    const TImageInfoPtr cell = director.PasteCell();
    ASSERT_TRUE(cell);
    // The record carries the file, the flag and the layout's place, size and transparency.
    EXPECT_EQ(cell->FileName, u"red.bmp"_s);
    EXPECT_EQ(cell->FlagName, u"f1"_s);
    EXPECT_EQ(cell->Layout.Width, 8);
    EXPECT_EQ(cell->Layout.Height, 6);

    Parts.CopyToClipboard(2);
    ASSERT_EQ(director.ClipboardKind(), TClipboardKind::Content);
    const TNamedCells content = director.PasteContent();
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content.front().Info->FileName, u"red.bmp"_s);

    Parts.CopyToClipboard(3);
    EXPECT_EQ(scope.Clipboard.Formats(), QStringList{TCWCellDirector::ViewFormat()});

    // Other numbers leave the clipboard alone.
    for (std::uint8_t mode : {0, 5})
        Parts.CopyToClipboard(mode);
    EXPECT_EQ(scope.Clipboard.Formats(), QStringList{TCWCellDirector::ViewFormat()});

    // Mode 4 copies the filtered preview, not the source, as an image on the system clipboard. The
    // red source therefore reads 0x00FFFF at (3, 3).
    Child<QComboBox>(*Child<TinitFrame>(Parts, "partsInitFrame"), "FilterComboBox")->setCurrentIndex(9);
    Parts.CopyToClipboard(4);
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(8, 6));
    EXPECT_EQ(image.pixel(3, 3) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(Sink.Beeps, 0);
}

// DirType, Source and Pixel are what the paste must show: where the file was found, the source
// picture's size, and the preview's first pixel.
struct TPasteCase {
    const char16_t *FileName;
    int Mode; // copied as a cell (1) or a content (2)
    std::int8_t DirType;
    QSize Source;
    TColorRef Pixel;
};

TEST_F(PartsFormTest, APastedCellOrContentIsReEditedFromWhereItsFileIs)
{
    TClipboardScope scope;
    const TPasteCase cases[] = {
        {u"red.bmp", 1, 4, {8, 6}, kRed},     // in the scenario
        {u"green.bmp", 2, 2, {5, 4}, kGreen}, // in "data\table", the content's background
        {u"gone.bmp", 1, 2, {7, 9}, kWhite},  // nowhere: a blank of the cell's size, dirtype as it was
    };
    for (const TPasteCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.FileName).toStdString());
        // The layout's fifth and sixth fields (5, 2) come back as 0, 0 after the paste, while the
        // rest is kept.
        TImageInfoPtr info = PartInfo(u"pasted"_s, {11, 12, 9, 7, 5, 2, true});
        info->FileName = QString::fromUtf16(c.FileName);
        const TImageInfo *cells[] = {info.get()};
        TCWCellDirector director(scope.Clipboard);
        ASSERT_TRUE(c.Mode == 1 ? director.CopyCells(cells) : director.CopyContent(cells));

        // The preview is cleared, a name typed and filter 9 chosen before pasting. This shows that
        // the paste resets the filter to 0 but keeps the typed name.
        Parts.ClearPreview();
        TypeName(u"name"_s);
        Child<QComboBox>(*Child<TinitFrame>(Parts, "partsInitFrame"), "FilterComboBox")->setCurrentIndex(9);
        Parts.PasteFromClipboard();
        EXPECT_TRUE(Parts.IsReEditing());
        EXPECT_EQ(Parts.ReEditFileName(), QString::fromUtf16(c.FileName));
        EXPECT_EQ(Parts.ReEditDirType(), c.DirType);
        EXPECT_EQ(Parts.ReEditLayout(), (TCellLayout{11, 12, 9, 7, 0, 0, true}));
        EXPECT_EQ(QSize(Parts.SourcePicture().Width(), Parts.SourcePicture().Height()), c.Source);
        EXPECT_EQ(Parts.PreviewPicture().Pixel(0, 0), c.Pixel); // decoration reset
        EXPECT_EQ(Child<QComboBox>(*Child<TinitFrame>(Parts, "partsInitFrame"), "FilterComboBox")->currentIndex(), 0);
        EXPECT_EQ(Child<QLineEdit>(Parts, "PartsEdit")->text(), u"name"_s);
    }
}

TEST_F(PartsFormTest, DamagedClipboardDataPastesNothing)
{
    TClipboardScope scope;
    TImageInfoPtr info = PartInfo(u"pasted"_s, {1, 2, 3, 4, 5, 0, false});
    const TImageInfo *cells[] = {info.get()};
    const std::optional<QByteArray> cellBlock = TCWCellDirector::CellBlock(cells);
    const std::optional<QByteArray> contentBlock = TCWCellDirector::ContentBlock(cells);
    ASSERT_TRUE(cellBlock && contentBlock);
    Select(u"red.bmp"_s);
    const QByteArray garbage(64, '\xFF'); // every count and length -1
    for (const auto &[format, block] :
         {std::pair{TCWCellDirector::CellFormat(), *cellBlock},
          std::pair{TCWCellDirector::ContentFormat(), *contentBlock}, std::pair{TCWCellDirector::CellFormat(), garbage},
          std::pair{TCWCellDirector::ContentFormat(), u"\x08\x08"_s.toLatin1() + garbage}}) {
        // Each block is cut to 0 bytes, 5 bytes, half and all but the last 10, so reading fails at
        // several depths. The last block puts two extra bytes in front of the 0xFF run.
        for (qsizetype cut : {qsizetype(0), qsizetype(5), block.size() / 2, block.size() - 10}) {
            SCOPED_TRACE(format.toStdString() + " " + std::to_string(cut));
            scope.Clipboard.SetBytes(format, block.left(cut));
            // A sink made for each paste records only that paste's messages.
            TRecordingSink sink;
            Parts.PasteFromClipboard();
            // The view window's message, with the reason.
            EXPECT_EQ(sink.Beeps, 0);
            ASSERT_EQ(sink.Messages.size(), 1);
            EXPECT_TRUE(
                sink.Messages[0].startsWith(u"クリップボードのデータが壊れているため、何も貼り付けませんでした。\n"_s))
                << sink.Messages[0].toStdString();
            // The fixed first line with its newline is about 34 characters, so more than 40
            // requires some reason text after it.
            EXPECT_GT(sink.Messages[0].size(), 40);
            EXPECT_FALSE(Parts.IsReEditing());
            // The picture chosen with Select (width 8) is still loaded: a failed paste changes
            // nothing.
            EXPECT_EQ(Parts.SourcePicture().Width(), 8);
        }
    }

    // Well formed but absurd: a cell of a million pixels square gets a stand-in of bounded size.
    info->FileName = u"gone.bmp"_s;
    info->Layout.Width = info->Layout.Height = 1'000'000;
    ASSERT_TRUE(TCWCellDirector(scope.Clipboard).CopyCells(cells));
    Parts.PasteFromClipboard();
    EXPECT_TRUE(Parts.IsReEditing());
    EXPECT_LE(Parts.SourcePicture().PixelCount(), 4096 * 4096);
    EXPECT_EQ(Parts.ReEditLayout().Width, 1'000'000);
}

} // namespace
