// Layerwright: the image-composition editor.
// layerwright [/mdi] [--engine-dir DIR] [--exit-when-shown] [--defaults] [FILE]; exit status 0, or 2 for a bad
// command line.

#include "composer/app/Layerwright.h"
#include "composer/app/StartOptions.h"
#include "composer/widgets/Icons.h"
#include "desktop/MessageBoxSink.h"
#include "effects/TextFont.h"
#include "system/PictureHeap.h"
#include "system/QtSoundPlayer.h"
#include "system/QtTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    // The engine picture is drawn after every edit.
    KeepPicturesInHeap();
    // Where the remembered places and choices, recovery files and thumbnails are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Layerwright"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.9"));
    // The command line first, without a display: help, version and mistakes need none.
    TStartOptions options;
    {
        const QCoreApplication probe(argc, argv);
        options = ParseStartOptions(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    }
    if (options.ExitStatus >= 0) {
        std::fputs(options.Output.toLocal8Bit().constData(), options.OutputIsError ? stderr : stdout);
        return options.ExitStatus;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("layerwright"));
    QApplication::setWindowIcon(ComposerIcon(QStringLiteral("layerwright")));
    InstallFontSubstitutes();
    InstallJapaneseQtTexts();

    TMessageBoxSink sink;
    SetMessageSink(&sink);
    // The view window's replay plays the sound cells of the composition.
    TQtSoundPlayer sound;
    SetSoundPlayer(&sound);
    int status = 0;
    {
        TLayerwright window(options.ExeDir, options.Mdi);
        window.RememberPlaces(options.Defaults);
        window.show();
        if (!options.File.isEmpty())
            window.OpenStartFile(options.File);
        if (options.ExitWhenShown)
            QTimer::singleShot(0, &app, &QApplication::quit);
        else
            QTimer::singleShot(0, &window, &TLayerwright::OfferRecovery);
        status = QApplication::exec();
    }
    SetSoundPlayer(nullptr);
    SetMessageSink(nullptr);
    return status;
}
