/*
 * Runs the built layerwright-render program on .lyr1 scene files written into a temporary folder,
 * then checks its output and exit code. The output is read back as a BMP through TBmpCodec or as a
 * PNG through QImage. P maps a bare name into a folder that is removed with the fixture, so no
 * test sees another's files. Pixels are masked with 0xFFFFFF so only red, green and blue are
 * compared.
 */
#include "pixels/Bitmap.h"
#include "pixels/BmpCodec.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/RunRenderer.h"

#include <gtest/gtest.h>

namespace {

// The program path comes from the QM_LAYERWRIGHT_RENDER build definition; RunProgram waits up to
// 60 seconds and returns the exit code and the standard-error text.
TRun RunRenderer(const QStringList &arguments)
{
    return RunProgram(QStringLiteral(QM_LAYERWRIGHT_RENDER), arguments);
}

void Write(const QString &path, const QByteArray &bytes)
{
    WriteFile(path, bytes);
}

class LayerwrightRender : public ::testing::Test {
protected:
    QString P(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(LayerwrightRender, WritesA32BitBitmapAndAPngOfTheSamePicture)
{
    // A 3 x 2 background of 0x102030 with one opaque 1 x 1 red cell at column 2, row 1; one pixel
    // of each is checked below.
    Write(P("a.lyr1"), "[init]\r\nbackwidth=3\r\nbackheight=2\r\nbackcolor=$102030\r\n"
                       "[c]\r\nwidth=1\r\nheight=1\r\ncolor=$FF0000\r\ntransparent=0\r\nposition=2,1\r\n");
    ASSERT_EQ(RunRenderer({P("a.lyr1"), P("out.bmp")}).ExitCode, 0);
    QFile bmp(P("out.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    const QByteArray bytes = bmp.readAll();
    // 54 bytes hold the 14-byte file header and the 40-byte info header, where offset 28 is bits
    // per pixel and offset 30 is the compression.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(quint8(bytes[28]), 32); // bits per pixel
    EXPECT_EQ(quint8(bytes[30]), 0);  // uncompressed
    TBitmap picture;
    ASSERT_TRUE(TBmpCodec::Decode(bytes, picture));
    EXPECT_EQ(picture.ScanLine(0)[0] & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(picture.ScanLine(1)[2] & 0xFFFFFF, 0xFF0000u);

    ASSERT_EQ(RunRenderer({P("a.lyr1"), P("out.png")}).ExitCode, 0);
    const QImage png(P("out.png"));
    ASSERT_EQ(png.size(), QSize(3, 2));
    EXPECT_EQ(png.pixel(0, 0) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(png.pixel(2, 1) & 0xFFFFFF, 0xFF0000u);
}

// Unreadable input gives 1, and so does a well-formed --depth 8. Bad usage gives 2: no output, an
// unsupported extension, a non-numeric or unknown option, or a missing folder.
TEST_F(LayerwrightRender, ExitCodesSayWhatWentWrong)
{
    Write(P("ok.lyr1"), "[init]\r\n");
    Write(P("sound.wav"), "RIFF");
    struct Case {
        QStringList Args;
        int Exit;
    };
    const QList<Case> cases = {
        {{P("missing.lyr1"), P("o.png")}, 1},
        {{P("sound.wav"), P("o.png")}, 1},
        {{P("ok.lyr1")}, 2},
        {{P("ok.lyr1"), P("o.gif")}, 2},
        {{QStringLiteral("--depth"), QStringLiteral("x"), P("ok.lyr1"), P("o.png")}, 2},
        {{QStringLiteral("--bogus"), P("ok.lyr1"), P("o.png")}, 2},
        {{P("ok.lyr1"), P("no/such/folder/o.png")}, 2},
        {{QStringLiteral("--depth"), QStringLiteral("8"), P("ok.lyr1"), P("o.png")}, 1},
        {{QStringLiteral("--editor"), P("ok.lyr1"), P("o.png")}, 0},
    };
    for (const Case &c : cases) {
        const TRun run = RunRenderer(c.Args);
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Args.join(QLatin1Char(' ')).toStdString();
        if (c.Exit != 0) {
            EXPECT_FALSE(run.Errors.isEmpty());
        }
    }
    // A failed write must leave no file behind.
    EXPECT_FALSE(QFile::exists(P("no/such/folder/o.png")));
}

// dirtype 2 finds r.bmp under --engine-dir/data/table and dirtype 4 finds b.bmp under --base-dir,
// not beside the .lyr1 in scen/sub. The two red cells at x 0 and x 2 cover the whole 4 x 2
// picture.
TEST_F(LayerwrightRender, EngineAndBaseFoldersResolveDirTypes)
{
    QDir(Dir.path()).mkpath(QStringLiteral("engine/data/table"));
    QDir(Dir.path()).mkpath(QStringLiteral("scen/sub"));
    TBitmap red(2, 2);
    for (int y = 0; y < 2; ++y)
        red.ScanLine(y)[0] = red.ScanLine(y)[1] = 0xFF0000;
    // Written at 24 bits, so the renderer must also read 24-bit input.
    Write(P("engine/data/table/r.bmp"), TBmpCodec::Encode(red, TBmpFormat::Bits24));
    Write(P("scen/b.bmp"), TBmpCodec::Encode(red, TBmpFormat::Bits24));
    Write(P("scen/sub/c.lyr1"), "[init]\r\nbackwidth=4\r\nbackheight=2\r\n"
                                "[e]\r\nfilename=r.bmp\r\ndirtype=2\r\ntransparent=0\r\n"
                                "[s]\r\nfilename=b.bmp\r\ndirtype=4\r\ntransparent=0\r\nposition=2,0\r\n");
    ASSERT_EQ(RunRenderer({QStringLiteral("--engine-dir"), P("engine"), QStringLiteral("--base-dir"), P("scen"),
                           P("scen/sub/c.lyr1"), P("c.png")})
                  .ExitCode,
              0);
    const QImage png(P("c.png"));
    EXPECT_EQ(png.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(png.pixel(3, 1) & 0xFFFFFF, 0xFF0000u);
}
