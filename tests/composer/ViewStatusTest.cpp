// What the main window's status bar says of the view: the zoom, and how to go on while a replay
// waits for the click; the fit in the view menu.
#include "ComposerFixture.h"
#include "MainWindowFixture.h"

#include "composer/view/ViewForm.h"
#include "composer/view/ViewReplay.h"
#include "composer/widgets/ImageFrame.h"
#include "support/Child.h"
#include "support/ScriptedHost.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST_F(MainWindowTest, TheStatusBarShowsTheZoomAndTheFitIsInTheViewMenu)
{
    auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    TViewForm *view = window->ViewForm();
    auto *zoom = Child<QLabel>(*window, "zoomLabel");
    EXPECT_EQ(zoom->text(), QStringLiteral("表示倍率 100%"));
    Child<TImageFrame>(*view, "ImageFrame1")->SetZoom(3);
    EXPECT_EQ(zoom->text(), QStringLiteral("表示倍率 300%"));
    // A note of the drawing takes the message, not the zoom's place.
    window->statusBar()->showMessage(QStringLiteral("note"));
    EXPECT_EQ(zoom->text(), QStringLiteral("表示倍率 300%"));

    auto *fit = Child<QAction>(*window, "fitToWindowItem");
    EXPECT_EQ(fit->text(), QStringLiteral("ウィンドウに合わせる"));
    EXPECT_EQ(fit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_9));
    bool inViewMenu = false;
    for (QAction *menu : window->menuBar()->actions())
        if (menu->text() == QStringLiteral("表示(&V)"))
            inViewMenu = menu->menu()->actions().contains(fit);
    EXPECT_TRUE(inViewMenu);
    fit->trigger();
    EXPECT_EQ(view->Zoom(), 1); // the whole scene fits only at 1x in a window of this size
    EXPECT_EQ(zoom->text(), QStringLiteral("表示倍率 100%"));
    // The key fires once: the view's own action gave it up to the main window's.
    QSignalSpy fits(fit, &QAction::triggered);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    QTest::keyClick(view, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(fits.count(), 1);
}

TEST_F(MainWindowTest, AReplaysWaitForTheClickSaysHowToGoOnUntilItEnds)
{
    auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    TViewForm *view = window->ViewForm();
    TScriptedPump pump;
    view->Replay().SetPump(&pump);
    {
        QFile file(Scenario() + QStringLiteral("/waits.lyr1"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A timed wait, then one for the click.
        file.write("[init]\r\n[a]\r\nfilename=sky.bmp\r\ndirtype=2\r\nanimation=1\r\nwait=100\r\n"
                   "[b]\r\nfilename=sky.bmp\r\ndirtype=2\r\nanimation=1\r\nwait=-1\r\n");
    }
    TImageInfoPtr info = PartInfo(QStringLiteral("waits"), {0, 0, 10, 10, 0, 0, false});
    info->FileName = QStringLiteral("waits.lyr1");
    info->DirType = 4;
    view->AddParts(info.release(), SolidPicture(10, 10, 0x00FF00));
    auto *hint = Child<QLabel>(*window, "waitHintLabel");
    EXPECT_TRUE(hint->isHidden());
    QSignalSpy hints(view, &TViewForm::waitHint);
    QStringList shown;
    pump.OnWait = [&] { shown.append(hint->isHidden() ? QString() : hint->text()); };
    pump.Script = {Mouse(5000, TPauseEvent::RightUp)};
    Child<QTabBar>(*view, "viewTabControl")->setCurrentIndex(1);
    Child<QPushButton>(*view, "animeBitBtn")->click();
    // The timed wait, the click's, and the half second after: only the click's says it.
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("右クリックで続行、F9 で中止"), QString()}));
    EXPECT_TRUE(hint->isHidden());
    EXPECT_EQ(hints.count(), 2);
    EXPECT_TRUE(pump.Script.empty());
}

} // namespace
