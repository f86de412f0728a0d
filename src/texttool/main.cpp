// Letterwright: tagged text to picture. An optional argument names a document to open at start.

#include "effects/TextFont.h"
#include "system/QtTranslations.h"
#include "texttool/Letterwright.h"
#include "desktop/MessageBoxSink.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Letterwright"));
    InstallFontSubstitutes();
    InstallJapaneseQtTexts();

    TMessageBoxSink sink;
    SetMessageSink(&sink);
    int status = 0;
    {
        TLetterwright window;
        window.show();
        const QStringList args = QApplication::arguments();
        if (args.size() > 1)
            window.OpenDocument(QFileInfo(args[1]).absoluteFilePath());
        QTimer::singleShot(0, &window, &TLetterwright::OfferRecovery);
        status = QApplication::exec();
    }
    SetMessageSink(nullptr);
    return status;
}
