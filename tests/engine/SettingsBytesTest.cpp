// A settings document drawn from memory gives the very picture the renderer draws from the file
// holding those bytes, wherever the file's own path matters: the base folder raised by "dirdepth",
// cells beside the file, a cell naming the file itself, and files nested back into it. The file on
// disk, older or missing, never shows through.

#include "RenderFixture.h"
#include "composer/DemoFixture.h"

#include "engine/ImageDirector.h"
#include "engine/RenderObserver.h"
#include "system/FileSystem.h"

#include <QFile>

#include <atomic>
#include <cstring>

namespace {

struct TDrawing {
    bool Drawn = false;
    TBitmap Picture;
};

::testing::AssertionResult SameDrawing(const TDrawing &expected, const TDrawing &actual)
{
    const TBitmap &a = expected.Picture;
    const TBitmap &b = actual.Picture;
    if (expected.Drawn != actual.Drawn)
        return ::testing::AssertionFailure() << "drawn " << expected.Drawn << " / " << actual.Drawn;
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure()
               << a.Width() << " x " << a.Height() << " / " << b.Width() << " x " << b.Height();
    if (a.PixelCount() > 0 && std::memcmp(a.Bits(), b.Bits(), std::size_t(a.PixelCount()) * 4) != 0)
        return ::testing::AssertionFailure() << "the pixels differ";
    return ::testing::AssertionSuccess();
}

// Each drawing by a renderer of its own, with the effects' randomness fixed, as one run of
// layerwright-render draws.
TDrawing FromFile(const QString &engine, const QString &path)
{
    TDrawing drawing;
    drawing.Picture = Render(engine, path);
    drawing.Drawn = !drawing.Picture.Empty();
    return drawing;
}

TDrawing FromBytes(const QString &engine, const QByteArray &bytes, const QString &path)
{
    SetEffectSeedSource(&FixedSeed);
    EffectRandom().Seed(0);
    TImageDirector director;
    director.SetExeDir(engine);
    TDrawing drawing;
    drawing.Drawn = director.RenderSettingsBytes(TLogicalPath::ExtractFileDir(path), bytes, path, drawing.Picture);
    SetEffectSeedSource(nullptr);
    return drawing;
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Cp932(const char16_t *text)
{
    return TCp932::Encode(QString::fromUtf16(text).replace(u'\n', QStringLiteral("\r\n"))).value();
}

struct TStandInCase {
    const char *Name;
    const char16_t *Settings;         // drawn as "S/edited.lyr1" unless Path says
    const char16_t *OnDisk = nullptr; // what the file held before; nullptr: no file
    const char16_t *Path = u"S/edited.lyr1";
};

// An engine folder with a picture in data\table, a scenario "S" with a picture and a composition
// that names "edited.lyr1" back.
TEST(SettingsBytes, DrawAsTheFileHoldingThemDraws)
{
    const TStandInCase cases[] = {
        {"dirdepth raises the base folder",
         u"[init]\ndirdepth=1\nbackwidth=120\nbackheight=90\n[a]\nfileName=bg.bmp\ndirtype=4\nposition=5,5\n"
         u"[b]\nfileName=sky.bmp\ndirtype=2\nposition=60,40\nwidth=30\nsmooth=1\n[c]\nfileName=bg.bmp\n"
         u"dirtype=6\nposition=20,50\n",
         u"[init]\nbackcolor=$FFFFFF\n", u"S/sub/edited.lyr1"},
        {"a cell naming the file itself, under two spellings, is skipped",
         u"[init]\nbackwidth=60\nbackheight=40\n[self]\nfileName=edited.lyr1\ndirtype=1\nwidth=10\nheight=10\n"
         u"color=$FF0000\n[again]\nfileName=edited.lyr1\ndirtype=4\nposition=20,0\n[sky]\nfileName=sky.bmp\n"
         u"dirtype=2\nposition=30,20\n",
         u"[init]\nbackcolor=$FFFFFF\n"},
        {"a file nested back into it meets these bytes",
         u"[init]\nbackwidth=40\nbackheight=30\nbackcolor=$0000FF\n[o]\nfileName=other.lyr1\ndirtype=1\n"
         u"position=5,5\n",
         u"[init]\nbackwidth=40\nbackheight=30\nbackcolor=$FFFFFF\n[o]\nfileName=other.lyr1\ndirtype=1\n"},
        {"no file there yet",
         u"[init]\nfileName=bg.bmp\nclip=0,0,20,10\n[o]\nfileName=other.lyr1\ndirtype=1\nposition=5,5\n"},
    };
    TRenderFolder folder;
    const QString engine = folder.Root();
    folder.WriteBmp(QStringLiteral("data/table/sky.bmp"), 17, 11, 0x3060C0, 0x102030);
    folder.WriteBmp(QStringLiteral("S/bg.bmp"), 70, 50, 0xC08040, 0x000000);
    folder.WriteBytes(QStringLiteral("S/other.lyr1"),
                      Cp932(u"[init]\nbackwidth=30\nbackheight=20\nbackcolor=$00FF00\n[back]\nfileName=edited.lyr1\n"
                            u"dirtype=1\nposition=2,2\nwidth=10\nheight=8\n"));
    for (const TStandInCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = folder.Path(QString::fromUtf16(c.Path));
        QFile::remove(path);
        if (c.OnDisk)
            folder.WriteBytes(QString::fromUtf16(c.Path), Cp932(c.OnDisk));
        const QByteArray bytes = Cp932(c.Settings);
        const TDrawing fromBytes = FromBytes(engine, bytes, path);
        folder.WriteBytes(QString::fromUtf16(c.Path), bytes);
        EXPECT_TRUE(SameDrawing(FromFile(engine, path), fromBytes));
        EXPECT_TRUE(fromBytes.Drawn);
    }
}

// Every demo composition drawn from its bytes while its file is gone.
TEST(SettingsBytes, EveryDemoCompositionDrawsAsItsFile)
{
    const QTemporaryDir dir;
    CopyTree(QStringLiteral(QM_DEMO_DIR), dir.path());
    const QStringList files = CompositionsIn(dir.path());
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        const TDrawing fromFile = FromFile(dir.path(), path);
        const QByteArray bytes = TFileSystem::ReadFile(path).value();
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(SameDrawing(fromFile, FromBytes(dir.path(), bytes, path)));
        Put(path, bytes);
    }
}

// Stops the rendering when a section names its file.
class TStopAt final : public IRenderObserver {
public:
    TStopAt(std::atomic<bool> &stop, const QString &section) : FStop(stop), FSection(section) {}
    void Opening(const TNamedFile &file) override
    {
        if (file.Section == FSection)
            FStop = true;
    }
    void Opened(const TNamedFile &, TNamedOutcome, const QString &, QSize) override {}

private:
    std::atomic<bool> &FStop;
    QString FSection;
};

// A renderer told to stop while it draws refuses all further work: the cells after that are left
// out, a picture, a fill or a nested file alike; one stopped before it starts draws nothing.
TEST(SettingsBytes, AStoppedRendererDrawsNothingMore)
{
    TRenderFolder folder;
    folder.WriteBmp(QStringLiteral("p.bmp"), 10, 10, 0xC08040);
    folder.WriteText(QStringLiteral("n.lyr1"), QStringLiteral("[init]\r\nbackwidth=10\r\nbackheight=10\r\n"));
    const QString path = folder.Path(QStringLiteral("s.lyr1"));
    const QByteArray bytes =
        Cp932(u"[init]\nbackwidth=40\nbackheight=10\nbackcolor=$0000FF\n[a]\nfileName=p.bmp\ntransparent=0\n"
              u"[b]\nfileName=p.bmp\nposition=10,0\ntransparent=0\n[c]\nfileName=\nwidth=10\nheight=10\n"
              u"position=20,0\n[d]\nfileName=n.lyr1\nposition=30,0\n");
    std::atomic<bool> stop{false};
    TStopAt stopAtB(stop, QStringLiteral("b"));
    TImageDirector director;
    director.Stop = &stop;
    director.Observer = &stopAtB;
    TBitmap out;
    ASSERT_TRUE(director.RenderSettingsBytes(folder.Root(), bytes, path, out));
    EXPECT_EQ(Rgb(out, 5, 5), 0xC08040u);
    for (const int x : {15, 25, 35})
        EXPECT_EQ(Rgb(out, x, 5), 0x0000FFu) << x;

    TImageDirector stopped;
    stopped.Stop = &stop;
    TBitmap none;
    EXPECT_FALSE(stopped.RenderSettingsBytes(folder.Root(), bytes, path, none));
    EXPECT_TRUE(none.Empty());
}

} // namespace
