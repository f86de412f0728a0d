// The real program on real files: what it prints, and the bytes of the files afterwards.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kGuardMs = 60000; // only keeps a broken build from hanging the suite

const QByteArray kHint = "ファイルかフォルダをアイコンにドラッグ＆ドロップして下さい\n";
const QByteArray kEnd = "プログラム終了、リターンキーを押して下さい\n";
const QByteArray kChanged = "を変更\n";
const QByteArray kFailed = "の変更失敗\n";
const QByteArray kRefused = "\nこのファイルは変更できません\n";
const QByteArray kMissing = "\nこのファイルは存在しません\n";
const QByteArray kLinkRefused = "\nリンク先が .wid ファイルではないため変更しません\n";

struct TRun {
    QByteArray Output;
    int ExitCode = -1;
};

// Runs tailstamp in `dir` with the input closed at once: the end of the input ends the wait.
TRun RunTailstamp(const QString &dir, const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral(QM_TAILSTAMP), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(kGuardMs));
    return {process.readAllStandardOutput(), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

QByteArray Content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Make(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class Tailstamp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString At(const char *name) const { return Dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir Dir;
};

TEST_F(Tailstamp, WithoutArgumentsItExplainsAndWaitsForReturn)
{
    QProcess process;
    process.start(QStringLiteral(QM_TAILSTAMP), {});
    QByteArray output;
    while (!output.endsWith(kEnd) && process.waitForReadyRead(kGuardMs))
        output += process.readAllStandardOutput();
    EXPECT_EQ(output, kHint + kEnd);
    EXPECT_EQ(process.state(), QProcess::Running); // everything is printed; it waits for the line
    process.write("\n");
    ASSERT_TRUE(process.waitForFinished(kGuardMs));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(Tailstamp, FilesArePatchedInTheirLastByteOnly)
{
    Make(At("A.WID"), "abc");
    Make(At("a.wid.bak"), "abc");
    Make(At("empty.wid"), "");
    Make(At("zero.wid"), QByteArray("xy\0", 3));
    Make(At("locked.wid"), "abc");
    ASSERT_TRUE(QFile::setPermissions(At("locked.wid"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const TRun run = RunTailstamp(Dir.path(), {QStringLiteral("A.WID"), QStringLiteral("a.wid.bak"),
                                               QStringLiteral("empty.wid"), QStringLiteral("zero.wid"),
                                               QStringLiteral("nothing.wid"), QStringLiteral("locked.wid")});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "A.WID" + kChanged + "a.wid.bak" + kRefused + "empty.wid" + kFailed + "zero.wid" + kChanged +
                              "nothing.wid" + kMissing + "locked.wid" + kFailed + kEnd);
    EXPECT_EQ(Content(At("A.WID")), QByteArray("ab\0", 3));
    EXPECT_EQ(Content(At("a.wid.bak")), "abc");
    EXPECT_EQ(Content(At("empty.wid")), "");
    EXPECT_EQ(Content(At("zero.wid")), QByteArray("xy\0", 3));
    EXPECT_EQ(Content(At("locked.wid")), "abc");
}

TEST_F(Tailstamp, FoldersArePatchedOneLevelDeep)
{
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("cards/sub.wid")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("cards/deeper")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("none")));
    Make(At("cards/a.wid"), "1234");
    Make(At("cards/C.Wid"), "5");
    Make(At("cards/note.txt"), "text");
    Make(At("cards/a.widx"), "abc");
    Make(At("cards/deeper/d.wid"), "abc");
    Make(At("none/readme.txt"), "abc");

    // Sorted by name; the folder named like a card file fails to open; "none" prints nothing.
    const TRun run = RunTailstamp(Dir.path(), {QStringLiteral("cards"), QStringLiteral("none")});
    EXPECT_EQ(run.Output, "cards/C.Wid" + kChanged + "cards/a.wid" + kChanged + "cards/sub.wid" + kFailed + kEnd);
    EXPECT_EQ(Content(At("cards/a.wid")), QByteArray("123\0", 4));
    EXPECT_EQ(Content(At("cards/C.Wid")), QByteArray("\0", 1));
    EXPECT_EQ(Content(At("cards/note.txt")), "text");
    EXPECT_EQ(Content(At("cards/a.widx")), "abc");
    EXPECT_EQ(Content(At("cards/deeper/d.wid")), "abc");

    // A trailing separator doubles it in the paths, which the system accepts.
    const TRun again = RunTailstamp(Dir.path(), {QStringLiteral("cards/deeper/")});
    EXPECT_EQ(again.Output, "cards/deeper//d.wid" + kChanged + kEnd);
    EXPECT_EQ(Content(At("cards/deeper/d.wid")), QByteArray("ab\0", 3));
}

TEST_F(Tailstamp, LinksInAFolderReachOnlyRegularCardFiles)
{
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("cards")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("elsewhere/sub")));
    Make(At("elsewhere/notes.txt"), "text");
    Make(At("elsewhere/real.wid"), "abc");
    const struct {
        const char *Link, *Target;
    } links[] = {
        {"cards/text.wid", "../elsewhere/notes.txt"}, // a file that is not a card file
        {"cards/folder.wid", "../elsewhere/sub"},     // a folder
        {"cards/dangling.wid", "../elsewhere/gone.wid"},
        {"cards/real.wid", "../elsewhere/real.wid"},
        {"cards/twice.wid", "real.wid"}, // a link to a link to a card file
    };
    for (const auto &link : links)
        ASSERT_TRUE(QFile::link(QString::fromUtf8(link.Target), At(link.Link))) << link.Link;

    const TRun run = RunTailstamp(Dir.path(), {QStringLiteral("cards")});
    EXPECT_EQ(run.Output, "cards/dangling.wid" + kLinkRefused + "cards/folder.wid" + kLinkRefused + "cards/real.wid" +
                              kChanged + "cards/text.wid" + kLinkRefused + "cards/twice.wid" + kChanged + kEnd);
    EXPECT_EQ(Content(At("elsewhere/notes.txt")), "text");
    EXPECT_EQ(Content(At("elsewhere/real.wid")), QByteArray("ab\0", 3));
    EXPECT_FALSE(QFile::exists(At("elsewhere/gone.wid")));
    EXPECT_TRUE(QFileInfo(At("cards/text.wid")).isSymLink());
}

TEST_F(Tailstamp, PathsAreKeptAsBytesAndTextFollowsTheLocale)
{
    // A name in Shift-JIS bytes (画.wid), as archives from Windows unpack here: found, opened and
    // printed with its own bytes; the texts around it are in the locale's encoding.
    const std::string name = "\x89\xe6.wid";
    const std::filesystem::path path = std::filesystem::path(Dir.path().toStdString()) / name;
    std::ofstream(path, std::ios::binary) << "ab";
    const TRun run = RunTailstamp(Dir.path(), {QStringLiteral(".")});
    EXPECT_EQ(run.Output, "./" + QByteArray::fromStdString(name) + kChanged + kEnd);
    std::string bytes;
    std::getline(std::ifstream(path, std::ios::binary), bytes, '\n');
    EXPECT_EQ(bytes, std::string("a\0", 2));
    std::filesystem::remove(path); // Qt cannot name it to clean up

    // The plain C locale cannot show Japanese: UTF-8 stands in for it.
    EXPECT_EQ(RunTailstamp(Dir.path(), {}, QStringLiteral("C")).Output, kHint + kEnd);
}

} // namespace
