// Letterwright: tagged text to picture. An optional argument names a document to open at start;
// --defaults (or QUILLMERE_DEFAULTS=1 in the environment) starts with the default window places,
// recent files and folders, without reading or changing the remembered ones.

#include "desktop/MessageBoxSink.h"
#include "desktop/RememberedPlaces.h"
#include "effects/TextFont.h"
#include "system/QtTranslations.h"
#include "texttool/Letterwright.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Letterwright"));
    // Where the remembered places are kept.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Quillmere"));
    InstallFontSubstitutes();
    InstallJapaneseQtTexts();

    TMessageBoxSink sink;
    SetMessageSink(&sink);
    int status = 0;
    {
        QStringList args = QApplication::arguments();
        const bool defaults =
            args.removeAll(QStringLiteral("--defaults")) > 0 || TRememberedPlaces::DefaultsFromEnvironment();
        TLetterwright window;
        window.RememberPlaces(defaults);
        window.show();
        if (args.size() > 1)
            window.OpenDocument(QFileInfo(args[1]).absoluteFilePath());
        QTimer::singleShot(0, &window, &TLetterwright::OfferRecovery);
        status = QApplication::exec();
    }
    SetMessageSink(nullptr);
    return status;
}
