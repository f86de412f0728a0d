// The parts window's buttons and its clipboard exchange.

#include "composer/model/PartName.h"
#include "composer/model/PasteMessages.h"
#include "composer/model/PastedFile.h"
#include "composer/model/PictureLoad.h"
#include "composer/parts/PartsForm.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/InitFrame.h"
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
#include <QMetaMethod>

#include <array>

TImageInfo *TPartsForm::BuildCellSettings() const
{
    TImageInfo *info = partsInitFrame->getImageInfo();
    info->SectionName = TrimmedPartName(PartsEdit->text());
    const int flag = flagCB->currentIndex();
    info->FlagName = flag >= 0 ? flagCB->itemText(flag) : QString();
    if (FReEditing) {
        // The entry found for the part's flag (letter case ignored) stands for the part's spelling.
        if (info->FlagName.compare(FReEditFlag, Qt::CaseInsensitive) == 0)
            info->FlagName = FReEditFlag;
        info->Color = FReEditColor;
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
    // A part needs a name, and a new one a file with a picture; "init" names the background. The
    // name is taken as its section will hold it, without blanks at either end.
    const QString name = TrimmedPartName(PartsEdit->text());
    if (name != PartsEdit->text())
        PartsEdit->setText(name);
    if (!FReEditing && !FLoadFailure.isEmpty() && DirListFrame1->IsFileSelected()) {
        MessageSink()->ShowMessage(
            QStringLiteral("「%1」を配置できません。\n%2").arg(DirListFrame1->SelectedRelativeName(), FLoadFailure),
            QString());
        return;
    }
    const bool canPlace =
        !name.isEmpty() && (FReEditing || (DirListFrame1->IsFileSelected() && FPreview.PixelCount() != 0));
    if (!canPlace || name == QStringLiteral("init") || !FView) {
        MessageSink()->Beep();
        return;
    }
    if (const QString problem = PartNameProblem(name); !problem.isEmpty()) {
        MessageSink()->ShowMessage(QStringLiteral("このパーツ名では配置できません。\n%1").arg(problem), QString());
        return;
    }
    const TImageInfoPtr info(BuildCellSettings());
    if (!FReEditing)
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
            MessageSink()->Beep();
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
    const bool heard = isSignalConnected(QMetaMethod::fromSignal(&TPartsForm::reEditRequested));
    if (path.isEmpty() || !heard || !TFileSystem::FileExists(path) ||
        TLogicalPath::ExtractFileExt(path).toLower() != QStringLiteral(".lyr1")) {
        MessageSink()->Beep();
        return;
    }
    MessageSink()->Beep();
    switch (AskClearFirst()) {
    case QMessageBox::Yes:
        // Save is pointed at the file once it has loaded: before, the unsaved-changes question and
        // its save would take it for the composition being replaced and overwrite it.
        emit reEditRequested(path, true);
        break;
    case QMessageBox::No:
        emit reEditRequested(path, false);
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
        MessageSink()->Beep();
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
        MessageSink()->Beep();
}

TImageInfoPtr TPartsForm::PastedCell(bool &offered, QString &error) const
{
    TCWCellDirector director;
    offered = true;
    switch (director.ClipboardKind()) {
    case TClipboardKind::Cell:
        return director.PasteCell(&error);
    case TClipboardKind::Content: {
        // A content's first entry is its background.
        TNamedCells cells = director.PasteContent(&error);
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
    QString error;
    const TImageInfoPtr cell = PastedCell(offered, error);
    if (!cell) {
        // A cell or content that could not be read whole (cut short, damaged) pastes nothing, and
        // says why as the view window does.
        if (offered && !error.isEmpty())
            ReportDamagedPaste(error);
        else if (offered)
            MessageSink()->Beep();
        return;
    }
    FReEditFileName = cell->FileName;
    if (const std::optional<TPastedFile> found = FindPastedFile(FPaths, FReEditFileName)) {
        FReEditDirType = found->DirType;
        LoadInto(found->Path, FSource);
    } else {
        // Found nowhere: a blank of the cell's size; the record names no dirtype, so it stays.
        MakeBlankSource(cell->Layout.Width, cell->Layout.Height, FSource.BrushColor());
    }
    FReEditing = true;
    FReEditLayout = cell->Layout;
    FReEditClip = cell->Clip;
    FReEditClipValid = cell->ClipValid;
    // The clipboard carries no colour, and the flag list stays as the author left it.
    FReEditColor = FSource.BrushColor();
    FReEditFlag.clear();
    partsInitFrame->reset();
    OnDecorationChanged(partsInitFrame->getImageInfo());
}
