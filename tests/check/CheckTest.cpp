// The checker on a generated engine folder: every problem found once and in its file, clean files
// clean, the same reports and pictures for 1 and 4 threads, the JSON read back, the contact
// sheet's links resolving, and the program's exit statuses.
#include "check/CheckFolder.h"
#include "check/CheckRun.h"
#include "check/ContactSheet.h"
#include "check/FileWalk.h"
#include "effects/RandomGenerator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#if defined(Q_OS_LINUX)
#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {

// Output stays raw bytes so that two runs' reports can be compared byte for byte; error text is
// decoded with the local encoding for messages.
struct TProgramRun {
    int ExitCode = -1;
    QByteArray Output;
    QString Errors;
};

// When given, childSetup runs in the child before the checker starts, so a test can change the
// child's privileges only. The wait is up to 300000 ms (five minutes); a timeout fails the
// expectation, but whatever output exists is still returned.
TProgramRun RunChecker(const QStringList &arguments, const std::function<void()> &childSetup = {})
{
    QProcess process;
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(QStringLiteral(QM_LAYERWRIGHT_CHECK), arguments);
    EXPECT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QStringList KindsOf(const TFileReport &report)
{
    QStringList kinds;
    for (const TProblem &problem : report.Problems)
        kinds.append(KindName(problem.Kind));
    kinds.sort();
    return kinds;
}

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

class Checker : public ::testing::Test {
protected:
    // Collects files from the scenario folder alone, using the engine folder to resolve names,
    // then checks them with the given thread count and an optional picture folder.
    std::vector<TFileReport> Check(int jobs, const QString &pictures = QString())
    {
        const std::vector<TCheckItem> items = CollectFiles({Folder.Scenario()}, Folder.Engine(), QString());
        TRunOptions options;
        options.Jobs = jobs;
        options.PictureDir = pictures;
        // Every effect seed is 0 during the run, so random effects draw the same numbers for any
        // thread count. The previous source is put back so later runs in the process are
        // unaffected.
        const TSeedSource previous = SetEffectSeedSource([]() -> std::uint32_t { return 0; });
        std::vector<TFileReport> reports = RunCheck(items, options, {}, {});
        SetEffectSeedSource(previous);
        return reports;
    }

    TCheckFolder Folder;
};

} // namespace

TEST_F(Checker, FindsEachProblemOnceInItsFileAndNothingInCleanFiles)
{
    const std::vector<TFileReport> reports = Check(1);
    QMap<QString, QStringList> found;
    for (const TFileReport &report : reports)
        found.insert(report.Path, KindsOf(report));
    EXPECT_EQ(found, Folder.Expected());
    for (const TFileReport &report : reports) {
        for (const TProblem &problem : report.Problems)
            EXPECT_FALSE(problem.Message.isEmpty());
        if (report.Path.endsWith(u"missing.lyr1")) {
            // The key and the path tried.
            ASSERT_EQ(report.Problems.size(), 1);
            EXPECT_EQ(report.Problems[0].Value, u"gone.bmp");
            EXPECT_TRUE(report.Problems[0].Tried.endsWith(u"data/table/gone.bmp"));
            EXPECT_TRUE(report.Problems[0].Message.contains(u"gone.bmp"));
        }
        if (report.Path.endsWith(u"usesshared.lyr1")) {
            // Told in the file that is checked, naming the nested file that holds the key.
            EXPECT_TRUE(report.Problems[0].Message.startsWith(u"Scheme/shared.lyr1 ")) << report.ToText().toStdString();
        }
        if (report.Path.endsWith(u"cycle.lyr1")) {
            EXPECT_TRUE(
                report.Problems[0].Message.contains(u"Scheme/loopA.lyr1 → Scheme/loopB.lyr1 → Scheme/loopA.lyr1"))
                << report.ToText().toStdString();
        }
    }
    // Sorted by path, each file once.
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LT(reports[i - 1].Path, reports[i].Path);
}

TEST_F(Checker, OneAndFourThreadsGiveTheSameReportsAndPictures)
{
    // In the library: the same reports.
    EXPECT_EQ(Check(1), Check(4));
    // In the program: the same bytes of report, pictures, thumbnails and contact sheet.
    QTemporaryDir out;
    QMap<QString, QByteArray> written[2];
    QByteArray reports[2];
    for (const int jobs : {1, 4}) {
        const QString folder = out.filePath(QString::number(jobs));
        const TProgramRun run =
            RunChecker({QStringLiteral("--jobs"), QString::number(jobs), QStringLiteral("--render"), folder,
                        QStringLiteral("--engine-dir"), Folder.Engine(), Folder.Scenario()});
        // Status 1 because the scenario holds files with problems.
        EXPECT_EQ(run.ExitCode, 1);
        // jobs / 4 maps 1 to slot 0 and 4 to slot 1.
        reports[jobs / 4] = run.Output;
        written[jobs / 4] = FilesUnder(folder);
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(written[0], written[1]);
    // What is drawn: compositions with random effects, text (smooth and plain), a capture.
    for (const char *picture : {"pictures/Scenario/Test/clean.lyr1.png", "thumbnails/Scenario/Test/clean.scrb.png",
                                "pictures/Scenario/Test/clean.shot.png", "index.html"})
        EXPECT_TRUE(written[0].contains(QString::fromLatin1(picture))) << picture;
}

TEST_F(Checker, PicturesAreTheRenderersOwn)
{
    // What a file draws in the checker is what one run of layerwright-render draws of it (files
    // without noise, which the renderer seeds from the clock).
    QTemporaryDir out;
    ASSERT_EQ(RunChecker({QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--render"), out.path(),
                          QStringLiteral("--engine-dir"), Folder.Engine(), Folder.Scenario()})
                  .ExitCode,
              1);
    // None of these files has a noise key. range.lyr1 also shows that a file with an out-of-range
    // value is still drawn.
    for (const char *name : {"spread.lyr1", "clean.scrb", "clean.txt", "range.lyr1"}) {
        const QString file = Folder.Scenario() + QLatin1Char('/') + QString::fromLatin1(name);
        // The same output path serves every file; each render replaces it, and FilesUnder reads it
        // back alongside the checker's pictures.
        const QString rendered = out.filePath(QStringLiteral("rendered.png"));
        QProcess render;
        render.start(QStringLiteral(QM_LAYERWRIGHT_RENDER),
                     {QStringLiteral("--engine-dir"), Folder.Engine(), file, rendered});
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << name;
        const QMap<QString, QByteArray> files = FilesUnder(out.path());
        EXPECT_EQ(files.value(QStringLiteral("pictures/Scenario/Test/%1.png").arg(QString::fromLatin1(name))),
                  files.value(QStringLiteral("rendered.png")))
            << name;
    }
}

TEST_F(Checker, TheProgramsJsonReadsBackAsTheReports)
{
    const TProgramRun run =
        RunChecker({QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--jobs"), QStringLiteral("3"),
                    QStringLiteral("--engine-dir"), Folder.Engine(), Folder.Scenario()});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Errors.isEmpty()) << "no progress bar off a terminal: " << run.Errors.toStdString();
    // The output is one JSON object per file, one per line, with the summary object on the last
    // line.
    const QList<QByteArray> lines = run.Output.trimmed().split('\n');
    ASSERT_GE(lines.size(), 2);
    QMap<QString, QStringList> found;
    // The bound i + 1 < size stops before the summary line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        const TFileReport report = TFileReport::FromJson(doc.object());
        // Reading the object and writing it back must give the same object, so no field is lost in
        // either direction.
        EXPECT_EQ(report.ToJson(), doc.object());
        found.insert(report.Path, KindsOf(report));
    }
    EXPECT_EQ(found, Folder.Expected());
    const QJsonObject summary =
        QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("summary")).toObject();
    // The count includes the FIFO and link entries on Unix, since these come from Expected too.
    EXPECT_EQ(summary.value(QStringLiteral("files")).toInt(), Folder.Expected().size());
    // Both come from unknown.lyr1, whose two unknown keys each count once.
    EXPECT_EQ(summary.value(QStringLiteral("byKind")).toObject().value(QStringLiteral("unknown-key")).toInt(), 2);
}

TEST_F(Checker, TheContactSheetsLinksResolveAndItsNamesAreEscaped)
{
    QTemporaryDir out;
    const TProgramRun run = RunChecker(
        {QStringLiteral("--render"), out.path(), QStringLiteral("--engine-dir"), Folder.Engine(), Folder.Scenario()});
    EXPECT_EQ(run.ExitCode, 1);
    QFile index(out.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    // Captures the value of every href and src attribute, up to the closing double quote.
    static const QRegularExpression links(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    int resolved = 0;
    for (QRegularExpressionMatchIterator it = links.globalMatch(html); it.hasNext();) {
        const QString link = it.next().captured(1);
        // A fragment link must match an id attribute somewhere in the page.
        if (link.startsWith(QLatin1Char('#'))) {
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(link.mid(1)))) << link.toStdString();
            continue;
        }
        // Other links are percent-encoded paths relative to the output folder; decoding turns the
        // escaped scenario name back into its file name.
        const QString decoded = QUrl::fromPercentEncoding(link.toUtf8());
        EXPECT_TRUE(QFileInfo(out.filePath(decoded)).isFile()) << link.toStdString();
        ++resolved;
    }
    // A picture and a thumbnail for each file that draws, clean ones among them.
    const QMap<QString, QByteArray> pictures = FilesUnder(out.filePath(QStringLiteral("pictures")));
    // Each drawn file gives one picture link and one thumbnail link, so there are twice as many
    // links as files under pictures.
    EXPECT_EQ(resolved, 2 * pictures.size());
    for (const char *clean : {"clean.lyr1", "clean.scrb", "clean.txt", "clean.shot", "sub/nested.lyr1"})
        EXPECT_TRUE(html.contains(QStringLiteral("pictures/Scenario/Test/%1.png").arg(QString::fromLatin1(clean))))
            << clean;
    EXPECT_TRUE(html.contains(QStringLiteral("a&amp;&lt;b&gt;&#39;&quot;#%?.lyr1")));
    // Unescaped, the name would be read as markup; its absence shows that no raw copy slipped into
    // the page.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>'")));
}

TEST(CheckerProgram, ExitStatusSaysWhatWasFound)
{
    TCheckFolder folder;
    QTemporaryDir clean;
    QDir(clean.path()).mkpath(QStringLiteral("Scenario/A"));
    QFile file(clean.filePath(QStringLiteral("Scenario/A/a.lyr1")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[init]\r\nbackwidth=4\r\nbackheight=4\r\nnote=kept\r\n"); // an unknown key is only information
    file.close();
    const QString scenario = folder.Scenario();
    struct Case {
        QStringList Arguments;
        int Status;
    };
    // Status 0 means nothing was found and 1 means a file has a problem. Status 2 covers unusable
    // arguments: no path, a path that does not exist, an unknown format, zero jobs, an unknown
    // option, or a render target that is a file.
    const QList<Case> cases = {
        {{clean.path()}, 0},
        {{scenario + QStringLiteral("/clean.lyr1")}, 0},
        {{scenario + QStringLiteral("/missing.lyr1")}, 1},
        {{}, 2},
        {{clean.filePath(QStringLiteral("nothing"))}, 2},
        {{QStringLiteral("--format"), QStringLiteral("xml"), clean.path()}, 2},
        {{QStringLiteral("--jobs"), QStringLiteral("0"), clean.path()}, 2},
        {{QStringLiteral("--no-such-option"), clean.path()}, 2},
        {{QStringLiteral("--render"), clean.filePath(QStringLiteral("Scenario/A/a.lyr1")), clean.path()}, 2},
    };
    for (const Case &c : cases) {
        const TProgramRun run = RunChecker(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.Status) << c.Arguments.join(u' ').toStdString() << "\n" << run.Errors.toStdString();
    }
}

#if defined(Q_OS_LINUX)
namespace {

// Whether this process may take capabilities out of a child's bounding set.
bool MayDropCapabilities()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The CapEff line is parsed as a hex mask, with mid(7) skipping the seven characters of
    // "CapEff:". Dropping bounding capabilities needs the CAP_SETPCAP bit, and without a CapEff
    // line the answer is false.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_SETPCAP) & 1;
    return false;
}

} // namespace

TEST(CheckerProgram, AnUnreadableFolderIsReportedAndSkipped)
{
    TCheckFolder folder;
    // Written before the folder is closed, since nothing can be created inside it afterwards.
    folder.Write(QStringLiteral("Scenario/Test/closed/inside.lyr1"), "[c]\r\nfileName=gone.bmp\r\n");
    // Root still holding its capabilities would read the closed folder, so the test is skipped
    // only when they cannot be dropped.
    if (::geteuid() == 0 && !MayDropCapabilities())
        GTEST_SKIP() << "root without CAP_SETPCAP reads every folder";
    const QString closed = folder.Scenario() + QStringLiteral("/closed");
    // The empty permission set lets nobody without an override list or enter the folder.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    // Root reads any folder: the run drops the capabilities that let it.
    const TProgramRun run = RunChecker({QStringLiteral("--engine-dir"), folder.Engine(), folder.Scenario()}, [] {
        // Dropped from the bounding set, so that the program's own start does not give them back.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    });
    // Restored before the checks so that QTemporaryDir can delete the folder when the test ends.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Status 1, not 2: the unreadable folder and the missing file are problems found, not argument
    // errors.
    EXPECT_EQ(run.ExitCode, 1);
    const QString output = QString::fromUtf8(run.Output);
    EXPECT_TRUE(output.contains(QStringLiteral("Scenario/Test/closed: unreadable: "))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("inside.lyr1")));
    // The run went on past it.
    EXPECT_TRUE(output.contains(QStringLiteral("Scenario/Test/missing.lyr1: missing-file: ")));
}
#endif
