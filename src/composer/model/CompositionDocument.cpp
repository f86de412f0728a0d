/*
 * Gives the windows one object for the composition, its path state, its flag names and its file
 * controller, and reports each change through signals. Load, Restore and Save leave the reading
 * and writing to the file controller, which rewrites the path state itself. Each then puts the
 * previous settings file name back, so that SetFileName can compare names and emit fileChanged
 * only when the name really changes. Load and Restore set BeforeReplace for their own call only,
 * so a replacing load clears the composition, and emits cleared, only after the file has been
 * read.
 */
#include "composer/model/CompositionDocument.h"

#include "engine/SummaryReader.h"
#include "system/LogicalPath.h"

#include <QUndoStack>

// FFile and FLiveReload take references to FComposition and FPaths, which are declared before them
// and so are built first.
TCompositionDocument::TCompositionDocument(const TPathCtrl &paths, QObject *parent)
    : QObject(parent), FPaths(paths), FFile(FComposition, FPaths), FLiveReload(FComposition, FPaths)
{
}

TCompositionDocument::~TCompositionDocument() = default;

bool TCompositionDocument::IsModified() const
{
    // After Restore the clean state is reset, so this stays true until a Save marks the stack
    // clean.
    return !FComposition.UndoStack()->isClean();
}

void TCompositionDocument::OpenScenario(const QString &summaryPath)
{
    FPaths.ScenarioDir = TLogicalPath::ExtractFileDir(summaryPath);
    FPaths.SubPath.clear();
    FPaths.EditedFile = FPaths.ScenarioDir;
    FPaths.BrowseDir = FPaths.ScenarioDir;
    FPaths.ScenarioOpen = true;
    Clear();
    SetFileName(QString());
    FFlagNamesProblem.clear();
    if (std::optional<QStringList> flags = TSummaryReader::ReadFlagNames(summaryPath, &FFlagNamesProblem)) {
        FFlagNames = std::move(*flags);
        emit flagNamesRead(FFlagNames);
    }
    emit scenarioOpened(FPaths.ScenarioDir);
}

bool TCompositionDocument::Load(const QString &path, bool merge, QString *error,
                                const std::function<bool(int done, int total)> &progress)
{
    // On success the file controller has already set SettingsFile to `path`. Putting the old value
    // back keeps Save's file for a merge and lets SetFileName see the change.
    const QString previous = FPaths.SettingsFile;
    FPaths.SubPath.clear();
    FPaths.EditedFile = TLogicalPath::ExtractFileDir(path);
    // Cleared only once the whole file is read: a file that cannot be read, or a load cancelled,
    // leaves the composition as it is.
    FFile.BeforeReplace = [this] { Clear(); };
    FFile.Progress = progress;
    const bool done = FFile.LoadSettingsFile(path, merge, error);
    // Reset so that a later load through File() does not clear the composition.
    FFile.BeforeReplace = nullptr;
    FFile.Progress = nullptr;
    if (!done)
        return false;
    // Merged cells join the composition being edited; Save still writes that one.
    FPaths.SettingsFile = previous;
    if (!merge)
        SetFileName(path);
    // At once: a change made to the files after they were read is then still seen as one.
    FLiveReload.Rebuild();
    emit loaded(path, merge);
    return true;
}

bool TCompositionDocument::Restore(const QByteArray &bytes, const QString &asPath, const QString &fileName,
                                   QString *error)
{
    const QString previous = FPaths.SettingsFile;
    FPaths.SubPath.clear();
    FPaths.EditedFile = TLogicalPath::ExtractFileDir(asPath);
    FFile.BeforeReplace = [this] { Clear(); };
    const bool done = FFile.LoadSettingsBytes(bytes, asPath, error);
    FFile.BeforeReplace = nullptr;
    if (!done)
        return false;
    FPaths.SettingsFile = previous;
    SetFileName(fileName);
    // What was restored is nowhere on disk yet.
    FComposition.UndoStack()->resetClean();
    emit loaded(fileName.isEmpty() ? asPath : fileName, false);
    return true;
}

bool TCompositionDocument::Save(const QString &path, QString *error)
{
    const QString previous = FPaths.SettingsFile;
    // SaveSettingsFile stores `path` itself; without putting the old name back, fileChanged would
    // never be emitted.
    if (!FFile.SaveSettingsFile(path, error))
        return false;
    FPaths.SettingsFile = previous;
    SetFileName(path);
    FLiveReload.Saved(path);
    emit saved(path);
    return true;
}

void TCompositionDocument::Clear()
{
    FComposition.Reset();
    emit cleared();
}

void TCompositionDocument::Undo()
{
    emit aboutToStepHistory();
    FComposition.UndoStack()->undo();
    emit historyStepped();
}

void TCompositionDocument::Redo()
{
    emit aboutToStepHistory();
    FComposition.UndoStack()->redo();
    emit historyStepped();
}

void TCompositionDocument::SetFileName(const QString &fileName)
{
    // Saving again to the same file emits nothing.
    if (fileName == FPaths.SettingsFile)
        return;
    FPaths.SettingsFile = fileName;
    emit fileChanged(fileName);
}
