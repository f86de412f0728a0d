/*
 * Builds the view window's controls, its context menu and its own undo, redo and fit keys, then
 * wires it to the document and the composition. The constructor's order matters: BuildControls
 * creates ImageFrame1 and animeBitBtn before the replay and the engine view take them by
 * reference, and the first refresh comes after every connection is made. The dialogs the window
 * uses are kept in replaceable function members, so other code can swap them for its own. Teardown
 * removes the engine view first, then the child windows, and only then the members they rely on.
 */
#include "composer/view/ViewForm.h"

#include "composer/dialogs/MessageEntryDlg.h"
#include "composer/dialogs/TempPosForm.h"
#include "composer/model/CompositionCommands.h"
#include "composer/playback/WaitCursors.h"
#include "composer/view/AlignMenu.h"
#include "composer/view/EngineView.h"
#include "composer/view/ViewImageHost.h"
#include "composer/view/PartsList.h"
#include "composer/view/ViewReplay.h"
#include "composer/widgets/InitFrame.h"
#include "composer/widgets/UndoKeys.h"
#include "pixels/QtColor.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// A spin control whose edit takes any number: one outside the range leaves the previous value when
// the edit is committed, instead of being cut short while typing.
class TFieldSpin : public QSpinBox {
public:
    // Keyboard tracking off means valueChanged fires only when the edit is committed (Return or
    // losing focus), not on each keystroke, so one typed number becomes one change.
    TFieldSpin(int minimum, int maximum, int value, QWidget *parent) : QSpinBox(parent)
    {
        setRange(minimum, maximum);
        setValue(value);
        setWrapping(false);
        setKeyboardTracking(false);
        setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    }

protected:
    // Turning Invalid into Intermediate lets any typed text stand while editing. With aEdit's
    // range of 0 to 255, typing 300 stays in the box; on commit CorrectToPreviousValue puts back
    // the last valid value, for example 127.
    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(text, pos);
        return state == QValidator::Invalid ? QValidator::Intermediate : state;
    }
};

// A fixed 28-pixel width keeps the symbol buttons in one narrow row. NoFocus means a click leaves
// keyboard focus where it was, for example on the parts list.
QPushButton *SymbolButton(const QString &text, const QString &color, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color));
    button->setToolTip(hint);
    button->setFixedWidth(28);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Stacks the label above the field in a box with no margins. An empty label gives the same box
// with the field alone, so fields with and without a caption line up.
QWidget *Labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    if (!label.isEmpty())
        layout->addWidget(new QLabel(label, box));
    layout->addWidget(field);
    return box;
}

} // namespace

TViewForm::TViewForm(TCompositionDocument &document, QWidget *parent)
    : QWidget(parent), FComposition(document.Composition()), FPaths(document.Paths())
{
    setWindowTitle(QStringLiteral("ビューウィンドウ"));
    BuildControls();
    BuildMenuAndShortcuts(document);
    Connect();
    FollowDocument(document);
    FReplay = std::make_unique<TViewReplay>(*this, ImageFrame1->Host(), *animeBitBtn, FPaths);
    FEngineView = std::make_unique<TEngineView>(document, *ImageFrame1);
    connect(FEngineView.get(), &TEngineView::note, this, &TViewForm::drawingNote);
    connect(ImageFrame1, &TImageFrame::zoomChanged, this, &TViewForm::zoomChanged);
    // The replay's click wait shows up in the status text: WaitHint() while waiting, and an empty
    // string once the wait ends, which clears the hint.
    ImageFrame1->Host().OnClickWait = [this](bool waiting) { emit waitHint(waiting ? WaitHint() : QString()); };
    AskPartName = [this](const QString &current) -> std::optional<QString> {
        TMessageEntryDlg dialog(this);
        dialog.SetPartName(current);
        dialog.SetTextParent(this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.GetPartName();
    };
    // The template form fills in a layout that starts as the part fields currently show it; a
    // cancel returns nothing and leaves the fields untouched.
    AskSizeTemplate = [this]() -> std::optional<TCellLayout> {
        TTempPosForm form(this);
        form.LoadTemplates(FPaths.ExeDir + QStringLiteral("\\QuillmereEditor.cfg"));
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        TCellLayout layout = FieldsLayout();
        form.GetTemplate(layout);
        return layout;
    };
    // QColorDialog::getColor returns an invalid colour when the author cancels, which is turned
    // into an empty answer.
    AskColor = [this](TColorRef current) -> std::optional<TColorRef> {
        const QColor chosen = QColorDialog::getColor(ToQColor(current), this);
        if (!chosen.isValid())
            return std::nullopt;
        return ToColorRef(chosen);
    };
    // These run last, once every signal is connected, so the first show already reflects the
    // composition as the document holds it.
    RefreshBackground();
    ShowCurrentTab();
}

TViewForm::~TViewForm()
{
    // The engine view draws into the frame: it goes first. The windows inside use the replay and
    // the paste in progress: they go before those do.
    FEngineView.reset();
    // Members such as FReplay and FPaste are destroyed only after this body has run, so deleting
    // the direct child widgets here keeps those members alive for them. A deleted child removes
    // itself from its parent, so QWidget's own teardown finds nothing left to delete twice.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Layout: the tab bar on top; below it a row with the parts panel, the decoration panel and a
// right-hand column. In that column the field panel sits above the view panel, which takes the
// spare height.
void TViewForm::BuildControls()
{
    resize(821, 541);
    viewTabControl = new QTabBar(this);
    viewTabControl->setObjectName(QStringLiteral("viewTabControl"));
    viewTabControl->addTab(QStringLiteral("画像設置"));
    viewTabControl->addTab(QStringLiteral("画像修飾"));
    viewTabControl->setCurrentIndex(0);
    BuildPartsPanel();
    BuildPosPanel();

    initLabel = new QLabel(QStringLiteral("画像の修飾"), this);
    initLabel->setObjectName(QStringLiteral("initLabel"));
    QFont titleFont = initLabel->font();
    titleFont.setPixelSize(21);
    initLabel->setFont(titleFont);
    initFrame1 = new TinitFrame(this);
    initFrame1->setObjectName(QStringLiteral("initFrame1"));
    animeBitBtn = new QPushButton(QStringLiteral("一時描画の再生"), this);
    animeBitBtn->setObjectName(QStringLiteral("animeBitBtn"));
    cardCB = new QCheckBox(QStringLiteral("カードの表示"), this);
    cardCB->setObjectName(QStringLiteral("cardCB"));
    auto *decoration = new QWidget(this);
    decoration->setObjectName(QStringLiteral("decorationPanel"));
    auto *decorationLayout = new QVBoxLayout(decoration);
    decorationLayout->setContentsMargins(0, 0, 0, 0);
    // The casts give the initializer list a single element type, because the four controls have
    // different classes.
    for (QWidget *w : {static_cast<QWidget *>(initLabel), static_cast<QWidget *>(initFrame1),
                       static_cast<QWidget *>(animeBitBtn), static_cast<QWidget *>(cardCB)})
        decorationLayout->addWidget(w);
    decorationLayout->addStretch(1);

    auto *viewPanel = new QFrame(this);
    viewPanel->setObjectName(QStringLiteral("viewPanel"));
    viewPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    viewPanel->setLineWidth(2);
    // The ID selector colours only the frame itself. Without it, the navy background would cascade
    // into ImageFrame1 and the other widgets inside.
    viewPanel->setStyleSheet(QStringLiteral("#viewPanel { background: #000080; }"));
    ImageFrame1 = new TImageFrame(FComposition, viewPanel);
    ImageFrame1->setObjectName(QStringLiteral("ImageFrame1"));
    auto *viewLayout = new QVBoxLayout(viewPanel);
    viewLayout->setContentsMargins(2, 2, 2, 2);
    viewLayout->addWidget(ImageFrame1);

    auto *right = new QVBoxLayout;
    right->addWidget(posPanel);
    right->addWidget(viewPanel, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(partsListPanel);
    body->addWidget(decoration);
    body->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(viewTabControl);
    main->addLayout(body, 1);
}

void TViewForm::BuildPartsPanel()
{
    partsListPanel = new QWidget(this);
    partsListPanel->setObjectName(QStringLiteral("partsListPanel"));
    seekBitBtn = SymbolButton(QStringLiteral("●"), QStringLiteral("blue"),
                              QStringLiteral("内容をパーツウィンドウで閲覧"), partsListPanel);
    seekBitBtn->setObjectName(QStringLiteral("seekBitBtn"));
    upBitBtn = SymbolButton(QStringLiteral("▲"), QStringLiteral("teal"), QString(), partsListPanel);
    upBitBtn->setObjectName(QStringLiteral("upBitBtn"));
    downBitBtn = SymbolButton(QStringLiteral("▼"), QStringLiteral("teal"),
                              QStringLiteral("選択中のセルを下のセルと交換"), partsListPanel);
    downBitBtn->setObjectName(QStringLiteral("downBitBtn"));
    DelBitBtn =
        SymbolButton(QStringLiteral("×"), QStringLiteral("red"), QStringLiteral("選択中のセルを削除"), partsListPanel);
    DelBitBtn->setObjectName(QStringLiteral("DelBitBtn"));
    PartsListBox = new TPartsList(FComposition, partsListPanel);
    PartsListBox->setObjectName(QStringLiteral("PartsListBox"));
    // Extended selection allows several rows to be picked with Shift and Ctrl. The up, down and
    // delete buttons act on the selected cells.
    PartsListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PartsListBox->setFixedWidth(150);
    // The form's eventFilter sees the list's events before the list itself does.
    PartsListBox->installEventFilter(this);
    selectAllBitBtn = new QPushButton(QStringLiteral("全選択"), partsListPanel);
    selectAllBitBtn->setObjectName(QStringLiteral("selectAllBitBtn"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {seekBitBtn, upBitBtn, downBitBtn, DelBitBtn})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(partsListPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(PartsListBox, 1);
    layout->addWidget(selectAllBitBtn);
}

void TViewForm::BuildPosPanel()
{
    posPanel = new QWidget(this);
    posPanel->setObjectName(QStringLiteral("posPanel"));
    // Part sizes run from 1 to twice the scene size. Positions may be negative, so a part can
    // start outside the scene.
    WidthEdit = new TFieldSpin(1, 2 * SceneWidth, 1, posPanel);
    WidthEdit->setObjectName(QStringLiteral("WidthEdit"));
    HeightEdit = new TFieldSpin(1, 2 * SceneHeight, 1, posPanel);
    HeightEdit->setObjectName(QStringLiteral("HeightEdit"));
    PosXEdit = new TFieldSpin(-642, 642, 0, posPanel);
    PosXEdit->setObjectName(QStringLiteral("PosXEdit"));
    PosYEdit = new TFieldSpin(-SceneHeight, SceneHeight, 0, posPanel);
    PosYEdit->setObjectName(QStringLiteral("PosYEdit"));
    transCheckBox = new QCheckBox(QStringLiteral("透明色"), posPanel);
    transCheckBox->setObjectName(QStringLiteral("transCheckBox"));
    PaintComboBox = new QComboBox(posPanel);
    PaintComboBox->setObjectName(QStringLiteral("PaintComboBox"));
    // The fourth item says its degree is set below; aEdit is placed right under the combo box in
    // the same column for that purpose.
    PaintComboBox->addItems({QStringLiteral("通常ペイント"), QStringLiteral("ＡＮＤペイント"),
                             QStringLiteral("ＯＲペイント"), QStringLiteral("透過（下で度合セット）")});
    aEdit = new TFieldSpin(0, 255, 127, posPanel);
    aEdit->setObjectName(QStringLiteral("aEdit"));
    // The background size starts at the full scene and can be shrunk to 1 but never grow beyond
    // the scene.
    backWidthEdit = new TFieldSpin(1, SceneWidth, SceneWidth, posPanel);
    backWidthEdit->setObjectName(QStringLiteral("backWidthEdit"));
    backHeightEdit = new TFieldSpin(1, SceneHeight, SceneHeight, posPanel);
    backHeightEdit->setObjectName(QStringLiteral("backHeightEdit"));
    backColorLabel = new QLabel(QStringLiteral("色の選択"), posPanel);
    backColorLabel->setObjectName(QStringLiteral("backColorLabel"));
    // Auto-fill makes the label paint its palette background, so a colour set on the label is
    // visible. A QLabel has no click signal, so its events also go through the form's event
    // filter.
    backColorLabel->setAutoFillBackground(true);
    backColorLabel->setCursor(Qt::PointingHandCursor);
    backColorLabel->installEventFilter(this);
    backBasicSizeBB = new QPushButton(QStringLiteral("基本サイズ"), posPanel);
    backBasicSizeBB->setObjectName(QStringLiteral("backBasicSizeBB"));

    auto *paint = new QWidget(posPanel);
    auto *paintLayout = new QVBoxLayout(paint);
    paintLayout->setContentsMargins(0, 0, 0, 0);
    paintLayout->addWidget(PaintComboBox);
    paintLayout->addWidget(aEdit);
    auto *layout = new QHBoxLayout(posPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Labelled(QStringLiteral("パーツ横幅"), WidthEdit, posPanel));
    layout->addWidget(Labelled(QStringLiteral("パーツ縦幅"), HeightEdit, posPanel));
    layout->addWidget(Labelled(QStringLiteral("パーツＸ座標"), PosXEdit, posPanel));
    layout->addWidget(Labelled(QStringLiteral("パーツＹ座標"), PosYEdit, posPanel));
    layout->addWidget(transCheckBox);
    layout->addWidget(paint);
    layout->addSpacing(12);
    layout->addWidget(Labelled(QStringLiteral("横幅"), backWidthEdit, posPanel));
    layout->addWidget(Labelled(QStringLiteral("縦幅"), backHeightEdit, posPanel));
    auto *back = new QWidget(posPanel);
    auto *backLayout = new QVBoxLayout(back);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(backColorLabel);
    backLayout->addWidget(backBasicSizeBB);
    layout->addWidget(back);
    layout->addStretch(1);
}

void TViewForm::BuildMenuAndShortcuts(TCompositionDocument &document)
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("サイズの雛形")), &QAction::triggered, this,
            [this] { sizePopClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("元のサイズに戻す")), &QAction::triggered, this,
            [this] { resizePopClick(); });
    QMenu *arrange = PopupMenu1->addMenu(QStringLiteral("整列"));
    // The numbers are the kinds handed to arrangeLocation, not menu positions. The right-align
    // entry passes 3 and the left-align entry passes 2, even though right is listed first.
    const QList<std::pair<QString, int>> kinds{{QStringLiteral("上に揃える"), 0},
                                               {QStringLiteral("下に揃える"), 1},
                                               {QStringLiteral("右に揃える"), 3},
                                               {QStringLiteral("左に揃える"), 2},
                                               {QStringLiteral("選択中のパーツと同じサイズにする"), 4}};
    for (const auto &[text, kind] : kinds)
        connect(arrange->addAction(text), &QAction::triggered, this, [this, kind = kind] { arrangeLocation(kind); });
    AddAlignMenu(*PopupMenu1, FComposition);
    connect(PopupMenu1->addAction(QStringLiteral("削除")), &QAction::triggered, this, [this] { DelBitBtnClick(); });

    // The window's own keys, for the window alone; a main window takes them over.
    auto *undo = new QAction(QStringLiteral("元に戻す"), this);
    undo->setShortcuts(UndoKeys());
    connect(undo, &QAction::triggered, &document, &TCompositionDocument::Undo);
    auto *redo = new QAction(QStringLiteral("やり直し"), this);
    redo->setShortcuts(RedoKeys());
    connect(redo, &QAction::triggered, &document, &TCompositionDocument::Redo);
    auto *fit = new QAction(QStringLiteral("ウィンドウに合わせる"), this);
    fit->setShortcut(FitToWindowKey());
    connect(fit, &QAction::triggered, this, &TViewForm::FitToWindow);
    // Only actions added to the window take part in its shortcuts. With the
    // WidgetWithChildrenShortcut context, a key works only while focus is inside this window.
    for (QAction *action : {undo, redo, fit}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

void TViewForm::FollowDocument(TCompositionDocument &document)
{
    connect(&document, &TCompositionDocument::cleared, this, [this] { ShowCleared(); });
    connect(&document, &TCompositionDocument::loaded, this, [this] { ShowCurrentTab(); });
    // An undo or a redo of many parts is shown once, whoever asked for it.
    connect(&document, &TCompositionDocument::aboutToStepHistory, this, [this] { ++FBatchDepth; });
    connect(&document, &TCompositionDocument::historyStepped, this, [this] { EndRefreshBatch(); });
}

void TViewForm::ShowCleared()
{
    ShowNoPart();
    {
        // The blocker silences aEdit only until the end of this scope, so going back to 127 emits
        // no valueChanged and nothing connected to it reacts.
        const QSignalBlocker quiet(aEdit);
        aEdit->setValue(127);
    }
    initFrame1->reset();
    cardCB->setChecked(false);
    ImageFrame1->SetCardsShown(false);
}

bool TViewForm::SaveShownPicture(const QString &fileName, QString *error)
{
    // Settle comes first so that, when the view shows the engine's drawing, the saved file holds
    // the drawing as it is now.
    FEngineView->Settle();
    return ImageFrame1->SaveImage(fileName, 0, error);
}

void TViewForm::ShowDrawing(TViewDrawing drawing)
{
    FEngineView->SetDrawing(drawing);
}

void TViewForm::FitToWindow()
{
    ImageFrame1->FitToWindow();
}

QKeySequence TViewForm::FitToWindowKey()
{
    // Ctrl+9 triggers the fit; the window's own fit action uses this key too.
    return QKeySequence(Qt::CTRL | Qt::Key_9);
}

void TViewForm::SetSnapping(bool on)
{
    ImageFrame1->SetSnapping(on);
}

bool TViewForm::Snapping() const
{
    return ImageFrame1->Snapping();
}
