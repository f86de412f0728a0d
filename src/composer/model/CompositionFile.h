#pragma once
// Opens a settings file (.lyr1) into a composition and saves a composition back, without any window:
// the main window, the tests and the benchmarks use it alike.
//
// Open reads [init] and every cell with the editing director's readers, loads each picture against
// the settings file's base folder and runs the editor's pipeline on it. Save hands each part's source
// section to the engine, so keys the editor does not hold (animation, waits, unknown keys) survive.
//
// One open is one budget: the renderer's work limits count the pictures of all its parts together,
// a file named by many parts is decoded once and shared, and a part whose picture the limits refuse
// opens without it (LoadNotice says so, once).

#include "composer/model/Composition.h"
#include "engine/EDDirector.h"
#include "engine/PathCtrl.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TCompositionPlace;
class TIniDocument;
class TPictureLoad;
struct TSideState;

// What a save writes, taken from the composition in moments: copies of the settings of [init] and
// of every part, with their source sections. Composing the bytes is the slow half and needs nothing
// of the composition, so it may run on another thread (one at a time: composing takes and lets go
// of holds on the copies).
struct TSettingsSnapshot {
    TImageInfoPtr Init;
    TEDDirector::TSectionSource InitSource;
    std::vector<TImageInfoPtr> Parts;
    QList<TEDDirector::TSectionSource> Sources;
    // The settings document's bytes; nullopt with `error` when a name or value cannot be written
    // in CP932.
    std::optional<QByteArray> Compose(QString *error = nullptr) const;
};

class TCompositionFile {
public:
    TCompositionFile(TComposition &composition, TPathCtrl &paths);

    // Without `merge` the composition is replaced and its history starts afresh (clean); with it the
    // background is replaced and the cells are appended as one undo step, a cell whose name is
    // already in the list getting a generated one, while the other [init] keys stay those of the
    // composition's own file. False, changing nothing, for a file that is missing or cannot be read,
    // and for a load that Progress cancelled (error empty).
    bool LoadSettingsFile(const QString &path, bool merge = false, QString *error = nullptr);
    // Loads `bytes` as the settings file at `path` would load holding them (its folder and
    // "dirdepth" find the files), replacing the composition; the file itself is not read.
    bool LoadSettingsBytes(const QByteArray &bytes, const QString &path, QString *error = nullptr);
    // What the last load left out for the limits, as the author is told it; empty when nothing.
    const QString &LoadNotice() const { return FLoadNotice; }
    // The last load was cancelled.
    bool LoadCancelled() const { return FLoadCancelled; }
    // Called before each section with the number done and the total; false cancels the load, which
    // then changes nothing (the composition, its history and the path state stay as they were).
    std::function<bool(int done, int total)> Progress;
    // Called once the whole file is read, just before it replaces the composition (not for a merge).
    std::function<void()> BeforeReplace;
    // Writes the composition; on success the undo stack is marked clean and Save goes to `path`.
    bool SaveSettingsFile(const QString &path, QString *error = nullptr);
    // The bytes SaveSettingsFile would write to `path` now (it writes these), changing nothing;
    // nullopt with `error` when a name or value cannot be written in CP932.
    std::optional<QByteArray> SettingsBytes(const QString &path, QString *error = nullptr) const;
    // The same, taken now and composed later. The parts in `leftOut` are not written (the view's
    // drawing of a composition with parts hidden).
    TSettingsSnapshot Snapshot(const QString &path, const QSet<TPartId> &leftOut = {}) const;

    // [init] as a save writes it: the decoration, the background's file, size and colour.
    static TImageInfoPtr InitSettings(const TComposition &composition);
    // A part's settings as a save writes them. The editor keeps the size of a turned part as shown;
    // the file holds it as before the turn.
    static TImageInfoPtr PartSettings(const TCompositionPart &part);

    // A part read again from its file, as a save would write it now: its settings, layout and
    // source stay, its picture is the file's as it is now (a stand-in when it is missing, as on
    // load; `loaded` false then), and a size the file leaves open follows the new picture.
    static std::unique_ptr<TCompositionPart> ReloadPart(const TCompositionPart &part, const TCompositionPlace &place,
                                                        TPictureLoad &pictures, bool *loaded = nullptr);
    // The background read again from its file the same way.
    static TCompositionBackground ReloadBackground(const TComposition &composition, const TCompositionPlace &place,
                                                   TPictureLoad &pictures);

    TEDDirector &Director() { return FDirector; }

private:
    // The steps of a load, in order; nothing changes before the whole file is read.
    struct TLoadedFile;
    std::shared_ptr<const TIniDocument> ReadDocument(const QString &path, QString *error);
    bool LoadDocument(const std::shared_ptr<const TIniDocument> &document, const QString &path, bool merge,
                      QString *error);
    static TLoadedFile ReadBackground(const TIniDocument &document, const TCompositionPlace &place,
                                      TPictureLoad &pictures);
    bool ReadCells(const std::shared_ptr<const TIniDocument> &document, const TCompositionPlace &place,
                   TPictureLoad &pictures, bool merge, TLoadedFile &loaded);
    static void LoadBackgroundPicture(TCompositionBackground &background, const TCellLayout &layout,
                                      const TCompositionPlace &place, TPictureLoad &pictures);
    static bool LoadCellPicture(TCompositionPart &part, const TCompositionPlace &place, TPictureLoad &pictures);
    static std::unique_ptr<TCompositionPart> ReadCell(const TIniDocument &document, const QString &section,
                                                      const TCompositionPlace &place, TPictureLoad &pictures);
    void MergeLoaded(TLoadedFile &loaded, const TSideState &before,
                     const std::shared_ptr<const TIniDocument> &document);
    void ReplaceWithLoaded(TLoadedFile &loaded, const std::shared_ptr<const TIniDocument> &document);

    TComposition &FComposition;
    TPathCtrl &FPaths;
    TEDDirector FDirector;
    QString FLoadNotice;
    bool FLoadCancelled = false;
};
