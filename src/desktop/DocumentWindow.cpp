#include "desktop/DocumentWindow.h"

#include "system/MessageSink.h"

#include <QDir>
#include <QWidget>

QString ShownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void ReportNotOpened(const QString &path, const QString &why)
{
    MessageSink()->ShowMessage(QStringLiteral("%1 を開けませんでした。\n%2").arg(ShownPath(path), why), QString());
}

void ShowCaption(QWidget &window, const QString &program, const QString &document, bool modified)
{
    window.setWindowTitle(document.isEmpty() ? program + QStringLiteral("[*]")
                                             : QStringLiteral("%1 - %2[*]").arg(program, document));
    window.setWindowModified(modified);
}
