/*
 * Turns a file named in a settings file into a path by its dirtype. It then places any result that
 * is still relative under the engine folder.
 */
#include "engine/ResolvePath.h"

#include "system/LogicalPath.h"

QString ResolvePath(const TDirInf &request)
{
    const QString backslash = QStringLiteral("\\");
    switch (request.DirType) {
    case 1:
        // Dirtype 1 puts the file beside the settings file, one separator between folder and name.
        return TLogicalPath::ExtractFileDir(request.SettingsPath) + backslash + request.FileName;
    case 2:
        return request.ExeDir + QStringLiteral("\\data\\table\\") + request.FileName;
    case 3:
        return request.ExeDir + QStringLiteral("\\Scheme\\") + request.FileName;
    case 4:
        return request.BaseDir + backslash + request.FileName;
    case 5:
        return request.ExeDir + QStringLiteral("\\data\\wave\\") + request.FileName;
    case 6:
        // Dirtype 6 puts the file in the folder one level above the settings file's folder.
        return TLogicalPath::ExtractFileDir(TLogicalPath::ExtractFileDir(request.SettingsPath)) + backslash +
               request.FileName;
    case 7:
        return request.ExeDir + backslash + request.FileName;
    default:
        // Dirtype 0 and any unknown value give the name as written, which can still be relative.
        return request.FileName;
    }
}

QString ResolveNamedFile(const TDirInf &request)
{
    const QString path = ResolvePath(request);
    // A path is relative when it has no leading separator and no drive. An empty path does not
    // count as relative and is returned unchanged.
    const bool relative =
        !path.isEmpty() && !TLogicalPath::IsSeparator(path.front()) && TLogicalPath::ExtractFileDrive(path).isEmpty();
    // Without a known engine folder, a relative result stays relative.
    if (!relative || request.ExeDir.isEmpty())
        return path;
    return request.ExeDir + QStringLiteral("\\") + path;
}
