// layerwright-play: shows a composition in the engine's 632 x 420 scene window and plays it the
// way a host program of the engine does: animation steps, waits, captures and sounds. When the
// rendering is over the window keeps the finished picture until it is closed or Escape is pressed.
//
// Exit status: 0 played; 1 the file could not be loaded or shown; 2 bad arguments.

#include "composer/playback/PlayFile.h"
#include "composer/playback/QtEventPump.h"
#include "composer/playback/SceneWindow.h"
#include "desktop/MessageBoxSink.h"
#include "engine/ImageDirector.h"
#include "system/MessageSink.h"
#include "system/QtSoundPlayer.h"
#include "system/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

void Print(const QString &text)
{
    std::fprintf(stderr, "layerwright-play: %s\n", text.toLocal8Bit().constData());
}

const char kDescription[] =
    "Shows FILE (a composition .lyr1, or any file the composer loads: .bmp, .jpg, .scrb, .txt, .shot)\n"
    "in the engine's 632 x 420 scene window and plays it as the engine does: animated cells are drawn\n"
    "on the scene step by step, waits pause, capture documents take the scene, sound cells play.\n"
    "\n"
    "During a wait:\n"
    "  Escape or a right click   end the wait and go on\n"
    "  Shift                     pressed: ends the wait and goes on; held with Escape or a right\n"
    "                            click: stops the playback (the rest is drawn without waiting)\n"
    "  F9                        stops the playback; a capture waiting for its click saves nothing\n"
    "When the rendering is over the finished picture stays until the window is closed or Escape is\n"
    "pressed.\n"
    "\n"
    "Exit status: 0 played; 1 FILE could not be loaded; 2 bad arguments.";

// What the command line asks for; nullopt with `status` set when there is nothing to play.
struct TRequest {
    QString File;
    QString EngineDir;
};

std::optional<TRequest> ParseArguments(int argc, char **argv, int &status)
{
    // Parsed without a window system, so that --help and mistakes need no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("layerwright-play"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    const QCommandLineOption engineDir(QStringLiteral("engine-dir"),
                                       QStringLiteral("Engine folder holding data\\table, data\\wave and Scheme "
                                                      "(default: this program's folder)."),
                                       QStringLiteral("DIR"));
    parser.addOption(engineDir);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to play."));
    status = 2;
    if (!parser.parse(QCoreApplication::arguments())) {
        Print(parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", parser.helpText().toLocal8Bit().constData());
        status = 0;
        return std::nullopt;
    }
    if (parser.positionalArguments().size() != 1) {
        Print(QStringLiteral("give one FILE (see --help)"));
        return std::nullopt;
    }
    const QFileInfo file(parser.positionalArguments().constFirst());
    if (!file.isFile()) {
        Print(QStringLiteral("\"%1\" is not a file").arg(file.filePath()));
        status = 1;
        return std::nullopt;
    }
    status = 0;
    return TRequest{file.absoluteFilePath(), parser.isSet(engineDir)
                                                 ? QFileInfo(parser.value(engineDir)).absoluteFilePath()
                                                 : QCoreApplication::applicationDirPath()};
}

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    const std::optional<TRequest> request = ParseArguments(argc, argv, status);
    if (!request)
        return status;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("layerwright-play"));
    InstallJapaneseQtTexts();
    const QFileInfo file(request->File);

    TMessageBoxSink sink;
    SetMessageSink(&sink);
    TQtSoundPlayer sound;
    SetSoundPlayer(&sound);
    TQtEventPump pump;
    TQtHostLocator locator(pump);
    SetHostLocator(&locator);

    {
        TImageDirector director;
        director.SetExeDir(request->EngineDir);
        TSceneWindow window;
        window.setWindowTitle(file.fileName() + QStringLiteral(" - layerwright-play"));
        // Closed while it plays: the wait running ends and every later one is skipped.
        QObject::connect(&window, &TSceneWindow::closing, &window, [&pump] { pump.Stop(); });
        window.show();
        window.activateWindow();
        QTimer::singleShot(0, &window, [&] {
            QString error;
            const bool shown = PlayFile(director, window, file.absoluteFilePath(), &error);
            if (pump.Stopped() && !window.isVisible())
                return;
            if (!shown) {
                // The window says why; the standard error keeps the renderer's own words for scripts.
                Print(QStringLiteral("\"%1\" could not be shown%2")
                          .arg(file.filePath(), error.isEmpty() ? QString() : QStringLiteral(": ") + error));
                status = 1;
            }
            window.CloseOnEscape = true;
        });
        const int exitCode = QApplication::exec();
        if (status == 0)
            status = exitCode;
    }
    SetHostLocator(nullptr);
    SetSoundPlayer(nullptr);
    SetMessageSink(nullptr);
    return status;
}
