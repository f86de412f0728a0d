#pragma once
// The view window ("ビューウィンドウ"): the parts list in drawing order, the part and background
// fields, the image frame and, on the second tab, the decoration of the whole picture. Everything
// it shows comes from its document's composition and every edit becomes a command on the
// composition's undo stack (the undo and redo keys of UndoKeys.h). It follows the document: a
// clearing, a scenario opened and a load show in it without anyone calling it.

#include "composer/model/Composition.h"
#include "composer/model/CompositionDocument.h"
#include "composer/model/PictureLoad.h"
#include "composer/widgets/ImageFrame.h"
#include "composer/widgets/WindowInterfaces.h"
#include "engine/CWCellDirector.h"
#include "engine/PathCtrl.h"

#include <QHash>
#include <QKeySequence>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabBar;
class QWidget;
class TinitFrame;
class TPartsList;
class TViewReplay;
class TEngineView;

class TViewForm : public QWidget, public ITextParent, public IClipBrdDealer, public IAddingForm {
    Q_OBJECT

public:
    explicit TViewForm(TCompositionDocument &document, QWidget *parent = nullptr);
    ~TViewForm() override;

    TComposition &Composition() { return FComposition; }

    // ITextParent, IClipBrdDealer, IAddingForm.
    bool NameExists(const QString &name) const override;
    void CopyToClipboard(std::uint8_t mode) override;
    void PasteFromClipboard() override;
    void AddParts(TImageInfo *info, const TBitmap &picture) override;
    void SetBackground(std::int8_t dirType, const QString &fileName, const TBitmap *picture) override;

    // Shows the controls and the picture of the tab shown: the parts and their fields, or the
    // decoration and the decorated picture.
    void ShowCurrentTab();
    // Writes the picture shown (the composition as drawn) to a .bmp or .png file; the engine's
    // drawing of the composition as it is now, when the view shows the engine's.
    bool SaveShownPicture(const QString &fileName, QString *error = nullptr);
    // What the view shows under the outlines; never written into the author's files.
    void ShowDrawing(TViewDrawing drawing);
    // The picture's zoom (1 to 4), and the fit ("ウィンドウに合わせる") on its own key.
    int Zoom() const { return ImageFrame1->Zoom(); }
    void SetZoom(int zoom) { ImageFrame1->SetZoom(zoom); }
    void FitToWindow();
    static QKeySequence FitToWindowKey();
    // Whether moves and resizes in the view snap to the scene and the other parts (off at first).
    void SetSnapping(bool on);
    bool Snapping() const;
    TEngineView &EngineView() { return *FEngineView; }

    // Control handlers.
    void ApplyFields();
    void aEditChange();
    void PartsListBoxClick();
    void seekBitBtnClick();
    void upBitBtnClick();
    void downBitBtnClick();
    void DelBitBtnClick();
    void SelectOnly(int index);
    void selectAllBitBtnClick();
    void RenameCurrent();
    void backWidthEditChange();
    void backBasicSizeBBClick();
    void backColorLabelClick();
    void sizePopClick();
    void resizePopClick();
    void arrangeLocation(int kind);
    void cardCBClick();
    // Replays the composition's temporary drawing on the view (ViewFormReplay.cpp).
    void animeBitBtnClick();
    TViewReplay &Replay() { return *FReplay; }

    // Replaceable dialogs: the answer, or nothing when cancelled.
    std::function<std::optional<QString>(const QString &current)> AskPartName;
    std::function<std::optional<TCellLayout>()> AskSizeTemplate;
    std::function<std::optional<TColorRef>(TColorRef current)> AskColor;

    // Clipboard exchange with the scenario editor (ViewFormClipboard.cpp). Each paste is one undo
    // step; damaged clipboard data adds nothing and is reported through the message sink.
    enum class TClearAnswer { Yes, No, Cancel };
    // Asked, after a beep, before a content is pasted: clear the composition first?
    std::function<TClearAnswer()> AskClearBeforePaste = [this] { return AskClearBox(); };
    void AddClipboardCells();
    void TakeClipboardContent(TNamedCells content);
    // Finds a pasted cell's file in the scenario folder (dirtype 4) or in "data\table" beside the
    // program (dirtype 2) and loads it; false, with the dirtype as read, when it is in neither.
    bool LookUpPastedFile(TImageInfo &cell, TBitmap &bitmap);
    // Consumes `cell` (one hold).
    void AddPastedCell(TImageInfo *cell);
    // "パーツ名(n)" with the next number that neither UsedNames nor a part of the list holds.
    QString NewPartName();
    // The pictures of one paste count against one budget, the renderer's work limit: cells past it
    // are added without their picture (a block of a few kilobytes could otherwise name a huge file
    // hundreds of times), and a file named by many cells is decoded once and shared.
    std::int64_t PastePixelLimit = TImageDirector::MaxPixelWork;
    // Pasted cells that would land where parts of their files already are move by this much right
    // and down (again for each earlier paste there); 0 pastes them where the clipboard says.
    int PasteOffsetStep = 10;

    // The layer list (ViewFormLayers.cpp): the eye and lock of a row, rows dragged to a new place.
    void ToggleHidden(int row);
    void ToggleLocked(int row);
    void PartsListBoxDragged(int gap);
    // The status bar's word that parts are hidden in the view; empty when none is.
    QString HiddenNote() const;

    // How often the part fields were shown and how often ApplyFields was entered, so that tests can
    // hold the road of an edit to one refresh per change.
    int FieldsShownCount() const { return FFieldsShown; }
    int FieldsAppliedCount() const { return FFieldsApplied; }

signals:
    // The author asked to see a part in the parts window ("●", a double click, Return); the
    // settings are the part's, valid during the call.
    void partSentToPartsWindow(const TImageInfo &settings);
    // A short text for the status bar about what the view shows (the drawing chosen, a failure).
    void drawingNote(const QString &text);
    void zoomChanged(int zoom);
    // How to go on while the replay waits for the click; empty when the wait is over.
    void waitHint(const QString &text);
    // HiddenNote changed.
    void hiddenNote(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls; each has its member's name as its object name.
    QTabBar *viewTabControl;
    QWidget *partsListPanel;
    QPushButton *seekBitBtn;
    QPushButton *upBitBtn;
    QPushButton *downBitBtn;
    QPushButton *DelBitBtn;
    TPartsList *PartsListBox;
    QPushButton *selectAllBitBtn;
    QWidget *posPanel;
    QSpinBox *WidthEdit;
    QSpinBox *HeightEdit;
    QSpinBox *PosXEdit;
    QSpinBox *PosYEdit;
    QCheckBox *transCheckBox;
    QComboBox *PaintComboBox;
    QSpinBox *aEdit;
    QSpinBox *backWidthEdit;
    QSpinBox *backHeightEdit;
    QLabel *backColorLabel;
    QPushButton *backBasicSizeBB;
    TinitFrame *initFrame1;
    QLabel *initLabel;
    QPushButton *animeBitBtn;
    QCheckBox *cardCB;
    TImageFrame *ImageFrame1;
    QMenu *PopupMenu1;

    void BuildControls();
    void BuildPartsPanel();
    void BuildPosPanel();
    void BuildMenuAndShortcuts(TCompositionDocument &document);
    void Connect();
    void FollowDocument(TCompositionDocument &document);
    void FollowLayers();
    // The part fields are for a part the mouse may change: a locked one's are shown, not edited.
    void ShowFieldsLocked();
    // The fields as they are without a composition.
    void ShowCleared();
    void ShowLayout(const TCellLayout &layout);
    void ShowNoPart();
    void RefreshBackground();
    void OnFrameOpen(TPartId id);
    void OnDecorationChanged(const TImageInfo &effects);
    TCellLayout FieldsLayout() const;
    TClearAnswer AskClearBox();
    void StartPasteBudget();
    // The picture of a pasted cell within the paste's budget; a file named again in the same paste
    // is not decoded again.
    TBitmap PastedPicture(TImageInfo &cell, bool background = false);
    void ReportPasteBudget();

    // The parts list follows the composition row by row (ViewFormList.cpp). The list's selection,
    // its current row and the part fields are shown again when a change asks for it, or, while a
    // batch is open (one of the window's own edits, an undo, a redo), once when the outermost
    // batch ends, so that a paste or an undo of many parts costs one refresh.
    class TRefreshBatch {
    public:
        explicit TRefreshBatch(TViewForm &form) : FForm(form) { ++FForm.FBatchDepth; }
        ~TRefreshBatch() { FForm.EndRefreshBatch(); }
        TRefreshBatch(const TRefreshBatch &) = delete;
        TRefreshBatch &operator=(const TRefreshBatch &) = delete;

    private:
        TViewForm &FForm;
    };
    enum class TRefresh { Fields, Selection };
    void FollowComposition();
    void RebuildList();
    void CheckCurrentRow();
    void Refresh(TRefresh what);
    void EndRefreshBatch();
    void FlushRefresh();
    void ShowListSelection();
    void ShowCurrentPart();

    TComposition &FComposition;
    TPathCtrl &FPaths;
    std::unique_ptr<TViewReplay> FReplay;
    std::unique_ptr<TEngineView> FEngineView;
    // The pictures of the paste in progress; null outside a paste.
    std::unique_ptr<TPictureLoad> FPaste;
    int FBatchDepth = 0;
    bool FSelectionDirty = false;
    bool FFieldsDirty = false;
    int FFieldsShown = 0;
    int FFieldsApplied = 0;
    QString FHiddenNote;
};
