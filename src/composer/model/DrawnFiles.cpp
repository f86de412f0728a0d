/*
 * Records each file any drawing opens, in native absolute form, while it is the director's
 * observer.
 */
#include "composer/model/DrawnFiles.h"

#include "engine/ImageDirector.h"
#include "system/FileSystem.h"

#include <QFileInfo>

TDrawnFiles::TDrawnFiles(TImageDirector &director) : FDirector(director), FEarlier(director.Observer)
{
    FDirector.Observer = this;
}

TDrawnFiles::~TDrawnFiles()
{
    // Restoring the earlier observer means instances on one director must end in reverse order.
    FDirector.Observer = FEarlier;
}

QString TDrawnFiles::Native(const QString &logical)
{
    return logical.isEmpty() ? QString() : QFileInfo(TFileSystem::NativePath(logical)).absoluteFilePath();
}

QStringList TDrawnFiles::WithFile(const QString &path) const
{
    QStringList files{Native(path)};
    for (const QString &file : FFiles) {
        if (!files.contains(file))
            files << file;
    }
    return files;
}

void TDrawnFiles::Opening(const TNamedFile &file)
{
    // A file that does not exist yet is watched too: it is drawn when it appears.
    const QString path = Native(file.Path);
    // Empty paths and repeats are skipped, keeping each file once.
    if (!path.isEmpty() && !FFiles.contains(path))
        FFiles << path;
}
