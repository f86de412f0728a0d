// What Layerwright remembers between runs, through QSettings in a folder of the test's own: window
// places per arrangement, recent files, dialog folders and choices; values that cannot be right
// give the defaults, and --defaults reads and changes nothing.

#include "MainWindowFixture.h"

#include "composer/app/LayerwrightPlaces.h"
#include "composer/app/StartOptions.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/view/EngineView.h"
#include "desktop/RecentFilesMenu.h"
#include "desktop/RememberedPlaces.h"
#include "support/Child.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a temporary folder of its own for settings, so what one run of the window
// remembers is read by the next run in the same test and by nothing outside it.
class RememberedPlacesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Both formats point at the same temporary folder, so the store's settings land there
        // whichever format it uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
        // The default QSettings constructor, used below to plant values, looks settings up by
        // organization name, so this name keeps the tests' settings apart from the real program's.
        QCoreApplication::setOrganizationName(u"QuillmereTest"_s);
    }

    // A run of the program: the main window with what the last run left.
    std::unique_ptr<TLayerwright> Start(bool mdi = false, bool defaults = false)
    {
        // With defaults true, nothing the last run left is read; otherwise it is applied here,
        // before the window is shown.
        auto window = MakeWindow(mdi);
        window->RememberPlaces(defaults);
        window->show();
        return window;
    }

    // The primary screen's usable area. The tests place windows from its top-left, so the expected
    // positions are on screen on any display the tests run on.
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Removed with the fixture, so no test sees places left by another.
    QTemporaryDir FSettingsDir;
};

// A window's place as the author sees it: its frame's corner and its own size.
QRect Place(const QWidget *window)
{
    // These are the same two values move() and resize() set, so a place set that way compares
    // exactly after a restart.
    return QRect(window->pos(), window->size());
}

// Moved and made larger than it opened.
QRect MoveAndGrow(QWidget *window, QPoint at, QSize grow)
{
    // A negative grow makes the window smaller, as the view form's width of -1 does below.
    window->move(at);
    window->resize(window->size() + grow);
    // The place after the change is what the next start must restore.
    return Place(window);
}

TEST_F(RememberedPlacesTest, SeparateWindowsAndChoicesComeBackWhereTheAuthorLeftThem)
{
    // The offset keeps the position on screen and different from the default, the usable area's
    // top-left, so a place that is not restored fails the check.
    const QPoint mainAt = Available().topLeft() + QPoint(30, 12);
    QRect parts, view;
    {
        const auto window = Start();
        OpenScenario(*window);
        window->move(mainAt);
        parts = MoveAndGrow(window->PartsForm(), Available().topLeft() + QPoint(100, 140), QSize(20, 30));
        view = MoveAndGrow(window->ViewForm(), Available().topLeft() + QPoint(10, 90), QSize(-1, 40));
        // Triggering a checkable action flips it. Snap and paste offset are expected unchecked
        // afterwards, so they start checked.
        window->ViewForm()->SetZoom(3);
        Child<QAction>(*window, "editorDrawingItem")->trigger();
        Child<QAction>(*window, "copyModeItem3")->trigger();
        Child<QAction>(*window, "snapItem")->trigger();
        Child<QAction>(*window, "pasteOffsetItem")->trigger();
        // Closed inside the block, so its state is in the settings before the second Start reads
        // them.
        window->close();
    }
    const auto window = Start();
    EXPECT_EQ(window->pos(), mainAt);
    EXPECT_EQ(window->ViewForm()->Zoom(), 3);
    EXPECT_EQ(window->ViewForm()->EngineView().Drawing(), TViewDrawing::Editor);
    EXPECT_TRUE(Child<QAction>(*window, "editorDrawingItem")->isChecked());
    EXPECT_EQ(window->CopyMode(), 3);
    EXPECT_TRUE(Child<QAction>(*window, "copyModeItem3")->isChecked());
    EXPECT_FALSE(Child<QAction>(*window, "snapItem")->isChecked());
    EXPECT_FALSE(window->ViewForm()->Snapping());
    EXPECT_FALSE(Child<QAction>(*window, "pasteOffsetItem")->isChecked());
    // With paste offset unchecked, the offset step is 0.
    EXPECT_EQ(window->ViewForm()->PasteOffsetStep, 0);
    // Opening a scenario shows them where they were, not placed anew beside the main window.
    OpenScenario(*window);
    // The forms are only placed once a scenario opens, so their places are compared after
    // OpenScenario.
    EXPECT_EQ(Place(window->PartsForm()), parts);
    EXPECT_EQ(Place(window->ViewForm()), view);
}

TEST_F(RememberedPlacesTest, EachArrangementKeepsItsOwnPlaces)
{
    QRect main, frame;
    {
        const auto window = Start(true);
        OpenScenario(*window);
        main = MoveAndGrow(window.get(), Available().topLeft() + QPoint(20, 20), QSize(-30, 15));
        // A sub-window's geometry is inside the MDI area, not on the screen, so this offset is not
        // taken from Available().
        frame = MoveAndGrow(window->SubWindowOf(window->PartsForm()), QPoint(40, 30), QSize(30, 20));
        window->close();
    }
    {
        const auto window = Start(true);
        EXPECT_EQ(Place(window.get()), main);
        // geometry() is compared here because a sub-window's place is its geometry within the
        // area.
        EXPECT_EQ(window->SubWindowOf(window->PartsForm())->geometry(), frame);
    }
    // Separate windows have none saved yet: the first start's arrangement.
    const auto separate = Start();
    OpenScenario(*separate);
    // The MDI runs stored nothing for separate windows, so the main window takes the default
    // top-left.
    EXPECT_EQ(separate->pos(), Available().topLeft());
    // The parts window is placed apart from the view, not inside it.
    EXPECT_FALSE(separate->ViewForm()->frameGeometry().contains(separate->PartsForm()->frameGeometry()));
}

TEST_F(RememberedPlacesTest, ImpossibleValuesGiveTheDefaults)
{
    const QRect screen = Available();
    {
        // Written under the separate-windows keys, the ones a start with Start() reads.
        QSettings settings;
        settings.setValue(u"places/separate/main"_s, QRect(screen.right() + 500, 10, 400, 80)); // off the screen
        settings.setValue(u"places/separate/parts"_s, QRect(10, screen.top() - 200, 400, 300)); // title bar above
        settings.setValue(u"places/separate/view"_s, QRect(10, 10, 0, 300));                    // no width
        settings.setValue(u"places/separate/template"_s, u"near the top"_s);                    // not a place
        settings.setValue(u"view/zoom"_s, 0);
        settings.setValue(u"view/drawing"_s, u"sepia"_s);
        settings.setValue(u"edit/copyMode"_s, 9);
        settings.setValue(u"recent/scenarios"_s, 42);
    }
    const auto window = Start();
    // Each bad value falls back on its own: the main window to the top-left, the template form to
    // 200,200, zoom 1, the engine drawing, copy mode 1, and an empty list where a number stands in
    // for the recent list.
    EXPECT_EQ(window->pos(), screen.topLeft());
    EXPECT_EQ(window->TemplateForm()->pos(), QPoint(200, 200));
    EXPECT_EQ(window->ViewForm()->Zoom(), 1);
    EXPECT_EQ(window->ViewForm()->EngineView().Drawing(), TViewDrawing::Engine);
    EXPECT_EQ(window->CopyMode(), 1);
    EXPECT_TRUE(window->Places()->Store().Recent(u"scenarios"_s).isEmpty());
    // The view and parts windows are placed as on a first start: both on the screen, apart.
    OpenScenario(*window);
    const QRect parts = window->PartsForm()->frameGeometry();
    const QRect view = window->ViewForm()->frameGeometry();
    EXPECT_TRUE(screen.contains(parts));
    EXPECT_TRUE(screen.contains(view.topLeft()));
    EXPECT_FALSE(view.contains(parts));
}

// No window here: the store is used directly with screens it is given, so the cases do not depend
// on the test machine's display.
TEST(RememberedPlaces, APlaceCountsOnlyWhereItsTitleBarCanBeReached)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(u"QuillmereTest"_s);
    TRememberedPlaces places;
    // Two screens side by side. The second runs from x 1280 to 2303 and from y 0 to 767.
    const QList<QRect> screens{{0, 0, 1280, 1000}, {1280, 0, 1024, 768}};
    const struct {
        QRect Place;
        bool Kept;
    } cases[] = {
        {{100, 100, 600, 400}, true},    {{1500, 50, 600, 400}, true}, // on the second screen
        {{1200, 900, 600, 400}, true},   // mostly off the right and bottom, title bar reachable
        {{2280, 100, 600, 400}, false},  // only its left edge on the second screen
        {{100, 990, 600, 400}, false},   // title bar below the bottom
        {{100, -40, 600, 400}, false},   // title bar above the top
        {{-5000, 100, 600, 400}, false}, // far left
        {{100, 100, 20, 400}, false},    // narrower than the window can be
        {{100, 100, 600, 99999}, false}, // taller than any screen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(c.Place.x())
                         .arg(c.Place.y())
                         .arg(c.Place.width())
                         .arg(c.Place.height())
                         .toStdString());
        places.SetPlace(u"w"_s, c.Place);
        // The last argument is the smallest size the window can have. The 20-wide case fails
        // because 20 is below its width of 100.
        const std::optional<QRect> place = places.Place(u"w"_s, screens, QSize(100, 50));
        EXPECT_EQ(place.has_value(), c.Kept);
        if (place) {
            // A place that is kept comes back unchanged, not moved or trimmed onto a screen.
            EXPECT_EQ(*place, c.Place);
        }
    }
    // A missing key gives the default 7, even though 7 lies outside the range 1 to 4 that the
    // other calls use.
    EXPECT_EQ(places.Number(u"none"_s, 7, 1, 4), 7);
    places.SetChoice(u"n"_s, u"-3"_s);
    // -3 is outside that range, and "abc" is not a number, so both give the default. The stored 2
    // is in range and is returned.
    EXPECT_EQ(places.Number(u"n"_s, 7, 1, 4), 7);
    places.SetChoice(u"n"_s, u"abc"_s);
    EXPECT_EQ(places.Number(u"n"_s, 7, 1, 4), 7);
    places.SetNumber(u"n"_s, 2);
    EXPECT_EQ(places.Number(u"n"_s, 7, 1, 4), 2);
}

TEST(RememberedPlaces, RecentListsAreNewestFirstWithoutRepeatsAndAtMostTen)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(u"QuillmereTest"_s);
    {
        TRememberedPlaces places;
        // /f0 to /f11 go in. Only the ten newest, /f11 down to /f2, are kept.
        for (int i = 0; i < 12; ++i)
            places.AddRecent(u"files"_s, u"/f%1"_s.arg(i));
        // Adding /f5 again moves it to the front without a second copy. Removing /f9 then leaves
        // nine, and /f1 and /f0 do not come back.
        places.AddRecent(u"files"_s, u"/f5"_s);
        places.RemoveRecent(u"files"_s, u"/f9"_s);
        places.AddRecent(u"other"_s, u"/o"_s);
    }
    // A new instance reads back what the one above wrote, so the lists outlast the object.
    const TRememberedPlaces places;
    EXPECT_EQ(places.Recent(u"files"_s), (QStringList{u"/f5"_s, u"/f11"_s, u"/f10"_s, u"/f8"_s, u"/f7"_s, u"/f6"_s,
                                                      u"/f4"_s, u"/f3"_s, u"/f2"_s}));
    // Each key has its own list. Adding to "other" did not touch "files".
    EXPECT_EQ(places.Recent(u"other"_s), QStringList{u"/o"_s});
}

TEST_F(RememberedPlacesTest, RecentScenariosAndCompositionsOpenFromTheFileMenuAndMissingOnesGo)
{
    const QString saved = Scenario() + u"/kept.lyr1"_s;
    int parts = 0;
    {
        const auto window = Start();
        OpenScenario(*window);
        window->ReEditRequest(Scenario() + u"/effects.lyr1"_s, true);
        parts = window->ViewForm()->Composition().Count();
        // The save-as dialog is answered with this path as settings, so the composition saved as
        // kept.lyr1 joins the recent list ahead of effects.lyr1.
        FSaveChoice = {saved, TSaveAsChoice::Settings};
        ASSERT_TRUE(window->FileSaveAs1Execute());
        window->close();
    }
    const auto window = Start();
    TLayerwrightPlaces &places = *window->Places();
    EXPECT_EQ(places.Store().Recent(u"scenarios"_s), QStringList{Summary()});
    EXPECT_EQ(places.Store().Recent(u"compositions"_s), (QStringList{saved, Scenario() + u"/effects.lyr1"_s}));
    // The menu lists them, newest first, under the File menu.
    TRecentFilesMenu *files = Child<TRecentFilesMenu>(*window, "RecentFiles1");
    // The menu fills its entries when about to show, as it would when the author opens it.
    emit files->aboutToShow();
    ASSERT_EQ(files->actions().size(), 2);
    // Entries show the path with the platform's separators.
    EXPECT_TRUE(files->actions()[0]->text().endsWith(QDir::toNativeSeparators(saved)));

    // A composition opens with its scenario.
    files->actions()[0]->trigger();
    EXPECT_TRUE(window->Paths().ScenarioOpen);
    EXPECT_EQ(window->Document().FileName(), saved);
    EXPECT_EQ(window->ViewForm()->Composition().Count(), parts);

    // One gone since is taken off the list, and the author is told.
    ASSERT_TRUE(QFile::remove(Scenario() + u"/effects.lyr1"_s));
    emit files->aboutToShow();
    // The second entry is effects.lyr1, deleted above. Choosing it removes it from the list, gives
    // one message, and leaves the open composition as it was.
    files->actions()[1]->trigger();
    EXPECT_EQ(places.Store().Recent(u"compositions"_s), QStringList{saved});
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"見つかりません"_s));
    EXPECT_EQ(window->Document().FileName(), saved);
    emit files->aboutToShow();
    // The menu is rebuilt from the shortened list.
    EXPECT_EQ(files->actions().size(), 1);
}

TEST_F(RememberedPlacesTest, EachFileDialogOpensInTheFolderLastChosenInIt)
{
    {
        const auto window = Start();
        OpenScenario(*window);
        // FProposed holds what the file dialog was opened with. With nothing remembered, that is
        // the engine's Scenario/Summary.wsm.
        EXPECT_EQ(FProposed, Engine() + u"/Scenario/Summary.wsm"_s); // nothing remembered yet
        FSaveChoice = {Scenario() + u"/sub/new.lyr1"_s, TSaveAsChoice::Settings};
        ASSERT_TRUE(window->FileSaveAs1Execute());
        window->close();
    }
    const auto window = Start();
    FChosen.clear();
    window->FileOpen1Execute();
    // The open dialog now starts in the Scenario folder, where the last scenario was chosen.
    EXPECT_EQ(FProposed, Scenario() + u"/Summary.wsm"_s);
    OpenScenario(*window);
    // A new composition is proposed in the folder last saved in.
    FSaveChoice = {};
    window->FileSaveAs1Execute();
    EXPECT_EQ(FProposed, Scenario() + u"/sub/"_s);
}

TEST_F(RememberedPlacesTest, DefaultsNeitherReadNorChangeWhatWasRemembered)
{
    {
        const auto window = Start();
        window->ViewForm()->SetZoom(2);
        window->move(Available().topLeft() + QPoint(50, 40));
        window->close();
    }
    {
        // The zoom of 2 and the moved position are stored, yet a start with defaults shows zoom 1
        // and the top-left.
        const auto window = Start(false, true);
        EXPECT_EQ(window->ViewForm()->Zoom(), 1);
        EXPECT_EQ(window->pos(), Available().topLeft());
        OpenScenario(*window);
        window->ViewForm()->SetZoom(4);
        window->close();
    }
    const auto window = Start();
    // The zoom of 4 and the scenario opened under defaults were not written. The first run's
    // values are still there, and the recent scenario list stays empty.
    EXPECT_EQ(window->ViewForm()->Zoom(), 2);
    EXPECT_EQ(window->pos(), Available().topLeft() + QPoint(50, 40));
    EXPECT_TRUE(window->Places()->Store().Recent(u"scenarios"_s).isEmpty());
}

TEST(RememberedPlaces, DefaultsAreAskedForOnTheCommandLineOrInTheEnvironment)
{
    // Kept so the variable can be put back as it was after the cases change it.
    const QByteArray before = qgetenv("QUILLMERE_DEFAULTS");
    const struct {
        QStringList Args;
        const char *Environment; // null: unset
        bool Defaults;
    } cases[] = {
        {{}, nullptr, false},
        {{u"--defaults"_s}, nullptr, true},
        {{u"/mdi"_s, u"--defaults"_s}, nullptr, true},
        {{}, "1", true},
        {{}, "0", false},
        {{}, "", false},
    };
    // Only "1" in the environment asks for defaults. "0" and an empty value do not, and --defaults
    // works after /mdi as well as alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(
            (c.Args.join(u' ') + u" env="_s + QString::fromLatin1(c.Environment ? c.Environment : "-")).toStdString());
        if (c.Environment)
            qputenv("QUILLMERE_DEFAULTS", c.Environment);
        else
            qunsetenv("QUILLMERE_DEFAULTS");
        const TStartOptions options = ParseStartOptions(QStringList{u"layerwright"_s} + c.Args, u"/opt/lw"_s);
        // None of these arguments ends the start, so each case keeps ExitStatus at -1.
        EXPECT_EQ(options.ExitStatus, -1);
        EXPECT_EQ(options.Defaults, c.Defaults);
    }
    // A null value means the variable was unset, so it is unset again rather than set empty.
    if (before.isNull())
        qunsetenv("QUILLMERE_DEFAULTS");
    else
        qputenv("QUILLMERE_DEFAULTS", before);
    const TStartOptions help = ParseStartOptions({u"layerwright"_s, u"--help"_s}, u"/opt/lw"_s);
    // The help text names both ways of asking for defaults.
    EXPECT_TRUE(help.Output.contains(u"--defaults"_s));
    EXPECT_TRUE(help.Output.contains(u"QUILLMERE_DEFAULTS"_s));
}

} // namespace
