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

    // The whole content of a regular file; nullopt with `error` set (in the words shown to authors)
    // when it is missing, unreadable or larger than `maxBytes`.
    static std::optional<QByteArray> ReadFile(const QString &logical, QString *error = nullptr,
                                              qint64 maxBytes = DefaultReadLimit);
    // ReadFile's reason for a file larger than `maxBytes`.
    static QString TooLargeReason(const QString &logical, qint64 maxBytes);

    // Writes beside the target and renames over it only when every byte was written and synced, so
    // a failure (a full disk included) leaves the old file intact. When the target exists under
    // another letter case, that file is the one replaced; a symbolic link has its target replaced.
    // The folder must exist. `error` gets the reason in the words shown to authors, without the
    // file's name.
    static bool WriteFileAtomic(const QString &logical, const QByteArray &bytes, QString *error = nullptr);
    // The same for a native path, taken as it stands (no case matching, "\\" is no separator).
    static bool WriteNativeFileAtomic(const QString &native, const QByteArray &bytes, QString *error = nullptr);

    // A failed call's reason in the words shown to authors: the system's error code (errno) where
    // it has one of its own, else the system's text.
    static QString SystemReason(int code, const QString &systemText);

    // What a native path names, symbolic links followed.
    enum class TNodeKind { Missing, File, Folder, Fifo, Device, Socket, DanglingLink, Other };
    static TNodeKind NodeKind(const QString &native);
    // What a logical path names when it is no regular file, in the author's words ("フォルダ",
    // "名前付きパイプ", "デバイス", ...); empty for a regular file or nothing.
    static QString SpecialKindName(const QString &logical);

    // True when the path, symbolic links followed as far as it exists, lies in `folderLogical`: a
    // link inside the folder must not carry a write or a copy out of it.
    static bool ResolvesInside(const QString &logical, const QString &folderLogical);

    // Entry names of a folder in code-point order, without "." and "..". Empty when the folder is
    // missing.
    static QStringList ListDir(const QString &logical,
                               QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System);

private:
    static QString ResolveCaseInsensitive(const QString &native);
};
