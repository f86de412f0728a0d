#pragma once
// Keeps the composition in step with the files it draws from while other programs change them.
// Every file the composition names (the background, each part's file, and for a nested composition
// every file it names at any depth) is watched; when one changes, the parts that use it and the
// background are read again, under the load's limits, with their settings and layout kept and
// without an undo step, so the windows and the engine picture follow through the composition's
// signals. A file that disappears draws as missing, as on load, and comes back when it returns.
//
// The settings file Save writes is watched too; a change to it is only reported, since whether to
// read it again is the author's decision. Our own saves are not reported.

#include "composer/model/Composition.h"
#include "engine/EDDirector.h"
#include "engine/RenderObserver.h"
#include "system/FileWatch.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class TPathCtrl;

class TLiveReload : public QObject, private IRenderObserver {
    Q_OBJECT

public:
    TLiveReload(TComposition &composition, const TPathCtrl &paths, QObject *parent = nullptr);
    ~TLiveReload() override;

    // Off, nothing is watched and nothing is read again.
    void SetEnabled(bool on);
    bool IsEnabled() const { return FEnabled; }
    // The composition was saved to `path` by us: not a change from outside.
    void Saved(const QString &path);
    // The files watched now (native paths).
    QStringList WatchedFiles() const { return FWatch.Files(); }
    // Watches the files the composition names now, at once rather than on the next turn of the
    // event loop.
    void Rebuild();

signals:
    // The settings file Save writes was changed on disk by another program (native path).
    void settingsFileChanged(const QString &path);
    // Parts or the background were drawn again from changed files; `note` says so in the author's
    // words, with the reason of any file that could not be drawn.
    void reloaded(const QString &note);

private:
    void ScheduleRebuild();
    void FilesChanged(const QStringList &paths);
    // The file's native path and, for a composition, those of every file it names at any depth.
    // `render`: a composition not yet known is drawn once to learn what it names.
    QStringList DependenciesOf(const QString &logicalPath, bool render);
    void LearnNames(const QString &logicalPath);
    QString ReloadNote(const QStringList &changed, const QString &limits, const QStringList &failures) const;
    // IRenderObserver: what each settings file drawn names.
    void Opening(const TNamedFile &file) override;
    void Opened(const TNamedFile &, TNamedOutcome, const QString &, QSize) override {}

    TComposition &FComposition;
    const TPathCtrl &FPaths;
    TEDDirector FDirector;
    TFileWatch FWatch;
    QTimer FRebuild;
    // What each settings file names (native paths, both sides), learnt from its last drawing.
    QHash<QString, QStringList> FNamed;
    // Settings files met in the drawing in progress: their names are learnt afresh.
    QSet<QString> FFresh;
    QString FSettingsFile; // native
    bool FEnabled = true;
};
