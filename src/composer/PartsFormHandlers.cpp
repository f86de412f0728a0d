// The parts window's buttons and its clipboard exchange.

#include "composer/DirListFrame.h"
#include "composer/InitFrame.h"
#include "composer/PartsForm.h"
#include "composer/PictureLoad.h"
#include "effects/ABitmap.h"
#include "engine/CWCellDirector.h"
#include "engine/PathCtrl.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include <array>

TImageInfo *TPartsForm::BuildCellSettings() const
{
    TImageInfo *info = partsInitFrame->getImageInfo();
    info->SectionName = PartsEdit->text();
    const int flag = flagCB->currentIndex();
    info->FlagName = flag >= 0 ? flagCB->itemText(flag) : QString();
    if (ReEditing) {
        info->FileName = FReEditFileName;
        info->Layout = FReEditLayout;
        info->DirType = FReEditDirType;
        info->Clip = FReEditClip;
        info->ClipValid = FReEditClipValid;
    } else {
        info->DirType = static_cast<std::int8_t>(DirListFrame1->RootDirType());
        info->FileName = DirListFrame1->SelectedRelativeName();
        info->Layout = TCellLayout{};
        info->Layout.Width = FPreview.Width();
        info->Layout.Height = FPreview.Height();
    }
    return info;
}

void TPartsForm::entryBitBtnClick()
{
    // A part needs a name, and a new one a file with a picture; "init" names the background.
    const QString name = PartsEdit->text();
    const bool canPlace =
        !name.isEmpty() && (ReEditing || (DirListFrame1->IsFileSelected() && FPreview.PixelCount() != 0));
    if (!canPlace || name == QStringLiteral("init") || !FView) {
        Beep();
        return;
    }
    const TImageInfoPtr info(BuildCellSettings());
    info->Color = FPreview.BrushColor();
    FView->AddParts(info->AddRef(), FPreview);
}

void TPartsForm::backBitBtnClick()
{
    const QString path = DirListFrame1->SelectedFullName();
    if (path.isEmpty() || !FView || !TFileSystem::FileExists(path))
        return;
    // The dirtype always belongs to the file chosen here, not to a part being re-edited.
    const auto dirType = static_cast<std::int8_t>(DirListFrame1->RootDirType());
    TBitmap picture;
    bool refused = false;
    if (!LoadInto(path, picture, &refused)) {
        // A sound or a broken file makes no background; one too large for the renderer is said so.
        if (refused)
            MessageSink()->ShowMessage(QStringLiteral("画像が大きすぎるため、背景にできませんでした。\n") +
                                           TPictureLoad::LimitNote(FDirector.PixelWorkLimit),
                                       QString());
        else
            Beep();
        return;
    }
    FView->SetBackground(dirType, DirListFrame1->SelectedRelativeName(), &picture);
}

void TPartsForm::ClearBitBtnClick()
{
    if (FView)
        FView->SetBackground(-1, QString(), nullptr);
}

void TPartsForm::reEditButtonClick()
{
    const QString path = DirListFrame1->SelectedFullName();
    if (path.isEmpty() || !ReEditRequest || !TFileSystem::FileExists(path) ||
        TLogicalPath::ExtractFileExt(path).toLower() != QStringLiteral(".lyr1")) {
        Beep();
        return;
    }
    Beep();
    switch (AskClearFirst()) {
    case QMessageBox::Yes:
        // Save is pointed at the file once it has loaded: before, the unsaved-changes question and
        // its save would take it for the composition being replaced and overwrite it.
        ReEditRequest(path, true);
        break;
    case QMessageBox::No:
        ReEditRequest(path, false);
        break;
    default:
        break;
    }
}

void TPartsForm::srcBitBtnClick()
{
    // Only a file: a folder would open a file manager, not the program of the source.
    if (!DirListFrame1->IsFileSelected())
        return;
    const QString path = DirListFrame1->SelectedFullName();
    const QString native = TFileSystem::NativePath(path);
    if (native.isEmpty() || !TFileSystem::FileExists(path) || !OpenUrl(QUrl::fromLocalFile(native)))
        Beep();
}

void TPartsForm::CopyToClipboard(std::uint8_t mode)
{
    if (!IsCopyMode(mode))
        return;
    if (static_cast<TCopyMode>(mode) == TCopyMode::Picture) {
        QGuiApplication::clipboard()->setImage(FPreview.AsImage().copy());
        return;
    }
    TCWCellDirector director;
    bool copied = false;
    if (static_cast<TCopyMode>(mode) == TCopyMode::Cells) {
        copied = director.CopyCell(BuildCellSettings());
    } else {
        const TImageInfoPtr info(BuildCellSettings());
        const std::array<const TImageInfo *, 1> cells{info.get()};
        copied =
            static_cast<TCopyMode>(mode) == TCopyMode::Content ? director.CopyContent(cells) : director.CopyView(cells);
    }
    if (!copied)
        Beep();
}

TImageInfoPtr TPartsForm::PastedCell(bool &offered) const
{
    TCWCellDirector director;
    offered = true;
    switch (director.ClipboardKind()) {
    case TClipboardKind::Cell:
        return director.PasteCell();
    case TClipboardKind::Content: {
        // A content's first entry is its background.
        TNamedCells cells = director.PasteContent();
        return cells.empty() ? nullptr : std::move(cells.front().Info);
    }
    default:
        offered = false;
        return nullptr;
    }
}

void TPartsForm::PasteFromClipboard()
{
    bool offered = false;
    const TImageInfoPtr cell = PastedCell(offered);
    if (!cell) {
        // A cell or content that could not be read whole (cut short, damaged) pastes nothing.
        if (offered)
            Beep();
        return;
    }
    FReEditFileName = cell->FileName;
    const QString scenarioDir = FPaths ? FPaths->ScenarioDir : QString();
    const QString exeDir = FPaths ? FPaths->ExeDir : QString();
    const QString inScenario = scenarioDir + QLatin1Char('\\') + FReEditFileName;
    const QString inTable = exeDir + QStringLiteral("\\data\\table\\") + FReEditFileName;
    if (!FReEditFileName.isEmpty() && !scenarioDir.isEmpty() && TFileSystem::FileExists(inScenario)) {
        FReEditDirType = 4;
        LoadInto(inScenario, FSource);
    } else if (!FReEditFileName.isEmpty() && !exeDir.isEmpty() && TFileSystem::FileExists(inTable)) {
        FReEditDirType = 2;
        LoadInto(inTable, FSource);
    } else {
        // Found nowhere: a blank of the cell's size; the record names no dirtype, so it stays.
        // The size comes from another program: a stand-in larger than any scene is not worth gigabytes.
        constexpr int maxBlankSide = 4096;
        FSource.SetSize(std::clamp(cell->Layout.Width, 0, maxBlankSide),
                        std::clamp(cell->Layout.Height, 0, maxBlankSide));
        FillColor(FSource, FSource.BrushColor());
    }
    ReEditing = true;
    FReEditLayout = cell->Layout;
    FReEditClip = cell->Clip;
    FReEditClipValid = cell->ClipValid;
    partsInitFrame->reset();
    OnDecorationChanged(partsInitFrame->getImageInfo());
}
