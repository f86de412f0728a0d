/*
 * Remembers across runs, through FStore, where the main, view, parts and template windows stood,
 * the view and edit choices, the folder each file dialog last used, and the recent scenarios and
 * compositions. The constructor works in a fixed order: it tracks the window frames, restores
 * their places and then the choices, wraps the main window's file dialogs, adds the recent menus
 * and follows the document. A tracked window's place is written back when that window hides, and
 * the choices are written back when the main window hides. Recent entries are added as the
 * document opens a scenario, loads or saves.
 */
#include "composer/app/LayerwrightPlaces.h"

#include "composer/app/Layerwright.h"
#include "composer/app/StartOptions.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/view/EngineView.h"
#include "composer/view/ViewForm.h"
#include "desktop/RecentFilesMenu.h"

#include <QAction>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// Each of these keys names both a recent list and the last folder of the matching dialog.
const QString kScenarios = QStringLiteral("scenarios");
const QString kCompositions = QStringLiteral("compositions");
const QString kZoom = QStringLiteral("view/zoom");
const QString kDrawing = QStringLiteral("view/drawing");
const QString kCopyMode = QStringLiteral("edit/copyMode");
const QString kSnapping = QStringLiteral("view/snapping");
const QString kPasteOffset = QStringLiteral("edit/pasteOffset");
// In the order of TViewDrawing.
const QStringList kDrawings{QStringLiteral("engine"), QStringLiteral("editor"), QStringLiteral("difference")};
// Wider than the image frame offers, so that a later, larger choice of it is not taken for damage.
constexpr int kMostZoom = 16;

} // namespace

// As a child of the main window, this object is deleted with it.
TLayerwrightPlaces::TLayerwrightPlaces(TLayerwright &window, bool defaults)
    : QObject(&window), FWindow(window), FStore(defaults)
{
    TrackWindows();
    RestorePlaces();
    RestoreChoices();
    RememberDialogFolders();
    AddRecentMenus();
    FollowDocument();
}

void TLayerwrightPlaces::TrackWindows()
{
    // Separate windows and the client panel keep their places under different prefixes, for
    // example "separate/view" and "mdi/view", so switching between the two arrangements does not
    // mix their places.
    const QString arrangement = FWindow.IsMdi() ? QStringLiteral("mdi/") : QStringLiteral("separate/");
    const auto frame = [this](QWidget *w) -> QWidget * {
        // Inside the client panel it is the sub-window frame that moves, so the frame is tracked
        // instead of the form.
        QMdiSubWindow *sub = FWindow.SubWindowOf(w);
        return sub ? sub : w;
    };
    FTracked = {{{&FWindow, arrangement + QStringLiteral("main")},
                 {frame(FWindow.FView), arrangement + QStringLiteral("view")},
                 {frame(FWindow.FParts), arrangement + QStringLiteral("parts")},
                 {frame(FWindow.FTemplate), arrangement + QStringLiteral("template")}}};
    // The filter lets a Hide event on any tracked window store that window's place.
    for (const TTracked &tracked : FTracked)
        tracked.Window->installEventFilter(this);
}

void TLayerwrightPlaces::RestorePlaces()
{
    const auto &[main, mainKey] = FTracked[0];
    if (!FWindow.IsMdi()) {
        // The bar sizes itself to its menu and toolbar: only its place is taken.
        FStore.RestoreWindow(*main, mainKey, false);
        const bool view = FStore.RestoreWindow(*FTracked[1].Window, FTracked[1].Key);
        const bool parts = FStore.RestoreWindow(*FTracked[2].Window, FTracked[2].Key);
        // Both where the author left them, or both placed anew beside the main window.
        FWindow.FToolWindowsPlaced = view && parts;
        FStore.RestoreWindow(*FTracked[3].Window, FTracked[3].Key);
        return;
    }
    FStore.RestoreWindow(*main, mainKey);
    // Inside the client panel: the frame's title bar within the main window.
    const QRect panel(QPoint(0, 0), main->size());
    for (std::size_t i = 1; i < FTracked.size(); ++i) {
        QWidget *sub = FTracked[i].Window;
        if (const std::optional<QRect> place = FStore.Place(FTracked[i].Key, {panel}, sub->minimumSizeHint()))
            sub->setGeometry(*place);
    }
}

void TLayerwrightPlaces::RestoreChoices()
{
    TViewForm &view = *FWindow.FView;
    // The stored zoom is read within 1 to kMostZoom, and the current zoom is the fallback.
    view.SetZoom(FStore.Number(kZoom, view.Zoom(), 1, kMostZoom));
    const auto drawing = static_cast<std::size_t>(kDrawings.indexOf(FStore.Choice(kDrawing, kDrawings, kDrawings[0])));
    // trigger runs the action's own handler so the view actually switches; it is skipped when the
    // item is already checked.
    if (!FWindow.DrawingItems[drawing]->isChecked())
        FWindow.DrawingItems[drawing]->trigger();
    FWindow.SetCopyMode(static_cast<std::uint8_t>(FStore.Number(kCopyMode, FWindow.CopyMode(), 1, 4)));
    // Snapping and paste offset are on unless they were stored as 0.
    FWindow.snapItem->setChecked(FStore.Number(kSnapping, 1, 0, 1) == 1);
    FWindow.pasteOffsetItem->setChecked(FStore.Number(kPasteOffset, 1, 0, 1) == 1);
}

void TLayerwrightPlaces::KeepChoices()
{
    FStore.SetNumber(kZoom, FWindow.FView->Zoom());
    // The drawing enum's value indexes kDrawings, so the enum and the list must keep the same
    // order.
    FStore.SetChoice(kDrawing, kDrawings[static_cast<int>(FWindow.FView->EngineView().Drawing())]);
    FStore.SetNumber(kCopyMode, FWindow.CopyMode());
    FStore.SetNumber(kSnapping, FWindow.snapItem->isChecked() ? 1 : 0);
    FStore.SetNumber(kPasteOffset, FWindow.pasteOffsetItem->isChecked() ? 1 : 0);
    FStore.Sync();
}

bool TLayerwrightPlaces::eventFilter(QObject *watched, QEvent *event)
{
    // When the main window hides, as it does on close, both its place and the choices are stored.
    if (event->type() == QEvent::Hide) {
        for (const TTracked &tracked : FTracked) {
            if (tracked.Window == watched)
                FStore.KeepWindow(*tracked.Window, tracked.Key);
        }
        if (watched == &FWindow)
            KeepChoices();
    }
    // Events are never consumed here; the watched window still receives them.
    return QObject::eventFilter(watched, event);
}

// Each file dialog opens in the folder it was last used in, and remembers the one chosen.
void TLayerwrightPlaces::RememberDialogFolders()
{
    const auto remember = [this](const QString &dialog, const QString &chosen) {
        // An empty name means the dialog was cancelled, and then the last folder stays as it was.
        if (!chosen.isEmpty())
            FStore.SetLastFolder(dialog, chosen);
        return chosen;
    };
    // Each wrapper captures the dialog installed before it and calls that dialog with an adjusted
    // proposal.
    FWindow.ChooseScenarioFile = [this, remember, ask = FWindow.ChooseScenarioFile](const QString &proposed) {
        const QString folder = FStore.LastFolder(kScenarios);
        return remember(kScenarios, ask(folder.isEmpty() ? proposed : folder + QStringLiteral("/Summary.wsm")));
    };
    const QString templates = QStringLiteral("templates");
    FWindow.ChooseTemplateFile = [this, remember, templates,
                                  ask = FWindow.ChooseTemplateFile](const QString &proposed) {
        const QString folder = FStore.LastFolder(templates);
        return remember(templates, ask(folder.isEmpty() ? proposed : folder));
    };
    // A file being edited is proposed as it is; only a bare folder gives way to the last one.
    FWindow.ChooseSaveFile = [this, remember, ask = FWindow.ChooseSaveFile](const QString &proposed) {
        const QString folder = FStore.LastFolder(kCompositions);
        // A proposal such as "C:/x/" is replaced with the last folder plus "/", while
        // "C:/x/a.lyr1" is passed on unchanged.
        TSaveAsChoice choice = ask(folder.isEmpty() || !proposed.endsWith(u'/') ? proposed : folder + u'/');
        remember(kCompositions, choice.FileName);
        return choice;
    };
}

void TLayerwrightPlaces::AddRecentMenus()
{
    QMenu *file = nullptr;
    // The File menu is found as a QMenu that holds the Exit action. If there is none, both recent
    // menus are created without a parent and are not inserted.
    for (QObject *holder : FWindow.FileExit1->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            file = menu;
    FRecentScenarios = new TRecentFilesMenu(QStringLiteral("最近使ったシナリオ"), FStore, kScenarios, file);
    FRecentScenarios->setObjectName(QStringLiteral("RecentScenarios1"));
    FRecentFiles = new TRecentFilesMenu(QStringLiteral("最近使った合成ファイル"), FStore, kCompositions, file);
    FRecentFiles->setObjectName(QStringLiteral("RecentFiles1"));
    for (TRecentFilesMenu *menu : {FRecentScenarios, FRecentFiles}) {
        menu->Open = [this](const QString &path) { OpenRecent(path); };
        // Both recent menus go just above Exit, with a separator between them and Exit.
        if (file)
            file->insertMenu(FWindow.FileExit1, menu);
    }
    if (file)
        file->insertSeparator(FWindow.FileExit1);
}

void TLayerwrightPlaces::FollowDocument()
{
    TCompositionDocument &document = FWindow.Document();
    connect(&document, &TCompositionDocument::scenarioOpened, this, [this](const QString &folder) {
        // Nothing is recorded when the folder holds no summary.
        const QString summary = SummaryIn(QDir(folder));
        if (!summary.isEmpty())
            FStore.AddRecent(kScenarios, QDir::cleanPath(summary));
    });
    connect(&document, &TCompositionDocument::loaded, this, [this](const QString &path, bool merged) {
        // A merged load does not become the document's file, so it is not recorded.
        if (!merged)
            FStore.AddRecent(kCompositions, QDir::cleanPath(path));
    });
    connect(&document, &TCompositionDocument::saved, this,
            [this](const QString &path) { FStore.AddRecent(kCompositions, QDir::cleanPath(path)); });
}

// A composition opens with its scenario, as one named at start does; the author is asked first
// about unsaved changes.
void TLayerwrightPlaces::OpenRecent(const QString &path)
{
    if (FWindow.MayDiscardChanges())
        FWindow.OpenStartFile(path);
}
