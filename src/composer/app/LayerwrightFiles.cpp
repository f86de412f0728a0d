// The main window's scenario, load and save flow.

#include "composer/app/Layerwright.h"

#include "composer/app/StartOptions.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/ImageFrame.h"
#include "composer/widgets/LoadProgress.h"
#include "desktop/DocumentWindow.h"
#include "engine/SummaryReader.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"
#include "textfile/LatinText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QUndoStack>

namespace {

const QString kSettingsFilter = QStringLiteral("設定ファイル (*.lyr1)");
const QString kBitmapFilter = QStringLiteral("画像ファイル (*.bmp)");
const QString kPngFilter = QStringLiteral("PNG 画像 (*.png)");

QString Extension(const QString &path)
{
    return LowerLatin(TLogicalPath::ExtractFileExt(path));
}

// The name with its extension replaced (or added when it has none).
QString ChangeFileExt(const QString &path, const QString &ext)
{
    return path.chopped(TLogicalPath::ExtractFileExt(path).size()) + ext;
}

} // namespace

void TLayerwright::InstallFileDialogs()
{
    ChooseScenarioFile = [this](const QString &proposed) {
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
        QString filter = ext == u".bmp" ? kBitmapFilter : ext == u".png" ? kPngFilter : kSettingsFilter;
        TSaveAsChoice choice;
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

bool TLayerwright::CheckReadable(const QString &path)
{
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
    OpenScenario(start->Summary);
    SetCaptionPath(LowerLatin(FPaths.ScenarioDir));
    if (!start->Settings.isEmpty())
        ReEditRequest(start->Settings, true);
}

void TLayerwright::FileOpen1Execute()
{
    const QString folder = FPaths.ScenarioOpen ? FPaths.ScenarioDir : FPaths.ExeDir + QStringLiteral("/Scenario");
    const QString chosen = ChooseScenarioFile(folder + QStringLiteral("/Summary.wsm"));
    if (chosen.isEmpty() || !IsSummaryName(chosen) || !CheckReadable(chosen) || !MayDiscardChanges())
        return;
    OpenScenario(chosen);
    // The folder is shown in small letters; the path itself keeps its case, which matters here.
    SetCaptionPath(LowerLatin(FPaths.ScenarioDir));
}

void TLayerwright::FilesDropped(const QStringList &fileNames)
{
    if (fileNames.isEmpty() || !IsSummaryName(fileNames.front()))
        return;
    const QString path = fileNames.front();
    if (CheckReadable(path) && MayDiscardChanges())
        OpenScenario(path);
}

void TLayerwright::OpenScenario(const QString &path)
{
    FPaths.ScenarioDir = TLogicalPath::ExtractFileDir(path);
    FPaths.SubPath.clear();
    FPaths.EditedFile = FPaths.ScenarioDir;
    FParts->ClearPreview();
    FView->ClearComposition();
    FPaths.BrowseDir = FPaths.ScenarioDir;
    FPaths.ScenarioOpen = true;
    FPaths.SettingsFile.clear();
    FParts->ReEditing = false;
    FParts->ListScenarioFolder();
    EnableEditing(true);
    // A summary that cannot be read leaves the flag names as they were, and says why.
    QString why;
    if (const std::optional<QStringList> flags = TSummaryReader::ReadFlagNames(path, &why))
        FParts->SetFlagNames(*flags);
    else if (!why.isEmpty())
        statusBar()->showMessage(QStringLiteral("フラグ名を読み込めませんでした：%1").arg(why));
    UpdateCaption();
}

void TLayerwright::ReEditRequest(const QString &path, bool clearFirst)
{
    if (clearFirst && !MayDiscardChanges())
        return;
    if (!CheckReadable(path))
        return;
    FPaths.SubPath.clear();
    FPaths.EditedFile = TLogicalPath::ExtractFileDir(path);
    LoadSettingsFile(path, !clearFirst);
}

bool TLayerwright::LoadSettingsFile(const QString &path, bool merge)
{
    const QString previous = FPaths.SettingsFile;
    QString why;
    // Cleared only once the whole file is read: a file that cannot be read, or a load cancelled,
    // leaves the composition as it is.
    FFile->BeforeReplace = [this] {
        FParts->ClearPreview();
        FView->ClearComposition();
    };
    bool loaded = false;
    {
        TLoadProgress progress(this, QStringLiteral("%1 を読み込んでいます…").arg(TLogicalPath::ExtractFileName(path)));
        FFile->Progress = [&progress](int done, int total) { return progress.Step(done, total); };
        loaded = FFile->LoadSettingsFile(path, merge, &why);
        FFile->Progress = nullptr;
        FFile->BeforeReplace = nullptr;
    }
    if (!loaded) {
        if (!FFile->LoadCancelled())
            ReportNotOpened(path, why);
        return false;
    }
    FParts->ListScenarioFolder();
    FParts->ReEditing = false;
    FView->viewTabControlChange();
    EnableEditing(true);
    ShowWindow(FView);
    if (merge) {
        // Merged cells join the composition being edited; Save still writes that one.
        FPaths.SettingsFile = previous;
        UpdateCaption();
    } else {
        SetCaptionPath(path);
    }
    // Once, after the windows show what was loaded.
    if (!FFile->LoadNotice().isEmpty())
        MessageSink()->ShowMessage(FFile->LoadNotice(), ShownPath(path));
    return true;
}

bool TLayerwright::FileSave1Execute()
{
    const QString file = FPaths.SettingsFile;
    if (Extension(file) != u".lyr1" || !TFileSystem::FileExists(file))
        return FileSaveAs1Execute();
    return WriteSettings(file);
}

bool TLayerwright::FileSaveAs1Execute()
{
    QString proposed = FPaths.SettingsFile;
    if (proposed.isEmpty())
        proposed = (FPaths.ScenarioOpen ? FPaths.ScenarioDir : FPaths.ExeDir) + u'/';
    const TSaveAsChoice choice = ChooseSaveFile(proposed);
    if (choice.FileName.isEmpty())
        return false;
    static const QString kExtensions[] = {QStringLiteral(".lyr1"), QStringLiteral(".bmp"), QStringLiteral(".png")};
    const QString fileName = ChangeFileExt(choice.FileName, kExtensions[choice.Kind]);
    if (TFileSystem::Exists(fileName) && !AskOverwrite(fileName))
        return false;
    return choice.Kind == TSaveAsChoice::Settings ? WriteSettings(fileName) : WritePicture(fileName);
}

bool TLayerwright::WriteSettings(const QString &path)
{
    QString why;
    if (!FFile->SaveSettingsFile(path, &why)) {
        MessageSink()->ShowMessage(
            QStringLiteral("「%1」を保存できませんでした。元のファイルはそのままです。\n%2").arg(ShownPath(path), why),
            ShownPath(path));
        return false;
    }
    EnableEditing(true);
    SetCaptionPath(path);
    return true;
}

bool TLayerwright::WritePicture(const QString &path)
{
    QString why;
    if (!FView->ImageFrame1->SaveImage(path, 0, &why)) {
        MessageSink()->ShowMessage(QStringLiteral("画像を「%1」に保存できませんでした。\n%2").arg(ShownPath(path), why),
                                   ShownPath(path));
        return false;
    }
    return true;
}

void TLayerwright::OpenTemplateExecute()
{
    if (!FPaths.ScenarioOpen)
        return;
    const QString chosen = ChooseTemplateFile(FPaths.ExeDir + QStringLiteral("/Scheme"));
    if (chosen.isEmpty())
        return;
    FTemplate->FPathCtrl = &FPaths;
    if (Extension(chosen) == u".tlyr")
        FTemplate->OpenTemplate(chosen);
}

bool TLayerwright::IsModified() const
{
    return !FView->Composition().UndoStack()->isClean();
}

bool TLayerwright::MayDiscardChanges()
{
    const QString &file = FPaths.SettingsFile;
    const QString name =
        Extension(file) == u".lyr1" ? TLogicalPath::ExtractFileName(file) : QStringLiteral("新しい合成");
    return MayDropChanges(IsModified(), name, AskSaveChanges, [this] { return FileSave1Execute(); });
}

void TLayerwright::SetCaptionPath(const QString &path)
{
    FCaptionPath = ShownPath(path);
    UpdateCaption();
}

void TLayerwright::UpdateCaption()
{
    ShowCaption(*this, QStringLiteral("Layerwright"), FCaptionPath.isEmpty() ? QString() : u'"' + FCaptionPath + u'"',
                IsModified());
}
