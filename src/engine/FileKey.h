#pragma once
// One form for comparing paths. A settings file names files by logical paths ("\" separators, the
// letter case of the author's system) and a program is given native ones, so two spellings of one
// file are compared by their keys, never as strings: the file-system module's native path, made
// absolute and clean, and for an existing file or folder its canonical path (links followed). The
// renderer's self test and file memo use it, and so do folder lists that hide the edited file.

#include <QString>

class TFileKey {
public:
    // Empty when the path can name nothing here (empty, or a drive letter on a system without
    // drives).
    static QString Of(const QString &path);

    // True when both paths name the same file or folder (existing or not); false when either names
    // nothing here.
    static bool Same(const QString &a, const QString &b);
};
