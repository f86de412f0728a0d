// The view window's clipboard exchange, through the real clipboard of the offscreen platform: what
// each copy mode puts there, what a second view window makes of it, the names pasted parts get,
// undo of a paste, and damaged data that must add nothing.

#include "ComposerFixture.h"

#include "composer/model/ClearCommands.h"
#include "composer/view/ViewForm.h"
#include "engine/EDDirector.h"
#include "support/BlockBytes.h"
#include "support/Child.h"
#include "support/RecordingSink.h"
#include "system/LogicalPath.h"
#include "system/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Demo folder fixed at build time by QM_DEMO_DIR; the expected pictures are read from paths built
// on it, such as kDemo + "/data/table/sun.bmp".
const QString kDemo = QStringLiteral(QM_DEMO_DIR);

// Bytes of one format exactly as the system clipboard holds them, under the mime type TQtClipboard
// maps that format to; with no mime data it returns an empty array, so a comparison fails instead
// of dereferencing null.
QByteArray ClipboardBlock(const QString &format)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(TQtClipboard::MimeType(format)) : QByteArray();
}

// Builds one cell info from file, layout and flag; callers either keep the owning pointer alive
// while Block reads it, or release() it when handing it to AddParts.
TImageInfoPtr Cell(const QString &file, TCellLayout layout, const QString &flag = QString())
{
    TImageInfoPtr info(TImageInfo::Create());
    info->FileName = file;
    info->Layout = layout;
    info->FlagName = flag;
    return info;
}

// A cell list or content block made by the exchange itself (its bytes are checked elsewhere).
QByteArray Block(const QString &format, std::initializer_list<TImageInfo *> cells)
{
    // The directors take a vector of const pointers, so the cells must outlive this call.
    const std::vector<const TImageInfo *> list(cells.begin(), cells.end());
    // CellFormat gets a cell list; any other format gets a content block.
    return *(format == TCWCellDirector::CellFormat() ? TCWCellDirector::CellBlock(list)
                                                     : TCWCellDirector::ContentBlock(list));
}

// What the clipboard carries of a cell.
auto Carried(const TImageInfo &i)
{
    // The fields compared after a round trip: position, size, transparency, file and flag;
    // DirType, section name and picture are left out, so a paste may set those differently and
    // still match.
    const TCellLayout &l = i.Layout;
    return std::make_tuple(l.X, l.Y, l.Width, l.Height, l.Transparent, i.FileName, i.FlagName);
}

TBitmap LoadDemoFile(const QString &path)
{
    // Loads through the engine's own director from the file's folder; a failed load is recorded
    // but returns the empty picture, so the test goes on and its comparison fails as well.
    TEDDirector director;
    TBitmap picture;
    EXPECT_TRUE(director.LoadFileFrom(TLogicalPath::ExtractFileDir(path), path, picture, 0));
    return picture;
}

// Two view windows on two documents: Source holds five parts and a background, Target starts
// empty, and each test copies from one and pastes into the other.
class ViewClipboardTest : public ::testing::Test {
protected:
    ViewClipboardTest()
    {
        // Paths is a reference into TargetDocument, so these writes set the target's folders.
        Paths.ScenarioDir = kDemo + QStringLiteral("/Scenario/Sample");
        Paths.ExeDir = kDemo;
        // The source takes a copy of the folders once, here; later changes through Paths, as in
        // the look-up test, reach only Target.
        SourceDocument.Paths() = Paths;
        // Every clear question from either view is counted and answered with Answer, which a test
        // sets before a content paste.
        for (TViewForm *view : {&Source, &Target})
            view->AskClearBeforePaste = [this] {
                ++Questions;
                return Answer;
            };
        // Five parts: found in data\table, in the scenario, nowhere, and two more pictures.
        const struct {
            const char *name;
            const char *file;
            TCellLayout layout;
            const char *flag;
            TColorRef color;
        } parts[] = {
            {"A", "sun.bmp", {5, 6, 40, 50, 127, 0, false}, "flag1", 0x0000FF},
            {"B", "title.scrb", {100, 50, 60, 200, 127, 0, false}, "", 0x00FF00},
            {"C", "missing.bmp", {-10, 300, 20, 30, 127, 0, true}, "", 0xFF0000},
            {"D", "tree.bmp", {400, 10, 30, 30, 127, 0, false}, "flag2", 0x808080},
            {"E", "wanderer.bmp", {500, 200, 30, 30, 127, 0, false}, "", 0x404040},
        };
        // Each part gets a solid picture of its layout's width and height in its colour, and its
        // name is set as SectionName.
        for (const auto &p : parts) {
            TImageInfoPtr info = Cell(QString::fromUtf8(p.file), p.layout, QString::fromUtf8(p.flag));
            info->SectionName = QString::fromUtf8(p.name);
            Source.AddParts(info.release(), SolidPicture(p.layout.Width, p.layout.Height, p.color));
        }
        // White 632 by 420 background, DirType 2, under the name sky.bmp.
        const TBitmap sky = SolidPicture(632, 420, 0xFFFFFF);
        Source.SetBackground(2, QStringLiteral("sky.bmp"), &sky);
    }

    TComposition &S() { return Source.Composition(); }
    TComposition &T() { return Target.Composition(); }
    QStringList TargetNames() { return T().Names(); }
    // Rows are list positions and are mapped to part Ids; each row must be below Count(), since
    // Part(row) is not checked here.
    void Select(TComposition &c, std::initializer_list<int> rows)
    {
        c.ClearSelection();
        for (int row : rows)
            c.SetSelected(c.Part(row).Id, true);
    }

    // Messages and beeps are read from here; tests clear them before the step they check.
    TRecordingSink Sink;
    // Two documents on one folder state: the target's, which the source's copies at the start.
    TCompositionDocument SourceDocument;
    TCompositionDocument TargetDocument;
    // Declared after both documents and before both views, so it binds to a document that is
    // already built, and the views, built last, get their documents already built.
    TPathCtrl &Paths = TargetDocument.Paths();
    TViewForm Source{SourceDocument};
    TViewForm Target{TargetDocument};
    // Defaults to No, so a content paste keeps the existing parts unless a test says otherwise.
    TViewForm::TClearAnswer Answer = TViewForm::TClearAnswer::No;
    int Questions = 0;
};

TEST_F(ViewClipboardTest, CellsAndContentCopiedFromOneViewArePastedAsTheSamePartsInAnother)
{
    // Expected DirType and file for source parts A, B and C: A is found in data/table (2), B in
    // the scenario (4), and C nowhere (0, no picture).
    const std::vector<std::pair<int, QString>> found = {
        {2, QStringLiteral("/data/table/sun.bmp")}, {4, QStringLiteral("/Scenario/Sample/title.scrb")}, {0, {}}};

    // Mode 1, all five selected, pasted into the empty target.
    Source.selectAllBitBtnClick();
    Source.CopyToClipboard(1);
    Target.PasteFromClipboard();
    // Cells are added from the last to the first.
    ASSERT_EQ(T().Count(), 5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Because cells come in last to first, source part i lands at row 4 - i: A at 4, B at 3, C
        // at 2.
        const TCompositionPart &pasted = T().Part(4 - i);
        EXPECT_EQ(Carried(*pasted.Info), Carried(*S().Part(i).Info));
        EXPECT_EQ(pasted.Info->DirType, found[i].first);
        if (found[i].second.isEmpty())
            EXPECT_TRUE(pasted.Picture.Empty());
        else
            EXPECT_TRUE(SamePixels(pasted.Picture, LoadDemoFile(kDemo + found[i].second)));
    }
    // A cell paste never asks about clearing.
    EXPECT_EQ(Questions, 0);

    // Mode 2 is a content: it asks once, and its cells keep the source order.
    TargetDocument.Clear();
    Source.CopyToClipboard(2);
    Target.PasteFromClipboard();
    EXPECT_EQ(Questions, 1);
    ASSERT_EQ(T().Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Carried(*T().Part(i).Info), Carried(*S().Part(i).Info)) << i;
    // The background took the first generated name.
    EXPECT_EQ(TargetNames().first(), QStringLiteral("パーツ名(1)"));
    const TCompositionBackground &background = T().Background();
    EXPECT_EQ(background.FileName, QStringLiteral("sky.bmp"));
    EXPECT_EQ(background.DirType, 2);
    EXPECT_TRUE(SamePixels(background.Picture, LoadDemoFile(kDemo + QStringLiteral("/data/table/sky.bmp"))));

    // A new area and a picture are for the scenario editor and image programs: never pasted here.
    const QByteArray before = Dump(T());
    // Modes 3 and 4 put no cell or content format on the clipboard, so a paste leaves the dump
    // unchanged and asks nothing.
    for (std::uint8_t mode : {3, 4}) {
        Source.CopyToClipboard(mode);
        Target.PasteFromClipboard();
        EXPECT_EQ(Dump(T()), before) << int(mode);
    }
    EXPECT_EQ(Questions, 1);
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

TEST_F(ViewClipboardTest, CopiesWriteTheEditorsLayoutsAndOtherModesNothing)
{
    // One cell: 5, 6, width 50 written 40050, height 40, "sun.bmp", opaque, "flag1".
    const QByteArray cellA = Hex("05000000 06000000 729c0000 28000000 08000000 73756e2e626d7000 00"
                                 " 06000000 666c61673100 00");
    // One selected part gives a count of 1 followed by its record.
    Select(S(), {0});
    Source.CopyToClipboard(1);
    EXPECT_EQ(ClipboardBlock(TCWCellDirector::CellFormat()), Int32(1) + cellA);

    // Two of five selected: exactly those, in list order, whatever the current part.
    Select(S(), {3, 1});
    // Row 3 is current but not first; PasteCells reads back B before D, so the order comes from
    // the list, not the current part.
    S().SetCurrent(S().Part(3).Id);
    Source.CopyToClipboard(1);
    const TNamedCells two = TCWCellDirector().PasteCells();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Info->FileName, QStringLiteral("title.scrb"));
    EXPECT_EQ(two[1].Info->FileName, QStringLiteral("tree.bmp"));

    // A content describes the background as the whole scene at 0, 0 whatever its size fields say.
    CompositionEdit::SetBackgroundSize(S(), 400, 300);
    // Count 6 is the five parts plus the background record.
    Source.CopyToClipboard(2);
    const QByteArray background =
        Hex("00000000 00000000 b89e0000 a4010000 08000000 736b792e626d7000 00 01000000 00 00");
    std::vector<const TImageInfo *> parts;
    for (int i = 0; i < S().Count(); ++i)
        parts.push_back(S().Part(i).Info.get());
    const QByteArray content = ClipboardBlock(TCWCellDirector::ContentFormat());
    // The part records equal a cell block with its 4-byte count cut off, since the content carries
    // its own count.
    EXPECT_EQ(content,
              Hex("0808 01000000 00 409c0000") + Int32(6) + background + TCWCellDirector::CellBlock(parts)->sliced(4));
    // 11 header bytes, 4 count bytes, then the background record: the first part record begins
    // there and is part A's, byte for byte as in mode 1.
    EXPECT_TRUE(content.sliced(15 + background.size()).startsWith(cellA));
    Source.CopyToClipboard(3);
    // Mode 3 leaves only the view format on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{TQtClipboard::MimeType(TCWCellDirector::ViewFormat())});

    // The picture, cut to the background size: part A is red at 10, 10.
    Source.CopyToClipboard(4);
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);

    // The clipboard still holds mode 4's 400 by 300 picture, which shows that modes 0, 5 and 255
    // wrote nothing.
    for (std::uint8_t mode : {0, 5, 255}) {
        Source.CopyToClipboard(mode);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 300)) << int(mode);
    }

    // A flag name the scenario editor cannot hold: nothing copied, and the author is told why.
    TImageInfoPtr emoji = Cell(QStringLiteral("sun.bmp"), {}, QString::fromUtf8("\xf0\x9f\x98\x80"));
    emoji->SectionName = QStringLiteral("A");
    // A part whose flag holds a character the test expects to be reported as U+1F600.
    Source.AddParts(emoji.release(), TBitmap());
    Select(S(), {0});
    ASSERT_TRUE(Sink.Messages.isEmpty());
    Source.CopyToClipboard(1);
    // The picture left by mode 4 is still there, so the refused copy wrote nothing; the sink gets
    // a single message.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 300));
    ASSERT_EQ(Sink.Messages.size(), 1);
    EXPECT_TRUE(Sink.Messages[0].contains(QStringLiteral("U+1F600"))) << Sink.Messages[0].toStdString();
}

TEST_F(ViewClipboardTest, PastedCellsComeInReverseUnderNewNamesAndOneUndoTakesThemAway)
{
    TImageInfoPtr a = Cell(QStringLiteral("sun.bmp"), {1, 1, 10, 10, 0, 0, false});
    TImageInfoPtr b = Cell(QStringLiteral("tree.bmp"), {2, 2, 10, 10, 0, 0, false});
    TImageInfoPtr c = Cell(QStringLiteral("none.bmp"), {3, 3, 10, 10, 0, 0, false});
    // Three cells go straight onto the clipboard, so the paste does not depend on any view's copy.
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(),
                            Block(TCWCellDirector::CellFormat(), {a.get(), b.get(), c.get()}));
    const QByteArray empty = Dump(T());
    Target.PasteFromClipboard();
    const QStringList names{QStringLiteral("パーツ名(0)"), QStringLiteral("パーツ名(1)"),
                            QStringLiteral("パーツ名(2)")};
    EXPECT_EQ(TargetNames(), names);
    // Last to first: row 0 holds none.bmp, the last cell, and row 2 holds sun.bmp, the first.
    EXPECT_EQ(T().Part(0).Info->FileName, QStringLiteral("none.bmp"));
    EXPECT_EQ(T().Part(2).Info->FileName, QStringLiteral("sun.bmp"));
    // The row of the first clipboard cell becomes current and the only selection, and the list
    // shows that row.
    EXPECT_EQ(T().Current(), T().Part(2).Id);
    EXPECT_EQ(T().SelectedIds(), QList<TPartId>{T().Part(2).Id});
    EXPECT_EQ(Child<QListWidget>(Target, "PartsListBox")->currentRow(), 2);
    const QByteArray pasted = Dump(T());

    // The whole paste is one undo step; undoing it also returns NameCounter to 0, and redoing it
    // brings back 3.
    EXPECT_EQ(T().UndoStack()->count(), 1);
    T().UndoStack()->undo();
    EXPECT_EQ(Dump(T()), empty);
    EXPECT_EQ(T().NameCounter, 0);
    T().UndoStack()->redo();
    EXPECT_EQ(Dump(T()), pasted);
    EXPECT_EQ(T().NameCounter, 3);
    // Numbering goes on from the restored counter: (3), (4), (5).
    Target.PasteFromClipboard();
    EXPECT_EQ(TargetNames().mid(3), (QStringList{QStringLiteral("パーツ名(3)"), QStringLiteral("パーツ名(4)"),
                                                 QStringLiteral("パーツ名(5)")}));
}

TEST_F(ViewClipboardTest, CellsPastedWhereTheirPartsAreMoveTenPixelsFurtherEachTime)
{
    const auto corner = [](const TCompositionPart &part) { return QPoint(part.Layout().X, part.Layout().Y); };
    // sun.bmp at (5, 6) and tree.bmp at (400, 10), copied and pasted back into their own view.
    Select(S(), {0, 3});
    Source.CopyToClipboard(1);
    for (int paste = 1; paste <= 3; ++paste) {
        SCOPED_TRACE(paste);
        Source.PasteFromClipboard();
        const int n = S().Count();
        ASSERT_EQ(n, 5 + 2 * paste);
        // Pasted from the last cell to the first: tree, then sun; the two keep their arrangement.
        EXPECT_EQ(corner(S().Part(n - 1)), QPoint(5, 6) + QPoint(10, 10) * paste);
        EXPECT_EQ(corner(S().Part(n - 2)), QPoint(400, 10) + QPoint(10, 10) * paste);
        EXPECT_EQ(S().Part(n - 1).Info->FileName, QStringLiteral("sun.bmp"));
    }
    // Undone, the place of the last paste is free again and the next paste takes it.
    Source.Composition().UndoStack()->undo();
    Source.PasteFromClipboard();
    EXPECT_EQ(corner(S().Part(S().Count() - 1)), QPoint(35, 36));

    // Where no part of their files is, cells land where the clipboard says.
    Target.PasteFromClipboard();
    EXPECT_EQ(corner(T().Part(1)), QPoint(5, 6));
    TImageInfoPtr other = Cell(QStringLiteral("other.bmp"), {5, 6, 10, 10, 0, 0, false});
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(), Block(TCWCellDirector::CellFormat(), {other.get()}));
    // other.bmp also lands on (5, 6) although sun is there: the move depends only on parts of the
    // same file.
    Target.PasteFromClipboard();
    EXPECT_EQ(corner(T().Part(2)), QPoint(5, 6));
    // Switched off, a paste stacks on its parts.
    Select(T(), {1});
    Target.CopyToClipboard(1);
    // With the step at 0, a paste of sun onto its own part stays at (5, 6).
    Target.PasteOffsetStep = 0;
    Target.PasteFromClipboard();
    EXPECT_EQ(corner(T().Part(3)), QPoint(5, 6));

    // A content is a whole scene over its own background: its cells keep their places.
    Answer = TViewForm::TClearAnswer::No;
    Source.CopyToClipboard(2);
    const int before = S().Count();
    Source.PasteFromClipboard();
    // A content answered No adds every part again at the place it had, so the count doubles.
    ASSERT_EQ(S().Count(), 2 * before);
    for (int i = 0; i < before; ++i)
        EXPECT_EQ(corner(S().Part(before + i)), corner(S().Part(i))) << i;
}

TEST_F(ViewClipboardTest, GeneratedNamesSkipRecordedNamesAndNamesInTheList)
{
    Target.AddParts(Cell(QStringLiteral("keep.bmp"), {0, 0, 5, 5, 0, 0, false}).release(), TBitmap());
    // (0) is taken by a name in the list and (2) by the recorded names, so the two pasted cells
    // get (1) and (3).
    CompositionEdit::RenamePart(T(), T().Part(0).Id, QStringLiteral("パーツ名(0)"));
    T().UsedNames = {QStringLiteral("パーツ名(2)")};
    TImageInfoPtr a = Cell(QStringLiteral("a.bmp"), {});
    TImageInfoPtr b = Cell(QStringLiteral("b.bmp"), {});
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(), Block(TCWCellDirector::CellFormat(), {a.get(), b.get()}));
    Target.PasteFromClipboard();
    EXPECT_EQ(TargetNames(), (QStringList{QStringLiteral("パーツ名(0)"), QStringLiteral("パーツ名(1)"),
                                          QStringLiteral("パーツ名(3)")}));
    EXPECT_EQ(T().Part(0).Info->FileName, QStringLiteral("keep.bmp"));
}

TEST_F(ViewClipboardTest, ContentPasteAsksAndYesNoAndCancelDoWhatTheySay)
{
    using A = TViewForm::TClearAnswer;
    // Background record of the content, followed by two cells; q is transparent and names a file
    // that is not found.
    TImageInfoPtr back = Cell(QStringLiteral("sky.bmp"), {0, 0, 420, 632, 0, 0, false});
    TImageInfoPtr p = Cell(QStringLiteral("sun.bmp"), {10, 10, 20, 20, 0, 0, false});
    TImageInfoPtr q = Cell(QStringLiteral("nowhere.bmp"), {30, 30, 20, 20, 0, 0, true});
    const QByteArray block = Block(TCWCellDirector::ContentFormat(), {back.get(), p.get(), q.get()});
    const struct {
        A answer;
        QStringList names;
        QString background;
        std::int32_t filter;
    } cases[] = {
        {A::Yes, {QStringLiteral("パーツ名(1)"), QStringLiteral("パーツ名(2)")}, QStringLiteral("sky.bmp"), 0},
        {A::No,
         {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("パーツ名(2)"), QStringLiteral("パーツ名(3)")},
         QStringLiteral("sky.bmp"),
         1},
        {A::Cancel, {QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("tree.bmp"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        TargetDocument.Clear();
        for (const char *name : {"x", "y"}) {
            TImageInfoPtr info = Cell(QStringLiteral("tree.bmp"), {0, 0, 9, 9, 0, 0, false});
            info->SectionName = QString::fromUtf8(name);
            Target.AddParts(info.release(), SolidPicture(9, 9, 0x123456));
        }
        const TBitmap tree = SolidPicture(20, 20, 0x00FF00);
        Target.SetBackground(2, QStringLiteral("tree.bmp"), &tree);
        TImageInfoPtr effects = CopyInfo(T().Decoration());
        effects->Filter = 1;
        CompositionEdit::SetDecoration(T(), *effects);
        // Uses up one generated number before the paste, so the expected names start past it.
        Target.NewPartName(); // a number spent earlier
        TQtClipboard().SetBytes(TCWCellDirector::ContentFormat(), block);
        const QByteArray before = Dump(T());
        // Counter and recorded names as they were before the paste; the undo must restore both.
        const TSideState side = SideStateOf(T());
        const int steps = T().UndoStack()->count();
        Sink.Beeps = 0;
        Questions = 0;
        Answer = c.answer;

        Target.PasteFromClipboard();
        // Each answer beeps once and asks once, Cancel included.
        EXPECT_EQ(Sink.Beeps, 1);
        EXPECT_EQ(Questions, 1);
        EXPECT_EQ(TargetNames(), c.names);
        EXPECT_EQ(T().Background().FileName, c.background);
        EXPECT_EQ(T().Decoration().Filter, c.filter);
        if (c.answer == A::Cancel) {
            EXPECT_EQ(Dump(T()), before);
            // Cancel leaves the dump and the undo stack as they were.
            EXPECT_EQ(T().UndoStack()->count(), steps);
            continue;
        }
        EXPECT_EQ(T().Background().DirType, 2);
        EXPECT_TRUE(T().Background().HasPicture);
        // Yes and No each add one undo step, which redo brings back byte for byte.
        EXPECT_EQ(T().UndoStack()->count(), steps + 1);
        const QByteArray after = Dump(T());
        T().UndoStack()->undo();
        EXPECT_EQ(Dump(T()), before);
        EXPECT_EQ(T().NameCounter, side.NameCounter);
        EXPECT_EQ(T().UsedNames, side.UsedNames);
        T().UndoStack()->redo();
        EXPECT_EQ(Dump(T()), after);
    }
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

TEST_F(ViewClipboardTest, DamagedTruncatedAndOversizedDataAddNothingAndSaySo)
{
    TImageInfoPtr a = Cell(QStringLiteral("sun.bmp"), {1, 1, 10, 10, 0, 0, false});
    const QByteArray cells = Block(TCWCellDirector::CellFormat(), {a.get(), a.get(), a.get()});
    const QByteArray content = Block(TCWCellDirector::ContentFormat(), {a.get(), a.get()});
    const QByteArray smallest = Hex("00000000 00000000 409c0000 00000000 01000000 00 00 01000000 00 00");
    // A single name of 5001 bytes, longer than a paste accepts.
    const QByteArray longName =
        Hex("00000000 00000000 409c0000 00000000") + Int32(5001) + QByteArray(5000, 'a') + Hex("00 00 01000000 00 00");
    const struct {
        const char *name;
        QString format;
        QByteArray block;
        const char *told;
    } cases[] = {
        {"cells cut short", TCWCellDirector::CellFormat(), cells.first(cells.size() - 3), "壊れて"},
        {"a count beyond the bytes", TCWCellDirector::CellFormat(), Int32(0x01000000) + smallest, "壊れて"},
        {"a negative count", TCWCellDirector::CellFormat(), Int32(-1) + smallest, "壊れて"},
        {"more cells than a paste takes", TCWCellDirector::CellFormat(),
         Int32(TCWCellDirector::MaxPastedCells + 1) + smallest.repeated(TCWCellDirector::MaxPastedCells + 1), "壊れて"},
        {"a name longer than a paste takes", TCWCellDirector::CellFormat(), Int32(1) + longName, "壊れて"},
        {"a content cut short", TCWCellDirector::ContentFormat(), content.first(content.size() - 1), "壊れて"},
        {"a content header cut short", TCWCellDirector::ContentFormat(), content.first(8), "壊れて"},
        {"a content name length beyond the bytes", TCWCellDirector::ContentFormat(),
         Hex("0808 ffffff7f 00 409c0000") + content.sliced(11), "壊れて"},
        {"a content of several areas", TCWCellDirector::ContentFormat(),
         Hex("0808 01000000 00 419c0000") + content.sliced(11), "貼り付け不可"},
    };
    Target.AddParts(Cell(QStringLiteral("keep.bmp"), {0, 0, 5, 5, 0, 0, false}).release(), TBitmap());
    const QByteArray before = Dump(T());
    const int steps = T().UndoStack()->count();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Sink.Messages.clear();
        // Even with Yes ready, nothing is asked: the data are checked before the clear question.
        Answer = TViewForm::TClearAnswer::Yes;
        TQtClipboard().SetBytes(c.format, c.block);
        Target.PasteFromClipboard();
        EXPECT_EQ(Dump(T()), before);
        EXPECT_EQ(T().UndoStack()->count(), steps);
        EXPECT_EQ(Questions, 0);
        // Every case adds nothing, adds no undo step, and says exactly one thing.
        ASSERT_EQ(Sink.Messages.size(), 1);
        EXPECT_TRUE(Sink.Messages[0].contains(QString::fromUtf8(c.told))) << Sink.Messages[0].toStdString();
    }
    // An empty list is no damage: nothing added, nothing said.
    Sink.Messages.clear();
    // A count of 0 with no records is a valid empty list.
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(), Int32(0));
    Target.PasteFromClipboard();
    EXPECT_EQ(Dump(T()), before);
    EXPECT_TRUE(Sink.Messages.isEmpty());
}

TEST_F(ViewClipboardTest, PicturesPastTheBudgetOfOnePasteAreLeftOutAndSaidSo)
{
    const std::int64_t sun = LoadDemoFile(kDemo + QStringLiteral("/data/table/sun.bmp")).PixelCount();
    // The budget counts pixels loaded in one paste: sun, then 2·sun, fit under 2·sun + 1, but a
    // third copy would make 3·sun and is left out.
    Target.PastePixelLimit = 2 * sun + 1;
    TImageInfoPtr a = Cell(QStringLiteral("sun.bmp"), {1, 1, 10, 10, 0, 0, false});
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(),
                            Block(TCWCellDirector::CellFormat(), {a.get(), a.get(), a.get()}));
    Target.PasteFromClipboard();
    ASSERT_EQ(T().Count(), 3);
    EXPECT_EQ(T().Part(0).Picture.PixelCount(), sun);
    EXPECT_EQ(T().Part(1).Picture.PixelCount(), sun);
    EXPECT_TRUE(T().Part(2).Picture.Empty());
    // A cell left out still keeps its DirType 2, so the file was found and only the picture was
    // skipped.
    EXPECT_EQ(T().Part(2).Info->DirType, 2);
    ASSERT_EQ(Sink.Messages.size(), 1);
    EXPECT_TRUE(Sink.Messages[0].contains(QStringLiteral("1 個"))) << Sink.Messages[0].toStdString();
    // The next paste has a budget of its own.
    Target.PastePixelLimit = sun;
    Target.PasteFromClipboard();
    EXPECT_EQ(T().Part(3).Picture.PixelCount(), sun);
    EXPECT_TRUE(T().Part(4).Picture.Empty());
    // A picture past the budget at once is left out for every cell that names it.
    Target.PastePixelLimit = sun - 1;
    Target.PasteFromClipboard();
    ASSERT_EQ(T().Count(), 9);
    for (int i = 6; i < 9; ++i) {
        EXPECT_TRUE(T().Part(i).Picture.Empty()) << i;
        EXPECT_EQ(T().Part(i).Info->DirType, 2) << i;
    }
    ASSERT_EQ(Sink.Messages.size(), 3);
    EXPECT_TRUE(Sink.Messages[2].contains(QStringLiteral("3 個"))) << Sink.Messages[2].toStdString();
}

TEST_F(ViewClipboardTest, PastedFilesAreLookedUpInTheScenarioAndThenInTheTables)
{
    const struct {
        const char *file;
        bool found;
        std::int8_t dirType;
    } cases[] = {
        {"title.scrb", true, 4}, {"sub\\nested.lyr1", true, 4}, {"sun.bmp", true, 2}, {"SUN.BMP", true, 2},
        {"", false, 7},          {"nothing.bmp", false, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TImageInfoPtr cell = Cell(QString::fromUtf8(c.file), {});
        cell->DirType = 7;
        TBitmap picture;
        EXPECT_EQ(Target.LookUpPastedFile(*cell, picture), c.found);
        EXPECT_EQ(cell->DirType, c.dirType);
        EXPECT_EQ(picture.Empty(), !c.found);
    }
    // Without a scenario the tables are still searched, and no folder means no search at the root.
    Paths.ScenarioDir.clear();
    TImageInfoPtr cell = Cell(QStringLiteral("sun.bmp"), {});
    TBitmap picture;
    EXPECT_TRUE(Target.LookUpPastedFile(*cell, picture));
    EXPECT_EQ(cell->DirType, 2);
    Paths.ExeDir.clear();
    // kDemo with its first character dropped; with ExeDir cleared too, the lookup fails instead of
    // resolving it from the root.
    TImageInfoPtr rooted = Cell(kDemo.sliced(1) + QStringLiteral("/data/table/sun.bmp"), {});
    EXPECT_FALSE(Target.LookUpPastedFile(*rooted, picture));
}

} // namespace
