#include "RenderFixture.h"
#include "support/Utf8.h"

#include "engine/ImageDirector.h"
#include "system/SoundPlayer.h"

#include <gtest/gtest.h>

namespace {

class TSoundRecorder final : public ISoundPlayer {
public:
    TSoundRecorder() { SetSoundPlayer(this); }
    ~TSoundRecorder() override { SetSoundPlayer(nullptr); }
    void PlayAsync(const QString &nativePath) override { Played.append(nativePath); }
    QStringList Played;
};

class Renderer : public ::testing::Test {
protected:
    // Renders a settings file the way a window shows a file: base folder = its folder, depth 0.
    bool Render(const QString &settingsPath, TBitmap &out)
    {
        Director.SetBaseDir(QFileInfo(settingsPath).absolutePath());
        return Director.LoadFile(settingsPath, out, 0);
    }
    TBitmap RenderText(const char *text)
    {
        TBitmap out;
        EXPECT_TRUE(Render(Folder.WriteText(QStringLiteral("t.lyr1"), U(text)), out));
        return out;
    }

    TRenderFolder Folder;
    TImageDirector Director;
};

} // namespace

TEST_F(Renderer, BackgroundWithoutPictureIsFilledAtItsSize)
{
    TBitmap empty = RenderText("");
    ASSERT_EQ(empty.Width(), 632);
    ASSERT_EQ(empty.Height(), 420);
    EXPECT_EQ(Rgb(empty, 631, 419), 0x000000u);

    // An empty fileName, or one naming a missing file, falls back to the colour.
    for (const char *text : {"[init]\r\nfileName=\r\nbackwidth=30\r\nbackheight=20\r\nbackcolor=$FF8000\r\n",
                             "[init]\r\nfileName=gone.bmp\r\nbackwidth=30\r\nbackheight=20\r\nbackcolor=#FF8000\r\n"}) {
        TBitmap out = RenderText(text);
        ASSERT_EQ(out.Width(), 30) << text;
        ASSERT_EQ(out.Height(), 20);
        EXPECT_EQ(Rgb(out, 29, 19), 0xFF8000u);
    }
    // A colour that cannot be read fills white.
    EXPECT_EQ(Rgb(RenderText("[init]\r\nbackcolor=lime\r\n"), 0, 0), 0xFFFFFFu);
}

TEST_F(Renderer, BackgroundPictureIsClippedThenScaledBackToItsOriginalSize)
{
    Folder.WriteBmp(QStringLiteral("bg.bmp"), 800, 600, 0x112233);
    TBitmap out = RenderText("[init]\r\nfileName=bg.bmp\r\nclip=0,0,400,300\r\n");
    EXPECT_EQ(out.Width(), 800);
    EXPECT_EQ(out.Height(), 600);
    EXPECT_EQ(Rgb(out, 799, 599), 0x112233u);
    EXPECT_FALSE(out.Transparent());
}

TEST_F(Renderer, CellSizeDefaultsAreTakenAfterClippingAndSwappedByTheTurn)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 100, 100, 0x00FF00, 0x0000FF);
    Folder.WriteBmp(QStringLiteral("w.bmp"), 40, 20, 0xFF0000, 0x0000FF);
    TBitmap out = RenderText("[init]\r\nbackwidth=200\r\nbackheight=200\r\n"
                             "[clipped]\r\nfilename=p.bmp\r\nclip=10,10,50,50\r\ntransparent=0\r\n"
                             "[turned]\r\nfilename=w.bmp\r\nturn=1\r\nwidth=40\r\nheight=20\r\n"
                             "position=100,100\r\ntransparent=0\r\n");
    // The clipped cell covers exactly 50 x 50 from the origin.
    EXPECT_EQ(Rgb(out, 49, 49), 0x00FF00u);
    EXPECT_EQ(Rgb(out, 50, 0), 0x000000u);
    EXPECT_EQ(Rgb(out, 0, 50), 0x000000u);
    // The turned cell is 20 wide and 40 high, unscaled.
    EXPECT_EQ(Rgb(out, 119, 139), 0xFF0000u);
    EXPECT_EQ(Rgb(out, 120, 100), 0x000000u);
    EXPECT_EQ(Rgb(out, 100, 140), 0x000000u);
}

TEST_F(Renderer, TransparentCellsLeaveTheirTopLeftColourOut)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 10, 10, 0xFFFFFF, 0x123456);
    TBitmap out = RenderText("[init]\r\nbackwidth=20\r\nbackheight=20\r\nbackcolor=$0000FF\r\n"
                             "[a]\r\nfilename=p.bmp\r\n");
    EXPECT_EQ(Rgb(out, 0, 0), 0x0000FFu); // the key pixel is see-through
    EXPECT_EQ(Rgb(out, 5, 5), 0xFFFFFFu);
}

TEST_F(Renderer, ExtensionsAreComparedInLowerCase)
{
    Folder.WriteJpeg(QStringLiteral("photo.JPG"), 16, 16, qRgb(200, 40, 40));
    TBitmap out = RenderText("[init]\r\nbackwidth=16\r\nbackheight=16\r\n"
                             "[a]\r\nfilename=photo.JPG\r\ntransparent=0\r\n");
    const std::uint32_t p = Rgb(out, 8, 8);
    EXPECT_NEAR(int(p >> 16), 200, 4);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 40, 4);
}

TEST_F(Renderer, SoundCellsPlayAndDrawNothing)
{
    TSoundRecorder sounds;
    Folder.WriteBytes(QStringLiteral("ding.wav"), QByteArray("RIFF"));
    TBitmap out = RenderText("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                             "[s]\r\nfilename=ding.wav\r\n"
                             "[plain]\r\nfilename=ding.wav\r\nwidth=4\r\nheight=4\r\ncolor=$00FF00\r\n"
                             "transparent=0\r\n");
    EXPECT_EQ(sounds.Played.size(), 2);
    EXPECT_TRUE(sounds.Played.value(0).endsWith(QStringLiteral("ding.wav")));
    // With a size the sound cell becomes a plain-colour cell.
    EXPECT_EQ(Rgb(out, 3, 3), 0x00FF00u);
    EXPECT_EQ(Rgb(out, 4, 4), 0x000000u);
}

TEST_F(Renderer, CacheSlotsCarryFinishedPicturesToLaterCells)
{
    Folder.WriteBmp(QStringLiteral("w.bmp"), 4, 2, 0xFF0000, 0x00FF00);
    TBitmap out = RenderText("[init]\r\nbackwidth=40\r\nbackheight=40\r\n"
                             // drawn nowhere, kept turned and scaled in slot 2
                             "[keep]\r\nfilename=w.bmp\r\nturn=1\r\nwidth=8\r\nheight=4\r\nvisible=0\r\n"
                             "savecache=2\r\n"
                             "[reuse]\r\nloadcache=2\r\nfilename=missing.bmp\r\nposition=10,10\r\n"
                             "transparent=0\r\n"
                             // slots outside 1..8 and empty slots load nothing: the file is used
                             "[nine]\r\nloadcache=9\r\nfilename=w.bmp\r\nposition=30,30\r\ntransparent=0\r\n"
                             "[empty]\r\nloadcache=5\r\nfilename=w.bmp\r\nposition=30,35\r\ntransparent=0\r\n");
    EXPECT_EQ(Rgb(out, 0, 0), 0x000000u); // the invisible cell drew nothing
    // The reused picture is 4 wide and 8 high (turned, then scaled to 4 x 8).
    EXPECT_EQ(Rgb(out, 13, 17), 0xFF0000u);
    EXPECT_EQ(Rgb(out, 14, 10), 0x000000u);
    EXPECT_EQ(Rgb(out, 10, 18), 0x000000u);
    EXPECT_EQ(Rgb(out, 33, 31), 0xFF0000u);
    EXPECT_EQ(Rgb(out, 33, 36), 0xFF0000u);
}

TEST_F(Renderer, LoadCacheBeforeAnySaveCacheLoadsNothing)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 4, 4, 0x0000FF, 0x0000FF);
    TBitmap out = RenderText("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                             "[a]\r\nloadcache=1\r\nfilename=p.bmp\r\ntransparent=0\r\n");
    EXPECT_EQ(Rgb(out, 3, 3), 0x0000FFu);
}

TEST_F(Renderer, CompositionsNestAndASelfReferenceIsSkipped)
{
    Folder.WriteText(QStringLiteral("inner.lyr1"), U("[init]\r\nbackwidth=6\r\nbackheight=6\r\nbackcolor=$00FF00\r\n"));
    // Two files naming each other stop at the depth limit instead of recursing for ever.
    Folder.WriteText(QStringLiteral("ping.lyr1"),
                     U("[init]\r\nbackwidth=5\r\nbackheight=5\r\n[p]\r\nfilename=pong.lyr1\r\n"));
    Folder.WriteText(QStringLiteral("pong.lyr1"),
                     U("[init]\r\nbackwidth=5\r\nbackheight=5\r\n[p]\r\nfilename=ping.lyr1\r\n"));
    TBitmap out = RenderText("[init]\r\nbackwidth=20\r\nbackheight=20\r\n"
                             "[self]\r\nfilename=t.lyr1\r\nwidth=20\r\nheight=20\r\ncolor=$FF0000\r\n"
                             "transparent=0\r\n"
                             "[inner]\r\nfilename=inner.lyr1\r\nposition=2,2\r\ntransparent=0\r\n"
                             "[loop]\r\nfilename=ping.lyr1\r\nposition=14,14\r\ntransparent=0\r\n");
    // The self-reference became a plain-colour cell (it has a size), then the nested file drew.
    EXPECT_EQ(Rgb(out, 0, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(out, 7, 7), 0x00FF00u);
    EXPECT_EQ(Rgb(out, 8, 8), 0xFF0000u);
    EXPECT_EQ(Rgb(out, 16, 16), 0x000000u);
}

TEST_F(Renderer, ACompositionNamingItselfIsSkippedUnderAnySpelling)
{
    // Cells naming the file being rendered: by its own name (dirtype 1 by default and written), in
    // other letters, and through the base folder. Each is skipped and, having a size, drawn as its
    // plain colour; rendered nested instead, it would show the file's blue background.
    Folder.WriteText(QStringLiteral("self.lyr1"),
                     U("[init]\r\nbackwidth=12\r\nbackheight=4\r\nbackcolor=$0000FF\r\n"
                       "[own]\r\nfilename=self.lyr1\r\nwidth=3\r\nheight=4\r\ncolor=$FF0000\r\ntransparent=0\r\n"
                       "[typed]\r\nfilename=self.lyr1\r\ndirtype=1\r\nposition=3,0\r\nwidth=3\r\nheight=4\r\n"
                       "color=$00FF00\r\ntransparent=0\r\n"
                       "[cased]\r\nfilename=SELF.LYR1\r\ndirtype=1\r\nposition=6,0\r\nwidth=3\r\nheight=4\r\n"
                       "color=$FFFF00\r\ntransparent=0\r\n"
                       "[base]\r\nfilename=.\\self.lyr1\r\ndirtype=4\r\nposition=9,0\r\nwidth=3\r\nheight=4\r\n"
                       "color=$00FFFF\r\ntransparent=0\r\n"));
    // The top-level path as a program or a nested rendering may spell it.
    for (const QString &path : {Folder.Path(QStringLiteral("self.lyr1")), Folder.Root() + QStringLiteral("//self.lyr1"),
                                Folder.Root() + QStringLiteral("\\Self.lyr1")}) {
        TBitmap out;
        Director.SetBaseDir(Folder.Root());
        ASSERT_TRUE(Director.LoadFile(path, out, 0)) << path.toStdString();
        ASSERT_EQ(out.Width(), 12);
        const std::uint32_t colours[] = {0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x00FFFFu};
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(Rgb(out, x, y), colours[x / 3]) << path.toStdString() << " at " << x << "," << y;
    }
}

TEST_F(Renderer, DirDepthRaisesTheBaseFolderAtDepthOne)
{
    Folder.WriteBmp(QStringLiteral("scen/face.bmp"), 3, 3, 0x00FFFF, 0x00FFFF);
    const QString settings = Folder.WriteText(QStringLiteral("scen/sub/a.lyr1"),
                                              U("[init]\r\ndirdepth=1\r\nbackwidth=5\r\nbackheight=5\r\n"
                                                "[a]\r\nfilename=FACE.BMP\r\ndirtype=4\r\ntransparent=0\r\n"));
    TBitmap out;
    ASSERT_TRUE(Render(settings, out));
    EXPECT_EQ(Rgb(out, 2, 2), 0x00FFFFu);
}

TEST_F(Renderer, LoadingWithTheBaseFolderGivesTheSamePictureEveryTime)
{
    // A file below the scenario folder that finds its picture through the base folder (dirtype 4)
    // after raising it by dirdepth: the rendering leaves the stored base folder raised.
    Folder.WriteBmp(QStringLiteral("scen/face.bmp"), 3, 3, 0x00FFFF, 0x00FFFF);
    const QString settings = Folder.WriteText(QStringLiteral("scen/sub/a.lyr1"),
                                              U("[init]\r\ndirdepth=1\r\nbackwidth=5\r\nbackheight=5\r\n"
                                                "[a]\r\nfilename=face.bmp\r\ndirtype=4\r\ntransparent=0\r\n"));
    const QString folder = Folder.Path(QStringLiteral("scen/sub"));
    TBitmap first, second;
    ASSERT_TRUE(Director.LoadFileFrom(folder, settings, first));
    EXPECT_EQ(Director.GetBaseDir(), Folder.Path(QStringLiteral("scen")));
    ASSERT_TRUE(Director.LoadFileFrom(folder, settings, second));
    ASSERT_EQ(first.Width(), 5);
    EXPECT_EQ(Rgb(first, 2, 2), 0x00FFFFu);
    ASSERT_EQ(second.Width(), first.Width());
    ASSERT_EQ(second.Height(), first.Height());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Rgb(second, x, y), Rgb(first, x, y)) << x << "," << y;
}

TEST_F(Renderer, DamagedPictureEndsTheRenderingButKeepsWhatWasDrawn)
{
    Folder.WriteBmp(QStringLiteral("good.bmp"), 2, 2, 0xFFFFFF, 0xFFFFFF);
    QByteArray damaged = TBmpCodec::Encode(TBitmap(8, 8), TBmpFormat::Bits24);
    damaged.truncate(damaged.size() / 2);
    Folder.WriteBytes(QStringLiteral("bad.bmp"), damaged);
    const QString path =
        Folder.WriteText(QStringLiteral("d.lyr1"), U("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                                                     "[a]\r\nfilename=good.bmp\r\ntransparent=0\r\n"
                                                     "[b]\r\nfilename=bad.bmp\r\n"
                                                     "[c]\r\nfilename=good.bmp\r\nposition=5,5\r\ntransparent=0\r\n"));
    TBitmap out;
    EXPECT_FALSE(Render(path, out));
    EXPECT_EQ(Rgb(out, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Rgb(out, 6, 6), 0x000000u);

    // Nested inside another rendering, the failure only leaves that cell out.
    TBitmap outer = RenderText("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                               "[d]\r\nfilename=d.lyr1\r\n"
                               "[c]\r\nfilename=good.bmp\r\nposition=8,8\r\ntransparent=0\r\n");
    EXPECT_EQ(Rgb(outer, 9, 9), 0xFFFFFFu);
}

TEST_F(Renderer, SizesBeyondTheLimitsCountAsNotLoaded)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 2, 2, 0xFFFFFF, 0xFFFFFF);
    TBitmap out = RenderText("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"
                             "[huge]\r\nwidth=100000\r\nheight=100000\r\n"
                             "[scaled]\r\nfilename=p.bmp\r\nwidth=-7\r\nheight=5\r\n"
                             "[ok]\r\nfilename=p.bmp\r\nposition=4,4\r\ntransparent=0\r\n");
    EXPECT_EQ(Rgb(out, 0, 0), 0x000000u);
    EXPECT_EQ(Rgb(out, 5, 5), 0xFFFFFFu);

    TBitmap refused;
    EXPECT_FALSE(Render(Folder.WriteText(QStringLiteral("n.lyr1"), U("[init]\r\nbackwidth=-5\r\n")), refused));
}

TEST_F(Renderer, WholePictureEffectsComeLast)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 2, 2, 0xFFFFFF, 0xFFFFFF);
    TBitmap out = RenderText("[init]\r\nbackwidth=30\r\nbackheight=10\r\nfilter=9\r\nturn=1\r\n"
                             "[a]\r\nfilename=p.bmp\r\ntransparent=0\r\n");
    ASSERT_EQ(out.Width(), 10);
    ASSERT_EQ(out.Height(), 30);
    // Negated: the black background became white and the white cell black.
    int black = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            black += Rgb(out, x, y) == 0;
    EXPECT_EQ(black, 4);
}

TEST_F(Renderer, WithoutAHostCapturesGiveNoPictureAndAnimationIsSkipped)
{
    // A capture document sizes the picture by its clip rule, then fails: there is no live scene.
    const QString shot = Folder.WriteText(QStringLiteral("s.shot"), U("[shot:init]\r\nclip=100,50\r\n"));
    TBitmap captured;
    EXPECT_FALSE(Director.LoadFile(shot, captured, 0));
    EXPECT_EQ(captured.Width(), 532);
    EXPECT_EQ(captured.Height(), 370);
    EXPECT_TRUE(Director.HostReady);
    EXPECT_FALSE(Director.HostActive);

    // As a cell it is not loaded; animated cells and wait steps draw as usual and never wait.
    Folder.WriteBmp(QStringLiteral("p.bmp"), 2, 2, 0x00FF00, 0x00FF00);
    TBitmap out = RenderText("[init]\r\nbackwidth=10\r\nbackheight=10\r\nanimation=1\r\nwait=-1\r\n"
                             "[cap]\r\nfilename=s.shot\r\n"
                             "[moving]\r\nfilename=p.bmp\r\nanimation=2\r\nanimespeed=3\r\nanimemove=50,50\r\n"
                             "wait=-1\r\ntransparent=0\r\nposition=1,1\r\n"
                             "[pause]\r\nanimation=4\r\nwait=-1\r\n");
    EXPECT_EQ(Rgb(out, 2, 2), 0x00FF00u);
    EXPECT_EQ(Rgb(out, 0, 0), 0x000000u);
}

TEST_F(Renderer, APictureChangedBetweenRenderingsIsReadAgain)
{
    Folder.WriteBmp(QStringLiteral("p.bmp"), 2, 2, 0x0000FF, 0x0000FF);
    const char *text = "[init]\r\nbackwidth=4\r\nbackheight=2\r\n"
                       "[a]\r\nfilename=p.bmp\r\ntransparent=0\r\n"
                       "[b]\r\nfilename=p.bmp\r\ntransparent=0\r\nposition=2,0\r\n";
    TBitmap first = RenderText(text);
    EXPECT_EQ(Rgb(first, 0, 0), 0x0000FFu);
    EXPECT_EQ(Rgb(first, 3, 1), 0x0000FFu);
    Folder.WriteBmp(QStringLiteral("p.bmp"), 2, 2, 0xFF0000, 0xFF0000);
    TBitmap second = RenderText(text);
    EXPECT_EQ(Rgb(second, 0, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(second, 3, 1), 0xFF0000u);
}

TEST_F(Renderer, AnOversizedPictureIsNotLoadedAndTheRenderingGoesOn)
{
    Folder.WriteBmp(QStringLiteral("good.bmp"), 2, 2, 0xFFFFFF, 0xFFFFFF);
    // A real header whose width says 20000: refused as too large, not taken for damage.
    QByteArray huge = TBmpCodec::Encode(TBitmap(4, 4), TBmpFormat::Bits24);
    const quint32 width = 20000;
    for (int i = 0; i < 4; ++i)
        huge[18 + i] = char((width >> (8 * i)) & 0xFF);
    Folder.WriteBytes(QStringLiteral("huge.bmp"), huge);
    TBitmap out = RenderText("[init]\r\nbackwidth=6\r\nbackheight=2\r\n"
                             "[huge]\r\nfilename=huge.bmp\r\nwidth=2\r\nheight=2\r\ncolor=$FF0000\r\n"
                             "transparent=0\r\n"
                             "[c]\r\nfilename=good.bmp\r\nposition=4,0\r\ntransparent=0\r\n");
    EXPECT_EQ(Rgb(out, 0, 0), 0xFF0000u); // not loaded: the cell's size makes it a plain colour
    EXPECT_EQ(Rgb(out, 5, 1), 0xFFFFFFu);
}

TEST_F(Renderer, ABareNameIsFoundInTheEngineFolderWhereverTheProgramWasStarted)
{
    // The working folder holds a picture of the same name: it must not be the one drawn.
    Folder.WriteBmp(QStringLiteral("engine/data/table/sky.bmp"), 4, 4, 0x0000FF, 0x0000FF);
    Folder.WriteBmp(QStringLiteral("elsewhere/data/table/sky.bmp"), 6, 6, 0x00FF00, 0x00FF00);
    const QString settings = Folder.WriteText(
        QStringLiteral("scen/a.lyr1"), U("[init]\r\nbackwidth=8\r\nbackheight=8\r\n"
                                         "[a]\r\nfilename=data\\table\\sky.bmp\r\ndirtype=0\r\ntransparent=0\r\n"));
    Director.SetExeDir(Folder.Path(QStringLiteral("engine")));
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Folder.Path(QStringLiteral("elsewhere"))));
    TBitmap out;
    const bool rendered = Render(settings, out);
    QDir::setCurrent(started);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(Rgb(out, 3, 3), 0x0000FFu);
    EXPECT_EQ(Rgb(out, 5, 5), 0u); // 4 x 4, not the working folder's 6 x 6
}
