#pragma once
// The demo engine folder copied where tests may change it, and rendering a file the way
// layerwright-render does, so that what the editor saves is judged by the engine's own drawing.

#include "effects/RandomGenerator.h"
#include "engine/ImageDirector.h"
#include "pixels/Bitmap.h"
#include "system/LogicalPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

inline void CopyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

inline std::uint32_t FixedSeed()
{
    return 7;
}

// Renders a settings file as layerwright-render does, with the effects' randomness fixed.
inline TBitmap Render(const QString &engineDir, const QString &path)
{
    SetEffectSeedSource(&FixedSeed);
    EffectRandom().Seed(0);
    TImageDirector director;
    director.SetExeDir(engineDir);
    director.SetBaseDir(TLogicalPath::ExtractFileDir(path));
    TBitmap picture;
    EXPECT_TRUE(director.LoadFile(path, picture, 0)) << path.toStdString();
    SetEffectSeedSource(nullptr);
    return picture;
}

// Every composition below `folder`, sorted.
inline QStringList CompositionsIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.lyr1")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}
