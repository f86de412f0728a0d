#pragma once
// Which files a check covers: the PATH arguments (files, scenario folders, engine folders) walked
// into every composition, text document and capture document, in a stable order. Links are never
// followed into folders (no loops); a file link that leads out of the folder it was found in, a
// file that is no regular file (a FIFO, a device) and a folder that cannot be listed are reported
// rather than read.

#include "check/CheckReport.h"

#include <QString>
#include <QStringList>

#include <vector>

// One file to check, or a folder that could not be walked (Type Folder, with its problem).
struct TCheckItem {
    QString Native; // absolute native path
    QString Key;    // its file key (TFileKey), known without asking the file system again
    QString Path;   // as shown (see DisplayPath)
    TFileType Type = TFileType::Composition;
    QString EngineDir;     // native; the folder of data\table, data\wave and Scheme
    QList<TProblem> Found; // problems found while walking; such a file is not read
};

// The engine folder for a PATH argument when none is given: a folder holding "Scenario" is one;
// else the folder holding the "Scenario" folder that PATH lies in; else `fallback`.
QString FindEngineDir(const QString &path, const QString &fallback);

// `native` as shown in reports and mirrored in the picture folder: relative to the engine folder,
// else to the current folder, when inside it; else absolute. Always with "/" separators.
QString DisplayPath(const QString &native, const QString &engineDir);

// The type of file the checker reads, by extension; nullopt for any other file.
std::optional<TFileType> CheckedType(const QString &fileName);

// Walks every argument (each a file or a folder that exists) with its engine folder (`engineDir`
// when set, else FindEngineDir). Items are sorted by Path, each file once.
std::vector<TCheckItem> CollectFiles(const QStringList &arguments, const QString &engineDir,
                                     const QString &fallbackEngineDir);
