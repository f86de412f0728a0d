#pragma once
// The parts window ("パーツウィンドウ"): one cell prepared before it goes into the composition. The
// author picks a file in the folder list, sees it decorated in a 240 x 240 preview, names it, gives
// it a scenario flag and places it in the view window, or makes the file the background. A part sent
// back from the view window (or pasted) is re-edited here: placing it again under its name puts the
// changed part back where it was, with its file, dirtype, layout and clip.

#include "composer/model/CompositionDocument.h"
#include "composer/widgets/WindowInterfaces.h"
#include "engine/EDDirector.h"
#include "engine/ImageInfo.h"
#include "pixels/Bitmap.h"
#include "system/FileWatch.h"

#include <QImage>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractFileIconProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDirListFrame;
class TPathCtrl;
class TinitFrame;

class TPartsForm : public QWidget, public IClipBrdDealer {
    Q_OBJECT

public:
    // Follows `document`: its folder state, its clearing, the scenario opened and the loads.
    explicit TPartsForm(TCompositionDocument &document, QWidget *parent = nullptr);
    ~TPartsForm() override;

    // The view window that receives parts.
    void SetAddingForm(IAddingForm *view);
    // Icons of the folder list; not owned.
    void SetImages(const QAbstractFileIconProvider *provider);

    // Shows a part of the view window for re-editing.
    void ShowInPartsWindow(const TImageInfo &settings);
    // Blanks the preview and the decoration, and drops the folder-list selection.
    void ClearPreview();
    // Lists the scenario folder after a scenario was opened and enables placing.
    void ListScenarioFolder();
    // The scenario's flag names, after an empty first entry.
    void SetFlagNames(const QStringList &names);

    // IClipBrdDealer: the one cell shown (modes 1 to 3) or the preview picture (mode 4).
    void CopyToClipboard(std::uint8_t mode) override;
    void PasteFromClipboard() override;

    // Control handlers.
    void entryBitBtnClick();
    void backBitBtnClick();
    void ClearBitBtnClick();
    void reEditButtonClick();
    void srcBitBtnClick();
    void flagCBExit();
    void extBBClick();
    void OnFileSelected(const QString &path);
    // Rebuilds the preview from the source picture with `settings` (released here).
    void OnDecorationChanged(TImageInfo *settings);

    // New cell settings for what the window shows (the caller owns them).
    TImageInfo *BuildCellSettings() const;

    const TBitmap &SourcePicture() const { return FSource; }
    const TBitmap &PreviewPicture() const { return FPreview; }
    // The 240 x 240 area as shown.
    const QImage &ViewArea() const { return FViewArea; }
    QString ReEditFileName() const { return FReEditFileName; }
    std::int8_t ReEditDirType() const { return FReEditDirType; }
    const TCellLayout &ReEditLayout() const { return FReEditLayout; }

    // The preview shows a part from the view window or the clipboard, not the folder-list file.
    bool IsReEditing() const { return FReEditing; }
    // While set (refilling the list, closing), a folder-list selection only blanks the preview.
    bool Refreshing = false;
    // Replaceable dialogs: the re-edit question (Yes, No or Cancel) and opening a file with the
    // desktop's program for it.
    std::function<QMessageBox::StandardButton()> AskClearFirst;
    std::function<bool(const QUrl &)> OpenUrl;

signals:
    // The author chose to edit a settings file: loaded into a cleared composition or merged.
    void reEditRequested(const QString &path, bool clearFirst);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Controls; each has its member's name as its object name.
    QLabel *cellViewImage;
    QLabel *Label2;
    TinitFrame *partsInitFrame;
    QLineEdit *PartsEdit;
    QPushButton *entryBitBtn;
    QLabel *Label1;
    QComboBox *flagCB;
    QPushButton *extBB;
    TDirListFrame *DirListFrame1;
    QPushButton *backBitBtn;
    QPushButton *ClearBitBtn;
    QPushButton *reEditButton;
    QPushButton *srcBitBtn;

    void BuildControls();
    void Connect();
    void FollowDocument(TCompositionDocument &document);
    // Fills the preview area with its brush colour.
    void BlankViewArea();
    // Stretches `picture` over the whole preview area.
    void ShowInViewArea(const TBitmap &picture);
    // Loads a file (logical path) with its folder as the base folder. `refused` (when given) tells
    // whether the renderer's work limits refused it.
    bool LoadInto(const QString &path, TBitmap &bitmap, bool *refused = nullptr);
    // The source picture as a cell without its file shows: `width` x `height` (bounded) in `color`.
    void MakeBlankSource(int width, int height, TColorRef color);
    // The re-edited part's file into the source picture, or its stand-in when it cannot be drawn.
    void LoadReEditSource(const QString &fileName, std::int8_t dirType, const TCellLayout &layout, TColorRef color);
    // The previewed file (logical path; empty: none) is drawn again when another program changes it
    // or, for a composition, any file its drawing opened (`drawn`).
    void WatchPreview(const QString &path, const QStringList &drawn = {});
    void PreviewFileChanged();
    // The cell taken from the clipboard, or null when there is none; `offered` tells whether the
    // clipboard held a cell or content format at all, `error` why one held could not be read.
    TImageInfoPtr PastedCell(bool &offered, QString &error) const;

    TPathCtrl &FPaths;
    IAddingForm *FView = nullptr;
    TEDDirector FDirector;
    TBitmap FSource;
    TBitmap FPreview;
    // The picture file decoded last and its pixels (shared with the source picture while that is
    // unchanged): making it the background, or showing it again, does not decode it a second time.
    QString FDecodedKey;
    TBitmap FDecoded;
    QImage FViewArea;
    QString FReEditFileName;
    std::int8_t FReEditDirType = 0;
    TCellLayout FReEditLayout;
    // The re-edited part's clip: kept through decoration changes and placed with the part.
    TClipRect FReEditClip;
    bool FReEditClipValid = false;
    // The re-edited part's colour and flag, placed with it unless the author picks another flag.
    TColorRef FReEditColor = 0;
    bool FReEditing = false;
    QString FReEditFlag;
    // Why the file selected in the folder list could not be loaded; empty when it was.
    QString FLoadFailure;
    QString FPreviewFile;
    TFileWatch FPreviewWatch;
};
