/*
 * Makes sure the library's icon resources are registered before the first lookup, then loads the
 * named SVG from them.
 */
#include "composer/widgets/Icons.h"

#include <QFile>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void RegisterComposerIcons()
{
    Q_INIT_RESOURCE(icons);
}

QIcon ComposerIcon(const QString &name)
{
    static const bool registered = (RegisterComposerIcons(), true);
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
    Q_ASSERT_X(QFile::exists(path), "ComposerIcon", "no such picture in icons.qrc");
    return QIcon(path);
}
