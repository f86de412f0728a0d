/*
 * Turns the program's arguments into a TStartOptions and works out what a start file opens.
 * ParseStartOptions takes off a leading Windows-style switch, lets QCommandLineParser read the
 * rest, and sets ExitStatus when help, version or a mistake should end the run before any window
 * exists. Without --engine-dir the engine folder comes from the start file through EngineDirOf.
 * EngineDirOf relies on ResolveStartFile, which checks the file with UnreadableReason, knows a
 * summary by IsSummaryName and looks upward for one with SummaryIn.
 */
#include "composer/app/StartOptions.h"

#include "desktop/RememberedPlaces.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A switch written the Windows way ("/MDI", "/sdi") that names nothing on disk.
bool IsOtherSwitch(const QString &argument)
{
    // A slash followed by one or more characters that are neither slash nor backslash: "/MDI"
    // matches, "/home/x" does not, and a match that names an existing root entry is still taken as
    // a file.
    static const QRegularExpression word(QStringLiteral("^/[^/\\\\]+$"));
    return word.match(argument).hasMatch() && !QFileInfo::exists(argument);
}

} // namespace

TStartOptions ParseStartOptions(QStringList arguments, const QString &programDir)
{
    TStartOptions options;
    // Only "/mdi" exactly puts the windows inside; any other switch in its place gives separate
    // windows, as no switch does, rather than being taken for a file that is then not found.
    if (arguments.size() > 1 && (arguments[1] == u"/mdi" || IsOtherSwitch(arguments[1]))) {
        // Only the exact small-letter form sets Mdi, but the switch is removed either way, so the
        // parser never sees it as FILE or as an unknown option.
        options.Mdi = arguments[1] == u"/mdi";
        arguments.removeAt(1);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Layerwright: the image-composition editor.\n"
                       "/mdi as the first argument places the view, parts and template windows inside the main "
                       "window.\nFILE is a scenario's Summary.wsm, or a composition (.lyr1), which opens with the "
                       "scenario of the nearest Summary.wsm in its folder or above."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption engineDir(QStringLiteral("engine-dir"),
                                       QStringLiteral("Engine folder holding data\\table, data\\wave, Scheme and "
                                                      "Scenario (default: this program's folder)."),
                                       QStringLiteral("DIR"));
    parser.addOption(engineDir);
    const QCommandLineOption exitWhenShown(
        QStringLiteral("exit-when-shown"),
        QStringLiteral("Quit as soon as the window is shown with FILE loaded (for start-up timings and checks)."));
    parser.addOption(exitWhenShown);
    const QCommandLineOption defaults(
        QStringLiteral("defaults"),
        QStringLiteral("Start with the default window places and choices; the remembered ones (recent files, "
                       "folders, places, zoom) are neither read nor changed. QUILLMERE_DEFAULTS=1 in the "
                       "environment does the same."));
    parser.addOption(defaults);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Summary.wsm or .lyr1 to open."),
                                 QStringLiteral("[FILE]"));
    // Every mistake ends with status 2 on stderr and the help text after the message; the lambda
    // returns a copy of the options as they stand.
    const auto fail = [&options, &parser](const QString &text) {
        options.ExitStatus = 2;
        options.OutputIsError = true;
        options.Output = text + QStringLiteral("\n\n") + parser.helpText();
        return options;
    };
    // parse, not process, so a bad option comes back as errorText instead of ending the program
    // inside Qt.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // The help text is kept in Output rather than printed by showHelp, which would end the process
    // itself.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        options.ExitStatus = 0;
        options.Output = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.ExitStatus = 0;
        options.Output =
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return options;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("Only one FILE can be opened."));
    // A relative --engine-dir is made absolute from the current folder and cleaned before it is
    // checked.
    options.ExeDir =
        QDir::cleanPath(QFileInfo(parser.isSet(engineDir) ? parser.value(engineDir) : programDir).absoluteFilePath());
    // Only a folder given on the command line is checked; the program's own folder is taken as it
    // is.
    if (parser.isSet(engineDir) && !QFileInfo(options.ExeDir).isDir())
        return fail(QStringLiteral("--engine-dir: %1 is not a folder.").arg(QDir::toNativeSeparators(options.ExeDir)));
    options.ExitWhenShown = parser.isSet(exitWhenShown);
    options.Defaults = parser.isSet(defaults) || TRememberedPlaces::DefaultsFromEnvironment();
    if (!files.isEmpty())
        options.File = QFileInfo(files.front()).absoluteFilePath();
    // The file's engine is used only when no folder was given; a file outside
    // <engine>/Scenario/<name> leaves the program's folder.
    if (!parser.isSet(engineDir) && !options.File.isEmpty())
        if (const QString engine = EngineDirOf(options.File); !engine.isEmpty())
            options.ExeDir = engine;
    return options;
}

QString EngineDirOf(const QString &file)
{
    QString error;
    const std::optional<TStartFile> start = ResolveStartFile(file, &error);
    if (!start)
        return QString();
    // Scenarios live in the engine folder's "Scenario": <engine>/Scenario/<name>/Summary.wsm.
    QDir scenarios = QFileInfo(start->Summary).absoluteDir();
    // From /e/Scenario/s/Summary.wsm: absoluteDir is /e/Scenario/s, the first cdUp gives
    // /e/Scenario, whose name matches in any case, and the second gives /e; cdUp fails at the top
    // of the tree.
    if (!scenarios.cdUp() || scenarios.dirName().compare(QLatin1String("Scenario"), Qt::CaseInsensitive) != 0 ||
        !scenarios.cdUp())
        return QString();
    return QDir::cleanPath(scenarios.absolutePath());
}

bool IsSummaryName(const QString &fileName)
{
    // Only the last part of the path is compared, so the folders above it never count.
    return QFileInfo(fileName).fileName().compare(QLatin1String("summary.wsm"), Qt::CaseInsensitive) == 0;
}

QString UnreadableReason(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("ファイルが見つかりません。");
    if (!info.isFile())
        return QStringLiteral("ファイルではありません。");
    // Opening the file proves it can be read; errorString gives the system's reason, and the file
    // is closed when probe goes out of scope.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("読み取れません（%1）。").arg(probe.errorString());
    return QString();
}

QString SummaryIn(const QDir &dir)
{
    // The loop returns the first listed name equal to summary.wsm ignoring case, so the path keeps
    // the letter case the file has on disk.
    const QStringList names = dir.entryList({QStringLiteral("summary.wsm")}, QDir::Files);
    for (const QString &name : names)
        if (name.compare(QLatin1String("summary.wsm"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

std::optional<TStartFile> ResolveStartFile(const QString &file, QString *error)
{
    if (const QString why = UnreadableReason(file); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    const QFileInfo info(file);
    // A summary opens by itself, with no composition to load.
    if (IsSummaryName(file))
        return TStartFile{info.absoluteFilePath(), QString()};
    // Only the last suffix counts, ignoring case: "a.LYR1" passes, "a.lyr1.bak" does not.
    if (info.suffix().compare(QLatin1String("lyr1"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("シナリオの Summary.wsm か合成設定ファイル（.lyr1）を指定してください。");
        return std::nullopt;
    }
    TStartFile start{QString(), info.absoluteFilePath()};
    // From /e/Scenario/s/parts/a.lyr1 this looks in parts, then s, and stops at the first
    // Summary.wsm or when cdUp fails at the top.
    for (QDir dir = info.absoluteDir();;) {
        start.Summary = SummaryIn(dir);
        if (!start.Summary.isEmpty() || !dir.cdUp())
            break;
    }
    // With no summary anywhere above, a name in the composition's own folder is given, and that
    // file need not exist.
    if (start.Summary.isEmpty())
        start.Summary = info.absoluteDir().filePath(QStringLiteral("Summary.wsm"));
    return start;
}
