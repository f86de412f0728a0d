/*
 * Resolves a pasted bare file name to an existing file, trying the scenario folder and then the
 * engine's data\table, in that order.
 */
#include "composer/model/PastedFile.h"

#include "engine/PathCtrl.h"
#include "system/FileSystem.h"

#include <utility>

std::optional<TPastedFile> FindPastedFile(const TPathCtrl &paths, const QString &fileName)
{
    if (fileName.isEmpty())
        return std::nullopt;
    // The scenario folder gives dirtype 4 and the engine table dirtype 2. An empty ExeDir yields
    // an empty folder, which the loop below skips.
    const std::pair<QString, std::int8_t> places[] = {
        {paths.ScenarioDir, 4},
        {paths.ExeDir.isEmpty() ? QString() : paths.ExeDir + QStringLiteral("\\data\\table"), 2},
    };
    for (const auto &[folder, dirType] : places) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + QLatin1Char('\\') + fileName;
        if (TFileSystem::FileExists(path))
            return TPastedFile{path, dirType};
    }
    return std::nullopt;
}
