/*
 * Checks where FindPastedFile looks for a pasted file's name. The scenario folder is searched
 * first and gives dirtype 4; then data\table under the executable folder gives dirtype 2. Touch
 * creates empty files, with their folders, inside a temporary directory. Each case gives a fresh
 * TPathCtrl its two folders and then runs one lookup.
 */
#include "composer/model/PastedFile.h"
#include "engine/PathCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

void Touch(const QString &path)
{
    // mkpath runs first because opening a file for writing does not create missing folders; the
    // file stays empty, since only its presence is looked at.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The scenario folder before the engine's "data\table"; a folder not set yet is never searched.
TEST(PastedFile, TheScenarioComesFirstThenTheTableAndUnsetFoldersAreSkipped)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("Scenario/s/both.bmp")));
    Touch(dir.filePath(QStringLiteral("data/table/both.bmp")));
    Touch(dir.filePath(QStringLiteral("data/table/table.bmp")));
    // The folders are joined with backslashes, so the expected found paths join folder and name
    // with a backslash too, e.g. scenario + "\both.bmp".
    const QString scenario = dir.path() + QStringLiteral("\\Scenario\\s");
    const QString table = dir.path() + QStringLiteral("\\data\\table");
    const struct {
        QString ScenarioDir;
        QString ExeDir;
        QString Name;
        QString Path; // empty: not found
        int DirType;
    } cases[] = {
        {scenario, dir.path(), QStringLiteral("both.bmp"), scenario + QStringLiteral("\\both.bmp"), 4},
        {scenario, dir.path(), QStringLiteral("table.bmp"), table + QStringLiteral("\\table.bmp"), 2},
        {QString(), dir.path(), QStringLiteral("both.bmp"), table + QStringLiteral("\\both.bmp"), 2},
        {scenario, QString(), QStringLiteral("table.bmp"), QString(), 0},
        {scenario, dir.path(), QStringLiteral("gone.bmp"), QString(), 0},
        {scenario, dir.path(), QString(), QString(), 0},
        // Unset folders: the name alone would be looked up from the file system's root.
        {QString(), QString(), dir.filePath(QStringLiteral("data/table/table.bmp")).mid(1), QString(), 0},
    };
    // both.bmp exists in both folders and resolves to the scenario copy; table.bmp exists only in
    // the table and is missed once ExeDir is empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TPathCtrl paths;
        paths.ScenarioDir = c.ScenarioDir;
        paths.ExeDir = c.ExeDir;
        const std::optional<TPastedFile> found = FindPastedFile(paths, c.Name);
        // An empty expected path means no value at all is returned, so Path and DirType are
        // compared only when something was found.
        ASSERT_EQ(found.has_value(), !c.Path.isEmpty());
        if (found) {
            EXPECT_EQ(found->Path, c.Path);
            EXPECT_EQ(found->DirType, c.DirType);
        }
    }
}

} // namespace
