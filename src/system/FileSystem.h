#pragma once
// The one gate between logical paths (as the settings files write them: "\" or "/" separators,
// doubled separators, Windows drive letters) and the native file system. Every existence check,
// read and write goes through here, so that files authored on Windows resolve on a case-sensitive
// file system the way Windows would find them: each path component is matched without regard to
// letter case when the exact name is missing.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

class TFileSystem {
public:
    static constexpr qint64 DefaultReadLimit = qint64(64) * 1024 * 1024;

    // The native path of an existing file or folder, or, for a path that does not exist, the best
    // mapping: existing leading folders resolved without regard to case, the missing tail kept as
    // written. Relative paths stay relative to the current directory. Empty when the path cannot
    // name anything here (empty, holding a NUL, or a drive letter on a system without drives).
    static QString NativePath(const QString &logical);

    // True when anything exists there: file, folder, device or pipe.
    static bool Exists(const QString &logical);
    // True for regular files only (not folders, devices or pipes).
    static bool FileExists(const QString &logical);
    static bool DirectoryExists(const QString &logical);
    // What a path that exists and is no regular file is (links followed); None for a regular file
    // or nothing.
    enum class TSpecialKind { None, Folder, Pipe, Device, Socket, Other };
    static TSpecialKind SpecialKindOf(const QString &logical);
    // The same in the author's words ("フォルダ", "名前付きパイプ", "デバイス", ...); empty for None.
    static QString SpecialKindName(const QString &logical);

    // The whole content of a regular file; nullopt with `error` set when it is missing, unreadable
    // or larger than `maxBytes`.
    static std::optional<QByteArray> ReadFile(const QString &logical, QString *error = nullptr,
                                              qint64 maxBytes = DefaultReadLimit);

    // Writes beside the target and renames over it, so a failure leaves the old file intact. When
    // the target exists under another letter case, that file is the one replaced. The folder must
    // exist.
    static bool WriteFileAtomic(const QString &logical, const QByteArray &bytes, QString *error = nullptr);

    // Entry names of a folder in code-point order, without "." and "..". Empty when the folder is
    // missing.
    static QStringList ListDir(const QString &logical,
                               QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System);

private:
    static QString ResolveCaseInsensitive(const QString &native);
};
