// The parts list as a layer list: the eye hides a part in the view (the editor's picture and the
// engine's drawing shown both leave it out; files and renderings keep it), the lock keeps it from
// the mouse, the arrow keys and the part fields, and rows dragged to a new place are one undo step.
// What is hidden or locked is the view's state alone: nothing of it is written anywhere.

#include "composer/model/CompositionCommands.h"
#include "composer/view/PartsList.h"
#include "composer/view/ViewForm.h"

#include <QSpinBox>

void TViewForm::FollowLayers()
{
    connect(PartsListBox, &TPartsList::eyeClicked, this, [this](int row) { ToggleHidden(row); });
    connect(PartsListBox, &TPartsList::lockClicked, this, [this](int row) { ToggleLocked(row); });
    connect(PartsListBox, &TPartsList::rowsDragged, this, [this](int gap) { PartsListBoxDragged(gap); });

    const auto note = [this] {
        QString text = HiddenNote();
        if (text != FHiddenNote) {
            FHiddenNote = text;
            emit hiddenNote(text);
        }
    };
    // A hidden part deleted, or brought back by an undo, changes the count too.
    connect(&FComposition.Layers(), &TLayerFlags::hiddenChanged, this, note);
    connect(&FComposition, &TComposition::partInserted, this, note);
    connect(&FComposition, &TComposition::partRemoved, this, note);
    connect(&FComposition, &TComposition::compositionReset, this, note);

    connect(&FComposition.Layers(), &TLayerFlags::lockedChanged, this, [this] { ShowFieldsLocked(); });
    connect(&FComposition, &TComposition::selectionChanged, this, [this] { ShowFieldsLocked(); });
}

void TViewForm::ToggleHidden(int row)
{
    if (row < 0 || row >= FComposition.Count())
        return;
    const TPartId id = FComposition.Part(row).Id;
    FComposition.Layers().SetHidden(id, !FComposition.IsHidden(id));
}

void TViewForm::ToggleLocked(int row)
{
    if (row < 0 || row >= FComposition.Count())
        return;
    const TPartId id = FComposition.Part(row).Id;
    FComposition.Layers().SetLocked(id, !FComposition.IsLocked(id));
}

void TViewForm::PartsListBoxDragged(int gap)
{
    const TRefreshBatch batch(*this);
    CompositionEdit::MoveParts(FComposition, FComposition.SelectedIds(), gap);
}

QString TViewForm::HiddenNote() const
{
    const QSet<TPartId> &hidden = FComposition.Layers().Hidden();
    if (hidden.isEmpty())
        return QString();
    int count = 0;
    for (const TPartId id : hidden)
        count += FComposition.IndexOf(id) >= 0;
    return count == 0 ? QString() : QStringLiteral("隠しているパーツ：%1 個").arg(count);
}

void TViewForm::ShowFieldsLocked()
{
    const bool locked = FComposition.IsLocked(FComposition.Current());
    for (QSpinBox *field : {WidthEdit, HeightEdit, PosXEdit, PosYEdit})
        field->setEnabled(!locked);
}
