// layerwright-render: loads any file the composer can show and writes the picture.
//
// Exit status: 0 a picture was written; 1 the file could not be loaded or draws an empty picture
// (nothing written); 2 bad arguments or an output that cannot be written (or that exists and is
// not a regular file). Memory running out fails the file (1) or the output (2), never the program.

#include "cli/RenderOutput.h"
#include "engine/EDDirector.h"
#include "engine/ImageDirector.h"
#include "pixels/PixelMemory.h"
#include "system/LogicalPath.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>
#include <new>

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, because it sets QT_QPA_PLATFORM and XDG_RUNTIME_DIR, which
    // Qt reads at startup.
    PrepareHeadless();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("layerwright-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a composition (.lyr1), picture (.bmp, .jpg, .jpeg), text document (.scrb, .txt)\n"
                       "or capture document (.shot) into a picture file (.bmp: 32-bit Windows bitmap, or .png).\n"
                       "Exit status: 0 written; 1 the input could not be loaded or draws an empty picture;\n"
                       "2 bad arguments or output error."));
    parser.addHelpOption();
    const QCommandLineOption engineDir(QStringLiteral("engine-dir"),
                                       QStringLiteral("Engine folder holding data\\table, data\\wave and Scheme "
                                                      "(default: this program's folder)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption baseDir(QStringLiteral("base-dir"),
                                     QStringLiteral("Scenario (base) folder for dirtype 4 (default: INPUT's folder)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption depth(QStringLiteral("depth"), QStringLiteral("Nesting depth of the call (default 0)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption editor(QStringLiteral("editor"),
                                    QStringLiteral("Load as the editor does (fast integer JPEG decoding, no sound)."));
    parser.addOptions({engineDir, baseDir, depth, editor});
    QString input, output;
    // Also parses the command line, using the help option added above. It returns -1 when the run
    // goes on, so any status of 0 or more ends the program here.
    if (const int status = ParseInputOutput(parser, input, output); status >= 0)
        return status;
    bool depthOk = false;
    // Defaults to "0". "-1" parses but fails the sign test, and "x" fails toInt; both give status
    // 2.
    const int depthValue = parser.value(depth).toInt(&depthOk);
    if (!depthOk || depthValue < 0) {
        PrintFailure(QStringLiteral("--depth takes a whole number of 0 or more"));
        return ExitUsage;
    }

    // --editor picks TEDDirector; both directors are then used only through the TImageDirector
    // interface.
    std::unique_ptr<TImageDirector> director =
        parser.isSet(editor) ? std::make_unique<TEDDirector>() : std::make_unique<TImageDirector>();
    // Without --engine-dir the director keeps its own default folder.
    if (parser.isSet(engineDir))
        director->SetExeDir(QFileInfo(parser.value(engineDir)).absoluteFilePath());
    // Without --base-dir the folder of INPUT is used; INPUT is already absolute, so this folder is
    // too.
    director->SetBaseDir(parser.isSet(baseDir) ? QFileInfo(parser.value(baseDir)).absoluteFilePath()
                                               : TLogicalPath::ExtractFileDir(input));

    // Native separators are used only in messages; the loader gets input as parsed.
    const QString shownInput = QDir::toNativeSeparators(input);
    const QFileInfo inputInfo(input);
    // An existing folder or device is refused before loading. A missing file falls through to
    // LoadFile, which gives the reason.
    if (inputInfo.exists() && !inputInfo.isFile()) {
        PrintFailure(
            QStringLiteral("%1: not loaded (%2, not a file)")
                .arg(shownInput, inputInfo.isDir() ? QStringLiteral("a folder") : QStringLiteral("a device or pipe")));
        return ExitNotLoaded;
    }
    TBitmap picture;
    QString reason;
    bool loaded = false;
    // bad_alloc from loading becomes the reason, so running out of memory gives status 1 and does
    // not end the program.
    try {
        loaded = director->LoadFile(input, picture, depthValue, &reason);
    } catch (const std::bad_alloc &failure) {
        reason = QString::fromLatin1(AllocationFailureText(failure));
    }
    if (!loaded) {
        // The reason is added in parentheses only when the loader gave one; otherwise the message
        // ends at "not loaded".
        PrintFailure(
            QStringLiteral("%1: not loaded%2")
                .arg(shownInput, reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QStringLiteral(")")));
        return ExitNotLoaded;
    }
    // A picture that loads but is empty still gives status 1, and nothing is written.
    if (picture.Empty()) {
        PrintFailure(QStringLiteral("%1: the file draws an empty picture (%2 x %3 pixels)")
                         .arg(shownInput)
                         .arg(picture.Width())
                         .arg(picture.Height()));
        return ExitNotLoaded;
    }
    QString error;
    // Every write failure (a refused output, memory, the disk) gives status 2, the output-error
    // code.
    if (!WriteRenderedPicture(picture, output, &error)) {
        PrintFailure(QStringLiteral("%1: %2").arg(output, error));
        return ExitUsage;
    }
    return ExitWritten;
}
