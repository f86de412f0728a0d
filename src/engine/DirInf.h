#pragma once
// A path-resolution request: how the file a settings file names becomes a full path.

#include <QString>

#include <cstdint>

struct TDirInf {
    QString BaseDir;      // scenario (base) folder, dirtype 4
    QString ExeDir;       // the program's (engine's) folder, dirtypes 2, 3, 5 and 7
    QString SettingsPath; // full path of the settings file that names the file, dirtypes 1 and 6
    QString FileName;     // the file name as written
    std::int8_t DirType = 0;
};
