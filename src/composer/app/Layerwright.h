#pragma once
// Layerwright's main window: menu, toolbar and status bar, and the commands that open a scenario,
// load and save compositions, copy and paste through the window activated last, and open templates.
// It owns the document and the view, parts and template windows that follow it, asks the author's
// questions before the document opens, loads or saves, and arranges the windows as separate windows
// or inside its own client area ("/mdi").
// Its commands answer their keys in every one of the program's windows, and nothing unsaved is
// thrown away without asking.

#include "composer/model/CompositionDocument.h"
#include "desktop/Questions.h"
#include "engine/PathCtrl.h"

#include <QFileIconProvider>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class IClipBrdDealer;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class TLayerwrightPlaces;
class TDocumentRecovery;
class TLYRTmpForm;
class TPartsForm;
class TViewForm;
struct TRecoveryEntry;

// What the save dialog gave: the name as typed or picked (empty: cancelled) and the kind chosen.
struct TSaveAsChoice {
    enum TKind { Settings, Bitmap, Png };
    QString FileName;
    TKind Kind = Settings;
};

class TLayerwright : public QMainWindow {
public:
    // `exeDir`: the engine folder (data\table, data\wave, Scheme, Scenario); `mdi`: the three
    // windows inside this one.
    TLayerwright(const QString &exeDir, bool mdi, QWidget *parent = nullptr);
    ~TLayerwright() override;

    TViewForm *ViewForm() const { return FView; }
    TPartsForm *PartsForm() const { return FParts; }
    TLYRTmpForm *TemplateForm() const { return FTemplate; }
    TCompositionDocument &Document() { return FDocument; }
    TPathCtrl &Paths() { return FDocument.Paths(); }
    bool IsMdi() const { return FMdiArea != nullptr; }
    QMdiArea *ClientPanel() const { return FMdiArea; }
    // The frame a window has inside the client panel; null in separate windows.
    QMdiSubWindow *SubWindowOf(QWidget *window) const;

    // Restores the places and choices of the last run and keeps them from now on (false
    // `defaults`), or starts as on a first run without reading or changing them.
    void RememberPlaces(bool defaults);
    TLayerwrightPlaces *Places() const { return FPlaces; }

    // Opens what the command line names: a Summary.wsm, or a .lyr1 with the scenario of the nearest
    // Summary.wsm in its folder or above (its own folder when there is none).
    void OpenStartFile(const QString &fileName);

    // Unsaved changes kept for a crash or a kill (LayerwrightRecovery.cpp).
    TDocumentRecovery &Recovery() { return *FRecovery; }
    // At start: offers the compositions a crashed or killed run left unsaved.
    void OfferRecovery();

    // Commands.
    void FileOpen1Execute();
    void FilesDropped(const QStringList &fileNames);
    // Re-edit from the parts window (or a settings file named at start): loads a settings file into
    // a cleared composition, after asking about unsaved changes, or merged.
    void ReEditRequest(const QString &path, bool clearFirst);
    // False when nothing was saved (cancelled or failed).
    bool FileSave1Execute();
    bool FileSaveAs1Execute();
    void OpenTemplateExecute();
    // 1 to 4; anything else does nothing.
    void CopyCommand(std::uint8_t mode);
    void normalCopyExecute() { CopyCommand(FCopyMode); }
    void partsPasteExecute();
    void SetCopyMode(std::uint8_t mode);
    std::uint8_t CopyMode() const { return FCopyMode; }
    IClipBrdDealer *ActiveDealer() const { return FActiveDealer; }
    // A window whose activation makes `dealer` the target of copy and paste (the view and parts
    // windows are registered at start).
    void AddDealerWindow(QWidget *window, IClipBrdDealer *dealer);
    void EnableEditing(bool on);
    void SetStayOnTop(bool on);

    // Asks what to do with unsaved changes; true when the caller may go on.
    bool MayDiscardChanges();
    bool IsModified() const;

    // Stand in for the dialogs, so that tests answer them. The open dialogs get the proposed file
    // and return the chosen one (empty: cancelled).
    std::function<QString(const QString &proposed)> ChooseScenarioFile;
    std::function<QString(const QString &proposed)> ChooseTemplateFile;
    std::function<TSaveAsChoice(const QString &proposed)> ChooseSaveFile;
    std::function<TSaveAnswer(const QString &documentName)> AskSaveChanges;
    std::function<bool(const QString &fileName)> AskOverwrite;
    std::function<void()> RunAboutBox;
    // Asked when the settings file changed on disk while the composition has unsaved changes;
    // true reads the file again.
    std::function<bool(const QString &fileName)> AskReloadChanged;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TLayerwrightPlaces;

    // Actions; each has its member's name as its object name.
    QAction *FileOpen1;
    QAction *openToolAction; // the toolbar's open button: FileOpen1 under another caption
    QAction *FileSave1;
    QAction *FileSaveAs1;
    QAction *TemplateOpen1;
    QAction *FileExit1;
    QAction *UndoAction;
    QAction *RedoAction;
    QAction *normalCopy;
    QAction *partsCopy;
    QAction *ViewCopy;
    QAction *ContentCopy;
    QAction *ImageCopy;
    QAction *partsPaste;
    QAction *showParts;
    QAction *showView;
    QAction *StayOnTop1;
    std::array<QAction *, 4> CopyModeItems; // modes 1 to 4, named copyModeItem1 to copyModeItem4
    // What the view shows: the engine's drawing, the editor's, the difference of the two.
    std::array<QAction *, 3> DrawingItems;
    QAction *fitToWindowItem;
    QAction *snapItem;        // moves and resizes snap
    QAction *pasteOffsetItem; // pasted cells over their originals move aside
    QAction *HelpAbout1;

    void CreateActions();
    void CreateDrawingActions();
    void CreateArrangingActions();
    void CreateMenus();
    void CreateToolBar();
    void FollowDocument();
    void FollowRecovery();
    bool RestoreRecovered(const TRecoveryEntry &entry);
    // Files changed by other programs: what was read again, and the settings file itself.
    void FollowLiveReload();
    void SettingsFileChangedOutside(const QString &path);
    void InstallDialogs();
    void InstallFileDialogs();
    // The main window's keys win over a window's own action on the same key, so each fires once.
    void TakeOverShortcuts(QWidget *window);
    void ArrangeSeparate();
    void ArrangeToolWindows();
    void ArrangeInside();
    int RunTemplateInside();
    void NoteActivated(QWidget *widget);
    void ShowWindow(QWidget *window);

    // Scenario, load and save flow.
    // A file chosen, dropped or named that cannot be read is reported; false then.
    bool CheckReadable(const QString &path);
    bool WriteSettings(const QString &path);
    bool WritePicture(const QString &path);
    void SetCaptionPath(const QString &path);
    void UpdateCaption();

    TCompositionDocument FDocument;
    TViewForm *FView;       // owned (window or sub-window)
    TPartsForm *FParts;     // owned
    TLYRTmpForm *FTemplate; // owned
    QFileIconProvider FIcons;
    QMdiArea *FMdiArea = nullptr;
    QList<std::pair<QWidget *, IClipBrdDealer *>> FDealers;
    IClipBrdDealer *FActiveDealer = nullptr;
    std::uint8_t FCopyMode = 1;
    QString FCaptionPath;
    bool FTemplateRunning = false;
    bool FToolWindowsPlaced = false;
    TLayerwrightPlaces *FPlaces = nullptr;  // owned (child object); null until RememberPlaces
    TDocumentRecovery *FRecovery = nullptr; // owned (child object)
    bool FAskingReload = false;
};
