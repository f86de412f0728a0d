// The main window's scenario, load and save flow: the questions and dialogs before the document
// acts, and what the main window itself shows after it acted.

#include "composer/app/Layerwright.h"

#include "composer/app/StartOptions.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/LoadProgress.h"
#include "desktop/DocumentWindow.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "textfile/LatinText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QUndoStack>

namespace {

// The save dialog returns the filter the author picked, and ChooseSaveFile maps it to a kind by
// comparing it with these same strings, so any filter other than the bitmap or PNG one counts as a
// settings file.
const QString kSettingsFilter = QStringLiteral("設定ファイル (*.lyr1)");
const QString kBitmapFilter = QStringLiteral("画像ファイル (*.bmp)");
const QString kPngFilter = QStringLiteral("PNG 画像 (*.png)");

// Lowers only Latin letters, so ".LYR1" and ".lyr1" compare equal; "A.PNG" gives ".png".
QString Extension(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path));
}

// The name with its extension replaced (or added when it has none).
QString ChangeFileExt(const QString &path, const QString &ext)
{
    // Removes as many characters as the old extension has, dot included: "a/b.txt" with ".png"
    // gives "a/b.png", and "a/b" gives "a/b.png".
    return path.chopped(TLogicalPath::ExtractFileExt(path).size()) + ext;
}

} // namespace

// TLayerwrightPlaces wraps these lambdas by capturing them by value, so this must run before
// RememberPlaces; installing them afterwards would replace the wrappers that remember folders.
void TLayerwright::InstallFileDialogs()
{
    ChooseScenarioFile = [this](const QString &proposed) {
        // The filter lists three casings of Summary.wsm so that the file is offered under any of
        // these spellings.
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("シナリオを開く"), proposed,
            QStringLiteral("シナリオファイル(Summary.wsm) (Summary.wsm summary.wsm SUMMARY.WSM)"), nullptr,
            QFileDialog::ReadOnly);
    };
    ChooseTemplateFile = [this](const QString &proposed) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("テンプレートを開く"), proposed,
                                            QStringLiteral("設定テンプレートファイル（*.tlyr) (*.tlyr *.TLYR)"),
                                            nullptr, QFileDialog::ReadOnly);
    };
    // Overwriting is asked afterwards, for the name with the extension of the kind chosen.
    ChooseSaveFile = [this](const QString &proposed) {
        const QString ext = Extension(proposed);
        // The preselected filter follows the proposed name: "x.png" preselects PNG, while a bare
        // folder or a .lyr1 preselects settings.
        QString filter = ext == u".bmp" ? kBitmapFilter : ext == u".png" ? kPngFilter : kSettingsFilter;
        TSaveAsChoice choice;
        // The dialog writes the filter the author chose back through &filter, and the kind is
        // decided from that filter, not from the extension typed.
        choice.FileName = QFileDialog::getSaveFileName(this, QStringLiteral("名前をつけて保存"), proposed,
                                                       kSettingsFilter + QStringLiteral(";;") + kBitmapFilter +
                                                           QStringLiteral(";;") + kPngFilter,
                                                       &filter, QFileDialog::DontConfirmOverwrite);
        choice.Kind = filter == kBitmapFilter ? TSaveAsChoice::Bitmap
                      : filter == kPngFilter  ? TSaveAsChoice::Png
                                              : TSaveAsChoice::Settings;
        return choice;
    };
}

void TLayerwright::FollowDocument()
{
    // The caption's modified marker follows the undo stack as it reaches or leaves its clean
    // state.
    connect(FDocument.Composition().UndoStack(), &QUndoStack::cleanChanged, this, [this] { UpdateCaption(); });
    connect(&FDocument, &TCompositionDocument::scenarioOpened, this, [this] {
        EnableEditing(true);
        // A summary that cannot be read leaves the flag names as they were, and says why.
        if (!FDocument.FlagNamesProblem().isEmpty())
            statusBar()->showMessage(
                QStringLiteral("フラグ名を読み込めませんでした：%1").arg(FDocument.FlagNamesProblem()));
        UpdateCaption();
    });
    // A merged load keeps the caption on the file named before, since that file is still the
    // composition's own; a clearing load names the loaded file.
    connect(&FDocument, &TCompositionDocument::loaded, this, [this](const QString &path, bool merged) {
        EnableEditing(true);
        ShowWindow(FView);
        if (merged)
            UpdateCaption();
        else
            SetCaptionPath(path);
    });
    connect(&FDocument, &TCompositionDocument::saved, this, [this](const QString &path) {
        EnableEditing(true);
        // After Save As, this moves the caption to the new file.
        SetCaptionPath(path);
    });
}

bool TLayerwright::CheckReadable(const QString &path)
{
    // An empty reason means the file can be read.
    const QString why = UnreadableReason(TFileSystem::NativePath(path));
    if (why.isEmpty())
        return true;
    ReportNotOpened(path, why);
    return false;
}

void TLayerwright::OpenStartFile(const QString &fileName)
{
    QString why;
    const std::optional<TStartFile> start = ResolveStartFile(fileName, &why);
    if (!start) {
        ReportNotOpened(fileName, why);
        return;
    }
    // The caption first names the scenario folder; a settings load that follows replaces it with
    // the settings path through the loaded signal.
    FDocument.OpenScenario(start->Summary);
    SetCaptionPath(LowerLatin(Paths().ScenarioDir));
    if (!start->Settings.isEmpty())
        ReEditRequest(start->Settings, true);
}

void TLayerwright::FileOpen1Execute()
{
    const TPathCtrl &paths = Paths();
    // When no scenario is open, the proposal is the engine's Scenario folder.
    const QString folder = paths.ScenarioOpen ? paths.ScenarioDir : paths.ExeDir + QStringLiteral("/Scenario");
    const QString chosen = ChooseScenarioFile(folder + QStringLiteral("/Summary.wsm"));
    // The checks run left to right and stop at the first failure, so the author is asked about
    // unsaved changes only once the chosen file is a readable Summary.wsm.
    if (chosen.isEmpty() || !IsSummaryName(chosen) || !CheckReadable(chosen) || !MayDiscardChanges())
        return;
    FDocument.OpenScenario(chosen);
    // The folder is shown in small letters; the path itself keeps its case, which matters here.
    SetCaptionPath(LowerLatin(Paths().ScenarioDir));
}

void TLayerwright::FilesDropped(const QStringList &fileNames)
{
    // Only the first dropped name is considered, and only when it is a summary; the other names
    // are ignored.
    if (fileNames.isEmpty() || !IsSummaryName(fileNames.front()))
        return;
    const QString path = fileNames.front();
    if (CheckReadable(path) && MayDiscardChanges())
        FDocument.OpenScenario(path);
}

void TLayerwright::ReEditRequest(const QString &path, bool clearFirst)
{
    // A merge discards nothing, so the question is asked only for a clearing load.
    if (clearFirst && !MayDiscardChanges())
        return;
    if (!CheckReadable(path))
        return;
    QString why;
    bool loaded = false;
    {
        // The progress window lives in this block, so it is gone before a failure report or the
        // load notice appears.
        TLoadProgress progress(this, QStringLiteral("%1 を読み込んでいます…").arg(TLogicalPath::ExtractFileName(path)));
        // The second argument requests a merge, and it is true exactly when clearFirst is false;
        // each step's result from the progress window is handed back to Load.
        loaded = FDocument.Load(path, !clearFirst, &why,
                                [&progress](int done, int total) { return progress.Step(done, total); });
    }
    if (!loaded) {
        // A load the author cancelled is not reported as a failure.
        if (!FDocument.LoadCancelled())
            ReportNotOpened(path, why);
        return;
    }
    // Once, after the windows show what was loaded.
    if (!FDocument.LoadNotice().isEmpty())
        MessageSink()->ShowMessage(FDocument.LoadNotice(), ShownPath(path));
}

bool TLayerwright::FileSave1Execute()
{
    const QString file = FDocument.FileName();
    // Only an existing .lyr1 is written in place; an empty file name, a picture name or a deleted
    // file goes to Save As instead.
    if (Extension(file) != u".lyr1" || !TFileSystem::FileExists(file))
        return FileSaveAs1Execute();
    return WriteSettings(file);
}

bool TLayerwright::FileSaveAs1Execute()
{
    const TPathCtrl &paths = Paths();
    QString proposed = paths.SettingsFile;
    if (proposed.isEmpty())
        proposed = (paths.ScenarioOpen ? paths.ScenarioDir : paths.ExeDir) + u'/';
    const TSaveAsChoice choice = ChooseSaveFile(proposed);
    if (choice.FileName.isEmpty())
        return false;
    // This array is indexed by TKind, so its order must stay Settings, Bitmap, Png.
    static const QString kExtensions[] = {QStringLiteral(".lyr1"), QStringLiteral(".bmp"), QStringLiteral(".png")};
    // The kind chosen decides the extension: "scene" with PNG chosen gives "scene.png", and
    // "scene.lyr1" with bitmap chosen gives "scene.bmp".
    const QString fileName = ChangeFileExt(choice.FileName, kExtensions[choice.Kind]);
    // Overwriting is asked about for the final name, after the extension has been changed.
    if (TFileSystem::Exists(fileName) && !AskOverwrite(fileName))
        return false;
    // A picture is taken from what the view shows and does not go through the document's Save.
    return choice.Kind == TSaveAsChoice::Settings ? WriteSettings(fileName) : WritePicture(fileName);
}

bool TLayerwright::WriteSettings(const QString &path)
{
    QString why;
    if (!FDocument.Save(path, &why)) {
        MessageSink()->ShowMessage(
            QStringLiteral("「%1」を保存できませんでした。元のファイルはそのままです。\n%2").arg(ShownPath(path), why),
            ShownPath(path));
        return false;
    }
    return true;
}

bool TLayerwright::WritePicture(const QString &path)
{
    QString why;
    if (!FView->SaveShownPicture(path, &why)) {
        MessageSink()->ShowMessage(QStringLiteral("画像を「%1」に保存できませんでした。\n%2").arg(ShownPath(path), why),
                                   ShownPath(path));
        return false;
    }
    return true;
}

void TLayerwright::OpenTemplateExecute()
{
    // Templates can only be opened once a scenario is open.
    if (!Paths().ScenarioOpen)
        return;
    const QString chosen = ChooseTemplateFile(Paths().ExeDir + QStringLiteral("/Scheme"));
    if (chosen.isEmpty())
        return;
    // Any other extension is ignored without a message.
    if (Extension(chosen) == u".tlyr")
        FTemplate->OpenTemplate(chosen);
}

bool TLayerwright::IsModified() const
{
    return FDocument.IsModified();
}

bool TLayerwright::MayDiscardChanges()
{
    const QString &file = FDocument.FileName();
    const QString name =
        Extension(file) == u".lyr1" ? TLogicalPath::ExtractFileName(file) : QStringLiteral("新しい合成");
    // Choosing to save runs the normal Save flow, which falls back to Save As when there is no
    // settings file; its false result is handed back when nothing was saved.
    return MayDropChanges(IsModified(), name, AskSaveChanges, [this] { return FileSave1Execute(); });
}

void TLayerwright::SetCaptionPath(const QString &path)
{
    // The path is kept in its shown form, so UpdateCaption can reuse it on each change to the
    // clean state.
    FCaptionPath = ShownPath(path);
    UpdateCaption();
}

void TLayerwright::UpdateCaption()
{
    // An empty caption path gives a title without a path part.
    ShowCaption(*this, QStringLiteral("Layerwright"), FCaptionPath.isEmpty() ? QString() : u'"' + FCaptionPath + u'"',
                IsModified());
}
