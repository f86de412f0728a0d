#include "system/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallJapaneseQtTexts()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" names the catalogue that pulls in every installed Qt module's texts; "qtbase" alone is
    // enough for the widgets when only that one is there.
    for (const QString &name : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        auto *translator = new QTranslator(app);
        if (translator->load(japanese, name, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    return false;
}
