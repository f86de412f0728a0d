#pragma once
// Where the files a composition names are found. The renderer resolves a cell's file against the
// engine folder, the composition's base folder (its settings file's folder raised by "dirdepth") and
// the settings file itself, and loads it as a cell of that rendering. The editor's open, the parts
// window's re-edit and the replay all resolve and load through a place, so each finds and draws what
// the renderer does, wherever the program was started.

#include "engine/DirInf.h"

#include <QString>

#include <cstdint>

class TBitmap;
class TEDDirector;
class TPathCtrl;

class TCompositionPlace {
public:
    // The place of a settings file, as the renderer takes it when it renders that file.
    static TCompositionPlace OfSettingsFile(const QString &exeDir, const QString &settingsFile);
    // The place of the composition being edited: the settings file Save writes, or before there is
    // one, the scenario folder (where Save As proposes to write it).
    static TCompositionPlace OfEditing(const TPathCtrl &paths);

    // The full path of a named file; a dirtype left out (-1) is the renderer's default, 1. Empty for
    // a file that is the settings file itself, which the renderer does not draw into itself.
    QString Resolve(const QString &fileName, std::int8_t dirType) const;
    // Loads a resolved file as a cell of the composition's rendering: the engine and base folders
    // go with the call, and a nested composition is drawn one level down, as in the engine.
    bool Load(TEDDirector &director, const QString &path, TBitmap &bitmap) const;

    const QString &BaseDir() const { return FFolders.BaseDir; }

private:
    bool NamesSettingsFile(const QString &path) const;

    TDirInf FFolders;
};
