// The Qt side of playback: the wait's event pump on the real event loop, the scene window found by
// its class and captured, and the view window's replay on its view image (button, stop, a second
// replay, the demo's animated composition frame by frame).

#include "ComposerFixture.h"

#include "composer/playback/PlayFile.h"
#include "composer/playback/QtEventPump.h"
#include "composer/playback/SceneWindow.h"
#include "composer/view/ViewForm.h"
#include "composer/view/ViewImageHost.h"
#include "composer/view/ViewReplay.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "support/Child.h"
#include "support/Eventually.h"
#include "support/RecordingSink.h"
#include "support/ScriptedHost.h"
#include "support/Utf8.h"
#include "textfile/Cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts what reaches it.
class TRecordingWidget final : public QWidget {
public:
    int Keys = 0;
    int Presses = 0;
    int Releases = 0;
    int Paints = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++Keys; }
    void mousePressEvent(QMouseEvent *) override { ++Presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++Releases; }
    void paintEvent(QPaintEvent *) override { ++Paints; }
};

QKeyEvent *KeyPress(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return new QKeyEvent(QEvent::KeyPress, key, mods);
}

QMouseEvent *Mouse(QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(5, 5);
    return new QMouseEvent(type, at, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                           Qt::NoModifier);
}

class QtPump : public ::testing::Test {
protected:
    QtPump()
    {
        Target.resize(50, 50);
        Target.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Target));
        Director.SetHost(&Host, &Pump);
        Director.HostReady = true;
        Director.HostActive = true;
    }

    TRecordingWidget Target;
    TScriptedHost Host;
    TQtEventPump Pump;
    TImageDirector Director;
};

TEST_F(QtPump, AClickWaitEndsOnQueuedInputByTheRules)
{
    struct Case {
        const char *Name;
        std::vector<std::function<QEvent *()>> Posted;
        bool GoesOn;
        int Keys, Presses, Releases; // what reached the window
    };
    const Case cases[] = {
        {"Escape", {[] { return KeyPress(Qt::Key_Escape); }}, true, 0, 0, 0},
        {"Shift+Escape", {[] { return KeyPress(Qt::Key_Escape, Qt::ShiftModifier); }}, false, 0, 0, 0},
        {"F9", {[] { return KeyPress(Qt::Key_F9); }}, false, 0, 0, 0},
        {"Shift", {[] { return KeyPress(Qt::Key_Shift, Qt::ShiftModifier); }}, true, 1, 0, 0},
        {"right click",
         {[] { return Mouse(QEvent::MouseButtonPress, Qt::RightButton); },
          [] { return Mouse(QEvent::MouseButtonRelease, Qt::RightButton); }},
         true,
         0,
         1,
         0},
        {"left button and keys are dropped",
         {[] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton); },
          [] { return Mouse(QEvent::MouseButtonRelease, Qt::LeftButton); }, [] { return KeyPress(Qt::Key_A); },
          [] { return KeyPress(Qt::Key_Escape); }},
         true,
         0,
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Target.Keys = Target.Presses = Target.Releases = 0;
        for (const auto &make : c.Posted)
            QCoreApplication::postEvent(&Target, make());
        EXPECT_EQ(Director.Pause(-1, true, QString()), c.GoesOn);
        EXPECT_EQ(Target.Keys, c.Keys);
        EXPECT_EQ(Target.Presses, c.Presses);
        EXPECT_EQ(Target.Releases, c.Releases);
        // A Shift press lingers as held; let it go for the next case.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(&Target, &release);
        QCoreApplication::processEvents();
    }
    // Outside a wait input reaches its window again.
    QCoreApplication::postEvent(&Target, KeyPress(Qt::Key_A));
    ASSERT_EVENTUALLY(Target.Keys == 1);
}

TEST_F(QtPump, OtherEventsRunDuringAWaitAndStopEndsIt)
{
    // The wait keeps timers and painting going: a timer repaints the window, then ends the wait.
    int ticks = 0;
    const int paints = Target.Paints;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &Target, [&] {
        if (++ticks == 3)
            QCoreApplication::postEvent(&Target, KeyPress(Qt::Key_Escape));
        Target.update();
    });
    timer.start(1);
    EXPECT_TRUE(Director.Pause(-1, true, QString()));
    timer.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_GT(Target.Paints, paints);

    // A timed wait ends by itself.
    const std::uint32_t start = Pump.Milliseconds();
    EXPECT_TRUE(Director.Pause(20, false, QString()));
    EXPECT_GE(Pump.Milliseconds() - start, 20u);

    // Stop (the scene closed) ends the wait running and every later one, as F9 would.
    QTimer::singleShot(0, &Target, [this] { Pump.Stop(); });
    EXPECT_FALSE(Director.Pause(-1, true, QString()));
    EXPECT_FALSE(Director.Pause(5000, false, QString()));
    EXPECT_TRUE(Pump.IsKeyDown(TPauseKey::F9));
}

TEST(SceneWindow, IsFoundByItsClassPlayedOnAndCaptured)
{
    QWidget other;
    other.setObjectName(QStringLiteral("TMainWindowX"));
    other.show();
    QWidget impostor; // the class, but nothing to draw on
    impostor.setObjectName(TSceneWindow::ClassName);
    impostor.show();
    TSceneWindow window;
    TBitmap own = SolidPicture(100, 100, 0x00FF00);
    window.ShowPicture(own);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TQtEventPump pump;
    TQtHostLocator locator(pump);
    SetHostLocator(&locator);
    EXPECT_EQ(locator.FindHost(), static_cast<IAnimationHost *>(&window));

    QTemporaryDir dir;
    TBitmap red = SolidPicture(4, 4, 0x0000FF);
    {
        QFile f(dir.filePath(QStringLiteral("red.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TBmpCodec::Encode(red, TBmpFormat::Bits24));
        QFile s(dir.filePath(QStringLiteral("a.lyr1")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("[init]\r\nbackwidth=8\r\nbackheight=8\r\n[a]\r\nfilename=red.bmp\r\ntransparent=0\r\nanimation=1\r\n"
                "animeposition=200,10\r\n");
    }
    const auto shot = [&](const char *text) {
        QFile f(dir.filePath(QStringLiteral("s.shot")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(QStringLiteral("s.shot"));
    };
    TImageDirector director;
    TBitmap picture;
    // The window paints itself (mode 0 before any frame means 1): its own picture only.
    ASSERT_TRUE(director.LoadFile(shot("[shot:init]\r\nclip=0,0,300,50\r\n"), picture, 0));
    EXPECT_TRUE(director.HostActive);
    EXPECT_EQ(picture.Pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(picture.Pixel(201, 11) & 0xFFFFFF, 0u);

    ASSERT_TRUE(director.LoadFileFrom(dir.path(), dir.filePath(QStringLiteral("a.lyr1")), picture, 0));
    EXPECT_EQ(window.Surface()->Pixel(201, 11) & 0xFFFFFF, 0x0000FFu);
    // Now from the screen copy (mode 0 with a copy means 2): the frame is in it.
    ASSERT_TRUE(director.LoadFile(shot("[shot:init]\r\nclip=0,0,300,50\r\n"), picture, 0));
    EXPECT_EQ(picture.Pixel(201, 11) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(picture.Pixel(1, 1) & 0xFFFFFF, 0x00FF00u);
    ASSERT_TRUE(director.LoadFile(shot("[shot:init]\r\ncopymode=1\r\n"), picture, 0));
    EXPECT_EQ(picture.Pixel(201, 11) & 0xFFFFFF, 0u);

    // A capture that saves waits for the click with the "save" pointer, then writes the picture.
    const Qt::CursorShape shape = window.cursor().shape();
    QTimer::singleShot(0, &window, [&] {
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(window.Title(), QStringLiteral("save.bmp"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("右クリックで続行、F9 で中止 ― save.bmp"));
        QCoreApplication::postEvent(&window, Mouse(QEvent::MouseButtonRelease, Qt::RightButton));
    });
    ASSERT_TRUE(director.LoadFile(shot("[shot:init]\r\ncopymode=2\r\nsavefilename=save.bmp\r\nsavecomment=%file%\r\n"),
                                  picture, 0));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("save.bmp"))));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.cursor().shape(), shape);
    SetHostLocator(nullptr);
}

// layerwright-play stops every wait when its window is closed: the window says so, whether the
// title bar closes it or Escape does once nothing plays (and only then).
TEST(SceneWindow, SignalsWhenItIsAskedToClose)
{
    TSceneWindow window;
    QSignalSpy closing(&window, &TSceneWindow::closing);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_TRUE(window.isVisible());
    window.CloseOnEscape = true;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(window.isVisible());
    window.show();
    window.close();
    EXPECT_EQ(closing.count(), 2);
}

// layerwright-play: a file that cannot be shown says why in the window, in the author's words.
TEST(SceneWindow, PlayingAFileThatCannotBeShownSaysWhyInTheWindow)
{
    const TRecordingSink sink;
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(QM_TEST_DATA "/damaged.bmp"), dir.filePath(QStringLiteral("damaged.bmp")));
    QFile shot(dir.filePath(QStringLiteral("away.shot")));
    ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
    shot.write("[shot:init]\r\nsavefilename=..\\away.bmp\r\n");
    shot.close();
    TSceneWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TQtEventPump pump;
    TQtHostLocator locator(pump);
    SetHostLocator(&locator);
    const struct {
        const char *File;
        QString Reason;
    } cases[] = {
        {"damaged.bmp", QStringLiteral("画像ファイルが壊れているか、対応していない形式です。")},
        {"missing.lyr1", QStringLiteral("ファイルが見つかりません。")},
        {"away.shot", QStringLiteral("キャプチャを取れなかったか、その画像を保存できませんでした。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        TImageDirector director;
        QString detail;
        EXPECT_FALSE(PlayFile(director, window, dir.filePath(QString::fromLatin1(c.File)), &detail));
        EXPECT_FALSE(detail.isEmpty()); // the renderer's own words, for the standard error
        EXPECT_EQ(window.Note(),
                  QStringLiteral("「%1」を表示できませんでした。\n").arg(QString::fromLatin1(c.File)) + c.Reason);
        // Written over the black scene.
        const QImage shown = window.grab().toImage();
        bool written = false;
        for (int y = 150; y < 270 && !written; ++y)
            for (int x = 0; x < shown.width() && !written; ++x)
                written = (shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFFu;
        EXPECT_TRUE(written);
    }
    // The capture's own refusal came as a message too.
    EXPECT_EQ(sink.Messages.size(), 1);
    SetHostLocator(nullptr);
}

// A view window whose replay waits on a scripted pump, over a scratch scenario folder.
class Replay : public ::testing::Test {
protected:
    Replay() : View(Document)
    {
        Paths.ScenarioDir = Dir.path();
        Paths.ExeDir = Dir.path();
        View.Replay().SetPump(&Pump);
        Child<QTabBar>(View, "viewTabControl")->setCurrentIndex(1);
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
        WriteBmp(QStringLiteral("red.bmp"), SolidPicture(10, 10, 0x0000FF));
        WriteBmp(QStringLiteral("blue.bmp"), SolidPicture(10, 10, 0xFF0000));
    }
    void WriteBmp(const QString &name, const TBitmap &picture)
    {
        QFile file(Dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TBmpCodec::Encode(picture, TBmpFormat::Bits24));
    }
    void WriteText(const QString &name, const char *text)
    {
        QFile file(Dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void AddFilePart(const QString &name, const QString &file, int x = 0)
    {
        TImageInfoPtr info = PartInfo(name, {x, 0, 10, 10, 0, 0, false});
        info->FileName = file;
        View.AddParts(info.release(), SolidPicture(10, 10, 0x00FF00));
    }
    TViewImageHost &Host() { return Child<TImageFrame>(View, "ImageFrame1")->Host(); }
    std::uint32_t Shown(int x, int y) { return std::uint32_t(Host().Shown().Pixel(x, y)) & 0xFFFFFFu; }

    QTemporaryDir Dir;
    TCompositionDocument Document;
    TPathCtrl &Paths = Document.Paths();
    TScriptedPump Pump;
    TViewForm View;
};

TEST_F(Replay, TheButtonIsOffWhileItPlaysAndTheViewComesBack)
{
    WriteText(QStringLiteral("a.lyr1"), "[init]\r\n[a]\r\nfilename=red.bmp\r\ntransparent=0\r\nanimation=1\r\n"
                                        "animeposition=300,200\r\nwait=100\r\n");
    AddFilePart(QStringLiteral("gone"), QStringLiteral("missing.lyr1"));
    AddFilePart(QStringLiteral("a"), QStringLiteral("a.lyr1"), 20);
    const QByteArray before = Dump(View.Composition());
    const TBitmap shownBefore = Host().Shown();
    std::vector<bool> enabled;
    std::vector<std::uint32_t> frame;
    Pump.OnWait = [&] {
        enabled.push_back(Child<QPushButton>(View, "animeBitBtn")->isEnabled());
        frame.push_back(Shown(305, 205));
    };
    Child<QPushButton>(View, "animeBitBtn")->click();
    // The frame's wait, then the half second before the view comes back.
    ASSERT_EQ(Pump.Waits.size(), 2);
    EXPECT_EQ(Pump.Waits[1].End - Pump.Waits[1].Start, 500u);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
    EXPECT_EQ(frame[0], 0x0000FFu); // colour references: red
    EXPECT_TRUE(Child<QPushButton>(View, "animeBitBtn")->isEnabled());
    EXPECT_FALSE(Host().Playing());
    EXPECT_TRUE(SamePixels(Host().Shown(), shownBefore));
    EXPECT_EQ(Dump(View.Composition()), before);
    EXPECT_FALSE(View.Replay().Director().HostActive);
    EXPECT_FALSE(View.Replay().Director().PlaySounds);
}

TEST_F(Replay, AStoppedReplayLeavesEverythingAsBefore)
{
    WriteText(QStringLiteral("a.lyr1"), "[init]\r\n[a]\r\nfilename=red.bmp\r\ntransparent=0\r\nanimation=2\r\n"
                                        "animeposition=300,200\r\nwait=-1\r\n[b]\r\nanimation=4\r\nwait=-1\r\n");
    AddFilePart(QStringLiteral("a"), QStringLiteral("a.lyr1"));
    AddFilePart(QStringLiteral("b"), QStringLiteral("a.lyr1"));
    QWidget *image = Child<QWidget>(*Child<TImageFrame>(View, "ImageFrame1"), "ViewImage");
    ASSERT_NE(image, nullptr);
    const QByteArray before = Dump(View.Composition());
    const TBitmap shownBefore = Host().Shown();
    std::vector<bool> cursorShown;
    Pump.OnWait = [&] { cursorShown.push_back(image->testAttribute(Qt::WA_SetCursor)); };
    Pump.Script = {Key(1500, TPauseKey::F9)};
    Child<QPushButton>(View, "animeBitBtn")->click();
    EXPECT_EQ(cursorShown, std::vector<bool>{true}); // one wait: the rest was skipped, no half second
    EXPECT_FALSE(image->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(SamePixels(Host().Shown(), shownBefore));
    EXPECT_EQ(Dump(View.Composition()), before);
    EXPECT_TRUE(Child<QPushButton>(View, "animeBitBtn")->isEnabled());
}

TEST_F(Replay, ASecondReplayNeverShowsTheFirstOnesFrames)
{
    // a leaves a trail frame (mode 1) at 300,200 and then waits at b's frame at 100,100.
    WriteText(QStringLiteral("a.lyr1"), "[init]\r\n[a]\r\nfilename=blue.bmp\r\ntransparent=0\r\nanimation=1\r\n"
                                        "animeposition=300,200\r\nwait=50\r\n"
                                        "[b]\r\nfilename=red.bmp\r\ntransparent=0\r\nanimation=1\r\n"
                                        "animeposition=100,100\r\nwait=50\r\n");
    AddFilePart(QStringLiteral("a"), QStringLiteral("a.lyr1"));
    Child<QPushButton>(View, "animeBitBtn")->click();
    EXPECT_EQ(Shown(305, 205), 0xFFFFFFu);

    // The second replay plays a file whose only frame is b's: 300,200 shows the view, not blue.
    WriteText(QStringLiteral("a.lyr1"), "[init]\r\n[b]\r\nfilename=red.bmp\r\ntransparent=0\r\nanimation=1\r\n"
                                        "animeposition=100,100\r\nwait=50\r\n");
    CompositionEdit::SetBackgroundSize(View.Composition(), 600, 400);
    std::vector<std::uint32_t> seen;
    Pump.OnWait = [&] {
        seen.push_back(Shown(305, 205));
        seen.push_back(Shown(105, 105));
    };
    Child<QPushButton>(View, "animeBitBtn")->click();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0xFFFFFFu);
    EXPECT_EQ(seen[1], 0x0000FFu);
}

// The replay finds each file where the composition's load found it: a nested composition named
// next to the composition's settings file (dirtype 1) plays.
TEST_F(Replay, ANestedCompositionNextToTheSettingsFilePlays)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("sub")));
    WriteText(QStringLiteral("sub/edited.lyr1"), "[init]\r\ndirdepth=1\r\n");
    WriteText(QStringLiteral("sub/nest.lyr1"), "[init]\r\n[a]\r\nfilename=red.bmp\r\ndirtype=4\r\ntransparent=0\r\n"
                                               "animation=1\r\nanimeposition=300,200\r\nwait=100\r\n");
    Paths.SettingsFile = Dir.filePath(QStringLiteral("sub/edited.lyr1"));
    TImageInfoPtr info = PartInfo(QStringLiteral("nest"), {0, 0, 10, 10, 0, 0, false});
    info->FileName = QStringLiteral("nest.lyr1");
    info->DirType = 1;
    View.AddParts(info.release(), SolidPicture(10, 10, 0x00FF00));
    std::vector<std::uint32_t> frame;
    Pump.OnWait = [&] { frame.push_back(Shown(305, 205)); };
    Child<QPushButton>(View, "animeBitBtn")->click();
    // The nested frame's wait, then the half second.
    ASSERT_EQ(Pump.Waits.size(), 2);
    EXPECT_EQ(frame[0], 0x0000FFu);
}

TEST(ReplayDemo, PlaysTheAnimatedCompositionOnTheView)
{
    const QString demo = QStringLiteral(QM_DEMO_DIR);
    TCompositionDocument document;
    document.Paths().ScenarioDir = demo + QStringLiteral("/Scenario/Sample");
    document.Paths().ExeDir = demo;
    TViewForm view(document);
    TScriptedPump pump;
    view.Replay().SetPump(&pump);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    TImageInfoPtr info = PartInfo(QStringLiteral("anime"), {0, 0, 10, 10, 0, 0, false});
    info->FileName = QStringLiteral("anime.lyr1");
    view.AddParts(info.release(), SolidPicture(10, 10, 0x00FF00));

    const auto picture = [&](const char *file) {
        QFile f(demo + QStringLiteral("/data/table/") + QString::fromLatin1(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        TBitmap b;
        EXPECT_TRUE(TBmpCodec::Decode(f.readAll(), b));
        return b;
    };
    const TBitmap sky = picture("sky.bmp");
    const TBitmap sun = picture("sun.bmp");
    const TBitmap wanderer = picture("wanderer.bmp");
    TViewImageHost &host = Child<TImageFrame>(view, "ImageFrame1")->Host();
    struct Seen {
        std::uint32_t SkyTop, SunCentre, UnderSun, Wanderer;
        bool Cursor;
    };
    std::vector<Seen> seen;
    pump.OnWait = [&] {
        const TBitmap &v = host.Shown();
        const auto at = [&](int x, int y) { return std::uint32_t(v.Pixel(x, y)) & 0xFFFFFFu; };
        seen.push_back({at(300, 50), at(565, 371), at(565, 417), at(-16 + 30, 238 + 60),
                        QGuiApplication::overrideCursor() != nullptr});
    };
    // The card's click wait starts after 3.4 seconds of timed waits.
    pump.Script = {Mouse(5000, TPauseEvent::RightUp)};
    Child<QPushButton>(view, "animeBitBtn")->click();

    // Sky 1, the sun's 75 steps, tree 1, 15 hops, the card's click, the pure wait, the capture, and
    // the half second after.
    ASSERT_EQ(seen.size(), 96u);
    const auto px = [](const TBitmap &b, int x, int y) { return std::uint32_t(b.Pixel(x, y)) & 0xFFFFFFu; };
    EXPECT_EQ(seen[0].SkyTop, px(sky, 300, 50));
    // First step of the sun: 4 pixels up from 520,330; below it the sky is back.
    EXPECT_EQ(seen[1].SunCentre, px(sun, 45, 45));
    EXPECT_EQ(seen[1].UnderSun, px(sky, 565, 417));
    // First hop of the wanderer: 24 pixels right of -40.
    EXPECT_EQ(seen[77].Wanderer, px(wanderer, 30, 60));
    EXPECT_FALSE(seen[91].Cursor);
    EXPECT_TRUE(seen[92].Cursor);
    EXPECT_FALSE(seen[93].Cursor);
    EXPECT_TRUE(pump.Script.empty());
    EXPECT_FALSE(host.Playing());
}

} // namespace
