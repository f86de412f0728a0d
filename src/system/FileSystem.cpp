#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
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

QString TFileSystem::TooLargeReason(const QString &logical, qint64 maxBytes)
{
    return QStringLiteral("ファイル「%1」は大きすぎます。読み込めるのは %2 バイトまでです。")
        .arg(QDir::toNativeSeparators(logical))
        .arg(maxBytes);
}

std::optional<QByteArray> TFileSystem::ReadFile(const QString &logical, QString *error, qint64 maxBytes)
{
    const QFileInfo info = NativeInfo(logical);
    const QString shown = QDir::toNativeSeparators(logical);
    const auto tooLarge = [&] {
        SetError(error, TooLargeReason(logical, maxBytes));
        return std::nullopt;
    };
    if (!info.exists()) {
        SetError(error, QStringLiteral("ファイル「%1」がありません。").arg(shown));
        return std::nullopt;
    }
    // Pipes and devices are refused: reading one could block or never end.
    if (!info.isFile()) {
        SetError(error, QStringLiteral("「%1」はファイルではありません（%2）。").arg(shown, SpecialKindName(logical)));
        return std::nullopt;
    }
    if (info.size() > maxBytes)
        return tooLarge();
    // Unbuffered: the content goes straight from the system into the result, with no copy between.
    QFile file(info.filePath());
    const auto fail = [&](int code) {
        SetError(
            error,
            QStringLiteral("ファイル「%1」を読み取れません。%2").arg(shown, SystemReason(code, file.errorString())));
        return std::nullopt;
    };
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(errno);
    // The file may have grown or shrunk since its size was taken: read what that size holds, then
    // whatever follows up to the limit.
    QByteArray bytes(static_cast<qsizetype>(info.size()), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        errno = 0;
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        filled += static_cast<qsizetype>(got);
    }
    bytes.truncate(filled);
    char piece[1 << 14];
    while (true) {
        errno = 0;
        const qint64 got = file.read(piece, sizeof piece);
        if (got < 0)
            return fail(errno);
        if (got == 0)
            break;
        bytes.append(piece, static_cast<qsizetype>(got));
        if (bytes.size() > maxBytes)
            return tooLarge();
    }
    return bytes;
}

QString TFileSystem::SystemReason(int code, const QString &systemText)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません。");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限（クォータ）に達しています。");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("このファイルやフォルダへのアクセスが許可されていません。");
    case EROFS:
        return QStringLiteral("読み取り専用のディスクには書き込めません。");
    case EFBIG:
        return QStringLiteral("ファイルが大きさの上限を超えます。");
    case EIO:
        return QStringLiteral("ディスクの読み書きでエラーが起きました。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("ファイルかフォルダが見つかりません。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます。");
    case ELOOP:
        return QStringLiteral("リンクが循環しているか、たどるリンクが多すぎます。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。ほかのプログラムを閉じてからやり直してください。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルがほかで使われています。");
    case ENOMEM:
        return QStringLiteral("メモリが足りません。");
    default:
        break;
    }
    if (systemText.isEmpty() || systemText == u"Unknown error")
        return QStringLiteral("システムがエラーを返しました。");
    return QStringLiteral("システムがエラーを返しました（%1）。").arg(systemText);
}

bool TFileSystem::WriteFileAtomic(const QString &logical, const QByteArray &bytes, QString *error)
{
    const QString native = NativePath(logical);
    if (native.isEmpty()) {
        SetError(error, QStringLiteral("この名前のファイルはここでは作れません。"));
        return false;
    }
    return WriteNativeFileAtomic(native, bytes, error);
}

bool TFileSystem::WriteNativeFileAtomic(const QString &native, const QByteArray &bytes, QString *error)
{
    const QFileInfo target(native);
    if (target.isDir()) {
        SetError(error, SystemReason(EISDIR, QString()));
        return false;
    }
    if (!QFileInfo(target.absolutePath()).isDir()) {
        SetError(error, QStringLiteral("保存先のフォルダがありません。"));
        return false;
    }
    const auto fail = [error](int code, const QString &systemText) {
        SetError(error, SystemReason(code, systemText));
        return false;
    };
    // Unbuffered, so that each write reaches the system here and its failure is seen here: a
    // buffered save file keeps small contents until commit, where a failed flush still renames the
    // partial file over the target and can even report success.
    QSaveFile file(native);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The save file refuses a read-only target before asking the system.
        const int code = errno != 0 ? errno : target.exists() && !target.isWritable() ? EACCES : 0;
        return fail(code, file.errorString());
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const int code = errno;
            const QString text = file.errorString();
            file.cancelWriting(); // the partial file is removed, never committed
            return fail(code, text);
        }
        written += static_cast<qsizetype>(step);
    }
#ifdef Q_OS_UNIX
    // Some file systems give out space only when the data reaches the disk: a failure seen then
    // must keep the old file too, and commit would ignore it.
    errno = 0;
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        const int code = errno;
        file.cancelWriting();
        return fail(code, QString::fromLocal8Bit(std::strerror(code)));
    }
#endif
    errno = 0;
    if (!file.commit())
        return fail(errno, file.errorString());
    return true;
}

TFileSystem::TNodeKind TFileSystem::NodeKind(const QString &native)
{
    const QFileInfo info(native);
    if (!info.exists())
        return info.isSymLink() ? TNodeKind::DanglingLink : TNodeKind::Missing;
    if (info.isFile())
        return TNodeKind::File;
    if (info.isDir())
        return TNodeKind::Folder;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(native).constData(), &st) == 0) {
        if (S_ISFIFO(st.st_mode))
            return TNodeKind::Fifo;
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return TNodeKind::Device;
        if (S_ISSOCK(st.st_mode))
            return TNodeKind::Socket;
    }
#endif
    return TNodeKind::Other;
}

bool TFileSystem::ResolvesInside(const QString &logical, const QString &folderLogical)
{
    QString folder = QFileInfo(NativePath(folderLogical)).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QFileInfo info(NativePath(logical));
    while (!info.exists()) {
        const QString parent = info.path();
        if (parent == info.filePath())
            return false;
        info = QFileInfo(parent);
    }
    return (info.canonicalFilePath() + QLatin1Char('/')).startsWith(folder);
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

QString TFileSystem::SpecialKindName(const QString &logical)
{
    switch (NodeKind(NativePath(logical))) {
    case TNodeKind::Missing:
    case TNodeKind::File:
        return QString();
    case TNodeKind::Folder:
        return QStringLiteral("フォルダ");
    case TNodeKind::Fifo:
        return QStringLiteral("名前付きパイプ");
    case TNodeKind::Device:
        return QStringLiteral("デバイス");
    case TNodeKind::Socket:
        return QStringLiteral("ソケット");
    case TNodeKind::DanglingLink:
        return QStringLiteral("行き先のないリンク");
    case TNodeKind::Other:
        break;
    }
    return QStringLiteral("通常のファイルではないもの");
}
