/*
 * Drives a shown TViewForm through its widgets, keys and mouse, and checks the composition, undo
 * stack, list and fields that result. The fixture opens the view over its own TCompositionDocument
 * and waits until the window is active so that key clicks and shortcuts reach it. It then adds
 * five parts, p0 to p4, each 30 wide and 20 high at (10i, 5i), so neighbours overlap and a later
 * part lies over an earlier one. Widgets are found by object name through Child, and the helpers
 * click the picture, pick list rows and type into spin boxes the way a user would.
 */
#include "ComposerFixture.h"

#include "composer/view/ViewForm.h"
#include "composer/widgets/InitFrame.h"
#include "support/Child.h"
#include "support/RecordingSink.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace {

class ViewFormTest : public ::testing::Test {
protected:
    // View is built over Document, which is declared before it, so the document already exists
    // when the view's constructor receives it.
    ViewFormTest() : View(Document)
    {
        View.show();
        View.activateWindow();
        // Several tests send Ctrl+Z, Ctrl+Y and arrow keys to the view itself, which needs an
        // active window; a failed wait is recorded but setup still goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&View));
        // The layout order is X, Y, height, width, alpha, paint mode, transparency, so part i sits
        // at (10i, 5i) with alpha 127; for example, p2 is at (20, 10), which the first test
        // checks.
        for (int i = 0; i < 5; ++i)
            View.AddParts(PartInfo(QStringLiteral("p%1").arg(i), {10 * i, 5 * i, 20, 30, 127, 0, false}).release(),
                          SolidPicture(30, 20, 0x112233 * (i + 1)));
    }

    TComposition &C() { return View.Composition(); }
    void ClickFrame(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The clickable picture is the ViewImage child inside ImageFrame1, and coordinates are in
        // that widget's pixels, not the form's.
        QWidget *image = Child<QWidget>(*Child<TImageFrame>(View, "ImageFrame1"), "ViewImage");
        QTest::mouseClick(image, Qt::LeftButton, mods, QPoint(x, y));
    }
    void SelectRows(std::initializer_list<int> rows, int current)
    {
        // The old selection is cleared first so that rows picked by an earlier call cannot remain
        // selected.
        Child<QListWidget>(View, "PartsListBox")->clearSelection();
        // The current row is set before the extra rows are selected, because setting it can
        // replace the selection; the current row may or may not be in the list.
        Child<QListWidget>(View, "PartsListBox")->setCurrentRow(current);
        for (int row : rows)
            Child<QListWidget>(View, "PartsListBox")->item(row)->setSelected(true);
    }
    void Type(QSpinBox *field, const QString &text)
    {
        // Selecting the whole text makes the typed digits replace the old value instead of being
        // inserted into it, and Return commits the entry as a user would.
        field->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Declared before View on purpose: members are built in declaration order and View takes
    // Document in its constructor.
    TCompositionDocument Document;
    TViewForm View;
};

TEST_F(ViewFormTest, AddingLeavesNothingSelectedAndACaseVariantReplacesInPlace)
{
    ASSERT_EQ(Child<QListWidget>(View, "PartsListBox")->count(), 5);
    EXPECT_TRUE(C().SelectedIds().isEmpty());
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->selectedItems().size(), 0);
    // A name differing from p2 only in case replaces p2 at row 2 instead of adding a sixth row,
    // and the old layout is kept: X stays 20, not the new part's 300.
    View.AddParts(PartInfo(QStringLiteral("P2"), {300, 300, 5, 5, 0, 0, false}).release(), SolidPicture(5, 5, 0));
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->count(), 5);
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->item(2)->text(), QStringLiteral("P2"));
    EXPECT_EQ(C().Part(2).Layout().X, 20);
}

TEST_F(ViewFormTest, UpMovesOnlyTheCurrentEntryAndLeavesItTheOnlySelection)
{
    // With rows 1 and 3 selected and 3 current, Up moves only p3, to index 2, and the selection
    // shrinks to that one part.
    SelectRows({1, 3}, 3);
    Child<QPushButton>(View, "upBitBtn")->click();
    EXPECT_EQ(C().Names()[2], QStringLiteral("p3"));
    EXPECT_EQ(C().SelectedIds(), QList<TPartId>{C().Part(2).Id});
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->currentRow(), 2);
    // Up on the top row and Down on the bottom row leave the order unchanged.
    SelectRows({0}, 0);
    Child<QPushButton>(View, "upBitBtn")->click();
    EXPECT_EQ(C().Names()[0], QStringLiteral("p0"));
    SelectRows({4}, 4);
    Child<QPushButton>(View, "downBitBtn")->click();
    EXPECT_EQ(C().Names()[4], QStringLiteral("p4"));
}

TEST_F(ViewFormTest, DeletingThreeOfFiveKeepsTheOthersInOrderAndUndoBringsThemBack)
{
    SelectRows({0, 2, 3}, 2);
    // The three deletions form a single undo step, so one Ctrl+Z restores all five parts and one
    // Ctrl+Y removes them again.
    QTest::keyClick(Child<QListWidget>(View, "PartsListBox"), Qt::Key_Delete);
    EXPECT_EQ(C().Names(), (QStringList{QStringLiteral("p1"), QStringLiteral("p4")}));
    EXPECT_TRUE(C().SelectedIds().isEmpty());
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(C().Count(), 5);
    QTest::keyClick(&View, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(C().Count(), 2);
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z is a second redo key and gives the same result as Ctrl+Y.
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(C().Count(), 2);
}

TEST_F(ViewFormTest, AfterUndoAndRedoTheFieldsShowTheCurrentPartOrNone)
{
    // q becomes the sixth part, row 5, with width 35 and alpha 40; adding it is one undo step and
    // the width edit is another.
    View.AddParts(PartInfo(QStringLiteral("q"), {70, 80, 25, 35, 40, 2, true}).release(), SolidPicture(35, 25, 0));
    SelectRows({5}, 5);
    ASSERT_EQ(Child<QSpinBox>(View, "PosXEdit")->value(), 70);
    Type(Child<QSpinBox>(View, "WidthEdit"), QStringLiteral("44"));
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back only the width edit, so the field returns to q's width of 35.
    EXPECT_EQ(Child<QSpinBox>(View, "WidthEdit")->value(), 35);
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier); // takes the current part away
    EXPECT_EQ(C().Current(), 0u);
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->count(), 5);
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->currentRow(), -1);
    // As after a click beside every part: position and size cleared (the size fields stop at their
    // floor of 1), the alpha shown last kept.
    const auto fields = [&] {
        return std::tuple(
            Child<QSpinBox>(View, "PosXEdit")->value(), Child<QSpinBox>(View, "PosYEdit")->value(),
            Child<QSpinBox>(View, "WidthEdit")->value(), Child<QSpinBox>(View, "HeightEdit")->value(),
            Child<QSpinBox>(View, "aEdit")->value(), Child<QComboBox>(View, "PaintComboBox")->currentIndex(),
            Child<QCheckBox>(View, "transCheckBox")->isChecked(), Child<QListWidget>(View, "PartsListBox")->toolTip());
    };
    EXPECT_EQ(fields(), std::tuple(0, 0, 1, 1, 40, 0, false, QString()));
    QTest::keyClick(&View, Qt::Key_Y, Qt::ControlModifier); // back, but not current again
    // The redo restores q at row 5 but does not make it current, so the fields keep their cleared
    // values.
    EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->item(5)->text(), QStringLiteral("q"));
    EXPECT_EQ(fields(), std::tuple(0, 0, 1, 1, 40, 0, false, QString()));
}

TEST_F(ViewFormTest, FieldsApplyOnlyValuesInRangeAndAlphaOnlyInTheBlendMode)
{
    SelectRows({1}, 1);
    EXPECT_EQ(Child<QSpinBox>(View, "WidthEdit")->value(), 30);
    // 2000 lies outside the width field's range, so the part keeps width 30 and the field goes
    // back to 30 instead of applying the value.
    Type(Child<QSpinBox>(View, "WidthEdit"), QStringLiteral("2000"));
    EXPECT_EQ(C().Part(1).Layout().Width, 30);
    EXPECT_EQ(Child<QSpinBox>(View, "WidthEdit")->value(), 30);
    Type(Child<QSpinBox>(View, "WidthEdit"), QStringLiteral("44"));
    EXPECT_EQ(C().Part(1).Layout().Width, 44);
    // Stepping the spin box applies at once, without Return, taking 44 to 45.
    Child<QSpinBox>(View, "WidthEdit")->stepUp();
    EXPECT_EQ(C().Part(1).Layout().Width, 45);
    // Negative positions are accepted, so a part may lie left of the scene.
    Type(Child<QSpinBox>(View, "PosXEdit"), QStringLiteral("-642"));
    EXPECT_EQ(C().Part(1).Layout().X, -642);

    Type(Child<QSpinBox>(View, "aEdit"), QStringLiteral("40"));
    // Under paint mode 0 the typed alpha is not applied and the part keeps 127.
    EXPECT_EQ(C().Part(1).Layout().Alpha, 127);
    Child<QComboBox>(View, "PaintComboBox")->setCurrentIndex(3);
    // Choosing paint mode 3 also applies the 40 still waiting in the alpha field.
    EXPECT_EQ(C().Part(1).Layout().PaintMode, 3);
    EXPECT_EQ(C().Part(1).Layout().Alpha, 40);
    QTest::mouseClick(Child<QCheckBox>(View, "transCheckBox"), Qt::LeftButton);
    EXPECT_TRUE(C().Part(1).Layout().Transparent);
    // The checkbox sets transparency both in the layout and in the part's picture.
    EXPECT_TRUE(C().Part(1).Picture.Transparent());
}

TEST_F(ViewFormTest, AClickOutsideEveryPartClearsTheSelectionAndZeroesTheFieldsButAlpha)
{
    // Both p0 and p1 contain (15, 10); the pick takes p1, the one on top, and the X field shows
    // its 10.
    ClickFrame(15, 10); // p0 at (0, 0) 30 x 20 under p1
    EXPECT_EQ(C().CurrentIndex(), 1);
    EXPECT_EQ(Child<QSpinBox>(View, "PosXEdit")->value(), 10);
    Child<QSpinBox>(View, "aEdit")->setValue(99);
    // Shift does not keep the selection when the click hits no part; the fields are cleared, but
    // the 99 in the alpha field stays.
    ClickFrame(500, 400, Qt::ShiftModifier);
    EXPECT_EQ(C().CurrentIndex(), -1);
    EXPECT_TRUE(C().SelectedIds().isEmpty());
    EXPECT_EQ(Child<QSpinBox>(View, "PosXEdit")->value(), 0);
    EXPECT_EQ(Child<QComboBox>(View, "PaintComboBox")->currentIndex(), 0);
    EXPECT_EQ(Child<QSpinBox>(View, "aEdit")->value(), 99);
}

// The road of an edit: mouse or key, command, composition, its signal, the fields. Each change of
// the composition shows the fields once, and showing them never comes back as an edit.
TEST_F(ViewFormTest, ADragOrANudgeShowsTheFieldsOncePerChangeAndNeverAppliesThem)
{
    QWidget *image = Child<QWidget>(*Child<TImageFrame>(View, "ImageFrame1"), "ViewImage");
    // Snapshots of the view's two counters: how often the fields were filled from the composition
    // and how often field values were written back to it.
    const auto counts = [&] { return std::pair(View.FieldsShownCount(), View.FieldsAppliedCount()); };
    const auto since = [&](std::pair<int, int> before) {
        return std::pair(View.FieldsShownCount() - before.first, View.FieldsAppliedCount() - before.second);
    };
    // p4, at (40, 20), picked and dragged over ten mouse moves: one pick and ten moves.
    auto before = counts();
    // (55, 30) lies inside p4, which spans 40 to 70 across and 20 to 40 down, so the press picks
    // p4 and counts one showing.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(55, 30));
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(image, QPoint(55 + 5 * i, 30 + i));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(105, 40));
    EXPECT_EQ(C().Part(4).Layout().X, 90);
    EXPECT_EQ(Child<QSpinBox>(View, "PosXEdit")->value(), 90);
    EXPECT_EQ(Child<QSpinBox>(View, "PosYEdit")->value(), 30);
    EXPECT_EQ(since(before), std::pair(11, 0)) << "per drag";
    // One step of an arrow key.
    before = counts();
    // The arrow key goes to the frame, not the list, and moves the current part by one pixel: 90
    // becomes 91.
    QTest::keyClick(Child<TImageFrame>(View, "ImageFrame1"), Qt::Key_Right);
    EXPECT_EQ(Child<QSpinBox>(View, "PosXEdit")->value(), 91);
    EXPECT_EQ(since(before), std::pair(1, 0)) << "per arrow key step";
    // The whole drag counts as a single undo step, not one per mouse move.
    EXPECT_EQ(C().UndoStack()->count(), 7); // five parts added, the drag, the step
}

TEST_F(ViewFormTest, RenameRefusesEmptyAndTakenNamesWithABeep)
{
    SelectRows({2}, 2);
    const struct {
        QString Answer;
        QString Name;
        int Beeps;
    } cases[] = {{QString(), QStringLiteral("p2"), 1},
                 {QStringLiteral("P4"), QStringLiteral("p2"), 1},
                 {QStringLiteral("木"), QStringLiteral("木"), 0}};
    for (const auto &c : cases) {
        // Declared inside the loop, so each case's beeps and messages are checked against a new
        // sink.
        TRecordingSink sink;
        // Replaces the name dialog; Space on the list asks for a name and applies the answer
        // returned here.
        View.AskPartName = [&](const QString &) { return std::optional<QString>(c.Answer); };
        // An empty answer and P4, which differs from p4 only in case, are each refused with one
        // beep and no message; the third answer is accepted.
        QTest::keyClick(Child<QListWidget>(View, "PartsListBox"), Qt::Key_Space);
        EXPECT_EQ(C().Part(2).Name(), c.Name);
        EXPECT_EQ(Child<QListWidget>(View, "PartsListBox")->item(2)->text(), c.Name);
        EXPECT_EQ(sink.Beeps, c.Beeps) << c.Answer.toStdString();
        EXPECT_TRUE(sink.Messages.isEmpty());
    }
    // A dialog that returns no answer leaves the name unchanged.
    View.AskPartName = [](const QString &) { return std::optional<QString>(); };
    QTest::keyClick(Child<QListWidget>(View, "PartsListBox"), Qt::Key_Space);
    EXPECT_EQ(C().Part(2).Name(), QStringLiteral("木"));
}

TEST_F(ViewFormTest, ARightClickOpensTheMenuAndLeavesNoPartOnTheMouse)
{
    QWidget *image = Child<QWidget>(*Child<TImageFrame>(View, "ImageFrame1"), "ViewImage");
    const std::function<void()> closeMenu[] = {
        [this] { QTest::keyClick(Child<QMenu>(View, "PopupMenu1"), Qt::Key_Escape); },
        [this] { Child<QMenu>(View, "PopupMenu1")->actions().at(1)->trigger(); }, // "元のサイズに戻す"
    };
    // Through the window, as the system delivers the mouse, so that the press opens the menu.
    QWindow *window = View.windowHandle();
    // Events sent to the QWindow are in the form's coordinates, so picture coordinates are mapped
    // up from ViewImage to View.
    const auto at = [&](int x, int y) { return image->mapTo(&View, QPoint(x, y)); };
    for (const auto &close : closeMenu) {
        const TCellLayout before = C().Part(4).Layout();
        // As on X11: the menu comes on the press and takes the release.
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at(45, 25));
        EXPECT_TRUE(Child<QMenu>(View, "PopupMenu1")->isVisible());
        EXPECT_EQ(C().CurrentIndex(), 4);
        close();
        // Hides the menu in case the chosen way of closing did not.
        Child<QMenu>(View, "PopupMenu1")->hide();
        for (int x = 60; x <= 200; x += 70)
            QTest::mouseMove(window, at(x, 100));
        EXPECT_EQ(C().Part(4).Layout().X, before.X);
        EXPECT_EQ(C().Part(4).Layout().Y, before.Y);
        EXPECT_EQ(Child<TImageFrame>(View, "ImageFrame1")->Mode(), TImageFrame::Idle);
    }
}

TEST_F(ViewFormTest, SizeTemplateAndBasicBackgroundSize)
{
    SelectRows({3}, 3);
    // The template's X 7, Y 8, height 95 and width 74 are copied into the part, giving width 74
    // and height 95 as checked below.
    View.AskSizeTemplate = [] { return std::optional<TCellLayout>({7, 8, 95, 74, 0, 0, true}); };
    View.sizePopClick();
    const TCellLayout &l = C().Part(3).Layout();
    EXPECT_EQ(std::tuple(l.X, l.Y, l.Width, l.Height, l.Transparent), std::tuple(7, 8, 74, 95, true));
    // Applying the template is one undo step, and undoing it restores width 30.
    C().UndoStack()->undo();
    EXPECT_EQ(C().Part(3).Layout().Width, 30);

    Type(Child<QSpinBox>(View, "backWidthEdit"), QStringLiteral("300"));
    EXPECT_EQ(C().Background().Width, 300);
    // The button alone leaves the background at 300; only once the width field finishes editing
    // does the width become SceneWidth.
    Child<QPushButton>(View, "backBasicSizeBB")->click();
    EXPECT_EQ(C().Background().Width, 300);
    emit Child<QSpinBox>(View, "backWidthEdit")->editingFinished();
    EXPECT_EQ(C().Background().Width, SceneWidth);
}

TEST_F(ViewFormTest, EnterAndADoubleClickOnThePictureShowThePartInThePartsWindow)
{
    QStringList shown;
    QObject::connect(&View, &TViewForm::partSentToPartsWindow,
                     [&](const TImageInfo &settings) { shown.append(settings.SectionName); });
    SelectRows({3}, 3);
    // Return on the list sends the current part, p3.
    QTest::keyClick(Child<QListWidget>(View, "PartsListBox"), Qt::Key_Return);
    QWidget *image = Child<QWidget>(*Child<TImageFrame>(View, "ImageFrame1"), "ViewImage");
    ClickFrame(15, 10); // the first click of the double click picks p1
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(15, 10));
    Child<QTabBar>(View, "viewTabControl")->setCurrentIndex(1);
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(15, 10));
    // Only one p1 is expected across both double-clicks, so the one made after switching to tab 1
    // sends nothing more.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("p3"), QStringLiteral("p1")}));
}

TEST_F(ViewFormTest, CardsShowOnTheDecorationTabOnly)
{
    // On tab 1 the frame only displays, which makes it the tab where the card checkbox takes
    // effect.
    Child<QTabBar>(View, "viewTabControl")->setCurrentIndex(1);
    EXPECT_EQ(Child<TImageFrame>(View, "ImageFrame1")->Mode(), TImageFrame::DisplayOnly);
    QTest::mouseClick(Child<QCheckBox>(View, "cardCB"), Qt::LeftButton);
    // The sampled pixel is at (371, 345), that is 9 + 312 + 50 across and 285 + 60 down.
    EXPECT_EQ(Child<TImageFrame>(View, "ImageFrame1")->ShownPicture().Pixel(9 + 104 * 3 + 50, 285 + 60), 0x0000FF);
    Child<QTabBar>(View, "viewTabControl")->setCurrentIndex(0);
    // Returning to tab 0 removes the cards from the shown picture even though the checkbox stays
    // checked, and the frame goes back to Idle.
    EXPECT_NE(Child<TImageFrame>(View, "ImageFrame1")->ShownPicture().Pixel(9 + 104 * 3 + 50, 285 + 60), 0x0000FF);
    EXPECT_EQ(Child<TImageFrame>(View, "ImageFrame1")->Mode(), TImageFrame::Idle);
}

TEST_F(ViewFormTest, DecorationFrameChangesAreUndoableAndUndoShowsTheOldSettingsInTheFrame)
{
    Child<QTabBar>(View, "viewTabControl")->setCurrentIndex(1);
    // Serializes settings with DumpInfo so that frame, composition and snapshots can be compared
    // byte for byte.
    const auto dump = [](const TImageInfo &info) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        DumpInfo(out, info);
        return bytes;
    };
    const auto frameSettings = [&] {
        return dump(*TImageInfoPtr(Child<TinitFrame>(View, "initFrame1")->getImageInfo()));
    };
    const auto composedDecoration = [&] { return dump(C().Decoration()); };
    TinitFrame *frame = Child<TinitFrame>(View, "initFrame1");
    // Each edit changes every pixel pattern the five coloured parts make, so the shown picture must
    // change with it; the mirror flips the whole asymmetric scene.
    const std::function<void()> edits[] = {
        [&] { Child<QComboBox>(*frame, "RGBComboBox")->setCurrentIndex(4); },
        [&] { Child<QComboBox>(*frame, "FilterComboBox")->setCurrentIndex(9); },
        [&] { Child<QComboBox>(*frame, "ColorMapComboBox")->setCurrentIndex(1); },
        [&] { QTest::mouseClick(Child<QCheckBox>(*frame, "MirrorCheckBox"), Qt::LeftButton); },
    };
    // Before each edit: the frame's settings, the composition's decoration and the shown picture's
    // bytes, kept so that each undo can be checked against them.
    std::vector<std::tuple<QByteArray, QByteArray, QByteArray>> before;
    for (const auto &edit : edits) {
        before.emplace_back(frameSettings(), composedDecoration(),
                            PictureBytes(Child<TImageFrame>(View, "ImageFrame1")->ShownPicture()));
        const int steps = C().UndoStack()->count();
        edit();
        // Each frame edit pushes exactly one undo step and copies the frame's settings into the
        // composition.
        EXPECT_EQ(C().UndoStack()->count(), steps + 1);
        EXPECT_EQ(composedDecoration(), frameSettings());
        EXPECT_NE(PictureBytes(Child<TImageFrame>(View, "ImageFrame1")->ShownPicture()), std::get<2>(before.back()));
    }
    const TImageInfo &d = C().Decoration();
    EXPECT_EQ(std::tuple(d.ColorExchange, d.Filter, d.ColorMap, d.Mirror), std::tuple(4, 9, 1, true));
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        // Undoing in reverse order must restore all three snapshots, including the frame's own
        // controls, not just the composition.
        C().UndoStack()->undo();
        EXPECT_EQ(frameSettings(), std::get<0>(*it));
        EXPECT_EQ(composedDecoration(), std::get<1>(*it));
        EXPECT_EQ(PictureBytes(Child<TImageFrame>(View, "ImageFrame1")->ShownPicture()), std::get<2>(*it));
    }
    EXPECT_FALSE(Child<QCheckBox>(*frame, "MirrorCheckBox")->isChecked());
    EXPECT_EQ(Child<QComboBox>(*frame, "RGBComboBox")->currentIndex(), 0);
    const int steps = C().UndoStack()->count();
    C().UndoStack()->redo();
    EXPECT_EQ(Child<QComboBox>(*frame, "RGBComboBox")->currentIndex(), 4);
    // Redo updates the frame's controls without those changes being pushed as new edits.
    EXPECT_EQ(C().UndoStack()->count(), steps); // showing a redone state pushes nothing
}

} // namespace
