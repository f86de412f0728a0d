/*
 * Builds one comparable key per path: the native path's canonical form when it exists, otherwise
 * its cleaned absolute form, case-folded on Windows; two paths match only when their non-empty
 * keys are equal.
 */
#include "engine/FileKey.h"

#include "system/FileSystem.h"

#include <QDir>
#include <QFileInfo>

QString TFileKey::Of(const QString &path)
{
    const QString native = TFileSystem::NativePath(path);
    if (native.isEmpty())
        return QString();
    const QFileInfo info(native);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
    // Names differing in letter case only are one file there.
    key = key.toCaseFolded();
#endif
    return key;
}

bool TFileKey::Same(const QString &a, const QString &b)
{
    const QString key = Of(a);
    return !key.isEmpty() && key == Of(b);
}
