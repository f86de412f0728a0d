// The view window's handlers: the composition's signals shown in the controls, and the controls'
// events turned into commands. Showing writes the controls with their signals blocked, so that a
// value shown never comes back as an edit.

#include "composer/model/CompositionCommands.h"
#include "composer/model/CompositionFile.h"
#include "composer/model/PartName.h"
#include "composer/view/PartsList.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/InitFrame.h"
#include "system/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <vector>

namespace {

// Blocks the change signals of the controls for the life of the result.
std::vector<QSignalBlocker> Quiet(std::initializer_list<QObject *> controls)
{
    // Reserving first keeps emplace_back from reallocating, so each blocker is built once in
    // place. When the returned vector is destroyed, each blocker gives its control back its
    // earlier blocked state.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(controls.size());
    for (QObject *control : controls)
        blockers.emplace_back(control);
    return blockers;
}

} // namespace

// Each connect here adds a connection, so a second call of this method would run every handler
// twice for one signal.
void TViewForm::Connect()
{
    // What the frame changes reaches the fields through the composition's signals; only what is
    // no change of it comes from the frame itself.
    connect(ImageFrame1, &TImageFrame::partOpened, this, [this](TPartId id) { OnFrameOpen(id); });
    // The effects edited in initFrame1 come back to the frame through decorationChanged below,
    // after SetDecoration has changed the composition.
    connect(initFrame1, &TinitFrame::effectsEdited, this,
            [this](const TImageInfo &effects) { OnDecorationChanged(effects); });

    // Slots run in the order they were connected. On a reset, the list rebuild and the
    // hidden-parts note connected in these two calls therefore run before the background refresh
    // connected below.
    FollowComposition();
    FollowLayers();
    connect(&FComposition, &TComposition::backgroundChanged, this, [this] { RefreshBackground(); });
    // A reset brings the background colour back to white: the swatch shows what a save writes.
    connect(&FComposition, &TComposition::compositionReset, this, [this] { RefreshBackground(); });
    connect(&FComposition, &TComposition::decorationChanged, this, [this] {
        initFrame1->setImageInfo(CopyInfo(FComposition.Decoration()).release());
        // Tab 1 is the decoration tab. Only while it shows is the view redrawn, since
        // ShowCurrentTab passes initFrame1's effects to ShowDecorated.
        if (viewTabControl->currentIndex() == 1)
            ShowCurrentTab();
    });

    connect(viewTabControl, &QTabBar::currentChanged, this, [this] { ShowCurrentTab(); });
    connect(seekBitBtn, &QPushButton::clicked, this, [this] { seekBitBtnClick(); });
    connect(upBitBtn, &QPushButton::clicked, this, [this] { upBitBtnClick(); });
    connect(downBitBtn, &QPushButton::clicked, this, [this] { downBitBtnClick(); });
    connect(DelBitBtn, &QPushButton::clicked, this, [this] { DelBitBtnClick(); });
    connect(selectAllBitBtn, &QPushButton::clicked, this, [this] { selectAllBitBtnClick(); });
    connect(PartsListBox, &QListWidget::itemSelectionChanged, this, [this] { PartsListBoxClick(); });
    connect(PartsListBox, &QListWidget::itemDoubleClicked, this, [this] { seekBitBtnClick(); });
    // Any one of the four geometry fields applies the whole layout read by FieldsLayout, not just
    // its own value.
    for (QSpinBox *field : {WidthEdit, HeightEdit, PosXEdit, PosYEdit})
        connect(field, &QSpinBox::valueChanged, this, [this] { ApplyFields(); });
    // clicked, unlike toggled, is not emitted by setChecked, so a shown value never comes back as
    // an edit through here.
    connect(transCheckBox, &QCheckBox::clicked, this, [this] { ApplyFields(); });
    connect(PaintComboBox, &QComboBox::currentIndexChanged, this, [this] { ApplyFields(); });
    // The alpha field goes through aEditChange, which applies it only in paint mode 3.
    connect(aEdit, &QSpinBox::valueChanged, this, [this] { aEditChange(); });
    // Both signals apply the size. backBasicSizeBBClick writes these fields with their signals
    // blocked, so for that button it is editingFinished that makes the size take effect.
    for (QSpinBox *field : {backWidthEdit, backHeightEdit}) {
        connect(field, &QSpinBox::valueChanged, this, [this] { backWidthEditChange(); });
        connect(field, &QSpinBox::editingFinished, this, [this] { backWidthEditChange(); });
    }
    connect(backBasicSizeBB, &QPushButton::clicked, this, [this] { backBasicSizeBBClick(); });
    connect(cardCB, &QCheckBox::clicked, this, [this] { cardCBClick(); });
}

// The combo box's current index is cast straight to the mode, so no entry selected (-1) reads back
// as 255.
TCellLayout TViewForm::FieldsLayout() const
{
    TCellLayout layout;
    layout.X = PosXEdit->value();
    layout.Y = PosYEdit->value();
    layout.Width = WidthEdit->value();
    layout.Height = HeightEdit->value();
    layout.Alpha = aEdit->value();
    layout.PaintMode = static_cast<std::uint8_t>(PaintComboBox->currentIndex());
    layout.Transparent = transCheckBox->isChecked();
    return layout;
}

void TViewForm::ShowLayout(const TCellLayout &layout)
{
    ++FFieldsShown;
    // Blocking all seven controls keeps setValue from reaching ApplyFields or aEditChange, which
    // would write the shown layout back as an edit of the part.
    const auto quiet = Quiet({WidthEdit, HeightEdit, PosXEdit, PosYEdit, aEdit, PaintComboBox, transCheckBox});
    WidthEdit->setValue(layout.Width);
    HeightEdit->setValue(layout.Height);
    PosXEdit->setValue(layout.X);
    PosYEdit->setValue(layout.Y);
    aEdit->setValue(layout.Alpha);
    // Only modes 0 to 3 have an entry. A mode of 5, for example, shows -1, meaning no entry is
    // selected.
    PaintComboBox->setCurrentIndex(layout.PaintMode < 4 ? layout.PaintMode : -1);
    transCheckBox->setChecked(layout.Transparent);
}

void TViewForm::ShowNoPart()
{
    ++FFieldsShown;
    // The alpha field is neither blocked nor reset here, so it keeps the last value shown.
    const auto quiet = Quiet({PosXEdit, PosYEdit, transCheckBox, PaintComboBox, WidthEdit, HeightEdit});
    PosXEdit->setValue(0);
    PosYEdit->setValue(0);
    transCheckBox->setChecked(false);
    PaintComboBox->setCurrentIndex(0);
    WidthEdit->setValue(0);
    HeightEdit->setValue(0);
}

void TViewForm::RefreshBackground()
{
    // Blocked so that showing the size does not call backWidthEditChange and set the size again as
    // an edit.
    const auto quiet = Quiet({backWidthEdit, backHeightEdit});
    const TCompositionBackground &background = FComposition.Background();
    backWidthEdit->setValue(background.Width);
    backHeightEdit->setValue(background.Height);
    // The low byte of the colour is taken as red. For example, 0x0000FF gives "#ff0000".
    const auto css = [](TColorRef c) {
        return QStringLiteral("#%1%2%3")
            .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
            .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
    };
    // The text takes the inverted colour so that it stays readable: a white background 0xFFFFFF
    // gives black text 0x000000.
    backColorLabel->setStyleSheet(
        QStringLiteral("background: %1; color: %2;").arg(css(background.Color), css(~background.Color & 0xFFFFFF)));
}

void TViewForm::ApplyFields()
{
    ++FFieldsApplied;
    const TPartId current = FComposition.Current();
    // A current id of 0 means no current part. A locked part's fields are disabled, but
    // sizePopClick still writes them, so this check is what keeps a locked part unchanged.
    if (current == 0 || !FComposition.IsSelected(current) || FComposition.IsLocked(current))
        return;
    // Alpha and paint mode are taken from the fields too, so every applied edit writes all seven
    // values.
    CompositionEdit::SetLayouts(FComposition, {{current, FieldsLayout()}}, QStringLiteral("配置の変更"));
}

void TViewForm::aEditChange()
{
    // In the other modes the new alpha stays in the field until a change to another field applies
    // the whole layout.
    if (PaintComboBox->currentIndex() == 3)
        ApplyFields();
}

void TViewForm::OnFrameOpen(TPartId id)
{
    const int index = FComposition.IndexOf(id);
    // The current part stays as it is. Only the opened part becomes selected, or the selection is
    // cleared when the id is not in the composition.
    FComposition.SetSelection(FComposition.Current(), index < 0 ? QList<TPartId>{} : QList<TPartId>{id});
    if (index >= 0)
        emit partSentToPartsWindow(*FComposition.Part(index).Info);
}

void TViewForm::seekBitBtnClick()
{
    const TCompositionPart *part = FComposition.Find(FComposition.Current());
    if (part)
        emit partSentToPartsWindow(*part->Info);
}

void TViewForm::upBitBtnClick()
{
    // The batch holds back the list and field refresh until the move and the new selection have
    // both happened.
    const TRefreshBatch batch(*this);
    const int i = FComposition.CurrentIndex();
    // Only when the move succeeds is the selection set to the part at its new row.
    if (CompositionEdit::MovePart(FComposition, i, -1))
        SelectOnly(i - 1);
}

void TViewForm::downBitBtnClick()
{
    const TRefreshBatch batch(*this);
    const int i = FComposition.CurrentIndex();
    if (CompositionEdit::MovePart(FComposition, i, +1))
        SelectOnly(i + 1);
}

void TViewForm::DelBitBtnClick()
{
    const TRefreshBatch batch(*this);
    // The ids are taken before the deletion, because the deletion changes the selection.
    const QList<TPartId> selected = FComposition.SelectedIds();
    CompositionEdit::DeleteParts(FComposition, selected);
    // An index of -1 gives id 0, which clears both the selection and the current part.
    if (!selected.isEmpty())
        SelectOnly(-1);
    ShowCurrentTab();
}

void TViewForm::SelectOnly(int index)
{
    // An empty composition leaves the selection untouched. An index out of range clears it.
    if (FComposition.Count() == 0)
        return;
    const TPartId id = index >= 0 && index < FComposition.Count() ? FComposition.Part(index).Id : 0;
    FComposition.SetSelection(id, id == 0 ? QList<TPartId>{} : QList<TPartId>{id});
}

void TViewForm::selectAllBitBtnClick()
{
    const TRefreshBatch batch(*this);
    // Each SetSelected leaves the current part unchanged. The batch makes one refresh for the
    // whole loop.
    for (int i = 0; i < FComposition.Count(); ++i)
        FComposition.SetSelected(FComposition.Part(i).Id, true);
}

void TViewForm::RenameCurrent()
{
    const TCompositionPart *part = FComposition.Find(FComposition.Current());
    if (!part || !AskPartName)
        return;
    // Only the id is used after the question; the part pointer is not read again.
    const TPartId id = part->Id;
    const std::optional<QString> asked = AskPartName(part->Name());
    if (!asked)
        return;
    // A name the file cannot hold, or one another part has, would damage the saved file.
    const QString name = TrimmedPartName(*asked);
    const int holder = FComposition.IndexOfName(name);
    // A holder that is the part itself passes, so a name that only trims to the part's own name is
    // accepted. A beep is the only answer to a refused name.
    if (!PartNameProblem(name).isEmpty() || (holder >= 0 && FComposition.Part(holder).Id != id)) {
        MessageSink()->Beep();
        return;
    }
    CompositionEdit::RenamePart(FComposition, id, name);
}

void TViewForm::backWidthEditChange()
{
    CompositionEdit::SetBackgroundSize(FComposition, backWidthEdit->value(), backHeightEdit->value());
}

void TViewForm::backBasicSizeBBClick()
{
    // Shown only: the size applies when the field's edit is finished.
    const auto quiet = Quiet({backWidthEdit, backHeightEdit});
    backWidthEdit->setValue(SceneWidth);
    backHeightEdit->setValue(SceneHeight);
}

void TViewForm::backColorLabelClick()
{
    // Without an AskColor, or when the question is cancelled, the colour stays as it is.
    if (const std::optional<TColorRef> color = AskColor ? AskColor(FComposition.Background().Color) : std::nullopt)
        CompositionEdit::SetBackgroundColor(FComposition, *color);
}

void TViewForm::sizePopClick()
{
    const std::optional<TCellLayout> layout = AskSizeTemplate ? AskSizeTemplate() : std::nullopt;
    if (!layout)
        return;
    {
        // Written with signals blocked, so the five values become one SetLayouts through
        // ApplyFields rather than five edits. Alpha and paint mode are kept from the fields.
        const auto quiet = Quiet({PosXEdit, PosYEdit, WidthEdit, HeightEdit, transCheckBox});
        PosXEdit->setValue(layout->X);
        PosYEdit->setValue(layout->Y);
        WidthEdit->setValue(layout->Width);
        HeightEdit->setValue(layout->Height);
        transCheckBox->setChecked(layout->Transparent);
    }
    ApplyFields();
}

void TViewForm::resizePopClick()
{
    const TBitmap *picture = ImageFrame1->CurrentPicture();
    // With no current picture in the frame, the fields stay as they are.
    if (!picture)
        return;
    {
        // Blocked so that width and height go in as one edit instead of two.
        const auto quiet = Quiet({WidthEdit, HeightEdit});
        WidthEdit->setValue(picture->Width());
        HeightEdit->setValue(picture->Height());
    }
    ApplyFields();
}

void TViewForm::arrangeLocation(int kind)
{
    ImageFrame1->ArrangeParts(kind);
}

void TViewForm::cardCBClick()
{
    ImageFrame1->SetCardsShown(cardCB->isChecked());
}

void TViewForm::ShowCurrentTab()
{
    // Tab 0 shows the parts list and the position fields. The other tab makes the frame
    // display-only and shows the decoration controls.
    const bool first = viewTabControl->currentIndex() == 0;
    ImageFrame1->SetDisplayOnly(!first);
    partsListPanel->setVisible(first);
    posPanel->setVisible(first);
    for (QWidget *w : {static_cast<QWidget *>(initFrame1), static_cast<QWidget *>(initLabel),
                       static_cast<QWidget *>(animeBitBtn), static_cast<QWidget *>(cardCB)})
        w->setVisible(!first);
    ImageFrame1->Redraw();
    // Cards are shown only on the decoration tab, and only while cardCB is checked.
    ImageFrame1->SetCardsShown(!first && cardCB->isChecked());
    if (!first)
        ImageFrame1->ShowDecorated(initFrame1->getImageInfo());
}

void TViewForm::OnDecorationChanged(const TImageInfo &effects)
{
    CompositionEdit::SetDecoration(FComposition, effects);
}

void TViewForm::keyPressEvent(QKeyEvent *event)
{
    // Delete removes the selected parts only on the parts tab. Elsewhere the key goes on to the
    // base handler.
    if (event->key() == Qt::Key_Delete && viewTabControl->currentIndex() == 0) {
        DelBitBtnClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TViewForm::contextMenuEvent(QContextMenuEvent *event)
{
    if (viewTabControl->currentIndex() == 0)
        PopupMenu1->popup(event->globalPos());
}

bool TViewForm::eventFilter(QObject *watched, QEvent *event)
{
    // The label is treated as a button: a mouse release opens the colour question, and returning
    // true consumes the event.
    if (watched == backColorLabel && event->type() == QEvent::MouseButtonRelease) {
        backColorLabelClick();
        return true;
    }
    if (watched == PartsListBox && event->type() == QEvent::KeyPress) {
        // Keys in the list: Return and Enter send the current part, Space renames it, Delete
        // removes the selection. Other keys go on to the list.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            seekBitBtnClick();
            return true;
        case Qt::Key_Space:
            RenameCurrent();
            return true;
        case Qt::Key_Delete:
            DelBitBtnClick();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TViewForm::NameExists(const QString &name) const
{
    return FComposition.IndexOfName(name) >= 0;
}

void TViewForm::AddParts(TImageInfo *info, const TBitmap &picture)
{
    const TRefreshBatch batch(*this);
    // The sender keeps its object; the composition takes a copy of its own.
    TImageInfoPtr copy = CopyInfo(*info);
    info->Release();
    CompositionEdit::AddPart(FComposition, std::move(copy), picture);
    // The new part is left unselected, with no current part, so the fields show no part.
    SelectOnly(-1);
    if (viewTabControl->currentIndex() == 1)
        ShowCurrentTab();
}

void TViewForm::SetBackground(std::int8_t dirType, const QString &fileName, const TBitmap *picture)
{
    CompositionEdit::SetBackgroundPicture(FComposition, dirType, fileName, picture);
}
