// The engine picture of a composition being edited is the picture layerwright-render draws from
// the file Save would write, byte for byte: for every demo composition and for small compositions
// where the editor's own drawing differs from the engine's (masks after scaling, a background
// clip, JPEG decoding, smooth scaling, nesting, paint modes, effects, text). It is drawn on a
// worker thread that reaches no host, plays no sound and shows no message box, and only the
// latest request is ever reported.

#include "ComposerFixture.h"
#include "DemoFixture.h"

#include "composer/model/CompositionFile.h"
#include "composer/model/EnginePicture.h"
#include "engine/PathCtrl.h"
#include "pixels/BmpCodec.h"
#include "support/RecordingSink.h"
#include "support/ScriptedHost.h"
#include "system/FileSystem.h"
#include "system/SoundPlayer.h"
#include "textfile/Cp932.h"

#include <QEventLoop>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the latest request is reported (the limit only ends a hang).
bool Settle(TEnginePicture &engine)
{
    QEventLoop loop;
    QObject::connect(&engine, &TEnginePicture::drawn, &loop, &QEventLoop::quit);
    QObject::connect(&engine, &TEnginePicture::failed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    if (engine.Busy())
        loop.exec();
    return !engine.Busy();
}

// An editing session on one settings file: the composition, its file and an engine picture, with
// the effects' randomness fixed for the engine and for layerwright-render alike.
class TSession {
public:
    TSession(const QString &engine, const QString &scenario) : File(Composition, Paths)
    {
        Paths.ExeDir = engine;
        Paths.ScenarioDir = scenario;
        Paths.ScenarioOpen = true;
        SetEffectSeedSource(&FixedSeed);
    }
    ~TSession() { SetEffectSeedSource(nullptr); }

    // The engine picture of the composition as it is now; empty when it was not drawn.
    TBitmap Draw()
    {
        QSignalSpy drawn(&Engine, &TEnginePicture::drawn);
        Request();
        EXPECT_TRUE(Settle(Engine));
        if (drawn.count() != 1)
            return TBitmap();
        EXPECT_EQ(drawn.at(0).at(0).value<quint64>(), Engine.LastSerial());
        return drawn.at(0).at(1).value<TBitmap>();
    }
    quint64 Request() { return Engine.Request(EngineRequestOf(File, Paths)); }
    // What layerwright-render draws from the file once the composition is saved over it.
    TBitmap RenderSaved()
    {
        QString error;
        EXPECT_TRUE(File.SaveSettingsFile(Paths.SettingsFile, &error)) << error.toStdString();
        const TBitmap picture = Render(Paths.ExeDir, Paths.SettingsFile);
        SetEffectSeedSource(&FixedSeed);
        return picture;
    }
    // Moves the first part by (dx, dy), one undo step.
    void MoveFirst(int dx, int dy)
    {
        const TCompositionPart &part = Composition.Part(0);
        TCellLayout layout = part.Info->Layout;
        layout.X += dx;
        layout.Y += dy;
        CompositionEdit::SetLayouts(Composition, {{part.Id, layout}}, QStringLiteral("移動"));
    }

    TComposition Composition;
    TPathCtrl Paths;
    TCompositionFile File;
    TEnginePicture Engine;
};

// Every demo composition, as opened, and after a part was moved.
TEST(EnginePicture, EveryDemoCompositionIsWhatTheRendererDrawsFromItsFile)
{
    const QTemporaryDir dir;
    CopyTree(QStringLiteral(QM_DEMO_DIR), dir.path());
    const QString scenario = dir.filePath(QStringLiteral("Scenario/Sample"));
    const QStringList files = CompositionsIn(scenario);
    ASSERT_GE(files.size(), 6);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const TBitmap fromFile = Render(dir.path(), path);
        TSession session(dir.path(), scenario);
        ASSERT_TRUE(session.File.LoadSettingsFile(path));
        EXPECT_TRUE(SamePixels(session.Draw(), fromFile));
        if (session.Composition.Count() == 0)
            continue;
        // The bytes a save would write are built without saving, and are what the save writes.
        session.MoveFirst(7, 5);
        const std::optional<QByteArray> bytes = session.File.SettingsBytes(path);
        EXPECT_FALSE(session.Composition.UndoStack()->isClean());
        EXPECT_TRUE(SamePixels(session.Draw(), session.RenderSaved()));
        EXPECT_EQ(TFileSystem::ReadFile(path), bytes);
    }
}

void WritePattern(const QString &path, int width, int height, int seed)
{
    TBitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.ScanLine(y)[x] = std::uint32_t((x * 37 + y * 11 + seed) & 0xFF) |
                                     std::uint32_t(((x * 5 + y * 29 + seed * 3) & 0xFF) << 8) |
                                     std::uint32_t(((x ^ y) * 13 + seed) & 0xFF) << 16;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TBmpCodec::Encode(picture, TBmpFormat::Bits24));
}

void WriteText(const QString &path, const char16_t *text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TCp932::Encode(QString::fromUtf16(text).replace(u'\n', QStringLiteral("\r\n"))).value());
}

struct TSmallCase {
    const char *Name;
    const char16_t *Text;
    const char16_t *File = u"S/c.lyr1";
};

// An engine folder "E" with patterned pictures in data\table and in the scenario "S", a JPEG, a
// text document and a composition to nest. Each case is drawn as opened and after an edit.
TEST(EnginePicture, SmallCompositionsAreWhatTheRendererDraws)
{
    const TSmallCase cases[] = {
        {"masks after scaling",
         u"[init]\nbackwidth=200\nbackheight=120\nbackcolor=$204060\n[a]\nfileName=p.bmp\ndirtype=1\nwidth=90\n"
         u"height=70\nmask=1\n[b]\nfileName=p.bmp\ndirtype=1\nposition=100,10\nwidth=33\nheight=47\nmask=3\n"
         u"transparent=0\n"},
        {"background clip, smooth",
         u"[init]\nfileName=bg.bmp\ndirtype=1\nclip=10,8,60,40\nsmooth=1\n[a]\nfileName=sky.bmp\ndirtype=2\n"
         u"position=3,4\n"},
        {"JPEG background and cell",
         u"[init]\nfileName=photo.jpg\ndirtype=1\nbackwidth=150\nbackheight=100\nsmooth=1\n[a]\n"
         u"fileName=photo.jpg\ndirtype=1\nposition=20,20\nwidth=40\nheight=30\n"},
        {"smooth scaling and turns",
         u"[init]\nbackwidth=240\nbackheight=160\n[a]\nfileName=p.bmp\ndirtype=1\nwidth=123\nheight=77\nsmooth=1\n"
         u"[b]\nfileName=sky.bmp\ndirtype=2\nposition=130,10\nwidth=40\nheight=25\nturn=1\nsmooth=1\n"
         u"[c]\nfileName=p.bmp\ndirtype=1\nposition=130,80\nwidth=31\nheight=19\nturn=2\n"},
        {"nesting",
         u"[init]\nbackwidth=160\nbackheight=120\n[inner]\nfileName=sub\\inner.lyr1\ndirtype=1\nposition=10,10\n"
         u"width=100\nheight=70\n[again]\nfileName=sub\\inner.lyr1\ndirtype=4\nposition=90,60\n"},
        {"paint modes",
         u"[init]\nfileName=bg.bmp\ndirtype=1\nbackwidth=180\nbackheight=100\n[m0]\nfileName=p.bmp\ndirtype=1\n"
         u"width=40\nheight=40\n[m1]\nfileName=p.bmp\ndirtype=1\nposition=45,0\nwidth=40\nheight=40\npaintmode=1\n"
         u"[m2]\nfileName=p.bmp\ndirtype=1\nposition=90,0\nwidth=40\nheight=40\npaintmode=2\n[m3]\nfileName=p.bmp\n"
         u"dirtype=1\nposition=135,0\nwidth=40\nheight=40\npaintmode=3\nalpha=140\ntransparent=0\n"},
        {"effects, spread and noise",
         u"[init]\nbackwidth=200\nbackheight=100\nbackcolor=$808080\nfilter=1\n[a]\nfileName=p.bmp\ndirtype=1\n"
         u"filter=8\ncolorexchange=2\n[b]\nfileName=p.bmp\ndirtype=1\nposition=70,0\nnoise=4\nnoisepoint=40\n"
         u"mirror=1\n[c]\nfileName=p.bmp\ndirtype=1\nposition=140,0\ncolormap=3\nflip=1\nclip=5,5,40,40\n"},
        {"text and plain colour",
         u"[init]\nbackwidth=200\nbackheight=80\n[t]\nfileName=note.scrb\ndirtype=1\nposition=5,5\n"
         u"[plain]\nfileName=\nwidth=30\nheight=20\ncolor=$00C0FF\nposition=150,40\n"},
        {"below the scenario, by dirdepth",
         u"[init]\ndirdepth=1\nbackwidth=120\nbackheight=90\n[a]\nfileName=p.bmp\ndirtype=4\nposition=5,5\n"
         u"[b]\nfileName=bg.bmp\ndirtype=6\nposition=40,30\n",
         u"S/deep/c.lyr1"},
    };
    const QTemporaryDir dir;
    const QString engine = dir.filePath(QStringLiteral("E"));
    const QString scenario = engine + QStringLiteral("/S");
    WritePattern(engine + QStringLiteral("/data/table/sky.bmp"), 17, 11, 1);
    WritePattern(scenario + QStringLiteral("/p.bmp"), 50, 40, 2);
    WritePattern(scenario + QStringLiteral("/bg.bmp"), 70, 50, 3);
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
        ASSERT_TRUE(photo.save(scenario + QStringLiteral("/photo.jpg"), "JPG", 90));
    }
    WriteText(scenario + QStringLiteral("/note.scrb"),
              u"[scrb:init]\nbackwidth=120\nbackheight=30\nbackcolor=$FFFFFF\n[scrb:begin]\n合成の文字 Text\n");
    WriteText(scenario + QStringLiteral("/sub/inner.lyr1"),
              u"[init]\nbackwidth=60\nbackheight=40\nbackcolor=$0000FF\n[p]\nfileName=p.bmp\ndirtype=1\n"
              u"position=4,4\nwidth=30\nheight=30\nmask=2\n");
    WritePattern(scenario + QStringLiteral("/sub/p.bmp"), 20, 20, 4);
    for (const TSmallCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = engine + u'/' + QString::fromUtf16(c.File);
        WriteText(path, c.Text);
        const TBitmap fromFile = Render(engine, path);
        TSession session(engine, scenario);
        ASSERT_TRUE(session.File.LoadSettingsFile(path));
        EXPECT_TRUE(SamePixels(session.Draw(), fromFile));
        session.MoveFirst(3, 2);
        EXPECT_TRUE(SamePixels(session.Draw(), session.RenderSaved()));
    }
}

// The demo's scene open in a session, on a copy of the demo.
class EnginePictureScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyTree(QStringLiteral(QM_DEMO_DIR), Dir.path());
        Session = std::make_unique<TSession>(Dir.path(), Dir.filePath(QStringLiteral("Scenario/Sample")));
        ASSERT_TRUE(Session->File.LoadSettingsFile(Dir.filePath(QStringLiteral("Scenario/Sample/scene.lyr1"))));
    }
    // A worker held at a drawing's start goes on, whatever the test came to, before it is ended.
    void TearDown() override
    {
        Go.release(1 << 20);
        Session.reset();
    }

    QTemporaryDir Dir;
    // Where the worker is, for a test that holds it: the serials of the drawings it started and of
    // the results it let go, one release of Started and of Left for each, and Go to let a held
    // drawing go on.
    QSemaphore Started, Go, Left;
    std::mutex Lock;
    QList<quint64> Drawings, Results;
    std::unique_ptr<TSession> Session;
};

// An edit and its undo give the picture before the edit.
TEST_F(EnginePictureScene, AnEditAndItsUndoGiveThePictureBefore)
{
    TSession &session = *Session;
    const TBitmap before = session.Draw();
    ASSERT_FALSE(before.Empty());
    session.MoveFirst(-40, 12);
    EXPECT_FALSE(SamePixels(session.Draw(), before));
    session.Composition.UndoStack()->undo();
    EXPECT_TRUE(SamePixels(session.Draw(), before));
}

// Only the latest request is reported: requests made while a drawing is in progress stop it and
// replace each other (a burst of edits ends with the picture of the last, and only the first and
// the last are drawn at all), and a picture finished just before a newer request is dropped.
TEST_F(EnginePictureScene, OnlyTheLatestRequestIsReported)
{
    TSession &session = *Session;
    // The worker holds its first drawing at its start until the burst is made, and tells of each
    // result it lets go.
    const auto note = [this](QList<quint64> &list, quint64 serial) {
        const std::lock_guard guard(Lock);
        list.append(serial);
        return list.size() == 1;
    };
    session.Engine.Starting = [this, note](quint64 serial) {
        if (note(Drawings, serial)) {
            Started.release();
            Go.acquire();
        }
    };
    session.Engine.Leaving = [this, note](quint64 serial) {
        note(Results, serial);
        Left.release();
    };
    QSignalSpy drawn(&session.Engine, &TEnginePicture::drawn);
    QSignalSpy failed(&session.Engine, &TEnginePicture::failed);

    const quint64 first = session.Request();
    ASSERT_TRUE(Started.tryAcquire(1, 60000));
    for (int i = 0; i < 12; ++i) {
        session.MoveFirst(5, 3);
        session.Request();
    }
    Go.release();
    ASSERT_TRUE(Settle(session.Engine));
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(drawn.count(), 1);
    EXPECT_EQ(drawn.at(0).at(0).value<quint64>(), session.Engine.LastSerial());
    EXPECT_TRUE(SamePixels(drawn.at(0).at(1).value<TBitmap>(), session.RenderSaved()));
    ASSERT_TRUE(Left.tryAcquire(1, 60000));
    {
        const std::lock_guard guard(Lock);
        EXPECT_EQ(Drawings, (QList<quint64>{first, session.Engine.LastSerial()}));
        EXPECT_EQ(Results, QList<quint64>{session.Engine.LastSerial()});
    }

    // The worker is done with the next drawing before the owner's thread hears of it, and a newer
    // request comes first.
    drawn.clear();
    session.Request();
    ASSERT_TRUE(Left.tryAcquire(1, 60000));
    session.MoveFirst(-60, 0);
    session.Request();
    ASSERT_TRUE(Settle(session.Engine));
    ASSERT_EQ(drawn.count(), 1);
    EXPECT_EQ(drawn.at(0).at(0).value<quint64>(), session.Engine.LastSerial());
    EXPECT_TRUE(SamePixels(drawn.at(0).at(1).value<TBitmap>(), session.RenderSaved()));
}

// Finds a live scene for any renderer that asks, counting the asks.
class TCountingLocator final : public IHostLocator {
public:
    IAnimationHost *FindHost() override
    {
        ++Asked;
        return &Host;
    }
    IEventPump *EventPump() override { return nullptr; }
    std::atomic<int> Asked{0};
    TScriptedHost Host;
};

class TCountingPlayer final : public ISoundPlayer {
public:
    void PlayAsync(const QString &) override { ++Played; }
    std::atomic<int> Played{0};
};

// The worker's renderer finds no host even where the program offers one (animation steps, waits
// and captures are drawn as without a scene), plays no sound, and what it would show in a message
// box comes with its result, never through the program's message boxes.
TEST(EnginePicture, TheWorkerReachesNoHostNoSoundAndNoMessageBox)
{
    const QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("S"));
    WritePattern(scenario + QStringLiteral("/p.bmp"), 30, 20, 5);
    QFile::copy(QStringLiteral(QM_DEMO_DIR "/data/wave/chime.wav"), scenario + QStringLiteral("/chime.wav"));
    WriteText(scenario + QStringLiteral("/wide.scrb"), u"[scrb:init]\nbackwidth=99999\n[scrb:begin]\nx\n");
    WriteText(scenario + QStringLiteral("/shot.shot"), u"[shot:init]\nclip=0,0,40,30\n");
    const QString path = scenario + QStringLiteral("/c.lyr1");
    WriteText(path, u"[init]\nbackwidth=100\nbackheight=60\n[a]\nfileName=p.bmp\ndirtype=1\nanimation=1\n"
                    u"animeposition=50,20\nwait=-1\n[w]\nfileName=\nanimation=4\nwait=-1\n[s]\nfileName=chime.wav\n"
                    u"dirtype=1\n[c]\nfileName=shot.shot\ndirtype=1\nposition=60,0\n[t]\nfileName=wide.scrb\n"
                    u"dirtype=1\nposition=0,30\n");
    const TBitmap fromFile = Render(dir.path(), path);

    TRecordingSink sink;
    TCountingLocator locator;
    TCountingPlayer player;
    SetHostLocator(&locator);
    SetSoundPlayer(&player);
    {
        TSession session(dir.path(), scenario);
        ASSERT_TRUE(session.File.LoadSettingsFile(path));
        sink.Messages.clear();
        QSignalSpy said(&session.Engine, &TEnginePicture::messages);
        EXPECT_TRUE(SamePixels(session.Draw(), fromFile));
        ASSERT_EQ(said.count(), 1);
        const QStringList texts = said.at(0).at(1).toStringList();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("99999"))) << texts[0].toStdString();
    }
    SetSoundPlayer(nullptr);
    SetHostLocator(nullptr);
    EXPECT_EQ(locator.Asked, 0);
    EXPECT_TRUE(locator.Host.Repaints.isEmpty());
    EXPECT_EQ(player.Played, 0);
    EXPECT_TRUE(sink.Messages.isEmpty()) << sink.Messages.join(u'\n').toStdString();
}

// A composition the engine cannot draw (its background picture is damaged) is reported as failed,
// in the author's words; the next request that can be drawn is drawn.
TEST(EnginePicture, AFailedDrawingSaysWhyInJapanese)
{
    const QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("S"));
    QDir().mkpath(scenario);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_TEST_DATA "/damaged.bmp"), scenario + QStringLiteral("/bad.bmp")));
    const QString path = scenario + QStringLiteral("/c.lyr1");
    WriteText(path, u"[init]\nfileName=bad.bmp\ndirtype=1\n[plain]\nfileName=\nwidth=10\nheight=10\n");
    TSession session(dir.path(), scenario);
    ASSERT_TRUE(session.File.LoadSettingsFile(path));
    QSignalSpy failed(&session.Engine, &TEnginePicture::failed);
    EXPECT_TRUE(session.Draw().Empty());
    ASSERT_EQ(failed.count(), 1);
    const QString reason = failed.at(0).at(1).toString();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("エンジンの描画に失敗しました。"))) << reason.toStdString();

    CompositionEdit::SetBackgroundPicture(session.Composition, -1, QString(), nullptr);
    EXPECT_FALSE(session.Draw().Empty());

    // A part's name a save could not write: the worker says so as Save would.
    CompositionEdit::RenamePart(session.Composition, session.Composition.Part(0).Id, QStringLiteral("한"));
    EXPECT_TRUE(session.Draw().Empty());
    ASSERT_EQ(failed.count(), 2);
    QString saveError;
    EXPECT_FALSE(session.File.SettingsBytes(path, &saveError));
    EXPECT_EQ(failed.at(1).at(1).toString(), QStringLiteral("エンジンの描画に失敗しました。") + saveError);
}

} // namespace
