// The renderers on damaged and hostile files: every failure says why, exits with the documented
// status, and nothing but a regular file is ever replaced.
#include "pixels/Bitmap.h"
#include "pixels/BmpCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/RunRenderer.h"
#include "support/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class HostileFiles : public ::testing::Test {
protected:
    QString P(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
    static TRun Layerwright(const QStringList &arguments)
    {
        return RunProgram(QStringLiteral(QM_LAYERWRIGHT_RENDER), arguments);
    }
    static TRun Letterwright(const QStringList &arguments)
    {
        return RunProgram(QStringLiteral(QM_LETTERWRIGHT_RENDER), arguments);
    }
    QTemporaryDir Dir;
};

#if defined(Q_OS_UNIX)
// Runs a renderer with a limit set on the child only.
[[maybe_unused]] TRun RunLimited(const QString &program, const QStringList &arguments, int resource, rlim_t limit)
{
    QProcess process;
    process.setChildProcessModifier([resource, limit] {
        std::signal(SIGXFSZ, SIG_IGN); // a file over the size limit fails the write instead
        const rlimit value{limit, limit};
        setrlimit(resource, &value);
    });
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the renderer must not abort";
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}
#endif

} // namespace

TEST_F(HostileFiles, FailuresOfTheInputSayWhy)
{
    WriteFile(P("bad.jpg"), "\xFF\xD8\xFF\xE0");
    WriteFile(P("back.lyr1"), "[init]\r\nbackwidth=99999\r\n");
    WriteFile(P("c.shot"), "[shot]\r\n");
    WriteFile(P("big.scrb"), QByteArray(4 * 1024 * 1024 + 1, 'a'));
    WriteFile(P("empty.lyr1"), "[init]\r\nbackwidth=0\r\n");
    QDir(Dir.path()).mkdir(QStringLiteral("folder.lyr1"));
    struct Case {
        QString Input;
        QString Output;
        QString Says;
    };
    const QList<Case> cases = {
        {P("bad.jpg"), P("o.bmp"), QStringLiteral("JPEG")},
        {P("back.lyr1"), P("o.bmp"), QStringLiteral("99999")},
        {P("c.shot"), P("o.bmp"), QStringLiteral("capture")},
        {P("big.scrb"), P("o.bmp"), QStringLiteral("4,194,304")},
        {P("folder.lyr1"), P("o.bmp"), QStringLiteral("a folder")},
        // An empty picture: one outcome whatever the output's kind.
        {P("empty.lyr1"), P("o.bmp"), QStringLiteral("empty picture")},
        {P("empty.lyr1"), P("o.png"), QStringLiteral("empty picture")},
    };
    for (const Case &c : cases) {
        const TRun run = Layerwright({c.Input, c.Output});
        EXPECT_EQ(run.ExitCode, 1) << c.Input.toStdString();
        EXPECT_TRUE(run.Errors.contains(c.Says)) << run.Errors.toStdString();
        EXPECT_FALSE(run.Errors.contains(QStringLiteral("file not found"))) << run.Errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(P("o.bmp")));
    EXPECT_FALSE(QFile::exists(P("o.png")));

    // The text tool's renderer: the same limit, and a size it cannot make is a failure, not a
    // picture.
    WriteFile(P("wide.scrb"), "[scrb:init]\r\nbackwidth=99999\r\n[scrb:begin]\r\nx\r\n");
    for (const QString &input : {P("big.scrb"), P("wide.scrb")}) {
        const TRun run = Letterwright({input, P("o.bmp")});
        EXPECT_EQ(run.ExitCode, 1) << input.toStdString();
        EXPECT_TRUE(run.Errors.contains(QStringLiteral("4194304")) || run.Errors.contains(QStringLiteral("16384")))
            << run.Errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(P("o.bmp")));
}

TEST_F(HostileFiles, ANulInACellFileNameIsSilentlyNoFile)
{
    WriteFile(P("nul.lyr1"), QByteArray("[init]\r\nbackwidth=4\r\nbackheight=4\r\n[c]\r\nfilename=a") + '\0' +
                                 QByteArray("b.bmp\r\ndirtype=1\r\nwidth=2\r\nheight=2\r\n"));
    const TRun run = Layerwright({P("nul.lyr1"), P("o.bmp")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.toStdString();
}

#if defined(Q_OS_UNIX)
TEST_F(HostileFiles, AnOutputThatIsNoRegularFileIsRefused)
{
    WriteFile(P("ok.lyr1"), "[init]\r\nbackwidth=4\r\nbackheight=3\r\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("fifo.bmp")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), P("null.png")));
    ASSERT_TRUE(QFile::link(P("fifo.bmp"), P("tofifo.bmp")));
    QDir(Dir.path()).mkdir(QStringLiteral("folder.bmp"));
    for (const char *output : {"fifo.bmp", "null.png", "tofifo.bmp", "folder.bmp"}) {
        for (const bool text : {false, true}) {
            if (text)
                WriteFile(P("ok.scrb"), "[scrb:init]\r\nbackwidth=4\r\nbackheight=3\r\n[scrb:begin]\r\n");
            const TRun run = text ? Letterwright({P("ok.scrb"), P(output)}) : Layerwright({P("ok.lyr1"), P(output)});
            EXPECT_EQ(run.ExitCode, 2) << output;
            EXPECT_TRUE(run.Errors.contains(QStringLiteral("not a regular file")) ||
                        run.Errors.contains(QStringLiteral("not to a regular file")))
                << run.Errors.toStdString();
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(P("fifo.bmp")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(P("null.png")).isSymLink());

    // A link to a regular file: the target gets the picture, the link stays.
    WriteFile(P("target.bmp"), "old");
    ASSERT_TRUE(QFile::link(P("target.bmp"), P("link.bmp")));
    ASSERT_EQ(Layerwright({P("ok.lyr1"), P("link.bmp")}).ExitCode, 0);
    EXPECT_TRUE(QFileInfo(P("link.bmp")).isSymLink());
    QFile target(P("target.bmp"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    TBitmap picture;
    ASSERT_TRUE(TBmpCodec::Decode(target.readAll(), picture));
    EXPECT_EQ(picture.Width(), 4);
}

#if defined(__linux__)
class FailingOutput : public HostileFiles, public ::testing::WithParamInterface<TFailingFolder::TKind> {};

// An output written where the write fails partway (a full disk, a file size limit), whether the
// picture is small enough to sit in a write buffer or not: exit 2 with the reason, and the old
// file keeps its bytes.
TEST_P(FailingOutput, AFailedWriteKeepsTheOldOutputAndSaysWhy)
{
    TFailingFolder folder(GetParam());
    if (!folder.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    WriteFile(P("small.lyr1"), "[init]\r\nbackwidth=4\r\nbackheight=3\r\n");
    WriteFile(P("large.lyr1"), "[init]\r\n");
    WriteFile(P("small.scrb"), "[scrb:init]\r\nbackwidth=4\r\nbackheight=3\r\n[scrb:begin]\r\n");
    WriteFile(P("large.scrb"), "[scrb:init]\r\nbackwidth=632\r\nbackheight=420\r\n[scrb:begin]\r\n");
    const QString output = folder.FilePath(QStringLiteral("out.bmp"));
    WriteFile(output, "old picture");
    folder.Fail();
    for (const char *input : {"small.lyr1", "large.lyr1", "small.scrb", "large.scrb"}) {
        SCOPED_TRACE(input);
        const QString program = QString::fromLatin1(input).endsWith(QLatin1String(".scrb"))
                                    ? QStringLiteral(QM_LETTERWRIGHT_RENDER)
                                    : QStringLiteral(QM_LAYERWRIGHT_RENDER);
        // The renderer inherits the file size limit, and SIGXFSZ ignored, from this process.
        const TRun run = RunProgram(program, {P(input), output});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Errors.contains(folder.Reason())) << run.Errors.toStdString();
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old picture"));
        EXPECT_EQ(folder.Files(), QStringList{QStringLiteral("out.bmp")});
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailingOutput, TFailingFolder::All(), TFailingFolder::ParamName);
#endif

#ifndef QM_SANITIZED
TEST_F(HostileFiles, RunningOutOfMemoryFailsTheFileNotTheProgram)
{
    // 64 bytes of RLE bitmap that declare 16384 x 16384 pixels (1 GiB), with 1.5 GiB of address
    // space: the picture may load, but the program must end with a message, not abort.
    QByteArray bmp("BM", 2);
    const auto u32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&bmp](quint16 v) {
        bmp += char(v & 0xFF);
        bmp += char(v >> 8);
    };
    u32(64), u16(0), u16(0), u32(62);
    u32(40), u32(16384), u32(16384), u16(1), u16(8), u32(1), u32(2), u32(0), u32(0), u32(2), u32(0);
    u32(0), u32(0xFFFFFF);
    bmp += QByteArray("\x00\x01", 2);
    ASSERT_EQ(bmp.size(), 64);
    WriteFile(P("rle.bmp"), bmp);
    for (const char *output : {"o.bmp", "o.png"}) {
        const TRun run =
            RunLimited(QStringLiteral(QM_LAYERWRIGHT_RENDER), {P("rle.bmp"), P(output)}, RLIMIT_AS, rlim_t(1536) << 20);
        EXPECT_TRUE(run.ExitCode == 1 || run.ExitCode == 2) << output << " " << run.ExitCode;
        EXPECT_TRUE(run.Errors.contains(QStringLiteral("memory"))) << run.Errors.toStdString();
    }
}
#endif
#endif
