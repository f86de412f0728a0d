// Animation playback and captures on a scripted host: stepped movement, frame modes, the rules of
// a wait (keys, buttons, Shift, F9, cursors), a stopped playback, captures in every copy mode with
// both renderers, and the saving capture document.

#include "RenderFixture.h"

#include "engine/EDDirector.h"
#include "engine/ImageDirector.h"
#include "pixels/BmpCodec.h"
#include "support/FailingWrites.h"
#include "support/RecordingSink.h"
#include "support/ScriptedHost.h"
#include "support/Utf8.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

constexpr std::uint32_t kGround = 0x808080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

class Playback : public ::testing::Test {
protected:
    Playback()
    {
        Folder.WriteBmp(QStringLiteral("red.bmp"), 4, 4, kRed, kRed);
        Folder.WriteBmp(QStringLiteral("blue.bmp"), 4, 4, kBlue, kBlue);
        Live(Director);
    }
    void Live(TImageDirector &director)
    {
        director.SetHost(&Host, &Pump);
        director.HostReady = true;
        director.HostActive = true;
    }
    bool Play(const QString &text, TBitmap *out = nullptr)
    {
        TBitmap bitmap;
        const QString path =
            Folder.WriteText(QStringLiteral("t.lyr1"), U("[init]\r\nbackwidth=8\r\nbackheight=8\r\n") + text);
        Director.SetBaseDir(Folder.Root());
        const bool ok = Director.LoadFile(path, bitmap, 0);
        if (out)
            *out = bitmap;
        return ok;
    }
    std::uint32_t At(int x, int y) const { return Rgb(Host.Scene, x, y); }
    // X of every red frame's left edge in row `y`, as seen at each wait.
    void RecordFrames(int y)
    {
        Pump.OnWait = [this, y] {
            std::vector<int> xs;
            for (int x = 0; x < 60; ++x)
                if (At(x, y) == kRed && (x == 0 || At(x - 1, y) != kRed))
                    xs.push_back(x);
            Seen.push_back(xs);
        };
    }

    TRenderFolder Folder;
    TScriptedHost Host{kGround};
    TScriptedPump Pump;
    TImageDirector Director;
    std::vector<std::vector<int>> Seen;
};

QString Cell(const char *name, const char *file, const char *keys)
{
    return QStringLiteral("[%1]\r\nfilename=%2\r\ntransparent=0\r\n%3").arg(U(name), U(file), U(keys));
}

TEST_F(Playback, MovingFramesStepAlongTheLineToTheTarget)
{
    struct Case {
        const char *Keys;
        std::vector<QPoint> Frames;
    };
    const Case cases[] = {
        {"animation=1\r\nanimespeed=4\r\nanimeposition=10,0\r\n", {{4, 0}, {8, 0}, {10, 0}}},
        {"animation=1\r\nanimespeed=5\r\nanimeposition=6,8\r\n", {{3, 4}, {6, 8}}},
        // Leftwards, the last step would overshoot and lands on the target instead.
        {"animation=1\r\nanimespeed=3\r\nanimeposition=-7,0\r\n", {{-3, 0}, {-6, 0}, {-7, 0}}},
        {"animation=1\r\nanimeposition=30,2\r\n", {{30, 2}}},
        // A negative speed walks away; the walk still ends.
        {"animation=1\r\nanimespeed=-2\r\nanimeposition=2,0\r\n", {{-2, 0}, {-4, 0}, {-6, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Keys);
        Live(Director);
        Host.Repaints.clear();
        Pump.Waits.clear();
        ASSERT_TRUE(Play(Cell("a", "red.bmp", c.Keys) + U("wait=20\r\n")));
        std::vector<QPoint> frames;
        for (const QRect &r : std::as_const(Host.Repaints))
            frames.push_back(r.topLeft());
        EXPECT_EQ(frames, c.Frames);
        EXPECT_EQ(Pump.Waits.size(), qsizetype(c.Frames.size())); // one wait after every step
    }
}

TEST_F(Playback, FrameModesLeaveATrailOrEraseTheFrameBefore)
{
    // Mode 1 leaves every step on the host.
    RecordFrames(1);
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\nanimespeed=10\r\nanimeposition=30,0\r\nwait=5\r\n")));
    EXPECT_EQ(Seen.back(), (std::vector<int>{10, 20, 30}));

    // Mode 2 restores what was under each frame: only the current one shows.
    Live(Director);
    FillColor(Host.Scene, kGround);
    Seen.clear();
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=2\r\nanimespeed=10\r\nanimeposition=30,0\r\nwait=5\r\n")));
    EXPECT_EQ(Seen, (std::vector<std::vector<int>>{{10}, {20}, {30}}));

    // A mode-3 frame erases only a mode-2 or mode-3 predecessor: the mode-1 frame stays, the first
    // mode-3 frame goes when the second is drawn. The picture under it was taken before it was drawn.
    Live(Director);
    FillColor(Host.Scene, kGround);
    Seen.clear();
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\nanimeposition=0,0\r\n") +
                     Cell("b", "red.bmp", "animation=3\r\nanimeposition=20,0\r\n") +
                     Cell("c", "blue.bmp", "animation=3\r\nanimeposition=22,0\r\n")));
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(20, 1), kGround);
    EXPECT_EQ(At(22, 1), kBlue);
    EXPECT_EQ(At(27, 1), kGround);

    // The renderer's own picture is untouched by playback, and ResetAnimation takes the last
    // erasable frame off the host.
    Director.ResetAnimation();
    EXPECT_EQ(At(22, 1), kGround);
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(Director.LastFramePos, QPoint(0, 0));
}

TEST_F(Playback, AnimeMoveIsRelativeToTheLastFrameAndInitIsLimited)
{
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=2\r\nanimeposition=40,12\r\n") +
                     Cell("b", "blue.bmp", "animation=2\r\nanimemove=0,0\r\n")));
    // No movement: one frame of b, at a's place.
    ASSERT_EQ(Host.Repaints.size(), 3); // a, the restore under a, b
    EXPECT_EQ(Host.Repaints.last().topLeft(), QPoint(40, 12));
    EXPECT_EQ(At(41, 13), kBlue);

    Live(Director);
    Host.Repaints.clear();
    ASSERT_TRUE(Play(U("animation=1\r\nanimeposition=2500,-2600\r\n")));
    ASSERT_EQ(Host.Repaints.size(), 1);
    EXPECT_EQ(Host.Repaints[0].topLeft(), QPoint(2000, -2000));
}

TEST_F(Playback, WaitsEndByTimeKeysAndButtons)
{
    using K = TPauseKey;
    using M = TPauseEvent;
    struct Case {
        const char *Name;
        const char *Keys; // the animated cell's wait keys
        bool ShiftHeld;   // before the wait begins
        std::vector<TScriptedInput> Script;
        bool GoesOn;
        std::uint32_t Lasts; // milliseconds
        int Dispatched;
        QStringList Cursors;
    };
    const QStringList click{QStringLiteral("rclick"), QStringLiteral("restored")};
    const Case cases[] = {
        {"no wait", "wait=0", false, {}, true, 0, 0, {}},
        {"no wait with Shift held", "wait=0", true, {}, false, 0, 0, {}},
        {"timed", "wait=300", false, {}, true, 300, 0, {}},
        {"timed, Escape", "wait=300", false, {Key(1100, K::Escape)}, true, 100, 0, {}},
        {"timed, other keys and left button dropped",
         "wait=300",
         false,
         {Key(1010, K::Other), Mouse(1020, M::LeftDown), Mouse(1030, M::LeftUp), Mouse(1040, M::MouseMove),
          Mouse(1050, M::LeftDoubleClick)},
         true,
         300,
         0,
         {}},
        {"click, Escape", "wait=-1", false, {Key(1500, K::Escape)}, true, 500, 0, click},
        {"click, Shift+Escape", "wait=-1", false, {Key(1500, K::Escape, true)}, false, 500, 0, click},
        {"click, F9", "wait=-1", false, {Key(1500, K::F9)}, false, 500, 0, click},
        {"click, right button",
         "wait=-1",
         false,
         {Mouse(1200, M::RightDown), Mouse(1500, M::RightUp)},
         true,
         500,
         1,
         click},
        {"click, Shift+right button", "wait=-1", false, {Mouse(1500, M::RightUp, true)}, false, 500, 0, click},
        {"click, Shift pressed", "wait=-1", false, {Key(1500, K::Shift)}, true, 500, 1, click},
        {"click, left button and keys never end it",
         "wait=-1",
         false,
         {Mouse(1100, M::LeftDown), Mouse(1110, M::LeftUp), Key(1200, K::Other), Mouse(1300, M::Other),
          Key(1500, K::Escape)},
         true,
         500,
         1,
         click},
        // Other negative waits on a cell are timed: -2 reads as 4294967294 ms.
        {"wait -2", "wait=-2", false, {Key(1000 + 4000000000u, K::Escape)}, true, 4000000000u, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Live(Director);
        Pump.Waits.clear();
        Pump.Dispatched.clear();
        Host.Cursors.clear();
        Pump.Now = 1000;
        Pump.ShiftDown = c.ShiftHeld;
        Pump.Script.assign(c.Script.begin(), c.Script.end());
        ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\n") + U(c.Keys) + U("\r\n")));
        EXPECT_EQ(Director.HostActive, c.GoesOn);
        EXPECT_EQ(Pump.Now - 1000, c.Lasts);
        EXPECT_EQ(Pump.Dispatched.size(), qsizetype(c.Dispatched));
        EXPECT_EQ(Host.Cursors, c.Cursors);
        EXPECT_TRUE(Pump.Script.empty());
    }
}

TEST_F(Playback, AStoppedPlaybackSkipsEveryLaterStepButStillRenders)
{
    Pump.Script = {Key(1100, TPauseKey::F9)};
    TBitmap out;
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\nwait=-1\r\n") + U("[pause]\r\nanimation=4\r\nwait=-5\r\n") +
                         Cell("b", "blue.bmp", "animation=1\r\nanimeposition=10,0\r\nwait=-1\r\nposition=4,4\r\n"),
                     &out));
    EXPECT_EQ(Pump.Waits.size(), 1);
    EXPECT_FALSE(Director.HostActive);
    EXPECT_EQ(At(11, 1), kGround);
    EXPECT_EQ(Rgb(out, 5, 5), kBlue);

    // A wait-only step waits for a click with the click cursor.
    Live(Director);
    Host.Cursors.clear();
    Pump.Script = {Mouse(1200, TPauseEvent::RightUp)};
    ASSERT_TRUE(Play(U("[pause]\r\nanimation=4\r\nwait=-5\r\n")));
    EXPECT_EQ(Host.Cursors, (QStringList{QStringLiteral("rclick"), QStringLiteral("restored")}));
    EXPECT_TRUE(Director.HostActive);
}

TEST_F(Playback, AHostThatGoesIsForgottenWithItsScreenCopy)
{
    auto host = std::make_unique<TScriptedHost>(kGround);
    Director.SetHost(host.get(), &Pump);
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\n")));
    host.reset();
    // Nothing reaches the gone host; steps are skipped and a capture finds no scene.
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\n")));
    EXPECT_FALSE(Director.HostActive);
    TBitmap shot;
    Folder.WriteText(QStringLiteral("s.shot"), U("[shot:init]\r\ncopymode=2\r\n"));
    EXPECT_FALSE(Director.LoadFile(Folder.Path(QStringLiteral("s.shot")), shot, 1));

    // A new host starts without the old screen copy: copymode 0 asks the window to paint itself.
    TScriptedHost second(kGround, 0xFFFFFF);
    Live(Director);
    Director.SetHost(&second, &Pump);
    Folder.WriteText(QStringLiteral("s.shot"), U("[shot:init]\r\nclip=0,0,4,4\r\n"));
    ASSERT_TRUE(Director.LoadFile(Folder.Path(QStringLiteral("s.shot")), shot, 1));
    EXPECT_EQ(Rgb(shot, 1, 1), 0xFFFFFFu);
}

TEST_F(Playback, CapturesTakeTheSceneByCopyMode)
{
    // A red frame at (0, 0) is on the host and in the renderer's screen copy; the window's own
    // painting (mode 1) is green; the view image of the editor shows the scene as it stands.
    ASSERT_TRUE(Play(Cell("a", "red.bmp", "animation=1\r\n")));
    TEDDirector editor;
    editor.SetViewImage(&Host);
    struct Case {
        const char *Keys;
        bool Editor;
        bool Loaded;
        std::uint32_t Colour; // at (1, 1) of the capture
        QSize Size;
    };
    const Case cases[] = {
        {"copymode=1", false, true, 0x00FF00, {632, 420}},
        {"copymode=2", false, true, kRed, {632, 420}},
        {"copymode=0", false, true, kRed, {632, 420}}, // a screen copy exists
        {"copymode=3\r\nclip=100,50", false, true, 0xFFFFFF, {532, 370}},
        {"copymode=7\r\nclip=-10,-10,200,100", false, false, 0, {200, 100}},
        {"copymode=1\r\nclip=0,0,10,10", true, true, kRed, {10, 10}},
        {"copymode=2", true, true, kRed, {632, 420}},
        {"copymode=3", true, true, 0xFFFFFF, {632, 420}},
        {"copymode=9\r\nsavefilename=x.bmp", true, true, kRed, {632, 420}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Keys) + (c.Editor ? " (editor)" : ""));
        const QString shot = Folder.WriteText(QStringLiteral("c.shot"), U("[shot:init]\r\n") + U(c.Keys) + U("\r\n"));
        TBitmap captured;
        TImageDirector &director = c.Editor ? static_cast<TImageDirector &>(editor) : Director;
        // As a cell (depth 2): never saved.
        EXPECT_EQ(director.LoadCapture(shot, captured, 2), c.Loaded);
        EXPECT_EQ(QSize(captured.Width(), captured.Height()), c.Size);
        if (c.Loaded) {
            EXPECT_EQ(Rgb(captured, 1, 1), c.Colour);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(Folder.Path(QStringLiteral("x.bmp"))));
    // An editor without a view image takes nothing.
    TEDDirector blind;
    TBitmap none;
    EXPECT_FALSE(blind.LoadCapture(Folder.Path(QStringLiteral("c.shot")), none, 1));
}

TEST_F(Playback, ASavingCaptureAsksForAClickAndF9Cancels)
{
    const QString shot = Folder.WriteText(QStringLiteral("s.shot"),
                                          U("[shot:init]\r\ncopymode=3\r\nclip=0,0,16,8\r\n"
                                            "savefilename=out\\pic.bmp\r\nsavecomment=%FILE% を %Dir% へ\r\n"));
    QDir().mkpath(Folder.Path(QStringLiteral("out")));
    const QString saved = Folder.Path(QStringLiteral("out/pic.bmp"));
    QStringList titleDuringWait;
    Pump.OnWait = [&] { titleDuringWait.append(Host.Title()); };

    Pump.Script = {Key(1100, TPauseKey::F9)};
    TBitmap captured;
    EXPECT_TRUE(Director.LoadFile(shot, captured, 0));
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_EQ(titleDuringWait, QStringList{QStringLiteral("pic.bmp を %1\\out へ").arg(Folder.Root())});
    EXPECT_EQ(Host.Title(), QStringLiteral("host"));
    EXPECT_EQ(Host.Cursors, (QStringList{QStringLiteral("save"), QStringLiteral("restored")}));

    Pump.Script = {Mouse(1200, TPauseEvent::RightUp)};
    EXPECT_TRUE(Director.LoadFile(shot, captured, 0));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes[28], 1); // a 1-bit file for copymode 3
    TBitmap back;
    ASSERT_TRUE(TBmpCodec::Decode(bytes, back));
    EXPECT_EQ(back.Width(), 16);
    EXPECT_EQ(Rgb(back, 15, 7), 0xFFFFFFu);

    // Without a comment the title names the full save path.
    Folder.WriteText(QStringLiteral("t.shot"), U("[shot:init]\r\ncopymode=2\r\nsavefilename=t.bmp\r\n"));
    titleDuringWait.clear();
    Pump.Script = {Mouse(1300, TPauseEvent::RightUp)};
    EXPECT_TRUE(Director.LoadFile(Folder.Path(QStringLiteral("t.shot")), captured, 0));
    EXPECT_EQ(titleDuringWait, QStringList{QStringLiteral("画像を%1\\t.bmpに保存します").arg(Folder.Root())});
    QFile full(Folder.Path(QStringLiteral("t.bmp")));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    EXPECT_EQ(full.readAll()[28], 32); // the scene as a 32-bit file
}

TEST_F(Playback, ASaveNameLeadingOutOfTheFolderIsRefused)
{
    TRecordingSink sink;
    const char *names[] = {"..\\up.bmp", "sub/../../up.bmp", "C:\\up.bmp", "\\up.bmp", "/tmp/up.bmp", "a\\\\b.bmp"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        sink.Messages.clear();
        Pump.Waits.clear();
        const QString shot = Folder.WriteText(QStringLiteral("in/s.shot"),
                                              U("[shot:init]\r\ncopymode=3\r\nsavefilename=") + U(name) + U("\r\n"));
        TBitmap captured;
        EXPECT_FALSE(Director.LoadFile(shot, captured, 0));
        EXPECT_EQ(sink.Messages.size(), 1);
        EXPECT_TRUE(Pump.Waits.isEmpty()); // refused before the user is asked
    }
    EXPECT_FALSE(QFileInfo::exists(Folder.Path(QStringLiteral("up.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/up.bmp")));
}

#if defined(Q_OS_UNIX)
// Symbolic links must not carry a capture out of its folder, and only a regular file (or nothing)
// is ever replaced; each refusal comes before the user is asked and says why.
TEST_F(Playback, ASaveNameLeadingOutThroughLinksOrAtNoRegularFileIsRefused)
{
    TRecordingSink sink;
    QTemporaryDir outside;
    const auto out = [&outside](const char *name) { return outside.filePath(U(name)); };
    Folder.WriteBytes(QStringLiteral("in/real.bmp"), "mine");
    QFile victim(out("victim.bmp"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("theirs");
    victim.close();
    ASSERT_TRUE(QFile::link(out("victim.bmp"), Folder.Path(QStringLiteral("in/link.bmp"))));
    ASSERT_TRUE(QFile::link(outside.path(), Folder.Path(QStringLiteral("in/linked"))));
    ASSERT_TRUE(QFile::link(out("none.bmp"), Folder.Path(QStringLiteral("in/dangling.bmp"))));
    ASSERT_TRUE(QFile::link(Folder.Path(QStringLiteral("in/real.bmp")), Folder.Path(QStringLiteral("in/alias.bmp"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Folder.Path(QStringLiteral("in/fifo.bmp"))).constData(), 0600), 0);
    QDir().mkpath(Folder.Path(QStringLiteral("in/sub")));

    struct Case {
        const char *Name;
        const char *Says;    // nullptr: saved
        const char *Written; // the file that gets the picture, under "in"
    };
    const Case cases[] = {
        {"link.bmp", "フォルダの外", nullptr},
        {"linked\\new.bmp", "フォルダの外", nullptr},
        {"LINKED/victim.bmp", "フォルダの外", nullptr},
        {"dangling.bmp", "リンク先のない", nullptr},
        {"fifo.bmp", "名前付きパイプ", nullptr},
        {"sub", "フォルダです", nullptr},
        {"good.bmp", nullptr, "good.bmp"},
        {"sub\\good.bmp", nullptr, "sub/good.bmp"},
        {"alias.bmp", nullptr, "real.bmp"}, // a link that stays in the folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        sink.Messages.clear();
        Pump.Waits.clear();
        Pump.Script = {Mouse(Pump.Now + 100, TPauseEvent::RightUp)};
        const QString shot =
            Folder.WriteText(QStringLiteral("in/s.shot"),
                             U("[shot:init]\r\ncopymode=3\r\nclip=0,0,8,8\r\nsavefilename=") + U(c.Name) + U("\r\n"));
        TBitmap captured;
        const bool loaded = Director.LoadFile(shot, captured, 0);
        if (c.Says) {
            EXPECT_FALSE(loaded);
            ASSERT_EQ(sink.Messages.size(), 1);
            EXPECT_TRUE(sink.Messages[0].contains(U("画像を保存しません"))) << sink.Messages[0].toStdString();
            EXPECT_TRUE(sink.Messages[0].contains(U(c.Says))) << sink.Messages[0].toStdString();
            EXPECT_TRUE(Pump.Waits.isEmpty());
            Pump.Script.clear();
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(sink.Messages.isEmpty()) << sink.Messages.join(U("\n")).toStdString();
            TBitmap back;
            EXPECT_TRUE(TBmpCodec::Load(Folder.Path(U("in/") + U(c.Written)), back));
            EXPECT_EQ(back.Width(), 8);
        }
    }
    QFile after(out("victim.bmp"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("theirs"));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("victim.bmp")});
    EXPECT_TRUE(QFileInfo(Folder.Path(QStringLiteral("in/alias.bmp"))).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Folder.Path(QStringLiteral("in/fifo.bmp"))).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
#endif

#if defined(__linux__)
class PlaybackFailingDisk : public Playback, public ::testing::WithParamInterface<TFailingFolder::TKind> {};

// A capture saved where the write fails keeps the old picture and tells the author why.
TEST_P(PlaybackFailingDisk, ACaptureThatCannotBeWrittenKeepsTheOldPictureAndSaysWhy)
{
    TFailingFolder folder(GetParam());
    if (!folder.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    const QString shot = folder.FilePath(QStringLiteral("s.shot"));
    const QString saved = folder.FilePath(QStringLiteral("pic.bmp"));
    for (const auto &[path, bytes] :
         {std::pair{shot, QByteArray("[shot:init]\r\ncopymode=2\r\nsavefilename=pic.bmp\r\n")},
          std::pair{saved, QByteArray("old picture")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TRecordingSink sink;
    Pump.Script = {Mouse(1200, TPauseEvent::RightUp)};
    folder.Fail();
    TBitmap captured;
    EXPECT_FALSE(Director.LoadFile(shot, captured, 0));
    folder.Heal();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old picture"));
    ASSERT_EQ(sink.Messages.size(), 1);
    EXPECT_TRUE(sink.Messages[0].contains(QStringLiteral("pic.bmp"))) << sink.Messages[0].toStdString();
    EXPECT_TRUE(sink.Messages[0].contains(folder.Reason())) << sink.Messages[0].toStdString();
    EXPECT_EQ(Host.Title(), QStringLiteral("host"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlaybackFailingDisk, TFailingFolder::All(), TFailingFolder::ParamName);
#endif

} // namespace
