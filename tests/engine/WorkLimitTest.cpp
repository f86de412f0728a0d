// The work limits of one top-level rendering: pictures counted by the size they declare before any
// decoding, drawing or filling, and the bytes of the documents read.

#include "RenderFixture.h"

#include "engine/ImageDirector.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSide = TBitmap::kMaxSide;

// A bitmap file of a few bytes whose header declares kSide x kSide: decoding it would fail as
// damaged (its pixels are missing), so a rendering that decodes it ends.
QByteArray HugeBmpHeader()
{
    QByteArray bytes = TBmpCodec::Encode(TBitmap(4, 4), TBmpFormat::Bits24);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = char((quint32(kSide) >> (8 * i)) & 0xFF);
        bytes[22 + i] = char((quint32(kSide) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// A small JPEG whose frame header is patched to declare kSide x kSide.
QByteArray HugeJpegHeader(const TRenderFolder &folder)
{
    QFile file(folder.WriteJpeg(QStringLiteral("small.jpg"), 8, 8, qRgb(0, 0, 255)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    bytes[sof + 5] = bytes[sof + 7] = char(kSide >> 8);
    bytes[sof + 6] = bytes[sof + 8] = char(kSide & 0xFF);
    return bytes;
}

// `count` cells naming `file`, each a 1 x 1 red plain-colour cell when the file is not loaded, on
// a row of a black background; then a cell naming a small white picture at the end of the row.
QString Row(const QString &file, int count)
{
    QString text = QStringLiteral("[init]\r\nbackwidth=%1\r\nbackheight=1\r\n").arg(count + 1);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("[c%1]\r\nfilename=%2\r\nposition=%1,0\r\nwidth=1\r\nheight=1\r\ncolor=$FF0000\r\n"
                               "transparent=0\r\n")
                    .arg(i)
                    .arg(file);
    return text + QStringLiteral("[small]\r\nfilename=white.bmp\r\nposition=%1,0\r\ntransparent=0\r\n").arg(count);
}

} // namespace

TEST(WorkLimits, PicturesTextsAndCapturesAreRefusedByTheSizeTheyDeclare)
{
    TRenderFolder folder;
    folder.WriteBmp(QStringLiteral("white.bmp"), 1, 1, 0xFFFFFF, 0xFFFFFF);
    folder.WriteBytes(QStringLiteral("huge.bmp"), HugeBmpHeader());
    folder.WriteBytes(QStringLiteral("huge.jpg"), HugeJpegHeader(folder));
    folder.WriteText(QStringLiteral("huge.scrb"),
                     QStringLiteral("[scrb:init]\r\nbackwidth=%1\r\nbackheight=%1\r\n").arg(kSide));
    folder.WriteText(QStringLiteral("huge.shot"), QStringLiteral("[shot:init]\r\nclip=0,0,%1,%1\r\n").arg(kSide));

    struct Case {
        const char *file;
        int cells;
    };
    for (const Case &c : {Case{"huge.bmp", 400}, Case{"huge.jpg", 400}, Case{"huge.scrb", 40}, Case{"huge.shot", 30}}) {
        const QString file = QString::fromLatin1(c.file);
        const QString settings = folder.WriteText(QStringLiteral("row.lyr1"), Row(file, c.cells));
        TImageDirector director;
        // One declared picture alone is more than the whole limit; the rest of the row is not.
        director.PixelWorkLimit = std::int64_t(kSide) * kSide - 1;
        TBitmap out;
        ASSERT_TRUE(director.LoadFileFrom(folder.Root(), settings, out)) << c.file;
        ASSERT_EQ(out.Width(), c.cells + 1);
        int red = 0;
        for (int x = 0; x < c.cells; ++x)
            red += Rgb(out, x, 0) == 0xFF0000u;
        EXPECT_EQ(red, c.cells) << c.file << ": every cell refused and drawn as its plain colour";
        EXPECT_EQ(Rgb(out, c.cells, 0), 0xFFFFFFu) << c.file << ": the cells that fit still draw";

        // Loaded on its own, the file is refused before any pixel is made.
        TBitmap alone;
        QString error;
        EXPECT_FALSE(director.LoadFileFrom(folder.Root(), folder.Path(file), alone, 0, &error)) << c.file;
        EXPECT_EQ(alone.PixelCount(), 0) << c.file;
    }
}

TEST(WorkLimits, DocumentsReadInOneRenderingAreBoundedByTheirBytes)
{
    TRenderFolder folder;
    // A valid settings file of about 256 KB (a white 1 x 1 picture and long comment lines), named
    // by 40 cells: the nested renderings stop once the bytes read would pass the limit.
    QString big = QStringLiteral("[init]\r\nbackwidth=1\r\nbackheight=1\r\nbackcolor=$FFFFFF\r\n");
    const QString comment = QStringLiteral("; ") + QString(1000, QLatin1Char('x')) + QStringLiteral("\r\n");
    while (big.size() < 256 * 1024)
        big += comment;
    const qint64 bigBytes = QFileInfo(folder.WriteText(QStringLiteral("big.lyr1"), big)).size();
    QString text = QStringLiteral("[init]\r\nbackwidth=40\r\nbackheight=1\r\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("[c%1]\r\nfilename=big.lyr1\r\nposition=%1,0\r\ntransparent=0\r\n").arg(i);
    const QString settings = folder.WriteText(QStringLiteral("outer.lyr1"), text);
    const qint64 outerBytes = QFileInfo(settings).size();

    TImageDirector director;
    director.ReadLimit = 4 * 1024 * 1024;
    for (int run = 0; run < 2; ++run) { // the limit holds for each top-level call anew
        TBitmap out;
        ASSERT_TRUE(director.LoadFileFrom(folder.Root(), settings, out));
        int white = 0;
        for (int x = 0; x < 40; ++x)
            white += Rgb(out, x, 0) == 0xFFFFFFu;
        EXPECT_EQ(white, (director.ReadLimit - outerBytes) / bigBytes) << "run " << run;
        EXPECT_EQ(Rgb(out, 39, 0), 0x000000u);
    }
    // The default limit takes every real composition: the same 40 cells, each nested file 10 KB.
    director.ReadLimit = TImageDirector::MaxReadBytes;
    folder.WriteText(QStringLiteral("big.lyr1"), big.left(10 * 1024));
    TBitmap out;
    ASSERT_TRUE(director.LoadFileFrom(folder.Root(), settings, out));
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(Rgb(out, x, 0), 0xFFFFFFu) << x;
}
