// Layerwright: the image-composition editor.
// layerwright [/mdi] [--engine-dir DIR] [FILE]; exit status 0, or 2 for a bad command line.

#include "composer/Icons.h"
#include "composer/MainWindow.h"
#include "composer/StartOptions.h"
#include "desktop/MessageBoxSink.h"
#include "effects/TextFont.h"
#include "system/QtTranslations.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Layerwright"));
    QApplication::setApplicationVersion(QStringLiteral("0.9"));
    QGuiApplication::setDesktopFileName(QStringLiteral("layerwright"));
    QApplication::setWindowIcon(ComposerIcon(QStringLiteral("layerwright")));

    const TStartOptions options = ParseStartOptions(QApplication::arguments(), QApplication::applicationDirPath());
    if (options.ExitStatus >= 0) {
        std::fputs(options.Output.toLocal8Bit().constData(), options.OutputIsError ? stderr : stdout);
        return options.ExitStatus;
    }
    InstallFontSubstitutes();
    InstallJapaneseQtTexts();

    TMessageBoxSink sink;
    SetMessageSink(&sink);
    int status = 0;
    {
        TLayerwright window(options.ExeDir, options.Mdi);
        window.show();
        if (!options.File.isEmpty())
            window.OpenStartFile(options.File);
        // For the start-up benchmark: the window shown with its file loaded, then the end.
        if (qEnvironmentVariableIsSet("QM_EXIT_WHEN_SHOWN"))
            QTimer::singleShot(0, &app, &QApplication::quit);
        status = QApplication::exec();
    }
    SetMessageSink(nullptr);
    return status;
}
