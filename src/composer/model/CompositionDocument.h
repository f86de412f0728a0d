#pragma once
// The document Layerwright edits: the composition with its undo stack, the folder state (engine,
// scenario, the file being edited and the file Save writes), the scenario's flag names and the
// file controller that opens and saves settings files. The main window owns one; the view, parts and
// template windows take a reference and follow its signals, so no window resets another by hand.
//
// It asks nothing: questions and file dialogs belong to the windows, which call these once the
// author has answered.

#include "composer/model/Composition.h"
#include "composer/model/CompositionFile.h"
#include "composer/model/LiveReload.h"
#include "engine/PathCtrl.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TCompositionDocument : public QObject {
    Q_OBJECT

public:
    // `paths`: the folder state to start from (the engine folder at least; no scenario open).
    explicit TCompositionDocument(const TPathCtrl &paths = TPathCtrl(), QObject *parent = nullptr);
    ~TCompositionDocument() override;

    TComposition &Composition() { return FComposition; }
    const TComposition &Composition() const { return FComposition; }
    // The folder state the windows share; folder lists keep copies of their own.
    TPathCtrl &Paths() { return FPaths; }
    const TPathCtrl &Paths() const { return FPaths; }
    TCompositionFile &File() { return FFile; }
    // Follows the files the composition draws from, and the settings file, on disk.
    TLiveReload &LiveReload() { return FLiveReload; }

    // The file Save writes; empty before one was loaded or saved in this scenario.
    const QString &FileName() const { return FPaths.SettingsFile; }
    bool IsModified() const;
    const QStringList &FlagNames() const { return FFlagNames; }
    // Why the last scenario's summary gave no flag names; empty when it gave them.
    const QString &FlagNamesProblem() const { return FFlagNamesProblem; }

    // Makes the scenario of `summaryPath` (its Summary.wsm) the one edited and clears the
    // composition. A summary that cannot be read leaves the flag names as they were.
    void OpenScenario(const QString &summaryPath);
    // Loads a settings file into a cleared composition or, with `merge`, into the one edited (Save
    // then still writes the composition's own file). False, changing nothing, when the file is
    // missing, cannot be read or the load was cancelled through `progress` (error empty then).
    bool Load(const QString &path, bool merge, QString *error = nullptr,
              const std::function<bool(int done, int total)> &progress = {});
    // What the last load left out for the limits, as the author is told it; empty when nothing.
    const QString &LoadNotice() const { return FFile.LoadNotice(); }
    bool LoadCancelled() const { return FFile.LoadCancelled(); }
    // Writes the composition to `path`, which Save writes from then on; the history becomes clean.
    bool Save(const QString &path, QString *error = nullptr);
    // Puts back a composition kept for recovery: `bytes` load as the settings file at `asPath` would
    // load holding them, Save then writes `fileName` (empty: none yet), and the composition is
    // marked unsaved. False, changing nothing, when the bytes cannot be loaded.
    bool Restore(const QByteArray &bytes, const QString &asPath, const QString &fileName, QString *error = nullptr);
    // An empty composition with a fresh history.
    void Clear();
    // One step back or forward in the history; the windows hear of it before and after, so that
    // each shows the step's changes once.
    void Undo();
    void Redo();

signals:
    // A scenario was made the one edited (after `cleared`, and `flagNamesRead` when its summary
    // gave them).
    void scenarioOpened(const QString &scenarioDir);
    // The scenario's summary gave its flag names.
    void flagNamesRead(const QStringList &names);
    // The composition was emptied: by Clear, by a scenario opened, or by a load just before the
    // loaded file replaces it.
    void cleared();
    // A settings file was loaded (merged into the composition, or replacing it).
    void loaded(const QString &path, bool merged);
    void saved(const QString &path);
    // The file Save writes is another one (empty: none).
    void fileChanged(const QString &fileName);
    // Around an undo or a redo.
    void aboutToStepHistory();
    void historyStepped();

private:
    void SetFileName(const QString &fileName);

    TComposition FComposition;
    TPathCtrl FPaths;
    TCompositionFile FFile;
    TLiveReload FLiveReload;
    QStringList FFlagNames;
    QString FFlagNamesProblem;
};
