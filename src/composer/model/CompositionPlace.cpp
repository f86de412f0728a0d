/*
 * Builds the folder set against which a composition's named files are resolved, either from a
 * settings file or, before one is saved, from the editing paths' scenario folder. Resolve fills a
 * copy of that set with one file name and dirtype, then refuses the settings file itself. Load
 * checks that the file exists and hands the engine and base folders to the director with the call.
 */
#include "composer/model/CompositionPlace.h"

#include "engine/EDDirector.h"
#include "engine/FileKey.h"
#include "engine/PathCtrl.h"
#include "engine/ResolvePath.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

TCompositionPlace TCompositionPlace::OfSettingsFile(const QString &exeDir, const QString &settingsFile)
{
    TCompositionPlace place;
    place.FFolders.ExeDir = exeDir;
    place.FFolders.BaseDir = TEDDirector::ResolveBaseDir(settingsFile);
    place.FFolders.SettingsPath = settingsFile;
    return place;
}

TCompositionPlace TCompositionPlace::OfEditing(const TPathCtrl &paths)
{
    // A known settings file wins; only without one does the scenario folder serve as base.
    if (!paths.SettingsFile.isEmpty())
        return OfSettingsFile(paths.ExeDir, paths.SettingsFile);
    TCompositionPlace place;
    place.FFolders.ExeDir = paths.ExeDir;
    place.FFolders.BaseDir = paths.ScenarioDir;
    // A file not yet saved lies in the scenario folder: dirtype 1 names that folder, 6 the one above.
    if (!paths.ScenarioDir.isEmpty())
        place.FFolders.SettingsPath = paths.ScenarioDir + QStringLiteral("\\");
    return place;
}

QString TCompositionPlace::Resolve(const QString &fileName, std::int8_t dirType) const
{
    TDirInf request = FFolders;
    request.FileName = fileName;
    // Every negative dirtype, not only -1, becomes 1; 0 and positive values pass unchanged.
    request.DirType = dirType < 0 ? std::int8_t(1) : dirType;
    const QString path = ResolveNamedFile(request);
    // An empty result tells the caller to draw nothing for this name.
    return NamesSettingsFile(path) ? QString() : path;
}

bool TCompositionPlace::NamesSettingsFile(const QString &path) const
{
    // Names are compared first: the file system is asked only about a file of the same name.
    const QString &settings = FFolders.SettingsPath;
    // With no settings path nothing is ever refused, so a new composition may name any file.
    return !settings.isEmpty() &&
           SameTextLatin(TLogicalPath::ExtractFileName(path), TLogicalPath::ExtractFileName(settings)) &&
           TFileKey::Same(path, settings);
}

bool TCompositionPlace::Load(TEDDirector &director, const QString &path, TBitmap &bitmap) const
{
    // An empty or absent path fails before the director is touched.
    if (path.isEmpty() || !TFileSystem::FileExists(path))
        return false;
    // Without a known engine folder the director keeps whatever folder it was given before.
    if (!FFolders.ExeDir.isEmpty())
        director.SetExeDir(FFolders.ExeDir);
    return director.LoadFileFrom(FFolders.BaseDir, path, bitmap, 1);
}
