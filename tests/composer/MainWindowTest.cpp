/*
 * Drives the main window through its public actions and through simulated key, mouse and drag
 * events. The start option decides between MDI sub-windows and separate top-level forms, and the
 * engine folders are made when the window is built. A scenario opens through the dialog hook or by
 * a drop. Copy and paste commands go to the dealer window activated last. Undo and redo share one
 * stack from any form and drive the modified mark, and every way of losing unsaved edits asks
 * first. The about box is checked on its own at the end.
 */
#include "MainWindowFixture.h"

#include "composer/app/StartOptions.h"
#include "composer/dialogs/AboutBox.h"
#include "composer/model/CompositionCommands.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/widgets/DirListFrame.h"
#include "support/Child.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Registered as a dealer so the tests can see which window received each command: each copy
// records its mode, and each paste is counted.
class TFakeDealer : public QWidget, public IClipBrdDealer {
public:
    void CopyToClipboard(std::uint8_t mode) override { Copies.append(mode); }
    void PasteFromClipboard() override { ++Pastes; }
    QList<int> Copies;
    int Pastes = 0;
};

// Waits, with QTest::qWaitFor's default timeout, until the window manager really makes this window
// active. Returning false lets ASSERT_TRUE stop a test before it checks command routing against
// the wrong window.
bool Activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Scheme and Sample are deleted and keep.txt is written, so each start must remake the missing
// folders without emptying Scenario. Only a lower-case "/mdi" given as the first argument selects
// MDI: "/MDI", no argument and "/mdi" after "--engine-dir ." all give separate windows.
TEST_F(MainWindowTest, MdiOnlyForTheExactFirstArgumentAndTheEngineFoldersAreMade)
{
    QDir(Engine() + u"/Scheme"_s).removeRecursively();
    QDir(Engine() + u"/Scenario/Sample"_s).removeRecursively();
    QFile keep(Engine() + u"/Scenario/keep.txt"_s);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    struct TCase {
        QStringList Args;
        bool Mdi;
    };
    for (const TCase &c : {TCase{{u"/mdi"_s}, true}, TCase{{u"/MDI"_s}, false}, TCase{{}, false},
                           TCase{{u"--engine-dir"_s, u"."_s, u"/mdi"_s}, false}}) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        // The program name is put first, as argv[0] would be, so c.Args are the arguments proper.
        const TStartOptions options = ParseStartOptions(QStringList{u"layerwright"_s} + c.Args, Engine());
        EXPECT_EQ(options.Mdi, c.Mdi);
        TLayerwright window(Engine(), options.Mdi);
        window.show();
        EXPECT_EQ(window.IsMdi(), c.Mdi);
        EXPECT_TRUE(QFileInfo(Engine() + u"/Scheme"_s).isDir());
        EXPECT_TRUE(keep.exists());
        // The view form stays hidden in both layouts until a scenario is open.
        EXPECT_FALSE(window.ViewForm()->isVisible());
        if (c.Mdi) {
            EXPECT_EQ(window.pos(), QPoint(50, 50));
            EXPECT_EQ(window.size(), QSize(900, 700));
            const QList<std::pair<QWidget *, QPoint>> inside{{window.PartsForm(), QPoint(0, 0)},
                                                             {window.ViewForm(), QPoint(20, 20)},
                                                             {window.TemplateForm(), QPoint(20, 20)}};
            for (const auto &[form, at] : inside) {
                QMdiSubWindow *sub = window.SubWindowOf(form);
                ASSERT_NE(sub, nullptr);
                EXPECT_EQ(sub->mdiArea(), window.ClientPanel());
                EXPECT_EQ(sub->pos(), at);
                EXPECT_EQ(sub->windowTitle(), form->windowTitle());
            }
            // Shown inside at its own size, not cut to what its layout needs at least.
            window.SubWindowOf(window.PartsForm())->show();
            // 647 by 331 is the form's own size, which is larger than the minimum its layout
            // allows.
            EXPECT_EQ(window.PartsForm()->size(), QSize(647, 331));
            // The template window runs inside until it is closed.
            QMdiSubWindow *templateFrame = window.SubWindowOf(window.TemplateForm());
            bool shownWhileRunning = false;
            // A zero-delay timer fires inside RunModal's own event loop. There it sees the frame
            // while the dialog runs and rejects it; without the timer RunModal would never return.
            QTimer::singleShot(0, &window, [&] {
                shownWhileRunning = templateFrame->isVisible();
                window.TemplateForm()->reject();
            });
            EXPECT_EQ(window.TemplateForm()->RunModal(), int(QDialog::Rejected));
            EXPECT_TRUE(shownWhileRunning);
            EXPECT_FALSE(templateFrame->isVisible());
        } else {
            EXPECT_TRUE(window.ViewForm()->isWindow());
            EXPECT_TRUE(window.PartsForm()->isWindow());
            EXPECT_EQ(window.TemplateForm()->pos(), QPoint(200, 200));
            // At the top left of the screen, with room for the others (WindowPlacementTest.cpp).
            EXPECT_EQ(window.frameGeometry().topLeft(), window.screen()->availableGeometry().topLeft());
        }
    }
}

TEST_F(MainWindowTest, OpeningTheScenarioThroughTheDialogAndByDroppingIt)
{
    // A non-MDI window, with dialog hooks that answer from the fixture's fields.
    const auto window = MakeWindow();
    window->show();
    EXPECT_EQ(window->windowTitle(), u"Layerwright[*]"_s);
    // These four actions stay disabled until a scenario is open.
    for (QAction *a : {Child<QAction>(*window, "FileSave1"), Child<QAction>(*window, "partsPaste"),
                       Child<QAction>(*window, "showView"), Child<QAction>(*window, "TemplateOpen1")})
        EXPECT_FALSE(a->isEnabled());

    // The dialog: cancelled, another file, then Summary.wsm.
    for (const QString &chosen : {QString(), Scenario() + u"/scene.lyr1"_s}) {
        // An empty choice (a cancelled dialog) and a file not named Summary.wsm both leave the
        // scenario closed.
        FChosen = chosen;
        window->FileOpen1Execute();
        EXPECT_FALSE(window->Paths().ScenarioOpen);
    }
    OpenScenario(*window);
    // The dialog proposes Summary.wsm directly under Engine/Scenario, not inside the Sample
    // folder.
    EXPECT_EQ(FProposed, Engine() + u"/Scenario/Summary.wsm"_s);
    EXPECT_EQ(window->Paths().ScenarioDir, Scenario());
    EXPECT_EQ(window->Paths().BrowseDir, Scenario());
    // After the dialog, the caption quotes the scenario folder in native separators and lower
    // case; "[*]" is where Qt shows the modified mark.
    EXPECT_EQ(window->windowTitle(), u"Layerwright - \"%1\"[*]"_s.arg(QDir::toNativeSeparators(Scenario()).toLower()));
    for (QAction *a : {Child<QAction>(*window, "FileSave1"), Child<QAction>(*window, "partsPaste"),
                       Child<QAction>(*window, "showView"), Child<QAction>(*window, "TemplateOpen1")})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(window->ViewForm()->isVisible());
    EXPECT_TRUE(window->PartsForm()->isVisible());
    EXPECT_GT(Child<QComboBox>(*window->PartsForm(), "flagCB")->count(), 1); // the scenario's flag names

    // Dropping: only a first file named Summary.wsm counts, and the caption stays.
    const auto dropped = MakeWindow();
    dropped->show();
    // The first file is not Summary.wsm, so the drag-enter is refused even though the second file
    // is.
    EXPECT_FALSE(Drop(dropped.get(), {Scenario() + u"/scene.lyr1"_s, Summary()}));
    EXPECT_FALSE(dropped->Paths().ScenarioOpen);
    // mkpath makes a folder that only carries the name Summary.wsm. The drag is accepted on the
    // name, but opening fails with exactly one message in FSink.
    QDir().mkpath(Engine() + u"/Scenario/Folder/Summary.wsm"_s);
    EXPECT_TRUE(Drop(dropped.get(), {Engine() + u"/Scenario/Folder/Summary.wsm"_s}));
    EXPECT_FALSE(dropped->Paths().ScenarioOpen);
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"ファイルではありません"_s)) << FSink.Messages[0].toStdString();
    QFile::copy(Summary(), Scenario() + u"/sub/SUMMARY.WSM"_s);
    // The upper-case SUMMARY.WSM is accepted as the first file, and the Summary.wsm after it is
    // ignored, so ScenarioDir becomes its sub folder.
    EXPECT_TRUE(Drop(dropped.get(), {Scenario() + u"/sub/SUMMARY.WSM"_s, Summary()}));
    EXPECT_EQ(dropped->Paths().ScenarioDir, Scenario() + u"/sub"_s);
    // A scenario opened by a drop leaves the caption as it was, unlike one opened by the dialog.
    EXPECT_EQ(dropped->windowTitle(), u"Layerwright[*]"_s);
    EXPECT_TRUE(dropped->ViewForm()->isVisible());
}

TEST_F(MainWindowTest, CopyModesAreOneRadioGroupAndCopiesGoToTheWindowActivatedLast)
{
    const auto window = MakeWindow();
    window->show();
    // With no dealer active, paste must do nothing.
    EXPECT_EQ(window->ActiveDealer(), nullptr);
    window->partsPasteExecute(); // nothing to paste into, and no crash
    TFakeDealer first, second;
    // Each fake is passed both as the window to watch and as its dealer interface.
    window->AddDealerWindow(&first, &first);
    window->AddDealerWindow(&second, &second);
    OpenScenario(*window);

    // Copy mode starts at 1, and triggering one item unchecks the others.
    EXPECT_EQ(window->CopyMode(), 1);
    EXPECT_TRUE(Child<QAction>(*window, "copyModeItem1")->isChecked());
    Child<QAction>(*window, "copyModeItem3")->trigger();
    EXPECT_EQ(window->CopyMode(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Child<QAction>(*window, ("copyModeItem" + std::to_string(i + 1)).c_str())->isChecked(), i == 2) << i;

    ASSERT_TRUE(Activate(&first));
    EXPECT_EQ(window->ActiveDealer(), &first);
    // normalCopy uses the current mode (3) and ContentCopy gives 2, so first records {3, 2}.
    // Activating the main window does not replace the last dealer, so the paste still goes to
    // first.
    Child<QAction>(*window, "normalCopy")->trigger();
    Child<QAction>(*window, "ContentCopy")->trigger();
    ASSERT_TRUE(Activate(window.get())); // the main window itself is no dealer
    Child<QAction>(*window, "partsPaste")->trigger();
    EXPECT_EQ(first.Copies, (QList<int>{3, 2}));
    EXPECT_EQ(first.Pastes, 1);

    ASSERT_TRUE(Activate(&second));
    // ImageCopy, partsCopy and ViewCopy give 4, 1 and 3. CopyCommand(9) adds nothing, so second
    // holds {4, 1, 3}, and first stays at two copies.
    Child<QAction>(*window, "ImageCopy")->trigger();
    Child<QAction>(*window, "partsCopy")->trigger();
    Child<QAction>(*window, "ViewCopy")->trigger();
    window->CopyCommand(9);
    EXPECT_EQ(second.Copies, (QList<int>{4, 1, 3}));
    EXPECT_EQ(first.Copies.size(), 2);

    // The parts and view forms are dealers themselves, so activating them takes the routing away
    // from the fakes.
    ASSERT_TRUE(Activate(window->PartsForm()));
    EXPECT_EQ(window->ActiveDealer(), static_cast<IClipBrdDealer *>(window->PartsForm()));
    ASSERT_TRUE(Activate(window->ViewForm()));
    EXPECT_EQ(window->ActiveDealer(), static_cast<IClipBrdDealer *>(window->ViewForm()));
}

TEST_F(MainWindowTest, UndoAndRedoFromAnyWindowAndTheModifiedMark)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    // Loads the scene after clearing the composition, so editing starts with a clean stack, no
    // mark and undo disabled.
    window->ReEditRequest(Scenario() + u"/scene.lyr1"_s, true);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(Child<QAction>(*window, "UndoAction")->isEnabled());
    TComposition &c = window->ViewForm()->Composition();
    // Two edits push two commands, leaving the stack index at 2.
    CompositionEdit::SetBackgroundColor(c, 0x123456);
    CompositionEdit::SetBackgroundColor(c, 0x654321);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().endsWith(u"[*]"_s));

    // Each key fires once, whichever window has the focus.
    ASSERT_TRUE(Activate(window->ViewForm()));
    // Ctrl+Z undoes exactly once from either form: 2 becomes 1 in the view, and 1 becomes 0 in the
    // parts form. Index 0 is the clean state, so the mark clears. Ctrl+Y and Ctrl+Shift+Z both
    // redo, taking 0 to 1 and then to 2.
    QTest::keyClick(Child<QListWidget>(*window->ViewForm(), "PartsListBox"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack(*window)->index(), 1);
    ASSERT_TRUE(Activate(window->PartsForm()));
    QTest::keyClick(window->PartsForm(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Stack(*window)->index(), 0);
    EXPECT_FALSE(window->isWindowModified());
    QTest::keyClick(window->PartsForm(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Stack(*window)->index(), 1);
    ASSERT_TRUE(Activate(window->ViewForm()));
    QTest::keyClick(Child<QListWidget>(*window->ViewForm(), "PartsListBox"), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Stack(*window)->index(), 2);
    EXPECT_EQ(c.Background().Color, 0x654321u);
    Child<QAction>(*window, "UndoAction")->trigger();
    EXPECT_EQ(c.Background().Color, 0x123456u);
    Child<QAction>(*window, "RedoAction")->trigger();
    EXPECT_TRUE(window->isWindowModified());

    // Save As with the Settings choice clears the mark. The caption then shows the saved file's
    // path with its case kept.
    FSaveChoice = {Scenario() + u"/saved.lyr1"_s, TSaveAsChoice::Settings};
    ASSERT_TRUE(window->FileSaveAs1Execute());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(),
              u"Layerwright - \"%1\"[*]"_s.arg(QDir::toNativeSeparators(Scenario() + u"/saved.lyr1"_s)));
}

// Closing, opening another scenario and a re-edit that clears: each asks before changes are lost.
TEST_F(MainWindowTest, UnsavedChangesAreAskedForBeforeTheyAreLost)
{
    // Each of the three triggers runs with each of the three answers on a fresh window. The trace
    // number holds the trigger in the tens and the answer in the units.
    const QString scene = Scenario() + u"/scene.lyr1"_s;
    QFile original(scene);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto readScene = [&] { return read(scene); };
    const QString clips = Scenario() + u"/clips.lyr1"_s;
    const QByteArray clipsBytes = read(clips);
    enum TTrigger { Close, OpenScenarioAgain, ReEditClearing };
    for (const TTrigger trigger : {Close, OpenScenarioAgain, ReEditClearing}) {
        for (const TSaveAnswer answer : {TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel}) {
            SCOPED_TRACE(int(trigger) * 10 + int(answer));
            QFile::remove(scene);
            // The scene is restored from the demo tree on every run, because Save runs overwrite
            // it.
            QFile::copy(QStringLiteral(QM_DEMO_DIR "/Scenario/Sample/scene.lyr1"), scene);
            const auto window = MakeWindow();
            window->show();
            OpenScenario(*window);
            window->ReEditRequest(scene, true);
            const int count = window->ViewForm()->Composition().Count();
            CompositionEdit::SetBackgroundColor(window->ViewForm()->Composition(), 0x00FF00);
            FAskedSave.clear();
            FAnswer = answer;
            bool wentOn = false;
            switch (trigger) {
            case Close:
                wentOn = window->close();
                break;
            case OpenScenarioAgain:
                window->FileOpen1Execute();
                // FChosen is still Summary.wsm from OpenScenario, so going on here means the
                // composition was emptied for the reopened scenario.
                wentOn = window->ViewForm()->Composition().Count() == 0;
                break;
            case ReEditClearing: {
                // Through the parts window, as the author asks for it.
                TPartsForm *parts = window->PartsForm();
                QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(*parts, "DirListFrame1"), "cellListView");
                list->setCurrentItem(list->findItems(u"clips.lyr1"_s, Qt::MatchExactly).value(0));
                // Answering Yes makes the parts window ask for a re-edit that clears the
                // composition first, which is what brings the save prompt.
                parts->AskClearFirst = [] { return QMessageBox::Yes; };
                QTest::mouseClick(Child<QPushButton>(*parts, "reEditButton"), Qt::LeftButton);
                // The window went on if loading clips.lyr1 changed the part count.
                wentOn = window->ViewForm()->Composition().Count() != count;
                break;
            }
            }
            EXPECT_EQ(FAskedSave, QStringList{u"scene.lyr1"_s});
            EXPECT_EQ(wentOn, answer != TSaveAnswer::Cancel);
            // Only Save writes the scene, and the old composition is never written into
            // clips.lyr1.
            EXPECT_EQ(readScene() != bytes, answer == TSaveAnswer::Save);
            // The file asked to be loaded is not where the old composition goes.
            EXPECT_EQ(read(clips), clipsBytes);
            // Discarded on close: the window is gone with the changes still in it.
            EXPECT_EQ(window->isWindowModified(),
                      answer == TSaveAnswer::Cancel || (trigger == Close && answer == TSaveAnswer::Discard));
        }
    }
    // Unchanged: nothing is asked.
    FAskedSave.clear();
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    // With no edits, close succeeds without asking anything.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(FAskedSave.isEmpty());
}

TEST(AboutBox, ShowsTheProgramAndClosesWithItsDefaultButton)
{
    TAboutBox box;
    box.show();
    EXPECT_EQ(box.windowTitle(), u"About"_s);
    EXPECT_EQ(Child<QLabel>(box, "ProductName")->text(), u"Layerwright"_s);
    EXPECT_EQ(Child<QLabel>(box, "Version")->text(), u"Version 0.9"_s);
    EXPECT_FALSE(Child<QLabel>(box, "ProgramIcon")->pixmap().isNull());
    // Centred on the screen (QRect::center rounds down on each side).
    EXPECT_LE((box.frameGeometry().center() - box.screen()->availableGeometry().center()).manhattanLength(), 2);
    // Return presses the default button, which accepts the box and hides it.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.result(), int(QDialog::Accepted));
    EXPECT_FALSE(box.isVisible());
}

} // namespace
