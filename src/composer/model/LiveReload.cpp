/*
 * Keeps a watch list of every file the composition draws from and reloads whatever uses a file
 * that changes. Composition signals start a zero-delay single-shot timer, so several edits in one
 * turn of the event loop lead to one Rebuild. Rebuild lists the settings file plus the
 * dependencies of the background and each part, read from FNamed. FNamed is filled through the
 * director's Opening callback while LearnNames draws a composition it has not seen before. FWatch
 * calls FilesChanged, which finds the affected parts using the names known before the change and
 * reloads them through one TPictureLoad. It then reports the reload and calls Rebuild again.
 */
#include "composer/model/LiveReload.h"

#include "composer/model/CompositionFile.h"
#include "composer/model/CompositionPlace.h"
#include "composer/model/DrawnFiles.h"
#include "composer/model/LoadFailure.h"
#include "composer/model/PictureLoad.h"
#include "engine/PathCtrl.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "textfile/LatinText.h"

#include <QFileInfo>

namespace {

QString Native(const QString &logical)
{
    return TDrawnFiles::Native(logical);
}

// Compared in lower case, so a name ending in ".LYR1" also counts. Only such files are drawn to
// learn which files they name.
bool IsComposition(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path)) == u".lyr1";
}

// Matches by exact string, so both lists must hold native paths as returned by Native.
bool Touches(const QStringList &dependencies, const QSet<QString> &changed)
{
    for (const QString &path : dependencies) {
        if (changed.contains(path))
            return true;
    }
    return false;
}

} // namespace

TLiveReload::TLiveReload(TComposition &composition, const TPathCtrl &paths, QObject *parent)
    : QObject(parent), FComposition(composition), FPaths(paths)
{
    FDirector.Observer = this;
    // Change reports from the watcher go straight to FilesChanged, which returns at once while
    // live reload is off.
    FWatch.Changed = [this](const QStringList &changed) { FilesChanged(changed); };
    // With single-shot and ScheduleRebuild starting it only when idle, any number of signals in
    // one event-loop turn lead to one Rebuild.
    FRebuild.setSingleShot(true);
    connect(&FRebuild, &QTimer::timeout, this, [this] { Rebuild(); });
    // Only changes that can change which files are named; a drag changes layouts alone.
    connect(&composition, &TComposition::partInserted, this, [this] { ScheduleRebuild(); });
    connect(&composition, &TComposition::partRemoved, this, [this] { ScheduleRebuild(); });
    connect(&composition, &TComposition::backgroundChanged, this, [this] { ScheduleRebuild(); });
    connect(&composition, &TComposition::compositionReset, this, [this] { ScheduleRebuild(); });
    connect(&composition, &TComposition::partChanged, this, [this](TPartId, TPartChange what) {
        // Layout and Name changes cannot change which file a part draws, so they leave the watch
        // list as it is. Every other kind of change reschedules it.
        if (what != TPartChange::Layout && what != TPartChange::Name)
            ScheduleRebuild();
    });
}

TLiveReload::~TLiveReload() = default;

void TLiveReload::SetEnabled(bool on)
{
    // The watch list is rebuilt at once: turning live reload off empties it, and turning it on
    // fills it again.
    FEnabled = on;
    Rebuild();
}

void TLiveReload::Saved(const QString &path)
{
    // Save As to another file: that one is watched from now on, as it is after our save.
    Rebuild();
    // The rebuild comes first so that `path` is already in the watch list when our own write to it
    // is acknowledged.
    FWatch.Acknowledge(Native(path));
}

void TLiveReload::ScheduleRebuild()
{
    if (!FRebuild.isActive())
        FRebuild.start(0);
}

void TLiveReload::Rebuild()
{
    // A direct call makes any pending scheduled rebuild unnecessary, so the timer is stopped.
    FRebuild.stop();
    if (!FEnabled) {
        FSettingsFile.clear();
        FWatch.SetFiles({});
        return;
    }
    FSettingsFile = Native(FPaths.SettingsFile);
    QStringList files;
    files << FSettingsFile;
    const TCompositionPlace place = TCompositionPlace::OfEditing(FPaths);
    const TCompositionBackground &background = FComposition.Background();
    if (!background.FileName.isEmpty())
        files << DependenciesOf(place.Resolve(background.FileName, background.DirType), true);
    for (int i = 0; i < FComposition.Count(); ++i) {
        const TImageInfo &info = *FComposition.Part(i).Info;
        files << DependenciesOf(place.Resolve(info.FileName, info.DirType), true);
    }
    FWatch.SetFiles(files);
}

QStringList TLiveReload::DependenciesOf(const QString &logicalPath, bool render)
{
    // An empty native path contributes nothing.
    const QString native = Native(logicalPath);
    if (native.isEmpty())
        return {};
    // With `render` false, as in FilesChanged, an unknown composition adds only its own path.
    if (render && IsComposition(native) && !FNamed.contains(native))
        LearnNames(logicalPath);
    // Every file reachable through what the compositions name; a composition named twice (or
    // naming itself further down) is followed once.
    QStringList found{native};
    QSet<QString> seen{native};
    // Breadth-first walk over a list that grows as it goes, so an index is used rather than an
    // iterator. Example: A.lyr1 names b.bmp and C.lyr1, and C.lyr1 names A.lyr1. The result is A,
    // b, C; A is not added twice because it is already in `seen`.
    for (qsizetype next = 0; next < found.size(); ++next) {
        const auto named = FNamed.constFind(found[next]);
        if (named == FNamed.cend())
            continue;
        for (const QString &path : *named) {
            if (!seen.contains(path)) {
                seen.insert(path);
                found << path;
            }
        }
    }
    return found;
}

void TLiveReload::LearnNames(const QString &logicalPath)
{
    // Emptying FFresh makes each settings file met in this drawing reset its list on the first
    // Opening, so names left from an earlier drawing are dropped.
    FFresh.clear();
    const TCompositionPlace place = TCompositionPlace::OfEditing(FPaths);
    TBitmap scratch;
    // The bitmap is thrown away. The load is made only for the Opening calls it makes through
    // FDirector.Observer, which was set in the constructor.
    place.Load(FDirector, logicalPath, scratch);
    // A composition that names nothing, or could not be read, is known to name nothing.
    FNamed.insert(Native(logicalPath), FNamed.value(Native(logicalPath)));
}

void TLiveReload::Opening(const TNamedFile &file)
{
    // Called for each file opened while a composition is drawn. It records `file.Path` under the
    // settings file that names it.
    const QString settings = Native(file.SettingsPath);
    // operator[] creates an empty entry on the first meeting.
    QStringList &named = FNamed[settings];
    if (!FFresh.contains(settings)) {
        FFresh.insert(settings);
        named.clear();
    }
    const QString path = Native(file.Path);
    // Empty paths and repeats are skipped, so each settings file keeps a list without duplicates.
    if (!path.isEmpty() && !named.contains(path))
        named << path;
}

void TLiveReload::FilesChanged(const QStringList &paths)
{
    if (!FEnabled)
        return;
    QSet<QString> changed(paths.cbegin(), paths.cend());
    // QSet::remove reports whether the path was present. Taking the settings file out of the set
    // means a change to it alone reloads no part.
    const bool settingsFile = !FSettingsFile.isEmpty() && changed.remove(FSettingsFile);
    if (!changed.isEmpty()) {
        // Who uses what is decided on what was known before the change; the changed compositions
        // are drawn again below, which learns what they name now.
        const TCompositionPlace place = TCompositionPlace::OfEditing(FPaths);
        const TCompositionBackground &background = FComposition.Background();
        // Computed before FNamed is touched, with `render` false, so no composition is drawn just
        // to decide what the change affects.
        const bool backgroundTouched =
            !background.FileName.isEmpty() &&
            Touches(DependenciesOf(place.Resolve(background.FileName, background.DirType), false), changed);
        QList<TPartId> touched;
        for (int i = 0; i < FComposition.Count(); ++i) {
            const TCompositionPart &part = FComposition.Part(i);
            if (Touches(DependenciesOf(place.Resolve(part.Info->FileName, part.Info->DirType), false), changed))
                touched << part.Id;
        }
        // The changed files lose their learnt names. Clearing FFresh lets the reload below record
        // what they name now, through Opening.
        for (const QString &path : std::as_const(changed))
            FNamed.remove(path);
        FFresh.clear();

        // One budget for everything read again, as for one open.
        if (!FPaths.ExeDir.isEmpty())
            FDirector.SetExeDir(FPaths.ExeDir);
        TPictureLoad pictures(FDirector);
        QStringList failures;
        if (backgroundTouched) {
            TCompositionBackground fresh = TCompositionFile::ReloadBackground(FComposition, place, pictures);
            // When the picture fails, the background is still swapped in so it draws as missing,
            // and its resolved path is kept for the note.
            if (!fresh.HasPicture)
                failures << place.Resolve(fresh.FileName, fresh.DirType);
            FComposition.SwapBackground(fresh);
        }
        for (TPartId id : std::as_const(touched)) {
            const TCompositionPart *part = FComposition.Find(id);
            bool loaded = false;
            std::unique_ptr<TCompositionPart> fresh = TCompositionFile::ReloadPart(*part, place, pictures, &loaded);
            // A part that fails to load is still replaced, so it draws as missing, and its path
            // goes into the note.
            if (!loaded)
                failures << place.Resolve(fresh->Info->FileName, fresh->Info->DirType);
            FComposition.ReplacePart(std::move(fresh));
        }
        // The note is sent only when something was actually drawn again. A changed file that
        // nothing uses leads only to the Rebuild below.
        if (backgroundTouched || !touched.isEmpty())
            emit reloaded(ReloadNote(QStringList(changed.cbegin(), changed.cend()),
                                     pictures.Notice(QStringLiteral("読み込み直しました")), failures));
    }
    // Runs in every case, including a change to the settings file alone: any changed composition
    // gets its names learnt again and the watch list follows.
    Rebuild();
    if (settingsFile)
        emit settingsFileChanged(FSettingsFile);
}

QString TLiveReload::ReloadNote(const QStringList &changed, const QString &limits, const QStringList &failures) const
{
    // Lists the changed files' names in sorted order, then one reason per failed path (repeats and
    // empty paths skipped, reason from LoadFailureReason), then the load's limits notice, all
    // joined by spaces.
    QStringList names;
    for (const QString &path : changed)
        names << u'「' + QFileInfo(path).fileName() + u'」';
    names.sort();
    QStringList lines{QStringLiteral("%1 の変更を反映しました。").arg(names.join(u'、'))};
    QStringList seen;
    for (const QString &path : failures) {
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen << path;
        lines << QStringLiteral("「%1」を描けません：%2")
                     .arg(TLogicalPath::ExtractFileName(path), LoadFailureReason(path));
    }
    if (!limits.isEmpty())
        lines << limits;
    return lines.join(u' ');
}
