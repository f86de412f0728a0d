#pragma once
// Paths as the files write them: logical strings with "\" (or "/") separators, possibly with a
// Windows drive ("C:\a") or a UNC prefix ("\\server\share"), or POSIX absolute ("/home/a"). These
// helpers work on the strings only; nothing here touches the file system (see TFileSystem).

#include <QString>

class TLogicalPath {
public:
    static bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

    // The part before the last separator or drive colon. The separator is dropped, except the one of
    // a root: "C:\a\b" -> "C:\a", "C:\a" -> "C:\", "C:\" -> "C:\", "/a" -> "/", "name" -> "".
    // A separator that follows another one or a drive colon is kept ("a\\b" -> "a\\").
    static QString ExtractFileDir(const QString &path);

    // The drive part: "C:" for "C:\a", "\\server\share" for a UNC path, "" otherwise.
    static QString ExtractFileDrive(const QString &path);

    // The part after the last separator or drive colon.
    static QString ExtractFileName(const QString &path);

    // The extension with its dot (".bmp"), as written; "" when the name has none.
    static QString ExtractFileExt(const QString &path);

    // Raises a folder by `levels` ExtractFileDir steps, stopping early at the drive part of the
    // starting folder; a root stays a root.
    static QString RaiseDir(const QString &dir, int levels);

private:
    static qsizetype LastDelimiter(const QString &path);
};
