#pragma once
// Where a cell pasted from the scenario editor finds its file. The clipboard carries the file's
// name without its folder, so the name is looked up in the scenario folder first, then in the
// engine's "data\table"; the folder it is found in gives the part its dirtype.

#include <QString>

#include <cstdint>
#include <optional>

class TPathCtrl;

struct TPastedFile {
    QString Path; // logical: the folder, "\" and the name as pasted
    std::int8_t DirType = 0;
};

// The file a pasted name stands for; nullopt for an empty name or one found in neither folder. A
// folder not set yet is skipped, since joined with the name it would point at the file system's root.
std::optional<TPastedFile> FindPastedFile(const TPathCtrl &paths, const QString &fileName);
