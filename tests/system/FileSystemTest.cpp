/*
 * Tests how TFileSystem maps logical paths, written with backslashes or slashes and in any letter
 * case, onto the real tree below a temporary folder, and how it reads, writes and reports
 * failures. Each fixture test starts from data/table/card.bmp and Scenario/Summary.wsm, placed by
 * Put; Get reads a file back or gives a marker when it cannot be opened. Name lookups ignore case
 * but prefer an exact match and settle ties in code-point order. Writes replace a file whole or
 * leave it as it was, with no partial file beside it, and error texts use the program's own
 * Japanese words.
 */
#include "system/FileSystem.h"
#include "support/FailingWrites.h"
#include "support/Utf8.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Missing parent folders are made first, so a fixture can place a file at any depth; a failed open
// records a failure and returns from Put only, not from the calling test.
void Put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Get(const QString &path)
{
    QFile file(path);
    // The marker differs from every content a test writes, so a file that cannot be opened shows
    // up as a mismatch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoot = FDir.path();
        Put(FRoot + U("/data/table/card.bmp"), "card");
        Put(FRoot + U("/Scenario/Summary.wsm"), "old");
    }

    QTemporaryDir FDir;
    QString FRoot;
};

} // namespace

TEST_F(FileSystemTest, ResolvesLogicalPathsWithoutRegardToCase)
{
    struct Case {
        const char *logical; // appended to the root
        const char *native;  // expected, relative to the root
    };
    // Each segment is matched against the names on disk: doubled separators collapse, a trailing
    // separator is dropped, ".." stays a segment while the names around it are still matched, and
    // segments with no match on disk (none.bmp, New, Deeper) keep the spelling given.
    const Case cases[] = {
        {"/data/table/card.bmp", "/data/table/card.bmp"},
        {"\\Data\\Table\\Card.BMP", "/data/table/card.bmp"},
        {"\\\\DATA//table\\\\card.bmp", "/data/table/card.bmp"},
        {"\\data\\table\\", "/data/table"},
        {"\\DATA\\table\\..\\TABLE\\card.bmp", "/data/table/../table/card.bmp"},
        {"\\data\\TABLE\\none.bmp", "/data/table/none.bmp"},
        {"\\Data\\New\\Deeper\\x.bmp", "/data/New/Deeper/x.bmp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFileSystem::NativePath(FRoot + U(c.logical)), FRoot + U(c.native)) << c.logical;

    // FileExists holds only for files and DirectoryExists only for folders, each whatever the case
    // of the path.
    EXPECT_TRUE(TFileSystem::FileExists(FRoot + U("\\DATA\\TABLE\\CARD.bmp")));
    EXPECT_FALSE(TFileSystem::FileExists(FRoot + U("\\DATA\\TABLE")));
    EXPECT_TRUE(TFileSystem::DirectoryExists(FRoot + U("\\DATA\\TABLE")));
    EXPECT_FALSE(TFileSystem::DirectoryExists(FRoot + U("\\data\\table\\card.bmp")));
    EXPECT_FALSE(TFileSystem::FileExists(FRoot + U("\\data\\table\\none.bmp")));
    EXPECT_EQ(TFileSystem::ReadFile(FRoot + U("\\Data\\Table\\Card.BMP")).value_or("<none>"), QByteArray("card"));
}

TEST_F(FileSystemTest, ExactNameWinsAndAmbiguityResolvesInSortedOrder)
{
    // Three names that differ only in case can exist side by side here; the exact spelling picks
    // among them.
    Put(FRoot + U("/Mix.txt"), "Mix");
    Put(FRoot + U("/mix.txt"), "mix");
    Put(FRoot + U("/MIX.TXT"), "MIX");
    EXPECT_EQ(TFileSystem::ReadFile(FRoot + U("/mix.txt")).value_or(""), QByteArray("mix"));
    EXPECT_EQ(TFileSystem::ReadFile(FRoot + U("/Mix.txt")).value_or(""), QByteArray("Mix"));
    // Code-point order puts upper case first.
    EXPECT_EQ(TFileSystem::ReadFile(FRoot + U("/mIx.Txt")).value_or(""), QByteArray("MIX"));
    // The listing is in code-point order as well, so every upper-case name comes before "data" and
    // "mix.txt".
    EXPECT_EQ(TFileSystem::ListDir(FRoot),
              QStringList({U("MIX.TXT"), U("Mix.txt"), U("Scenario"), U("data"), U("mix.txt")}));
}

TEST_F(FileSystemTest, DriveLettersNameNothingAndRelativePathsFollowTheCurrentFolder)
{
    // A folder literally called "C:" must not make "C:\x" exist.
    Put(FRoot + U("/C:/x"), "decoy");
    // The current folder is restored at the end; EXPECT failures in between do not return early,
    // so the restore still runs.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FRoot));
    QString error;
    // A path that begins with a drive letter resolves to nothing, so every operation on it fails,
    // even with a folder literally named "C:" in the current folder.
    EXPECT_TRUE(TFileSystem::NativePath(U("C:\\x")).isEmpty());
    EXPECT_FALSE(TFileSystem::FileExists(U("C:\\x")));
    EXPECT_FALSE(TFileSystem::ReadFile(U("c:/x"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TFileSystem::WriteFileAtomic(U("C:\\y"), "z", &error));
    // A path with no drive and no leading separator is taken from the current folder, and the
    // resolved path stays relative.
    EXPECT_TRUE(TFileSystem::FileExists(U("DATA\\table\\Card.bmp")));
    EXPECT_EQ(TFileSystem::NativePath(U("Data\\Table\\card.bmp")), U("data/table/card.bmp"));
    QDir::setCurrent(saved);
}

TEST_F(FileSystemTest, WritesAtomicallyOverTheFileFoundWithoutRegardToCase)
{
    QString error;
    // The file is found under its existing spelling, Scenario/Summary.wsm, and replaced there
    // rather than written as a second file.
    ASSERT_TRUE(TFileSystem::WriteFileAtomic(FRoot + U("\\SCENARIO\\summary.WSM"), "new", &error))
        << error.toStdString();
    EXPECT_EQ(Get(FRoot + U("/Scenario/Summary.wsm")), QByteArray("new"));

    // A new file joins the existing Scenario folder but keeps the case given for its own name; the
    // zero byte in the middle checks that the whole length is written.
    ASSERT_TRUE(TFileSystem::WriteFileAtomic(FRoot + U("\\scenario\\Made.lyr1"), QByteArray("a\0b", 3), &error));
    EXPECT_EQ(TFileSystem::ReadFile(FRoot + U("/Scenario/made.LYR1")).value_or(""), QByteArray("a\0b", 3));
    EXPECT_EQ(TFileSystem::ListDir(FRoot + U("/scenario")), QStringList({U("Made.lyr1"), U("Summary.wsm")}));
}

TEST_F(FileSystemTest, FailuresReportAndLeaveNothingBehind)
{
    QString error;
    // A missing parent folder is not created, and the root listing afterwards shows that no
    // temporary file was left behind.
    EXPECT_FALSE(TFileSystem::WriteFileAtomic(FRoot + U("\\missing\\out.lyr1"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TFileSystem::ListDir(FRoot), QStringList({U("Scenario"), U("data")}));

    error.clear();
    // Writing over a folder fails and leaves the folder in place.
    EXPECT_FALSE(TFileSystem::WriteFileAtomic(FRoot + U("\\data"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(TFileSystem::DirectoryExists(FRoot + U("\\data")));

    struct Case {
        const char *logical;
        qint64 limit;
    };
    // A missing file, a folder, and the 4-byte card.bmp read with a limit of 3 must all fail with
    // a file error.
    for (const Case &c : {Case{"\\nothing.bmp", TFileSystem::DefaultReadLimit},
                          Case{"\\data", TFileSystem::DefaultReadLimit}, Case{"\\data\\table\\card.bmp", 3}}) {
        error.clear();
        EXPECT_FALSE(TFileSystem::ReadFile(FRoot + U(c.logical), &error, c.limit).has_value()) << c.logical;
        EXPECT_TRUE(error.contains(U("ファイル"))) << error.toStdString(); // the authors' words
    }
    // With a limit of 4, equal to the file's size, the read succeeds, so the size may reach the
    // limit but not go past it.
    EXPECT_TRUE(TFileSystem::ReadFile(FRoot + U("\\data\\table\\card.bmp"), &error, 4).has_value());
}

#ifdef Q_OS_UNIX
TEST_F(FileSystemTest, APipeIsNeitherReadNorTakenForAMissingFile)
{
    // Opening a pipe for reading would block until a writer came.
    const QString pipe = FRoot + U("/data/pipe.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    // Exists is true for a pipe, but FileExists is false for it and ReadFile fails; if ReadFile
    // opened it, this test would block.
    EXPECT_TRUE(TFileSystem::Exists(FRoot + U("\\DATA\\Pipe.ini")));
    EXPECT_FALSE(TFileSystem::FileExists(pipe));
    EXPECT_FALSE(TFileSystem::ReadFile(pipe, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}
#endif

TEST(FileSystemReasons, TheSystemsErrorIsSaidInTheAuthorsWords)
{
    struct Case {
        int Code;
        const char *SystemText;
        const char *Says;
    };
    // Known error numbers turn into a phrase of the program's own, without the system text; any
    // other code wraps the system text in a generic sentence, and code 0 with empty text gives
    // that sentence alone.
    const Case cases[] = {
        {ENOSPC, "No space left on device", "ディスクの空き容量が足りません"},
        {EDQUOT, "Disk quota exceeded", "上限（クォータ）"},
        {EACCES, "Permission denied", "許可されていません"},
        {EROFS, "Read-only file system", "読み取り専用"},
        {EFBIG, "File too large", "大きさの上限"},
        {ELOOP, "Too many levels of symbolic links", "リンクが循環"},
        {EMFILE, "Too many open files", "開いているファイルが多すぎます"},
        {ETXTBSY, "Text file busy", "ほかで使われています"},
        // No words of our own: the system's text, inside ours.
        {ENODEV, "No such device", "システムがエラーを返しました（No such device）"},
        {0, "", "システムがエラーを返しました。"},
    };
    for (const Case &c : cases) {
        const QString reason = TFileSystem::SystemReason(c.Code, U(c.SystemText));
        EXPECT_TRUE(reason.contains(U(c.Says))) << reason.toStdString();
        // Only the ENODEV and 0 cases may contain the system text.
        const bool ownWords = c.Code != ENODEV && c.Code != 0;
        if (ownWords) {
            EXPECT_FALSE(reason.contains(U(c.SystemText))) << reason.toStdString();
        }
    }
}

#if defined(__linux__)
class FileSystemFailingWrites : public ::testing::TestWithParam<TFailingFolder::TKind> {};

// A write that fails partway, whether the contents would sit in a write buffer (small) or not
// (large), leaves the old file as it was, no half-written file beside it, and says why.
TEST_P(FileSystemFailingWrites, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // When the failing folder cannot be set up, the test is skipped rather than failed.
    TFailingFolder folder(GetParam());
    if (!folder.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    const QString target = folder.FilePath(U("doc.lyr1"));
    Put(target, "old contents");
    folder.Fail();
    // Each size, 100 bytes and 1 MiB (1 << 20), is tried both over the existing file and as a new
    // file, and every attempt must fail and report the folder's reason.
    for (const qsizetype size : {qsizetype(100), qsizetype(1) << 20}) {
        for (const QString &name : {target, folder.FilePath(U("new.lyr1"))}) {
            QString error;
            EXPECT_FALSE(TFileSystem::WriteFileAtomic(name, QByteArray(size, 'n'), &error)) << size;
            EXPECT_TRUE(error.contains(folder.Reason())) << error.toStdString();
        }
        EXPECT_EQ(Get(target), QByteArray("old contents"));
        // Only the original file remains, so no temporary file from either attempt is left behind.
        EXPECT_EQ(folder.Files(), QStringList{U("doc.lyr1")});
    }
    // For the SizeLimit kind the folder is healed and the same kind of write must then succeed, so
    // the earlier failures came from the folder's state.
    if (GetParam() == TFailingFolder::SizeLimit) {
        folder.Heal();
        QString error;
        EXPECT_TRUE(TFileSystem::WriteFileAtomic(target, "new contents", &error)) << error.toStdString();
        EXPECT_EQ(Get(target), QByteArray("new contents"));
    }
}

// One instance runs for each kind that TFailingFolder::All gives, named through ParamName.
INSTANTIATE_TEST_SUITE_P(Kinds, FileSystemFailingWrites, TFailingFolder::All(), TFailingFolder::ParamName);
#endif
