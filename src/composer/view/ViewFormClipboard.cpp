// The view window's side of the clipboard exchange with the scenario editor: copies in the four
// copy modes, pastes of cells and of a content as single undo steps, and the names pasted parts get.

#include "composer/view/ViewForm.h"

#include "composer/model/ClearCommands.h"
#include "composer/model/PasteMessages.h"
#include "composer/model/PasteOffset.h"
#include "composer/model/PastedFile.h"
#include "composer/widgets/LoadProgress.h"
#include "desktop/Questions.h"
#include "engine/EDDirector.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QUndoStack>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// One paste as one undo step: the macro holds every edit of the paste and, last, the change of
// the generated-name counter, so that undo also gives the spent numbers back.
class TPasteStep {
public:
    TPasteStep(TComposition &composition, const QString &text)
        : FComposition(composition), FBefore(SideStateOf(composition))
    {
        FComposition.UndoStack()->beginMacro(text);
    }
    ~TPasteStep()
    {
        CompositionEdit::RecordSideState(FComposition, FBefore);
        FComposition.UndoStack()->endMacro();
    }
    TPasteStep(const TPasteStep &) = delete;
    TPasteStep &operator=(const TPasteStep &) = delete;

private:
    TComposition &FComposition;
    TSideState FBefore;
};

} // namespace

void TViewForm::CopyToClipboard(std::uint8_t mode)
{
    if (!IsCopyMode(mode))
        return;
    if (static_cast<TCopyMode>(mode) == TCopyMode::Picture) {
        ImageFrame1->SaveImage(QString(), 2);
        return;
    }
    std::vector<const TImageInfo *> cells;
    TImageInfoPtr init;
    if (static_cast<TCopyMode>(mode) == TCopyMode::Cells) {
        for (TPartId id : FComposition.SelectedIds())
            cells.push_back(FComposition.Find(id)->Info.get());
    } else {
        // The scenario editor takes the background as a cell covering the whole scene, whatever
        // size the composition area has.
        init.reset(TImageInfo::Create());
        init->SectionName = QStringLiteral("init");
        init->FileName = FComposition.Background().FileName;
        init->Layout.X = 0;
        init->Layout.Y = 0;
        init->Layout.Width = SceneWidth;
        init->Layout.Height = SceneHeight;
        init->Layout.Transparent = false;
        cells.push_back(init.get());
        for (int i = 0; i < FComposition.Count(); ++i)
            cells.push_back(FComposition.Part(i).Info.get());
    }
    TCWCellDirector director;
    QString error;
    bool copied = false;
    switch (static_cast<TCopyMode>(mode)) {
    case TCopyMode::Cells:
        copied = director.CopyCells(cells, &error);
        break;
    case TCopyMode::Content:
        copied = director.CopyContent(cells, &error);
        break;
    default:
        copied = director.CopyView(cells, &error);
        break;
    }
    if (!copied)
        MessageSink()->ShowMessage(QStringLiteral("クリップボードにコピーできませんでした。\n%1").arg(error),
                                   QString());
}

void TViewForm::PasteFromClipboard()
{
    const TCWCellDirector director;
    switch (director.ClipboardKind()) {
    case TClipboardKind::Cell:
        AddClipboardCells();
        return;
    case TClipboardKind::Content:
        break;
    default:
        return; // a new area is never pasted
    }
    // Read before asking: a content that cannot be pasted must not cost the composition.
    QString error;
    TNamedCells content = director.PasteContent(&error);
    if (!error.isEmpty())
        ReportDamagedPaste(error);
    if (content.empty())
        return;
    MessageSink()->Beep();
    const TClearAnswer answer = AskClearBeforePaste ? AskClearBeforePaste() : TClearAnswer::Cancel;
    if (answer == TClearAnswer::Cancel)
        return;
    if (answer == TClearAnswer::No) {
        TakeClipboardContent(std::move(content));
        return;
    }
    // The clear and the content are one undo step.
    const TRefreshBatch batch(*this);
    const TPasteStep step(FComposition, QStringLiteral("コンテントの貼り付け"));
    CompositionEdit::Clear(FComposition);
    ShowNoPart();
    {
        const QSignalBlocker quiet(aEdit);
        aEdit->setValue(127);
    }
    cardCB->setChecked(false);
    ImageFrame1->SetCardsShown(false);
    TakeClipboardContent(std::move(content));
}

TViewForm::TClearAnswer TViewForm::AskClearBox()
{
    switch (AskClearEditing(this)) {
    case QMessageBox::Yes:
        return TClearAnswer::Yes;
    case QMessageBox::No:
        return TClearAnswer::No;
    default:
        return TClearAnswer::Cancel;
    }
}

void TViewForm::AddClipboardCells()
{
    QString error;
    TNamedCells cells = TCWCellDirector().PasteCells(&error);
    if (!error.isEmpty()) {
        ReportDamagedPaste(error);
        return;
    }
    if (cells.empty())
        return;
    // Cells pasted back where they were copied from move aside, so the paste shows.
    std::vector<const TImageInfo *> infos;
    for (const TNamedCell &cell : cells)
        infos.push_back(cell.Info.get());
    if (const int offset = PasteOffset(FComposition, infos, PasteOffsetStep); offset != 0) {
        const auto moved = [offset](int v) {
            return static_cast<int>(std::clamp<qint64>(qint64(v) + offset, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
        };
        for (TNamedCell &cell : cells) {
            cell.Info->Layout.X = moved(cell.Info->Layout.X);
            cell.Info->Layout.Y = moved(cell.Info->Layout.Y);
        }
    }
    const TRefreshBatch batch(*this);
    StartPasteBudget();
    {
        // Cancelled, the cells pasted so far stay, as the one undo step of the paste.
        const TPasteStep step(FComposition, QStringLiteral("セルの貼り付け"));
        TLoadProgress progress(this, QStringLiteral("貼り付けています…"));
        const int total = static_cast<int>(cells.size());
        for (int done = 0; done < total && progress.Step(done, total); ++done)
            AddPastedCell(cells[static_cast<std::size_t>(total - 1 - done)].Info.release());
    }
    SelectOnly(FComposition.Count() - 1);
    ReportPasteBudget();
}

void TViewForm::TakeClipboardContent(TNamedCells content)
{
    if (content.empty())
        return;
    const TRefreshBatch batch(*this);
    StartPasteBudget();
    {
        const TPasteStep step(FComposition, QStringLiteral("コンテントの貼り付け"));
        const TImageInfoPtr background = std::move(content.front().Info);
        const TBitmap picture = PastedPicture(*background, true);
        background->SectionName = NewPartName(); // only the number is spent
        SetBackground(background->DirType, background->FileName, picture.Empty() ? nullptr : &picture);
        TLoadProgress progress(this, QStringLiteral("貼り付けています…"));
        const int total = static_cast<int>(content.size());
        for (int i = 1; i < total && progress.Step(i, total); ++i)
            AddPastedCell(content[static_cast<std::size_t>(i)].Info.release());
    }
    ReportPasteBudget();
}

bool TViewForm::LookUpPastedFile(TImageInfo &cell, TBitmap &bitmap)
{
    const std::optional<TPastedFile> found = FindPastedFile(FPaths, cell.FileName);
    if (!found)
        return false;
    const QString base = TLogicalPath::ExtractFileDir(found->Path);
    bool loaded = false;
    if (FPaste) {
        loaded = FPaste->Load(base, found->Path, bitmap, 0);
    } else {
        TEDDirector director;
        director.SetExeDir(FPaths.ExeDir);
        loaded = director.LoadFileFrom(base, found->Path, bitmap, 0);
    }
    if (!loaded)
        bitmap = TBitmap();
    cell.DirType = found->DirType;
    return true;
}

void TViewForm::AddPastedCell(TImageInfo *cell)
{
    TImageInfoPtr owned(cell);
    const TBitmap picture = PastedPicture(*owned);
    owned->SectionName = NewPartName();
    AddParts(owned.release(), picture);
}

QString TViewForm::NewPartName()
{
    // A generated name never takes a part's name: adding it would replace that part.
    return FComposition.NewPartName(FComposition.Names());
}

void TViewForm::StartPasteBudget()
{
    FPaste = std::make_unique<TPictureLoad>(FPaths.ExeDir, PastePixelLimit);
}

TBitmap TViewForm::PastedPicture(TImageInfo &cell, bool background)
{
    TBitmap picture;
    LookUpPastedFile(cell, picture);
    if (FPaste)
        FPaste->Done(background);
    return picture;
}

void TViewForm::ReportPasteBudget()
{
    const std::unique_ptr<TPictureLoad> paste = std::move(FPaste);
    const QString notice = paste->Notice(QStringLiteral("貼り付けました"));
    if (!notice.isEmpty())
        MessageSink()->ShowMessage(notice, QString());
}
