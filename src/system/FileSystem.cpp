#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

bool HasDriveLetter(const QString &path)
{
    if (path.size() < 2 || path[1] != QLatin1Char(':'))
        return false;
    const char16_t c = path[0].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Separators become "/" (Qt's own, valid on every platform) and runs of them collapse to one; a
// trailing separator goes, except on a root. A path holding a NUL names nothing on any system: it
// gives an empty path, before Qt would warn about it at every look-up.
QString NormalizeSeparators(const QString &logical)
{
    if (logical.contains(QChar(u'\0')))
        return QString();
    QString out;
    out.reserve(logical.size());
    for (qsizetype i = 0; i < logical.size(); ++i) {
        const QChar c = logical[i];
        const bool separator = c == QLatin1Char('\\') || c == QLatin1Char('/');
        if (!separator) {
            out += c;
            continue;
        }
#ifdef Q_OS_WIN
        // A UNC prefix is the one doubled separator Windows gives a meaning to.
        if (i == 1 && out == QLatin1String("/")) {
            out += QLatin1Char('/');
            continue;
        }
#endif
        if (!out.endsWith(QLatin1Char('/')))
            out += QLatin1Char('/');
    }
    const bool driveRoot = out.size() == 3 && HasDriveLetter(out);
    if (out.size() > 1 && out.endsWith(QLatin1Char('/')) && !driveRoot)
        out.chop(1);
    return out;
}

QString JoinPath(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

// The entry of `dir` that equals `name` without regard to case; among several, the first in
// code-point order, so the choice does not depend on the order the file system lists them in.
QString FindEntryIgnoringCase(const QString &dir, const QString &name)
{
    const QStringList entries =
        QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QString best;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (best.isEmpty() || entry < best))
            best = entry;
    }
    return best;
}

// The native file of a logical path with its file information: one look-up when the path exists as
// written (the common case), since the information taken to decide that is kept for the caller.
QFileInfo NativeInfo(const QString &logical)
{
#ifndef Q_OS_WIN
    if (HasDriveLetter(logical))
        return QFileInfo();
#endif
    const QString native = NormalizeSeparators(logical);
    if (native.isEmpty())
        return QFileInfo();
    QFileInfo info(native);
    // The type first: for a regular file, the one look-up that answers it also answers existence.
    if (info.isFile() || info.exists())
        return info;
    const QString resolved = TFileSystem::NativePath(logical);
    return resolved.isEmpty() ? QFileInfo() : QFileInfo(resolved);
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString TooLarge(const QString &logical, qint64 maxBytes)
{
    return QStringLiteral("ファイル「%1」は %2 バイトを超えるため読み込みません。").arg(logical).arg(maxBytes);
}

// In the author's words: the system's own texts for a failed read are not.
QString NotRead(const QString &logical, const QFile &file)
{
    QString why = QStringLiteral("読み取りに失敗しました");
    if (file.error() == QFileDevice::PermissionsError ||
        (file.error() == QFileDevice::OpenError && !QFileInfo(file.fileName()).isReadable()))
        why = QStringLiteral("読み取りが許可されていません");
    else if (file.error() == QFileDevice::ResourceError)
        why = QStringLiteral("システムの資源が足りません");
    return QStringLiteral("ファイル「%1」を読み取れません（%2）。").arg(logical, why);
}

} // namespace

QString TFileSystem::NativePath(const QString &logical)
{
#ifndef Q_OS_WIN
    // "C:\x" names a Windows drive; taken as a relative path it could hit a folder called "C:".
    if (HasDriveLetter(logical))
        return QString();
#endif
    const QString native = NormalizeSeparators(logical);
    if (native.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    return native;
#else
    if (QFileInfo::exists(native))
        return native;
    return ResolveCaseInsensitive(native);
#endif
}

QString TFileSystem::ResolveCaseInsensitive(const QString &native)
{
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString exact = JoinPath(current, part);
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QString match = FindEntryIgnoringCase(current, part);
        if (match.isEmpty()) {
            // Nothing further can exist: keep the rest as written, for a file about to be created.
            current = exact;
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                current = JoinPath(current, parts[j]);
            return current;
        }
        current = JoinPath(current, match);
    }
    return current;
}

bool TFileSystem::Exists(const QString &logical)
{
    const QString native = NativePath(logical);
    return !native.isEmpty() && QFileInfo::exists(native);
}

bool TFileSystem::FileExists(const QString &logical)
{
    return NativeInfo(logical).isFile();
}

bool TFileSystem::DirectoryExists(const QString &logical)
{
    return NativeInfo(logical).isDir();
}

std::optional<QByteArray> TFileSystem::ReadFile(const QString &logical, QString *error, qint64 maxBytes)
{
    const QFileInfo info = NativeInfo(logical);
    if (!info.exists()) {
        SetError(error, QStringLiteral("ファイル「%1」が見つかりません。").arg(logical));
        return std::nullopt;
    }
    // Pipes and devices are refused: reading one could block or never end.
    if (!info.isFile()) {
        SetError(error,
                 QStringLiteral("「%1」はファイルではありません（%2）。").arg(logical, SpecialKindName(logical)));
        return std::nullopt;
    }
    if (info.size() > maxBytes) {
        SetError(error, TooLarge(logical, maxBytes));
        return std::nullopt;
    }
    // Unbuffered: the content goes straight from the system into the result, with no copy between.
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SetError(error, NotRead(logical, file));
        return std::nullopt;
    }
    // The file may have grown or shrunk since its size was taken: read what that size holds, then
    // whatever follows up to the limit.
    QByteArray bytes(static_cast<qsizetype>(info.size()), Qt::Uninitialized);
    qsizetype filled = 0;
    const auto fail = [&] {
        SetError(error, NotRead(logical, file));
        return std::nullopt;
    };
    while (filled < bytes.size()) {
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        filled += static_cast<qsizetype>(got);
    }
    bytes.truncate(filled);
    char piece[1 << 14];
    while (true) {
        const qint64 got = file.read(piece, sizeof piece);
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        bytes.append(piece, static_cast<qsizetype>(got));
        if (bytes.size() > maxBytes) {
            SetError(error, TooLarge(logical, maxBytes));
            return std::nullopt;
        }
    }
    return bytes;
}

bool TFileSystem::WriteFileAtomic(const QString &logical, const QByteArray &bytes, QString *error)
{
    const QString native = NativePath(logical);
    if (native.isEmpty()) {
        SetError(error, QStringLiteral("\"%1\" cannot be written: the path names no file here.").arg(logical));
        return false;
    }
    if (QFileInfo(native).isDir()) {
        SetError(error, QStringLiteral("\"%1\" cannot be written: it is a folder.").arg(logical));
        return false;
    }
    QSaveFile file(native);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("\"%1\" cannot be written: %2").arg(logical, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        SetError(error, QStringLiteral("\"%1\" cannot be written: %2").arg(logical, reason));
        return false;
    }
    if (!file.commit()) {
        SetError(error, QStringLiteral("\"%1\" cannot be written: %2").arg(logical, file.errorString()));
        return false;
    }
    return true;
}

QStringList TFileSystem::ListDir(const QString &logical, QDir::Filters filters)
{
    const QString native = NativePath(logical);
    if (native.isEmpty() || !QFileInfo(native).isDir())
        return QStringList();
    QStringList entries = QDir(native).entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end());
    return entries;
}

TFileSystem::TSpecialKind TFileSystem::SpecialKindOf(const QString &logical)
{
    const QFileInfo info = NativeInfo(logical);
    if (!info.exists() || info.isFile())
        return TSpecialKind::None;
    if (info.isDir())
        return TSpecialKind::Folder;
#if defined(Q_OS_UNIX)
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0) {
        if (S_ISFIFO(st.st_mode))
            return TSpecialKind::Pipe;
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return TSpecialKind::Device;
        if (S_ISSOCK(st.st_mode))
            return TSpecialKind::Socket;
    }
#endif
    return TSpecialKind::Other;
}

QString TFileSystem::SpecialKindName(const QString &logical)
{
    switch (SpecialKindOf(logical)) {
    case TSpecialKind::None:
        return QString();
    case TSpecialKind::Folder:
        return QStringLiteral("フォルダ");
    case TSpecialKind::Pipe:
        return QStringLiteral("名前付きパイプ");
    case TSpecialKind::Device:
        return QStringLiteral("デバイス");
    case TSpecialKind::Socket:
        return QStringLiteral("ソケット");
    case TSpecialKind::Other:
        break;
    }
    return QStringLiteral("通常のファイルではないもの");
}
