// Letterwright: tagged text to picture. An optional argument names a document to open at start.

#include "effects/TextFont.h"
#include "system/QtTranslations.h"
#include "texttool/Letterwright.h"
#include "desktop/MessageBoxSink.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
        status = QApplication::exec();
    }
    SetMessageSink(nullptr);
    return status;
}
