// The view window's parts list and part fields following the composition. Each part inserted,
// removed, moved or renamed changes its own row; the list's selection, its current row and the
// fields are shown again from the composition when a change can have touched them, once per batch.

#include "composer/view/PartsList.h"
#include "composer/view/ViewForm.h"

#include <QItemSelectionModel>
#include <QListWidget>

#include <utility>

void TViewForm::FollowComposition()
{
    connect(&FComposition, &TComposition::partInserted, this, [this](TPartId, int index) {
        {
            const QSignalBlocker quiet(PartsListBox);
            PartsListBox->insertItem(index, FComposition.Part(index).Name());
        }
        // A new part is never selected; the rows around keep their marks.
        CheckCurrentRow();
    });
    connect(&FComposition, &TComposition::partRemoved, this, [this](TPartId, int index) {
        {
            const QSignalBlocker quiet(PartsListBox);
            delete PartsListBox->takeItem(index);
        }
        // The composition says when the part was selected or current; the list may still have
        // moved its current row to a neighbour.
        CheckCurrentRow();
    });
    connect(&FComposition, &TComposition::partMoved, this, [this](TPartId, int from, int to) {
        {
            const QSignalBlocker quiet(PartsListBox);
            PartsListBox->insertItem(to, PartsListBox->takeItem(from));
        }
        // The row taken out lost its selection and current marks.
        Refresh(TRefresh::Selection);
    });
    connect(&FComposition, &TComposition::partChanged, this, [this](TPartId id, TPartChange what) {
        if (what != TPartChange::Layout) {
            const int index = FComposition.IndexOf(id);
            const QSignalBlocker quiet(PartsListBox);
            PartsListBox->item(index)->setText(FComposition.Part(index).Name());
        }
        if (id == FComposition.Current())
            Refresh(TRefresh::Fields);
    });
    connect(&FComposition, &TComposition::compositionReset, this, [this] { RebuildList(); });
    connect(&FComposition, &TComposition::selectionChanged, this, [this] { Refresh(TRefresh::Selection); });
}

void TViewForm::RebuildList()
{
    {
        const QSignalBlocker quiet(PartsListBox);
        PartsListBox->clear();
        PartsListBox->addItems(FComposition.Names());
    }
    Refresh(TRefresh::Selection);
}

void TViewForm::CheckCurrentRow()
{
    Q_ASSERT(PartsListBox->count() == FComposition.Count());
    if ((PartsListBox->currentRow() < 0) != (FComposition.Current() == 0))
        Refresh(TRefresh::Selection);
}

void TViewForm::Refresh(TRefresh what)
{
    (what == TRefresh::Selection ? FSelectionDirty : FFieldsDirty) = true;
    if (FBatchDepth == 0)
        FlushRefresh();
}

void TViewForm::EndRefreshBatch()
{
    if (--FBatchDepth == 0)
        FlushRefresh();
}

void TViewForm::FlushRefresh()
{
    const QSignalBlocker quiet(PartsListBox);
    if (std::exchange(FSelectionDirty, false)) {
        ShowListSelection();
        FFieldsDirty = true;
    }
    if (std::exchange(FFieldsDirty, false))
        ShowCurrentPart();
}

void TViewForm::ShowListSelection()
{
    // The selected parts as runs of rows, given to the list in one call.
    QItemSelection wanted;
    const QAbstractItemModel *model = PartsListBox->model();
    const int count = FComposition.Count();
    int first = -1;
    for (int i = 0; i <= count; ++i) {
        const bool on = i < count && FComposition.IsSelected(FComposition.Part(i).Id);
        if (on && first < 0) {
            first = i;
        } else if (!on && first >= 0) {
            wanted.select(model->index(first, 0), model->index(i - 1, 0));
            first = -1;
        }
    }
    QItemSelectionModel *selection = PartsListBox->selectionModel();
    if (selection->selection() != wanted)
        selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    const int current = FComposition.CurrentIndex();
    if (PartsListBox->currentRow() != current)
        PartsListBox->setCurrentRow(current, QItemSelectionModel::NoUpdate);
}

void TViewForm::ShowCurrentPart()
{
    if (const TCompositionPart *part = FComposition.Find(FComposition.Current())) {
        ShowLayout(part->Layout());
        PartsListBox->setToolTip(part->Name() + QStringLiteral("- ") + part->Info->FileName + QStringLiteral(" [") +
                                 part->Info->FlagName + QStringLiteral("]"));
    } else {
        ShowNoPart();
        PartsListBox->setToolTip(QString());
    }
}

void TViewForm::PartsListBoxClick()
{
    const TRefreshBatch batch(*this);
    const int row = PartsListBox->currentRow();
    const int count = FComposition.Count();
    QList<TPartId> selected;
    for (const QModelIndex &index : PartsListBox->selectionModel()->selectedIndexes()) {
        if (index.row() < count)
            selected.append(FComposition.Part(index.row()).Id);
    }
    FComposition.SetSelection(row >= 0 && row < count ? FComposition.Part(row).Id : FComposition.Current(), selected);
    // A click shows the current part even when nothing changed.
    Refresh(TRefresh::Fields);
}
