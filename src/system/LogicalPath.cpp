#include "system/LogicalPath.h"

namespace {

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// A colon is a delimiter only as a drive colon ("C:"): on POSIX a colon is an ordinary character
// of a name, and on Windows it can stand nowhere else in a path.
bool IsDriveColon(const QString &path, qsizetype i)
{
    return i == 1 && path[1] == QLatin1Char(':') && IsAsciiLetter(path[0]);
}

} // namespace

qsizetype TLogicalPath::LastDelimiter(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]) || IsDriveColon(path, i))
            return i;
    }
    return -1;
}

QString TLogicalPath::ExtractFileDir(const QString &path)
{
    qsizetype i = LastDelimiter(path);
    if (i < 0)
        return QString();
    // Drop the separator unless it is the first character (a root) or follows a separator or the
    // drive colon.
    if (i > 0 && IsSeparator(path[i]) && !IsSeparator(path[i - 1]) && !IsDriveColon(path, i - 1))
        --i;
    return path.left(i + 1);
}

QString TLogicalPath::ExtractFileDrive(const QString &path)
{
    if (path.size() >= 2 && IsDriveColon(path, 1))
        return path.left(2);
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // "\\server\share": up to the separator after the share name.
        qsizetype separators = 0;
        qsizetype i = 2;
        for (; i < path.size(); ++i) {
            if (IsSeparator(path[i]) && ++separators == 2)
                break;
        }
        return path.left(i);
    }
    return QString();
}

QString TLogicalPath::ExtractFileName(const QString &path)
{
    return path.mid(LastDelimiter(path) + 1);
}

QString TLogicalPath::ExtractFileExt(const QString &path)
{
    const qsizetype nameStart = LastDelimiter(path) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return QString();
    return path.mid(dot);
}

QString TLogicalPath::RaiseDir(const QString &dir, int levels)
{
    const QString drive = ExtractFileDrive(dir);
    QString result = dir;
    for (int i = 0; i < levels; ++i) {
        if (result == drive)
            break;
        const QString up = ExtractFileDir(result);
        if (up == result)
            break; // a root stays a root
        result = up;
    }
    return result;
}
