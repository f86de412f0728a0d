// layerwright-check: checks every composition, text document and capture document of scenario or
// engine folders (or of the files named) the way the engine loads them, on every core, and with
// --render draws each into a folder with a contact sheet.
//
// Exit status: 0 no problems (unknown keys are information only); 1 problems found; 2 bad
// arguments or an output folder that cannot be written.

#include "check/CheckRun.h"
#include "check/ContactSheet.h"
#include "check/FileWalk.h"
#include "check/Progress.h"
#include "cli/RenderOutput.h"
#include "effects/RandomGenerator.h"
#include "effects/TextFont.h"
#include "system/PictureHeap.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QThread>

#include <cstdio>

namespace {

// Exit statuses main returns. ParseArguments returns ExitBadArguments for each refused argument,
// and --help leaves the program with ExitClean.
enum TCheckExit { ExitClean = 0, ExitProblems = 1, ExitBadArguments = 2 };

// Writes the text to stdout as UTF-8 through fwrite and adds no newline, so each caller supplies
// its own line ends.
void Print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// One compact JSON object ending in a newline, so that --format json gives one object per line.
QString JsonLine(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

// Filled by ParseArguments. Jobs is always replaced by the --jobs value, whose default is the core
// count. EngineDir and RenderDir stay empty when their options are absent, and an empty RenderDir
// means no pictures and no contact sheet.
struct TArguments {
    QStringList Paths;
    QString EngineDir;
    QString RenderDir;
    int Jobs = 1;
    bool Json = false;
};

// Reads the command line; the exit status when the run must not go on.
std::optional<int> ParseArguments(TArguments &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks every composition (.lyr1), text document (.scrb, .txt) and capture document (.shot) found in\n"
        "PATH (a scenario folder, an engine folder, or files) the way the engine loads them: files named but\n"
        "missing, pictures that cannot be decoded or are too large, values out of range, self-references and\n"
        "nesting too deep, names and texts CP932 cannot hold, unknown keys (information), render failures.\n"
        "Files are checked on --jobs threads; reports come sorted by path, the same for any number of jobs.\n"
        "--format json writes one JSON object per file and line, then a summary line (see README).\n"
        "Exit status: 0 no problems; 1 problems found; 2 bad arguments or output folder."));
    parser.addHelpOption();
    const QCommandLineOption engineDir(
        QStringLiteral("engine-dir"),
        QStringLiteral("Engine folder holding data\\table, data\\wave and Scheme (default: the folder holding PATH's "
                       "Scenario folder, or PATH itself when it holds one; else this program's folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("Also draw every file as PNG into OUTDIR (pictures/ mirrors the folder tree, thumbnails/), with "
                       "a contact sheet OUTDIR/index.html."),
        QStringLiteral("OUTDIR"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Worker threads (default: the number of cores, %1 here).").arg(QThread::idealThreadCount()),
        QStringLiteral("N"), QString::number(QThread::idealThreadCount()));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Report format: text or json."),
                                    QStringLiteral("text|json"), QStringLiteral("text"));
    parser.addOptions({engineDir, render, jobs, format});
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("Folders or files to check."),
                                 QStringLiteral("PATH..."));
    // parse rather than process, so an unknown option is reported through PrintFailure with status
    // 2 instead of Qt ending the program itself.
    if (!parser.parse(QCoreApplication::arguments())) {
        PrintFailure(parser.errorText());
        return ExitBadArguments;
    }
    // showHelp prints the help and exits the process with status 0; it does not return here.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(ExitClean);

    arguments.Paths = parser.positionalArguments();
    if (arguments.Paths.isEmpty()) {
        PrintFailure(QStringLiteral("expected at least one PATH (see --help)"));
        return ExitBadArguments;
    }
    // Each PATH must exist (a dangling symbolic link passes this test). Unless it is a folder,
    // CheckedType must accept its name. The first bad PATH ends the run.
    for (const QString &path : std::as_const(arguments.Paths)) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            PrintFailure(QStringLiteral("%1: no such file or folder").arg(path));
            return ExitBadArguments;
        }
        if (!info.isDir() && !CheckedType(info.fileName())) {
            PrintFailure(QStringLiteral("%1: not a composition, text or capture document").arg(path));
            return ExitBadArguments;
        }
    }
    bool jobsOk = false;
    arguments.Jobs = parser.value(jobs).toInt(&jobsOk);
    // "four" fails toInt and leaves jobsOk false, while "0" parses but fails the lower bound; both
    // give status 2.
    if (!jobsOk || arguments.Jobs < 1 || arguments.Jobs > 1024) {
        PrintFailure(QStringLiteral("--jobs takes a whole number from 1 to 1024"));
        return ExitBadArguments;
    }
    const QString formatValue = parser.value(format);
    if (formatValue != u"text" && formatValue != u"json") {
        PrintFailure(QStringLiteral("--format takes text or json"));
        return ExitBadArguments;
    }
    arguments.Json = formatValue == u"json";
    if (parser.isSet(engineDir)) {
        // Made absolute before it is tested and stored, so later use does not depend on the
        // current folder.
        arguments.EngineDir = QFileInfo(parser.value(engineDir)).absoluteFilePath();
        if (!QFileInfo(arguments.EngineDir).isDir()) {
            PrintFailure(QStringLiteral("%1: the engine folder is not a folder").arg(parser.value(engineDir)));
            return ExitBadArguments;
        }
    }
    if (parser.isSet(render)) {
        arguments.RenderDir = QFileInfo(parser.value(render)).absoluteFilePath();
        const QFileInfo out(arguments.RenderDir);
        // mkpath also creates missing parents. A plain file in the way, or a folder that cannot be
        // made, refuses the run before any file is checked.
        if ((out.exists() && !out.isDir()) || !QDir().mkpath(arguments.RenderDir)) {
            PrintFailure(QStringLiteral("%1: cannot be made a folder for the pictures").arg(parser.value(render)));
            return ExitBadArguments;
        }
    }
    // nullopt means the run goes on; any value is the exit status that main returns.
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // Its workers draw side by side: with pictures kept in the heap two do twice the work of one.
    KeepPicturesInHeap();
    // Must come before QGuiApplication, because it sets the environment variables Qt reads when
    // the application starts.
    PrepareHeadless();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("layerwright-check"));

    TArguments arguments;
    // Needs the application object to exist, because ParseArguments reads
    // QCoreApplication::arguments.
    if (const std::optional<int> status = ParseArguments(arguments))
        return *status;

    // Noise draws from a fixed seed, so that pictures compare between runs and job counts.
    SetEffectSeedSource([]() -> std::uint32_t { return 0; });
    // Substitutes are installed once, before any file is drawn.
    InstallFontSubstitutes();

    // The application folder is the last fallback for the engine folder, as the --engine-dir help
    // describes.
    const std::vector<TCheckItem> items =
        CollectFiles(arguments.Paths, arguments.EngineDir, QCoreApplication::applicationDirPath());
    TProgressBar bar(static_cast<int>(items.size()));
    TCheckSummary summary;
    TRunOptions options;
    options.Jobs = arguments.Jobs;
    options.PictureDir = arguments.RenderDir;
    // Runs for each file's report. Every file is added to the summary, even when its text is
    // empty. The bar is cleared before printing and redrawn afterwards, so a report line never
    // mixes with the progress line.
    const auto report = [&](const TFileReport &file) {
        summary.Add(file);
        const QString text = arguments.Json ? JsonLine(file.ToJson()) : file.ToText();
        if (text.isEmpty())
            return;
        bar.Clear();
        Print(text);
        std::fflush(stdout);
        bar.Redraw();
    };
    // Reports arrive through the callback, and RunCheck also returns them all, because the contact
    // sheet needs them after the run.
    const std::vector<TFileReport> reports = RunCheck(items, options, report, [&](int done) { bar.Update(done); });
    // Clears the bar so the summary starts on a clean line.
    bar.Clear();

    if (!arguments.RenderDir.isEmpty()) {
        QString error;
        // Written only with --render. Failing to write the sheet counts as an output-folder
        // failure, which is status 2.
        if (!TContactSheet(arguments.RenderDir).WriteIndex(reports, summary, &error)) {
            PrintFailure(QStringLiteral("%1/index.html: %2").arg(arguments.RenderDir, error));
            return ExitBadArguments;
        }
    }
    Print(arguments.Json ? JsonLine(QJsonObject{{QStringLiteral("summary"), summary.ToJson()}}) : summary.ToText());
    // Only errors set the status, so a run that finds only unknown keys still exits 0.
    return summary.Errors() > 0 ? ExitProblems : ExitClean;
}
