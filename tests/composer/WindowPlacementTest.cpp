// Where the windows open: the view and parts windows beside the main window, none covering another
// where the screen has room; the template window inside the main window ("/mdi") in front and at the
// size of its content.

#include "MainWindowFixture.h"

#include "composer/app/WindowPlacement.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/widgets/DirListFrame.h"
#include "support/Child.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

qint64 Covered(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

TEST(WindowPlacement, NoWindowCoversAnotherWhereTheScreenHasRoom)
{
    // Frames as an author's desktop has them: the main window a bar of menu and tools.
    const QSize parts(655, 361), view(899, 579);
    const struct {
        QRect Available;
        QPoint Main;
        bool Room;
    } cases[] = {
        {{0, 0, 1920, 1050}, {0, 0}, true},       {{0, 0, 1280, 1000}, {0, 0}, true},
        {{0, 30, 1600, 870}, {0, 30}, true},      // a panel above
        {{1920, 0, 1280, 1024}, {1920, 0}, true}, // a second screen
        {{0, 0, 1366, 740}, {0, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, main at %3,%4")
                         .arg(c.Available.width())
                         .arg(c.Available.height())
                         .arg(c.Main.x())
                         .arg(c.Main.y())
                         .toStdString());
        const QRect main(c.Main, QSize(420, 90));
        const TToolWindowPlaces places = PlaceToolWindows(c.Available, main, parts, view);
        const QRect p(places.Parts, parts), v(places.View, view);
        EXPECT_TRUE(c.Available.contains(p));
        EXPECT_TRUE(c.Available.contains(v));
        const qint64 covered = Covered(p, main) + Covered(v, main) + Covered(p, v);
        if (c.Room) {
            EXPECT_EQ(covered, 0);
        } else {
            // Too small for all three side by side: most of each window still shows.
            EXPECT_LT(Covered(p, v), qint64(parts.width()) * parts.height() / 4);
            EXPECT_EQ(Covered(p, main) + Covered(v, main), 0);
        }
    }
}

TEST_F(MainWindowTest, TheViewAndPartsWindowsOpenBesideTheMainWindowOnTheScreen)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    const QRect available = window->screen()->availableGeometry();
    const QRect main = window->frameGeometry();
    const QRect parts = window->PartsForm()->frameGeometry();
    const QRect view = window->ViewForm()->frameGeometry();
    EXPECT_EQ(main.topLeft(), available.topLeft());
    EXPECT_TRUE(available.contains(parts));
    EXPECT_TRUE(available.contains(view.topLeft()));
    // However small the screen (the test's is 800 x 600), the parts window is not under the view
    // window.
    EXPECT_FALSE(view.contains(parts));
    EXPECT_EQ(Covered(parts, main), 0);
    // Moved by the author, they stay where they were put.
    window->PartsForm()->move(available.topLeft() + QPoint(7, 9));
    OpenScenario(*window);
    EXPECT_EQ(window->PartsForm()->pos(), available.topLeft() + QPoint(7, 9));
}

TEST_F(MainWindowTest, InsideTheMainWindowTheTemplateWindowOpensInFrontAtItsOwnSize)
{
    QFile::copy(QStringLiteral(QM_DEMO_DIR "/Scheme/card.tlyr"), Engine() + u"/Scheme/card.tlyr"_s);
    const auto window = MakeWindow(true);
    window->show();
    OpenScenario(*window);
    window->ChooseTemplateFile = [this](const QString &) { return Engine() + u"/Scheme/card.tlyr"_s; };
    TLYRTmpForm *form = window->TemplateForm();
    QMdiSubWindow *frame = window->SubWindowOf(form);
    QList<QMdiSubWindow *> order;
    QRect panel, list, buttons;
    QTimer::singleShot(0, window.get(), [&] {
        order = window->ClientPanel()->subWindowList(QMdiArea::StackingOrder);
        panel = Child<QWidget>(*form, "Panel1")->geometry();
        list = QRect(Child<TDirListFrame>(*form, "DirListFrame1")->mapTo(form, QPoint(0, 0)),
                     Child<TDirListFrame>(*form, "DirListFrame1")->size());
        buttons = QRect(Child<QPushButton>(*form, "prevBitBtn")->mapTo(form, QPoint(0, 0)),
                        Child<QPushButton>(*form, "prevBitBtn")->size());
        form->reject();
    });
    window->OpenTemplateExecute();
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.last(), frame); // on top of the view and parts windows
    EXPECT_EQ(form->windowTitle(), u"テンプレートウィンドウ - %1"_s.arg(Engine() + u"/Scheme/card.tlyr"_s));
    // The frame holds its content and little more; the controls fill it.
    EXPECT_LE(form->width(), form->sizeHint().width() + 40);
    EXPECT_LE(form->height(), form->sizeHint().height() + 40);
    EXPECT_GE(form->width(), form->minimumSizeHint().width());
    EXPECT_GE(panel.bottom(), form->height() - 8);
    EXPECT_GE(list.right(), form->width() - 16);
    EXPECT_GT(buttons.bottom(), form->height() / 2);
    EXPECT_LT(buttons.left(), 20);
}

} // namespace
