/*
 * Builds a temporary engine folder on disk and records, for each scenario file, the sorted kinds
 * of problem that a check of that file must report. The constructor does all the work. Helpers
 * make ramp pictures and bare bitmap headers. Write puts bytes at a path under the temporary
 * folder, and Expect does the same under Scenario/Test while adding the file's shown path and
 * kinds to FExpected. Files under data and Scheme are only written, so no expectation names them.
 * The tests compare FExpected with the reports by path.
 */
#include "check/CheckFolder.h"
#include "support/BlockBytes.h"

#include "pixels/Bitmap.h"
#include "pixels/BmpCodec.h"
#include "textfile/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

QByteArray Cp932(const QString &text)
{
    // If the codec cannot encode the text, this yields empty bytes, so the fixture is written
    // empty and building the folder goes on.
    return TCp932::Encode(text).value_or(QByteArray());
}

// A ramp of colours, so that effects that move pixels show where they moved them.
QByteArray Picture(int width, int height)
{
    TBitmap bitmap(width, height);
    // Each pixel puts a horizontal ramp in bits 16–23, a vertical ramp in bits 8–15 and a fixed
    // 0x40 below them. For the 40 x 30 ok.bmp, x = 39 gives 39 * 255 / 40 = 248, so no ramp
    // reaches 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = std::uint32_t(x * 255 / width) << 16 | std::uint32_t(y * 255 / height) << 8 | 0x40;
    return TBmpCodec::Encode(bitmap, TBmpFormat::Bits32);
}

// A bitmap file header that declares width x height and holds no pixels.
QByteArray DeclaredBitmap(std::int32_t width, std::int32_t height)
{
    // The file size and the pixel offset are both 54: the 14-byte file header plus the 40-byte
    // info header built below. The declared pixels would therefore start exactly at the end of the
    // file.
    QByteArray bmp = QByteArray("BM") + Int32(54) + Int32(0) + Int32(54);
    bmp += Int32(40) + Int32(width) + Int32(height) + Hex("0100 2000");
    // Six zero words bring the info header to 40 bytes: 4 for its size, 8 for width and height, 4
    // from the hex pair, then these 24.
    for (int i = 0; i < 6; ++i)
        bmp += Int32(0);
    return bmp;
}

QStringList Kinds(std::initializer_list<const char *> kinds)
{
    QStringList list;
    for (const char *kind : kinds)
        list.append(QString::fromLatin1(kind));
    // Sorting keeps duplicates, so a list compares equal to the checker's kinds, which the tests
    // sort the same way. For example, unknown.lyr1 expects "unknown-key" twice.
    list.sort();
    return list;
}

} // namespace

void TCheckFolder::Write(const QString &relative, const QByteArray &bytes)
{
    const QString path = FDir.filePath(relative);
    // Creates any missing parent folders first, so a path such as Scenario/Test/sub/nested.lyr1
    // can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure the assertion returns from Write before anything is written, and the printed path
    // names the fixture that failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void TCheckFolder::Expect(const QString &name, const QByteArray &bytes, QStringList kinds)
{
    // The prefix makes the key the path relative to the engine folder, which is the form in which
    // reports name their files.
    Write(QStringLiteral("Scenario/Test/") + name, bytes);
    FExpected.insert(QStringLiteral("Scenario/Test/") + name, kinds);
}

TCheckFolder::TCheckFolder()
{
    Write(QStringLiteral("data/table/ok.bmp"), Picture(40, 30));
    static const char brokenJpeg[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00garbage";
    // Building from an explicit length keeps the embedded zero bytes, which a C-string constructor
    // would cut off. The sizeof - 1 drops the terminating NUL.
    Write(QStringLiteral("data/table/broken.jpg"), QByteArray(brokenJpeg, sizeof brokenJpeg - 1));
    // This is only a header declaring 20000 x 10, so large.lyr1 must get too-large from the
    // declared size alone, with no pixels to read.
    Write(QStringLiteral("data/table/wide.bmp"), DeclaredBitmap(20000, 10));
    // clean.lyr1 names this four-byte file as its sound and still expects no problem.
    Write(QStringLiteral("data/wave/chime.wav"), QByteArray("RIFF"));
    // 64 bytes of run-length bitmap that unpack to 8192 x 4096 pixels.
    QByteArray bomb = QByteArray("BM") + Int32(64) + Int32(0) + Int32(62);
    // The header adds up to the promised 64 bytes: 14 of file header, 40 of info header, two
    // palette words (hence offset 62), then two bytes of data.
    bomb += Int32(40) + Int32(8192) + Int32(4096) + Hex("0100 0800") + Int32(1) + Int32(2) + Int32(0) + Int32(0) +
            Int32(2) + Int32(0) + Int32(0) + Int32(0x00FFFFFF) + Hex("0001");
    Write(QStringLiteral("data/table/bomb.bmp"), bomb);
    // Shared compositions: a cycle, a chain deeper than the renderer nests, one naming a lost file.
    Write(QStringLiteral("Scheme/loopA.lyr1"), "[c]\r\nfileName=loopB.lyr1\r\ndirtype=1\r\n");
    Write(QStringLiteral("Scheme/loopB.lyr1"), "[c]\r\nfileName=loopA.lyr1\r\ndirtype=1\r\n");
    // Each dN names d(N+1), so d9 names d10.lyr1, which is never written. deep.lyr1 expects
    // too-deep alone, so nesting must stop before the missing file is looked up.
    for (int i = 1; i <= 9; ++i)
        Write(QStringLiteral("Scheme/d%1.lyr1").arg(i),
              QStringLiteral("[init]\r\nbackwidth=4\r\nbackheight=4\r\n[c]\r\nfileName=d%1.lyr1\r\ndirtype=1\r\n")
                  .arg(i + 1)
                  .toLatin1());
    // usesshared.lyr1 reaches this file through dirtype 3 and must report the lost file as its own
    // missing-file.
    Write(QStringLiteral("Scheme/shared.lyr1"), "[c]\r\nfileName=lost.bmp\r\ndirtype=2\r\n");

    // Clean files, with every kind of cell: pictures, effects drawing random numbers, text, a
    // nested composition, a sound and a capture.
    Expect(QStringLiteral("clean.lyr1"),
           Cp932(QStringLiteral("[init]\r\nfileName=ok.bmp\r\ndirtype=2\r\nbackwidth=200\r\nbackheight=120\r\n"
                                "[雲]\r\nfileName=ok.bmp\r\ndirtype=2\r\nposition=10,10\r\nnoise=3\r\nnoisepoint=60\r\n"
                                "[散]\r\nfileName=ok.bmp\r\ndirtype=2\r\nposition=60,10\r\nfilter=8\r\n"
                                "[文]\r\nfileName=clean.scrb\r\ndirtype=1\r\nposition=10,50\r\n"
                                "[音]\r\nfileName=chime.wav\r\ndirtype=5\r\n"
                                "[写]\r\nfileName=clean.shot\r\ndirtype=4\r\nposition=120,60\r\n")),
           {});
    Expect(QStringLiteral("clean.scrb"),
           Cp932(QStringLiteral("[scrb:init]\r\nantialias=1\r\nfontpixels=16\r\nfontcolor=$FFFF00\r\n"
                                "[scrb:begin]\r\n旅人は<b>丘</b>を越えた\r\nSmooth text\r\n[scrb:end]\r\n")),
           {});
    Expect(QStringLiteral("clean.txt"), "plain\r\ntext\r\n", {});
    // A spread after the files above drew random numbers: it must scatter as in a fresh process.
    Expect(QStringLiteral("spread.lyr1"),
           "[init]\r\nbackwidth=60\r\nbackheight=40\r\n[c]\r\nfileName=ok.bmp\r\ndirtype=2\r\nfilter=8\r\n"
           "mask=1\r\n",
           {});
    Expect(QStringLiteral("clean.shot"), "[shot:init]\r\ncopymode=3\r\nclip=0,0,60,40\r\n", {});
    // This file lies one folder down, in sub, and names clean.lyr1, yet it is expected to be
    // clean; the contact sheet test also requires its picture.
    Expect(QStringLiteral("sub/nested.lyr1"),
           "[init]\r\ndirdepth=1\r\nbackcolor=$102030\r\n[c]\r\nfileName=clean.lyr1\r\ndirtype=4\r\nwidth=100\r\n"
           "height=60\r\n",
           {});
    // Names a page must escape and a link must encode.
    Expect(QStringLiteral("a&<b>'\"#%?.lyr1"), "[init]\r\nbackwidth=8\r\nbackheight=8\r\n", {});

    // One file for each kind of problem.
    Expect(QStringLiteral("missing.lyr1"), "[c]\r\nfileName=gone.bmp\r\ndirtype=2\r\n", Kinds({"missing-file"}));
    Expect(QStringLiteral("usesshared.lyr1"), "[c]\r\nfileName=shared.lyr1\r\ndirtype=3\r\n", Kinds({"missing-file"}));
    Expect(QStringLiteral("badpicture.lyr1"), "[c]\r\nfileName=broken.jpg\r\ndirtype=2\r\n", Kinds({"bad-picture"}));
    Expect(QStringLiteral("large.lyr1"), "[c]\r\nfileName=wide.bmp\r\ndirtype=2\r\n", Kinds({"too-large"}));
    Expect(QStringLiteral("bomb.lyr1"), "[c]\r\nfileName=bomb.bmp\r\ndirtype=2\r\nwidth=40\r\nheight=20\r\n",
           Kinds({"too-large"}));
    // One byte over 4 MiB: 4 * 1024 * 1024 = 4,194,304, so this file holds 4,194,305 bytes.
    Expect(QStringLiteral("huge.scrb"), QByteArray(4 * 1024 * 1024 + 1, 'a'), Kinds({"too-large"}));
    Expect(QStringLiteral("range.lyr1"), "[c]\r\nfileName=ok.bmp\r\ndirtype=2\r\npaintmode=7\r\n",
           Kinds({"out-of-range"}));
    Expect(QStringLiteral("self.lyr1"), "[init]\r\nbackwidth=8\r\n[me]\r\nfileName=self.lyr1\r\ndirtype=1\r\n",
           Kinds({"self-reference"}));
    // The loop lives in Scheme. Following loopA leads back to loopA through loopB, so this file
    // reports a self-reference even though it never names itself.
    Expect(QStringLiteral("cycle.lyr1"), "[c]\r\nfileName=loopA.lyr1\r\ndirtype=3\r\n", Kinds({"self-reference"}));
    Expect(QStringLiteral("deep.lyr1"), "[c]\r\nfileName=d1.lyr1\r\ndirtype=3\r\n", Kinds({"too-deep"}));
    // The content equals the clean 8 x 8 file above, so the name alone must raise not-cp932.
    Expect(QStringLiteral("namé.lyr1"), "[init]\r\nbackwidth=8\r\nbackheight=8\r\n", Kinds({"not-cp932"}));
    // Here the name is plain ASCII, and only the text body must fail the encoding check.
    Expect(QStringLiteral("bytes.scrb"), "[scrb:init]\r\n[scrb:begin]\r\nbad \x82\x20 byte\r\n[scrb:end]\r\n",
           Kinds({"not-cp932"}));
    // One unknown key sits in the init section and one in the cell, and each is reported
    // separately.
    Expect(QStringLiteral("unknown.lyr1"), "[init]\r\nfoo=1\r\n[c]\r\nfileName=ok.bmp\r\ndirtype=2\r\nbar=2\r\n",
           Kinds({"unknown-key", "unknown-key"}));
    // A text header with no begin section leaves nothing to draw.
    Expect(QStringLiteral("empty.scrb"), "[scrb:init]\r\nbackwidth=10\r\n", Kinds({"render-failed"}));
    Expect(QStringLiteral("wide.scrb"), "[scrb:init]\r\nbackwidth=99999\r\n[scrb:begin]\r\nx\r\n",
           Kinds({"out-of-range", "render-failed"}));
    // The two problems inside wide.scrb reach this file as one message, not as its own
    // out-of-range and render-failed.
    Expect(QStringLiteral("useswide.lyr1"), "[c]\r\nfileName=wide.scrb\r\ndirtype=1\r\n", Kinds({"message"}));
    Expect(QStringLiteral("badshot.shot"), "[shot:init]\r\ncopymode=9\r\nsavefilename=..\\out.bmp\r\n",
           Kinds({"out-of-range", "out-of-range", "render-failed"}));
#if defined(Q_OS_UNIX)
    // What the renderer's robustness probes try: a FIFO, and a link out of the folder.
    const QString fifo = Scenario() + QStringLiteral("/fifo.lyr1");
    // Opening a FIFO for reading blocks until a writer appears, so expecting unreadable also
    // requires the check not to hang on it.
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Inserted by hand, because the FIFO is made with mkfifo rather than through Expect.
    FExpected.insert(QStringLiteral("Scenario/Test/fifo.lyr1"), Kinds({"unreadable"}));
    // Written at the engine root, outside Scenario/Test, so the link made next points out of the
    // checked folder.
    Write(QStringLiteral("outside.lyr1"), "[init]\r\n");
    EXPECT_TRUE(QFile::link(FDir.filePath(QStringLiteral("outside.lyr1")), Scenario() + QStringLiteral("/out.lyr1")));
    FExpected.insert(QStringLiteral("Scenario/Test/out.lyr1"), Kinds({"unreadable"}));
#endif
}
