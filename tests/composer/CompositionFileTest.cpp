#include "ComposerFixture.h"
#include "DemoFixture.h"

#include "composer/CompositionFile.h"
#include "composer/model/Compositor.h"
#include "effects/RandomGenerator.h"
#include "engine/ImageDirector.h"
#include "system/LogicalPath.h"
#include "textfile/Cp932.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section of a settings file, as bytes.
QByteArray SectionBytes(const QByteArray &file, const QByteArray &name)
{
    const QByteArray header = '[' + name + "]\r\n";
    const qsizetype start = file.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype next = file.indexOf("\r\n[", start + header.size());
    return file.mid(start + header.size(), next < 0 ? -1 : next + 2 - start - header.size());
}

TEST(CompositionFile, KeysTheEditorDoesNotHoldSurviveRenameReorderUndoAndSaveAs)
{
    QTemporaryDir dir;
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/animated.lyr1")));
    ASSERT_EQ(c.Names(), (QStringList{QStringLiteral("ground"), QStringLiteral("walker")}));
    EXPECT_TRUE(c.UndoStack()->isClean());
    const TPartId walker = c.Part(1).Id;
    CompositionEdit::RenamePart(c, walker, QStringLiteral("runner"));
    CompositionEdit::MovePart(c, 1, -1);
    c.UndoStack()->undo();
    c.UndoStack()->undo();
    c.UndoStack()->redo();
    c.UndoStack()->redo();
    EXPECT_FALSE(c.UndoStack()->isClean());
    const QString saved = dir.filePath(QStringLiteral("other.lyr1"));
    QString error;
    ASSERT_TRUE(file.SaveSettingsFile(saved, &error)) << error.toStdString();
    EXPECT_TRUE(c.UndoStack()->isClean());
    EXPECT_EQ(paths.SettingsFile, saved);

    const QByteArray bytes = ReadBytes(saved);
    EXPECT_LT(bytes.indexOf("[runner]"), bytes.indexOf("[ground]"));
    EXPECT_EQ(bytes.indexOf("[walker]"), -1);
    const QByteArray runner = SectionBytes(bytes, "runner");
    for (const char *line : {"animation=2\r\n", "wait=120\r\n", "animemove=3,4\r\n", "animespeed=7\r\n",
                             "unknownkey=kept as it is\r\n", "position=50,60\r\n"})
        EXPECT_TRUE(runner.contains(line)) << line << " in\n" << runner.toStdString();
    EXPECT_TRUE(SectionBytes(bytes, "init").contains("comment=keys the editor does not hold\r\n"));
}

TEST(CompositionFile, MergingAFileWithTakenNamesGivesTheNewcomersFreshNamesInOneUndoStep)
{
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    const QString path = QStringLiteral(QM_TEST_DATA "/animated.lyr1");
    ASSERT_TRUE(file.LoadSettingsFile(path));
    const QByteArray loaded = Dump(c);
    ASSERT_TRUE(file.LoadSettingsFile(path, true));
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Names().mid(2), (QStringList{QStringLiteral("パーツ名(0)"), QStringLiteral("パーツ名(1)")}));
    EXPECT_EQ(c.Part(3).Source.Section, QStringLiteral("walker"));
    c.UndoStack()->undo();
    EXPECT_EQ(Dump(c), loaded);
}

TEST(CompositionFile, AMissingFileChangesNothing)
{
    TComposition c;
    AddSolid(c, QStringLiteral("a"), 1, 2, 3, 4, 0);
    const QByteArray before = Dump(c);
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    EXPECT_FALSE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/no such file.lyr1")));
    EXPECT_EQ(Dump(c), before);
}

TEST(CompositionFile, APictureTheEngineRefusesGivesAColourPartOrNoPicture)
{
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(QStringLiteral(QM_TEST_DATA "/damaged.lyr1")));
    EXPECT_FALSE(c.Background().HasPicture);
    EXPECT_EQ(c.Background().Width, SceneWidth);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Part(0).Picture.Width(), 12);
    EXPECT_EQ(c.Part(0).Picture.Pixel(5, 5), 0xFF0000); // blue
    EXPECT_TRUE(c.Part(1).Picture.Empty());
    EXPECT_EQ(c.Part(1).Layout().Width, -1);
    TBitmap picture;
    TCompositor::Compose(c, picture);
    EXPECT_EQ(picture.Pixel(3, 3), 0xFF0000);
}

// Every demo composition, opened and saved over itself, renders to the same pixels as before.
TEST(CompositionFile, DemoCompositionsRenderTheSameAfterALoadAndSave)
{
    QTemporaryDir dir;
    const QString engine = dir.path();
    CopyTree(QStringLiteral(QM_DEMO_DIR), engine);
    const QStringList files = CompositionsIn(engine);
    ASSERT_GE(files.size(), 6);
    for (const QString &path : std::as_const(files)) {
        SCOPED_TRACE(path.toStdString());
        const TBitmap before = Render(engine, path);
        TComposition c;
        TPathCtrl paths;
        paths.ExeDir = engine;
        paths.ScenarioDir = engine + QStringLiteral("/Scenario/Sample");
        TCompositionFile file(c, paths);
        ASSERT_TRUE(file.LoadSettingsFile(path));
        QString error;
        ASSERT_TRUE(file.SaveSettingsFile(path, &error)) << error.toStdString();
        const TBitmap after = Render(engine, path);
        EXPECT_TRUE(SamePixels(before, after));
    }
}

} // namespace
