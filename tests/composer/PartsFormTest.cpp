// The parts window: what the folder list's selections show, placing new and re-edited parts into a
// real view window, the background, the re-edit question, the flag list, opening a source, and a
// look at the whole window with the demo scenario.

#include "PartsFormFixture.h"

#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/InitFrame.h"
#include "support/Child.h"
#include "support/Eventually.h"
#include "support/RecordingSink.h"

#include <QCheckBox>
#include <QLabel>
#include <QSet>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A form over a blank document has nothing listed, so the three placing buttons start disabled;
// the fixture's Parts has listed its scenario and has them enabled. Its flag list has an empty
// first entry, with Flag2 at index 2.
TEST_F(PartsFormTest, StartsWithItsTextsAndPlacingDisabledUntilAScenarioIsListed)
{
    TCompositionDocument blank;
    TPartsForm fresh(blank);
    EXPECT_EQ(fresh.windowTitle(), u"パーツウィンドウ"_s);
    EXPECT_EQ(Child<QLineEdit>(fresh, "PartsEdit")->text(), u"パーツ名を入力"_s);
    EXPECT_EQ(Child<QLabel>(fresh, "cellViewImage")->size(), QSize(240, 240));
    for (QPushButton *button : {Child<QPushButton>(fresh, "entryBitBtn"), Child<QPushButton>(fresh, "backBitBtn"),
                                Child<QPushButton>(fresh, "ClearBitBtn")})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    for (QPushButton *button : {Child<QPushButton>(Parts, "entryBitBtn"), Child<QPushButton>(Parts, "backBitBtn"),
                                Child<QPushButton>(Parts, "ClearBitBtn")})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->count(), 3);
    EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->itemText(0), QString());
    EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->itemText(2), u"Flag2"_s);
}

// Source is checked only when it is valid: b.WAV's 0 x 0 still counts as valid, while the last
// row's {} gives QSize's invalid -1 x -1 and skips both the size and the corner colour.
struct TSelectCase {
    const char16_t *Entry;
    QSize Source;      // source picture afterwards; empty: not checked
    TColorRef TopLeft; // of the area shown
    const char16_t *Hint;
};

TEST_F(PartsFormTest, SelectingAnEntryShowsItsPicture)
{
    // Each row follows the selection of red.bmp (8 x 6), so a file that cannot be loaded shows what
    // stayed.
    const TSelectCase cases[] = {
        {u"a.wav", {12, 12}, kWhite, u""}, // the note picture
        {u"b.WAV", {0, 0}, kWhite, u""},   // no note for capitals, and nothing of the picture before
        {u"sub", {8, 6}, kWhite, u""},     // a folder blanks the area only
        {u"comp.lyr1", {}, 0, u"hello parts"},
    };
    // Clicking extBB runs this callback in place of the extension dialog: WAVCB is ticked and the
    // dialog counts as accepted.
    Child<TDirListFrame>(Parts, "DirListFrame1")->ShowExtForm = [](TExtAllowedForm &form) {
        Child<QCheckBox>(form, "WAVCB")->setChecked(true);
        return int(QDialog::Accepted);
    };
    Child<QPushButton>(Parts, "extBB")->click();
    // kept is placed once so that each row can re-edit it and then check whether the selection
    // ended the re-edit.
    Place(u"kept"_s, u"red.bmp"_s);
    for (const TSelectCase &c : cases) {
        const QString entry = QString::fromUtf16(c.Entry);
        SCOPED_TRACE(entry.toStdString());
        // Selecting red.bmp and re-editing kept before each row gives every row the same start: an
        // 8 x 6 red source, red in the view's corner, and re-editing on.
        Select(u"red.bmp"_s);
        ASSERT_EQ(Parts.SourcePicture().Pixel(7, 5), kRed);
        EXPECT_EQ(Parts.ViewArea().pixel(239, 239) & 0xFFFFFF, Rgb(kRed));
        ReEdit(u"kept"_s);
        ASSERT_TRUE(Parts.IsReEditing());
        Select(entry);
        if (c.Source.isValid()) {
            EXPECT_EQ(QSize(Parts.SourcePicture().Width(), Parts.SourcePicture().Height()), c.Source);
            EXPECT_EQ(Parts.ViewArea().pixel(0, 0) & 0xFFFFFF, Rgb(c.TopLeft));
        }
        EXPECT_EQ(Child<QListWidget>(*Child<TDirListFrame>(Parts, "DirListFrame1"), "cellListView")->toolTip(),
                  QString::fromUtf16(c.Hint));
        // A folder keeps the re-edit state as it was; a file ends it.
        EXPECT_EQ(Parts.IsReEditing(), entry == u"sub"_s);
    }
    // At least one non-white pixel among the 12 x 12 must show, so a blank white note picture
    // would fail.
    Select(u"a.wav"_s);
    bool hasNote = false;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            hasNote = hasNote || Parts.SourcePicture().Pixel(x, y) != kWhite;
    EXPECT_TRUE(hasNote);
}

TEST_F(PartsFormTest, AFileThatCannotBeLoadedClearsThePreviewAndPlacingSaysWhy)
{
    // broken.bmp starts with the BMP signature but holds nothing else a bitmap needs, and
    // zempty.scrb is empty; listing the folder again makes both selectable.
    Engine.File(u"Scenario/s/broken.bmp"_s, "BM but nothing a bitmap needs");
    Engine.File(u"Scenario/s/zempty.scrb"_s, "");
    Parts.ListScenarioFolder();
    const struct {
        const char16_t *Entry, *Reason;
    } cases[] = {
        {u"broken.bmp", u"画像ファイルが壊れているか、対応していない形式です。"},
        {u"zempty.scrb", u"文書を描けませんでした。"},
    };
    for (const auto &c : cases) {
        const QString entry = QString::fromUtf16(c.Entry);
        SCOPED_TRACE(entry.toStdString());
        // red.bmp puts red in the view first, so a white centre afterwards shows that the failed
        // load cleared the area.
        Select(u"red.bmp"_s);
        ASSERT_EQ(Parts.ViewArea().pixel(120, 120) & 0xFFFFFF, Rgb(kRed));
        Select(entry);
        EXPECT_TRUE(Parts.SourcePicture().Empty());
        EXPECT_TRUE(Parts.PreviewPicture().Empty());
        EXPECT_EQ(Parts.ViewArea().pixel(120, 120) & 0xFFFFFF, Rgb(kWhite));
        const TRecordingSink sink;
        TypeName(u"broken"_s);
        QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
        // A failed load places nothing, even with a name typed, and a single message names the
        // entry and then the load's reason.
        EXPECT_EQ(C().Count(), 0);
        ASSERT_EQ(sink.Messages.size(), 1);
        EXPECT_TRUE(sink.Messages[0].startsWith(u"「%1」を配置できません。\n"_s.arg(entry)));
        EXPECT_TRUE(sink.Messages[0].contains(QString::fromUtf16(c.Reason))) << sink.Messages[0].toStdString();
    }
    // A file that loads places again.
    Place(u"fine"_s, u"red.bmp"_s);
    EXPECT_EQ(C().Count(), 1);
}

TEST_F(PartsFormTest, TheDecorationRebuildsThePreviewFromTheSource)
{
    Select(u"red.bmp"_s);
    // Only the preview and the view follow the decoration; the source keeps red. The negated red,
    // 0xFFFF00 as a colour reference, reads as 0x00FFFF in the view's QImage, whose channel order
    // is the reverse.
    Child<QComboBox>(*Child<TinitFrame>(Parts, "partsInitFrame"), "FilterComboBox")->setCurrentIndex(9); // negative
    EXPECT_EQ(Parts.SourcePicture().Pixel(0, 0), kRed);
    EXPECT_EQ(Parts.PreviewPicture().Pixel(0, 0), TColorRef(0xFFFF00));
    EXPECT_EQ(Parts.ViewArea().pixel(239, 239) & 0xFFFFFF, 0x00FFFFu);
}

TEST_F(PartsFormTest, PlacingANewPartTakesTheFileTheRootAndThePictureSize)
{
    // The placed part's flag name comes out as Flag2, the flag list's entry at index 2.
    Place(u"tree"_s, u"red.bmp"_s, 2);
    // Double-clicking the selected sub folder enters it, so deep.bmp is listed and placed from
    // inside sub.
    Child<QListWidget>(*Child<TDirListFrame>(Parts, "DirListFrame1"), "cellListView")
        ->setCurrentItem(Child<QListWidget>(*Child<TDirListFrame>(Parts, "DirListFrame1"), "cellListView")
                             ->findItems(u"sub"_s, Qt::MatchExactly)
                             .first());
    Child<TDirListFrame>(Parts, "DirListFrame1")->cellListViewDblClick();
    Place(u"Deep"_s, u"deep.bmp"_s);
    ASSERT_EQ(C().Count(), 2);
    const TImageInfo &tree = PartInfoOf(0);
    EXPECT_EQ(tree.SectionName, u"tree"_s);
    EXPECT_EQ(tree.FileName, u"red.bmp"_s);
    // Dirtype 4 is the one a file from the scenario folder gets, the same value FindPastedFile
    // reports for it.
    EXPECT_EQ(tree.DirType, 4);
    EXPECT_EQ(tree.FlagName, u"Flag2"_s);
    // red.bmp is 8 x 6, and the layout holds 6 before 8, height before width, as hero's 16 x 12
    // picture and its 12, 16 also show.
    EXPECT_EQ(tree.Layout, (TCellLayout{0, 0, 6, 8, 0, 0, false}));
    EXPECT_EQ(PartInfoOf(1).SectionName, u"deep"_s); // typed in lower case
    // A file in a scenario subfolder keeps that folder in its name, joined with a backslash.
    EXPECT_EQ(PartInfoOf(1).FileName, u"sub\\deep.bmp"_s);
    EXPECT_EQ(C().Part(1).Picture.Pixel(2, 1), kGreen);
    EXPECT_EQ(Sink.Beeps, 0);
}

// ReEditing re-edits kept after the selection, so the refusal is checked on the re-edit path as
// well as for a new part.
struct TRefusedCase {
    const char16_t *Name;
    const char16_t *Entry;
    bool ReEditing;
};

TEST_F(PartsFormTest, PlacingIsRefusedWithABeep)
{
    Place(u"kept"_s, u"red.bmp"_s);
    const TRefusedCase cases[] = {
        {u"INIT", u"red.bmp", false}, // typed as "init", the background's name
        {u"", u"red.bmp", false},
        {u"folder", u"sub", false},
        {u"", u"red.bmp", true}, // an emptied name is refused when re-editing too
    };
    for (const TRefusedCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Name).toStdString());
        Select(QString::fromUtf16(c.Entry));
        if (c.ReEditing)
            ReEdit(u"kept"_s);
        TypeName(QString::fromUtf16(c.Name));
        // The dump taken before the click must match the one after, so a refused click changes
        // nothing; Beeps is zeroed so that each case counts only its own beep.
        const QByteArray before = Dump(C());
        Sink.Beeps = 0;
        QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
        EXPECT_EQ(Sink.Beeps, 1);
        EXPECT_EQ(Dump(C()), before);
    }
    // The name field lowers what is typed, which is why the first case's INIT is refused as the
    // background's name.
    TypeName(u"INIT"_s);
    EXPECT_EQ(Child<QLineEdit>(Parts, "PartsEdit")->text(), u"init"_s);
}

TEST_F(PartsFormTest, AReEditedPartGoesBackInPlaceAndANewNameCopiesIt)
{
    // A part from "data\table", moved and sized in the view, with a clip.
    TImageInfoPtr info = PartInfo(u"hero"_s, {30, 40, 12, 16, 90, 1, true});
    // File, dirtype 2, flag and clip are all set so that the re-edit has to carry each of them
    // back.
    info->FileName = u"green.bmp"_s;
    info->DirType = 2;
    info->FlagName = u"FLAG2"_s;
    info->Clip = {1, 1, 4, 3};
    info->ClipValid = true;
    View.AddParts(info.release(), SolidPicture(16, 12, kGreen));
    // The part's FLAG2 differs in case from Flag2, yet it selects index 2: the empty first entry,
    // then f1, then Flag2.
    Parts.SetFlagNames({u"f1"_s, u"Flag2"_s});

    ReEdit(u"hero"_s);
    EXPECT_TRUE(Parts.IsReEditing());
    EXPECT_EQ(Child<QLineEdit>(Parts, "PartsEdit")->text(), u"hero"_s);
    EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->currentIndex(), 2);
    EXPECT_EQ(Parts.ReEditDirType(), 2);
    // Clip {1, 1, 4, 3} gives 4 - 1 = 3 by 3 - 1 = 2, so the preview is 3 x 2.
    EXPECT_EQ(QSize(Parts.PreviewPicture().Width(), Parts.PreviewPicture().Height()), QSize(3, 2)); // clipped

    // Only the decoration changes: the clip stays in the preview and in the placed part.
    Child<QComboBox>(*Child<TinitFrame>(Parts, "partsInitFrame"), "FilterComboBox")->setCurrentIndex(9);
    EXPECT_EQ(QSize(Parts.PreviewPicture().Width(), Parts.PreviewPicture().Height()), QSize(3, 2));
    // Placing while re-editing puts hero back in place rather than adding a part: the count stays
    // 1, and the layout, file, dirtype and clip are kept with the new filter 9.
    QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
    ASSERT_EQ(C().Count(), 1);
    const TImageInfo &hero = PartInfoOf(0);
    EXPECT_EQ(hero.Layout, (TCellLayout{30, 40, 12, 16, 90, 1, true}));
    EXPECT_EQ(hero.FileName, u"green.bmp"_s);
    EXPECT_EQ(hero.DirType, 2);
    EXPECT_EQ(hero.Filter, 9);
    EXPECT_TRUE(hero.ClipValid);
    EXPECT_EQ(hero.Clip, (TClipRect{1, 1, 4, 3}));
    EXPECT_EQ(C().Part(0).Picture.Pixel(0, 0), TColorRef(0xFF00FF)); // negated green

    // A new name while re-editing adds a copy with the same file, dirtype and layout, and hero
    // stays as it was.
    TypeName(u"hero2"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
    ASSERT_EQ(C().Count(), 2);
    const TImageInfo &copy = PartInfoOf(1);
    EXPECT_EQ(copy.SectionName, u"hero2"_s);
    EXPECT_EQ(copy.FileName, u"green.bmp"_s);
    EXPECT_EQ(copy.DirType, 2);
    EXPECT_EQ(copy.Layout, hero.Layout);
    EXPECT_EQ(Sink.Beeps, 0);
}

TEST_F(PartsFormTest, TheBackgroundTakesTheFolderListsDirtypeAndClears)
{
    TImageInfoPtr info = PartInfo(u"hero"_s, {0, 0, 4, 5, 0, 0, false});
    info->FileName = u"green.bmp"_s;
    info->DirType = 2;
    View.AddParts(info.release(), SolidPicture(5, 4, kGreen));
    Select(u"red.bmp"_s);
    ReEdit(u"hero"_s); // remembers dirtype 2, which belongs to another file
    // The background takes the folder list's red.bmp with its dirtype 4, not the 2 that the
    // re-edit remembered.
    QTest::mouseClick(Child<QPushButton>(Parts, "backBitBtn"), Qt::LeftButton);
    EXPECT_EQ(C().Background().FileName, u"red.bmp"_s);
    EXPECT_EQ(C().Background().DirType, 4);
    EXPECT_TRUE(C().Background().HasPicture);
    EXPECT_EQ(C().Background().Picture.Pixel(7, 5), kRed);

    // Clearing leaves no file name, dirtype -1 and no picture.
    QTest::mouseClick(Child<QPushButton>(Parts, "ClearBitBtn"), Qt::LeftButton);
    EXPECT_EQ(C().Background().FileName, QString());
    EXPECT_EQ(C().Background().DirType, -1);
    EXPECT_FALSE(C().Background().HasPicture);

    // A sound makes no background.
    Select(u"sub"_s);
    // With the sub folder selected, the background stays cleared at dirtype -1.
    QTest::mouseClick(Child<QPushButton>(Parts, "backBitBtn"), Qt::LeftButton);
    EXPECT_EQ(C().Background().DirType, -1);
}

TEST_F(PartsFormTest, TheReEditQuestionDecidesHowTheSettingsFileIsLoaded)
{
    // The request names the settings file by the scenario folder and the entry, joined with a
    // backslash.
    const QString path = Engine.ScenarioDir() + u"\\comp.lyr1"_s;
    // Yes asks for the composition to be cleared first, No asks for it to be kept, and Cancel
    // sends no request at all.
    const std::pair<QMessageBox::StandardButton, std::optional<bool>> answers[] = {
        {QMessageBox::Yes, true}, {QMessageBox::No, false}, {QMessageBox::Cancel, std::nullopt}};
    Select(u"comp.lyr1"_s);
    for (const auto &[answer, clearFirst] : answers) {
        SCOPED_TRACE(int(answer));
        Requests.clear();
        // Both are emptied for each answer, so each click is judged on its own.
        Paths.SettingsFile.clear();
        int asked = 0;
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        Parts.AskClearFirst = [&, answer = answer] {
            ++asked;
            return answer;
        };
        QTest::mouseClick(Child<QPushButton>(Parts, "reEditButton"), Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        if (clearFirst)
            EXPECT_EQ(Requests, (std::vector<std::pair<QString, bool>>{{path, *clearFirst}}));
        else
            EXPECT_TRUE(Requests.empty());
        // Left to the load: the composition being replaced may still have to be saved to it.
        EXPECT_EQ(Paths.SettingsFile, QString());
    }

    // Not a settings file, or nobody to ask: a beep and no question.
    int asked = 0;
    Parts.AskClearFirst = [&] {
        ++asked;
        return QMessageBox::Yes;
    };
    Sink.Beeps = 0;
    // red.bmp is not a settings file, so this click gives the first beep.
    Select(u"red.bmp"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "reEditButton"), Qt::LeftButton);
    Select(u"comp.lyr1"_s);
    // With nothing connected to reEditRequested, nobody takes the request: the second beep, and
    // AskClearFirst is never called.
    QObject::disconnect(&Parts, &TPartsForm::reEditRequested, nullptr, nullptr);
    QTest::mouseClick(Child<QPushButton>(Parts, "reEditButton"), Qt::LeftButton);
    EXPECT_EQ(Sink.Beeps, 2);
    EXPECT_EQ(asked, 0);
}

TEST_F(PartsFormTest, ATypedFlagNameIsDroppedWhenTheListLosesTheFocus)
{
    // Focus only moves between widgets of an active window, and the dropped flag name depends on
    // that focus change.
    Parts.show();
    Parts.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Parts));
    // Both the empty first entry and the first named entry are tried, and each must come back
    // after typing.
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        Child<QComboBox>(Parts, "flagCB")->setCurrentIndex(chosen);
        Child<QComboBox>(Parts, "flagCB")->setFocus();
        ASSERT_EVENTUALLY(Child<QComboBox>(Parts, "flagCB")->hasFocus());
        // selectAll makes the typed letters replace the entry's text instead of adding to it.
        Child<QComboBox>(Parts, "flagCB")->lineEdit()->selectAll();
        QTest::keyClicks(Child<QComboBox>(Parts, "flagCB"), u"typed"_s);
        EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->currentText(), u"typed"_s);
        // Moving the focus to the name field is what drops the typed text, so the list shows the
        // chosen item again.
        Child<QLineEdit>(Parts, "PartsEdit")->setFocus();
        ASSERT_EVENTUALLY(Child<QLineEdit>(Parts, "PartsEdit")->hasFocus());
        EXPECT_EQ(Child<QComboBox>(Parts, "flagCB")->currentText(),
                  Child<QComboBox>(Parts, "flagCB")->itemText(chosen));
    }
}

TEST_F(PartsFormTest, TheSourceButtonOpensTheSelectedFileOnly)
{
    std::vector<QUrl> opened;
    // The callback records each URL and reports success, so nothing is handed to the desktop.
    Parts.OpenUrl = [&](const QUrl &url) {
        opened.push_back(url);
        return true;
    };
    // A folder opens nothing; only the selected file is opened, as a local file URL.
    Select(u"sub"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "srcBitBtn"), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    Select(u"red.bmp"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "srcBitBtn"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.front().isLocalFile());
    // QFileInfo comparison matches the same file even when its path is written with other
    // separators.
    EXPECT_EQ(QFileInfo(opened.front().toLocalFile()), QFileInfo(Engine.Native(u"Scenario/s/red.bmp"_s)));
}

TEST(PartsFormLook, TheDemoScenarioListedWithAPicturePreviewed)
{
    // QM_DEMO_DIR is a build-time define; the document uses the demo folder and its
    // Scenario\Sample folder.
    const QString demo = QStringLiteral(QM_DEMO_DIR);
    TCompositionDocument document(EnginePaths(demo, demo + u"\\Scenario\\Sample"_s));
    TPartsForm parts(document);
    parts.SetFlagNames({u"旗"_s});
    parts.ListScenarioFolder();
    Child<QComboBox>(*Child<TDirListFrame>(parts, "DirListFrame1"), "folderSelectCB")->setCurrentIndex(0);
    // The folder choice is set to index 0, and then its change handler is run directly to list
    // that folder.
    Child<TDirListFrame>(parts, "DirListFrame1")->folderSelectCBChange();
    QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(parts, "DirListFrame1"), "cellListView");
    // value(0) yields a null item when wanderer.bmp is missing, and the preview check below then
    // fails instead of crashing here.
    list->setCurrentItem(list->findItems(u"wanderer.bmp"_s, Qt::MatchExactly).value(0));
    Child<QLineEdit>(parts, "PartsEdit")->setText(u"wanderer"_s);
    parts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parts));
    // The window's laid-out size must match exactly, so any change to the layout shows here.
    EXPECT_EQ(parts.size(), QSize(647, 331));
    const QImage shot = parts.grab().toImage();
    ASSERT_FALSE(parts.PreviewPicture().Empty());
    // The picture fills the area: more than the blank's one colour is shown.
    QSet<QRgb> colours;
    // Every eighth pixel on both axes gives 30 x 30 = 900 samples of the 240 x 240 area.
    for (int y = 0; y < 240; y += 8)
        for (int x = 0; x < 240; x += 8)
            colours.insert(parts.ViewArea().pixel(x, y));
    EXPECT_GE(colours.size(), 3);
    // Saved for a look when asked for.
    if (const QString dir = qEnvironmentVariable("QM_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(shot.save(dir + u"/parts-window.png"_s));
    }
}

} // namespace

namespace {

// A composition in the scenario whose cell is a picture of the engine's "data\table".
void WriteNestedComposition(const TPartsEngine &engine, const QString &relative)
{
    // The composition is 10 x 10, and its one cell g draws green.bmp with dirtype 2 from 2,2, so
    // pixel 3,3 is green only when the engine's data\table is searched.
    engine.File(relative, "[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                          "[g]\r\nfileName=green.bmp\r\ndirtype=2\r\ntransparent=0\r\nposition=2,2\r\n");
}

// The parts window's renderer knows the engine folder: a nested composition is previewed and placed
// with the engine's pictures, not black.
TEST_F(PartsFormTest, ANestedCompositionIsPreviewedAndPlacedWithTheEnginesPictures)
{
    WriteNestedComposition(Engine, u"Scenario/s/nest.lyr1"_s);
    Parts.ListScenarioFolder();
    Select(u"nest.lyr1"_s);
    // The source's width 10 is the nested composition's backwidth.
    ASSERT_EQ(Parts.SourcePicture().Width(), 10);
    EXPECT_EQ(Parts.SourcePicture().Pixel(3, 3), kGreen);
    EXPECT_EQ(Parts.ViewArea().pixel(100, 100) & 0xFFFFFF, Rgb(kGreen));
    TypeName(u"nest"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
    ASSERT_EQ(C().Count(), 1);
    EXPECT_EQ(C().Part(0).Picture.Pixel(3, 3), kGreen);
}

// "●" finds a part's file where the composition's load found it: next to the composition's settings
// file (dirtype 1), one folder above it (6), in the engine folder (2), or by the renderer's default
// when the file left the dirtype out; a nested composition is drawn as in the load.
TEST_F(PartsFormTest, ReEditingFindsThePartsFileWhereTheLoadFoundIt)
{
    WriteNestedComposition(Engine, u"Scenario/s/nest.lyr1"_s);
    // The settings file lies in sub, so dirtype 1 finds sub's deep.bmp, and dirtype 6 finds
    // red.bmp and nest.lyr1 in the scenario folder s.
    Engine.File(u"Scenario/s/sub/edited.lyr1"_s, "[init]\r\ndirdepth=1\r\n");
    Paths.SettingsFile = Engine.Native(u"Scenario/s/sub/edited.lyr1"_s);
    struct TCase {
        const char16_t *File;
        int DirType;
        QSize Size;
        TColorRef At11;
    };
    // With -1 the dirtype is left out, and the default still finds deep.bmp; nest.lyr1 expects 0
    // at 1,1, which lies outside its green cell drawn from 2,2.
    const TCase cases[] = {
        {u"deep.bmp", 1, {3, 2}, kGreen},  {u"deep.bmp", -1, {3, 2}, kGreen}, {u"red.bmp", 6, {8, 6}, kRed},
        {u"green.bmp", 2, {5, 4}, kGreen}, {u"nest.lyr1", 6, {10, 10}, 0},
    };
    int n = 0;
    for (const TCase &c : cases) {
        // Names p0 to p4 keep each case's part apart, since the re-edit finds the part by its
        // name.
        const QString name = u"p"_s + QString::number(n++);
        SCOPED_TRACE(name.toStdString());
        TImageInfoPtr info = PartInfo(name, {0, 0, 1, 1, 0, 0, false});
        info->FileName = QString::fromUtf16(c.File);
        info->DirType = static_cast<std::int8_t>(c.DirType);
        // Each part is added with a 1 x 1 white picture, so the sizes checked come from the
        // re-edit's own load of the file.
        CompositionEdit::AddPart(C(), std::move(info), SolidPicture(1, 1, kWhite));
        Select(u"red.bmp"_s); // something else in the preview first
        ReEdit(name);
        ASSERT_TRUE(Parts.IsReEditing());
        EXPECT_EQ(QSize(Parts.SourcePicture().Width(), Parts.SourcePicture().Height()), c.Size);
        EXPECT_EQ(Parts.SourcePicture().Pixel(1, 1), c.At11);
    }
    // After the loop the last source is nest.lyr1, whose cell at 3,3 shows the engine's green.bmp.
    EXPECT_EQ(Parts.SourcePicture().Pixel(3, 3), kGreen); // the nested composition's engine picture
}

} // namespace
