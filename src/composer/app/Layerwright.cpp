/*
 * Serves as the composer's main window. It creates the view, parts and template windows over one
 * document, builds the actions, menus and toolbar, and sets the windows up either as separate
 * top-level windows or as subwindows of an MDI area. Copy and paste commands go to the active
 * dealer: the view or parts window that last became active, tracked through focus changes, window
 * activation events and MDI activation. Every action shortcut is application-wide, and the view or
 * parts window loses any shortcut of its own that clashes with one of them. Closing first asks
 * whether changes may be discarded, ends a running template window and marks the recovery data
 * clean.
 */
#include "composer/app/Layerwright.h"

#include "composer/app/LayerwrightPlaces.h"
#include "composer/app/StartOptions.h"
#include "composer/app/ViewStatus.h"
#include "composer/app/WindowPlacement.h"
#include "composer/dialogs/AboutBox.h"
#include "composer/parts/PartsForm.h"
#include "composer/template/LYRTmpForm.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/Icons.h"
#include "composer/widgets/UndoKeys.h"
#include "desktop/DocumentRecovery.h"
#include "desktop/FileDrops.h"
#include "system/FileSystem.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <tuple>

namespace {

// Caption of the save-changes and overwrite question boxes.
const QString kTitle = QStringLiteral("Layerwright");

// Hints are "short|long": the short text is the toolbar's tooltip, the long one the status bar's.
void SetHint(QAction *action, const QString &hint)
{
    // E.g. "開く|ファイルを開く" gives the tooltip "開く" and the status tip "ファイルを開く". A hint without a bar
    // is used whole for both.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

TLayerwright::TLayerwright(const QString &exeDir, bool mdi, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Layerwright"));
    setWindowIcon(ComposerIcon(QStringLiteral("layerwright")));

    // The engine folder's own folders, one level each; a failure shows later, when they are used.
    TPathCtrl &paths = FDocument.Paths();
    // An absolute, cleaned path with forward slashes; the two folders below are made directly
    // inside it.
    paths.ExeDir = QDir::cleanPath(QDir(exeDir).absolutePath());
    for (const QString &name : {QStringLiteral("Scenario"), QStringLiteral("Scheme")}) {
        if (!TFileSystem::DirectoryExists(paths.ExeDir + u'/' + name))
            QDir(paths.ExeDir).mkdir(name);
    }
    // No scenario is open at start, which matches CreateActions leaving the editing actions
    // disabled.
    paths.ScenarioOpen = false;

    // The view and parts windows get no parent here; the destructor deletes them, and the chosen
    // arrangement later reparents them.
    FView = new TViewForm(FDocument);
    FParts = new TPartsForm(FDocument);
    FTemplate = new TLYRTmpForm(FDocument, this);
    FParts->SetImages(&FIcons);
    FTemplate->SetImages(&FIcons);
    FParts->SetAddingForm(FView);
    // A part sent from the view is loaded into the parts window, and that window is shown and
    // raised.
    connect(FView, &TViewForm::partSentToPartsWindow, FParts, [this](const TImageInfo &settings) {
        FParts->ShowInPartsWindow(settings);
        ShowWindow(FParts);
    });
    connect(FParts, &TPartsForm::reEditRequested, this, &TLayerwright::ReEditRequest);
    // Both windows become copy/paste dealers and get this window's event filter.
    AddDealerWindow(FView, FView);
    AddDealerWindow(FParts, FParts);
    // The template window is filtered too, so its status tips reach this status bar. It is not a
    // dealer, so activating it leaves the dealer unchanged.
    FTemplate->installEventFilter(this);

    // The order matters: menus and toolbar need the actions, and TakeOverShortcuts must run after
    // every action with a key exists.
    CreateActions();
    CreateDrawingActions();
    CreateArrangingActions();
    CreateMenus();
    CreateToolBar();
    InstallDialogs();
    TakeOverShortcuts(FView);
    TakeOverShortcuts(FParts);
    // Only the MDI window is resizable; the separate bar gets a fixed size in ArrangeSeparate.
    statusBar()->setSizeGripEnabled(mdi);

    // Only drops that pass IsSummaryName are accepted, and each one is passed on as a one-element
    // list.
    auto *drops = new TFileDrops(
        &IsSummaryName, [this](const QString &path) { FilesDropped({path}); }, this);
    drops->Watch(this);

    FollowDocument();
    FollowRecovery();
    FollowLiveReload();
    // Focus moving into any control of the view or parts window makes that window the dealer, even
    // without an activation event.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { NoteActivated(now); });

    if (mdi)
        ArrangeInside();
    else
        ArrangeSeparate();
    // The caption is set once the arrangement is in place.
    UpdateCaption();
}

TLayerwright::~TLayerwright()
{
    // What goes away now is not the author closing a window: nothing more is remembered.
    delete FPlaces;
    // Nulled so nothing below can reach the deleted places record.
    FPlaces = nullptr;
    // The windows show the view's composition and call back into this one: they go first.
    FActiveDealer = nullptr;
    // Cleared before the windows are deleted, so their destroyed handlers find nothing to remove
    // and the dealer stays null.
    FDealers.clear();
    // Focus changes while the windows are deleted no longer reach NoteActivated.
    disconnect(qApp, nullptr, this, nullptr);
    // They hold the icon provider and the document, which go with this object's members.
    delete FTemplate;
    delete FParts;
    delete FView;
}

void TLayerwright::RememberPlaces(bool defaults)
{
    // Created only once; later calls do nothing, whatever defaults they pass.
    if (!FPlaces)
        FPlaces = new TLayerwrightPlaces(*this, defaults);
}

void TLayerwright::CreateActions()
{
    // Each action is added to this window, so its shortcut works even while the window is only a
    // bar. The icon and key are optional, and run may take the triggered flag or nothing.
    const auto add = [this](const char *name, const QString &caption, const QString &icon, const QString &hint,
                            QKeySequence keys, auto run) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (!icon.isEmpty())
            action->setIcon(ComposerIcon(icon));
        SetHint(action, hint);
        if (!keys.isEmpty())
            action->setShortcut(keys);
        // Application-wide: the keys work in the view and parts windows as well.
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
        return action;
    };
    const QString openHint = QStringLiteral("開く|ファイルを開く");
    FileOpen1 = add("FileOpen1", QStringLiteral("シナリオを開く(&O)..."), QStringLiteral("open-scenario"), openHint,
                    QKeySequence(Qt::CTRL | Qt::Key_O), [this] { FileOpen1Execute(); });
    // Same hint and handler as FileOpen1 but without Ctrl+O, so that key does not belong to two
    // application-wide actions, which would make it ambiguous.
    openToolAction = add("openToolAction", QStringLiteral("開く(&O)..."), QStringLiteral("open"), openHint, {},
                         [this] { FileOpen1Execute(); });
    TemplateOpen1 = add("TemplateOpen1", QStringLiteral("テンプレートを開く"), QStringLiteral("open-template"),
                        QString(), {}, [this] { OpenTemplateExecute(); });
    FileSave1 = add("FileSave1", QStringLiteral("上書き保存(&S)"), QStringLiteral("save"),
                    QStringLiteral("保存|現在のファイルを保存"), QKeySequence(Qt::CTRL | Qt::Key_S),
                    [this] { FileSave1Execute(); });
    FileSaveAs1 =
        add("FileSaveAs1", QStringLiteral("名前をつけて保存(&A)..."), QStringLiteral("save-as"),
            QStringLiteral("別名保存|現在のファイルに別の名前をつけて保存"), {}, [this] { FileSaveAs1Execute(); });
    FileExit1 = add("FileExit1", QStringLiteral("終了(&X)"), QString(), QStringLiteral("終了|アプリケーション終了"), {},
                    [this] { close(); });

    QUndoStack *stack = FDocument.Composition().UndoStack();
    UndoAction = add("UndoAction", QStringLiteral("元に戻す"), QStringLiteral("undo"),
                     QStringLiteral("元に戻す|直前の編集を取り消す"), {}, [this] { FDocument.Undo(); });
    RedoAction = add("RedoAction", QStringLiteral("やり直し"), QStringLiteral("redo"),
                     QStringLiteral("やり直し|取り消した編集をやり直す"), {}, [this] { FDocument.Redo(); });
    UndoAction->setShortcuts(UndoKeys());
    RedoAction->setShortcuts(RedoKeys());
    // The enabled states are set once here, because the stack signals only report later changes.
    UndoAction->setEnabled(stack->canUndo());
    RedoAction->setEnabled(stack->canRedo());
    connect(stack, &QUndoStack::canUndoChanged, UndoAction, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, RedoAction, &QAction::setEnabled);

    normalCopy = add("normalCopy", QStringLiteral("デフォルトによるコピー(&C)"), QStringLiteral("copy"),
                     QStringLiteral("コピー|基本設定でコピーしクリップボードに送る"),
                     QKeySequence(Qt::CTRL | Qt::Key_C), [this] { normalCopyExecute(); });
    // Copy modes are numbered 1 cells, 2 content, 3 new area, 4 image, matching the order of the
    // copy-mode menu items below.
    partsCopy = add("partsCopy", QStringLiteral("セルとしてコピー"), QStringLiteral("copy-cells"),
                    QStringLiteral("セルコピー|セルをコピーしクリップボードに送る"), {}, [this] { CopyCommand(1); });
    ViewCopy =
        add("ViewCopy", QStringLiteral("新規エリアとしてコピー"), QStringLiteral("copy-area"),
            QStringLiteral("ビューコピー|新規エリアをコピーしてクリップボードに送る"), {}, [this] { CopyCommand(3); });
    ContentCopy = add("ContentCopy", QStringLiteral("コンテントとしてコピー"), QStringLiteral("copy-content"),
                      QStringLiteral("コンテントコピー|背景コンテントをコピーしてクリップボードに送る"), {},
                      [this] { CopyCommand(2); });
    ImageCopy = add("ImageCopy", QStringLiteral("画像をコピー(&I)"), QStringLiteral("copy-image"),
                    QStringLiteral("画像コピー|画像をコピーしてクリップボードに送る"),
                    QKeySequence(Qt::CTRL | Qt::Key_I), [this] { CopyCommand(4); });
    partsPaste = add("partsPaste", QStringLiteral("貼り付け(&P)"), QStringLiteral("paste"),
                     QStringLiteral("貼り付け|セルを貼り付ける"), QKeySequence(Qt::CTRL | Qt::Key_V),
                     [this] { partsPasteExecute(); });
    showParts = add("showParts", QStringLiteral("パーツウィンドウ(&P)"), QStringLiteral("parts-window"), QString(), {},
                    [this] { ShowWindow(FParts); });
    showView = add("showView", QStringLiteral("ビューウィンドウ(&V)"), QStringLiteral("view-window"), QString(), {},
                   [this] { ShowWindow(FView); });
    // The toolbar buttons of the two windows have hints of their own.
    showParts->setToolTip(QStringLiteral("パーツウィンドウの表示"));
    showView->setToolTip(QStringLiteral("セルウィンドウの表示"));

    StayOnTop1 = add("StayOnTop1", QStringLiteral("常に前面に出す"), QString(), QString(), {},
                     [this](bool on) { SetStayOnTop(on); });
    StayOnTop1->setCheckable(true);
    auto *modes = new QActionGroup(this);
    const QStringList modeCaptions{QStringLiteral("通常はセルをコピー"), QStringLiteral("通常はコンテントをコピー"),
                                   QStringLiteral("通常は新規エリアをコピー"), QStringLiteral("通常は画像をコピー")};
    // Modes 1 to 4 become exclusive checkable items; item n is stored at CopyModeItems[n - 1] and
    // named e.g. "copyModeItem3".
    for (std::uint8_t mode = 1; mode <= 4; ++mode) {
        QAction *item =
            add("copyModeItem", modeCaptions[mode - 1], QString(), QString(), {}, [this, mode] { SetCopyMode(mode); });
        item->setObjectName(QStringLiteral("copyModeItem%1").arg(mode));
        item->setCheckable(true);
        modes->addAction(item);
        CopyModeItems[mode - 1] = item;
    }
    // The cell copy mode starts checked.
    CopyModeItems[0]->setChecked(true);
    HelpAbout1 = add("HelpAbout1", QStringLiteral("バージョン情報(&A)..."), QStringLiteral("about"),
                     QStringLiteral("バージョン情報|バージョンなど固有の情報を表示"), {}, [this] { RunAboutBox(); });
    // Editing stays off until a scenario is opened; enabling it also shows the parts and view
    // windows.
    EnableEditing(false);
}

void TLayerwright::CreateDrawingActions()
{
    auto *group = new QActionGroup(this);
    // F5, F6 and F7 switch the view's drawing, with the three items exclusive in one group.
    const std::array<std::tuple<const char *, QString, TViewDrawing, Qt::Key>, 3> items{{
        {"engineDrawingItem", QStringLiteral("エンジンの描画"), TViewDrawing::Engine, Qt::Key_F5},
        {"editorDrawingItem", QStringLiteral("編集用の描画"), TViewDrawing::Editor, Qt::Key_F6},
        {"differenceDrawingItem", QStringLiteral("描画の違いを表示"), TViewDrawing::Difference, Qt::Key_F7},
    }};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto &[name, caption, drawing, key] = items[i];
        auto *item = new QAction(caption, this);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setShortcut(QKeySequence(key));
        item->setShortcutContext(Qt::ApplicationShortcut);
        // The drawing value is copied into the capture, so each item keeps its own value after the
        // loop.
        connect(item, &QAction::triggered, this, [this, drawing = drawing] { FView->ShowDrawing(drawing); });
        group->addAction(item);
        addAction(item);
        DrawingItems[i] = item;
    }
    // The engine drawing starts checked; this only sets the menu item and does not call
    // ShowDrawing.
    DrawingItems[0]->setChecked(true);
    // Drawing notes appear as a temporary status message.
    connect(FView, &TViewForm::drawingNote, this, [this](const QString &text) { statusBar()->showMessage(text); });

    fitToWindowItem = new QAction(QStringLiteral("ウィンドウに合わせる"), this);
    fitToWindowItem->setObjectName(QStringLiteral("fitToWindowItem"));
    fitToWindowItem->setShortcut(TViewForm::FitToWindowKey());
    fitToWindowItem->setShortcutContext(Qt::ApplicationShortcut);
    connect(fitToWindowItem, &QAction::triggered, FView, &TViewForm::FitToWindow);
    addAction(fitToWindowItem);
    ShowViewStatus(*statusBar(), *FView);
    // Hidden parts are said for as long as there are any, whatever else the status bar shows.
    auto *hidden = new QLabel(statusBar());
    hidden->setObjectName(QStringLiteral("hiddenPartsLabel"));
    hidden->setToolTip(QStringLiteral("隠したパーツはビューに描かないだけで、保存するファイルには残ります。"));
    hidden->hide();
    statusBar()->addPermanentWidget(hidden);
    // The label is shown only while the note is non-empty, so an empty note hides it.
    connect(FView, &TViewForm::hiddenNote, hidden, [hidden](const QString &text) {
        hidden->setText(text);
        hidden->setVisible(!text.isEmpty());
    });
}

void TLayerwright::CreateArrangingActions()
{
    snapItem = new QAction(QStringLiteral("スナップとガイド"), this);
    snapItem->setObjectName(QStringLiteral("snapItem"));
    snapItem->setCheckable(true);
    snapItem->setStatusTip(QStringLiteral(
        "移動とサイズ変更で画面と他のパーツの端と中央に吸着する（Alt を押しながらのドラッグでは吸着しない）"));
    snapItem->setChecked(true);
    // Set directly because setChecked above ran before the connection, so the view heard nothing.
    FView->SetSnapping(true);
    connect(snapItem, &QAction::toggled, FView, &TViewForm::SetSnapping);

    pasteOffsetItem = new QAction(QStringLiteral("貼り付けをずらす"), this);
    pasteOffsetItem->setObjectName(QStringLiteral("pasteOffsetItem"));
    pasteOffsetItem->setCheckable(true);
    pasteOffsetItem->setStatusTip(
        QStringLiteral("コピーしたパーツの上に貼り付けるとき、右下へ 10 ピクセルずつずらして置く"));
    // The check follows the view's current step; toggling then sets the step to 10 pixels or 0.
    pasteOffsetItem->setChecked(FView->PasteOffsetStep != 0);
    connect(pasteOffsetItem, &QAction::toggled, this, [this](bool on) { FView->PasteOffsetStep = on ? 10 : 0; });
}

void TLayerwright::CreateMenus()
{
    const auto menu = [this](const QString &title, const QString &hint) {
        QMenu *m = menuBar()->addMenu(title);
        SetHint(m->menuAction(), hint);
        return m;
    };
    QMenu *file = menu(QStringLiteral("ファイル(&F)"), QStringLiteral("ファイルに関連した機能"));
    file->addActions({FileOpen1, TemplateOpen1, FileSave1, FileSaveAs1});
    file->addSeparator();
    file->addAction(FileExit1);
    QMenu *edit = menu(QStringLiteral("編集(&E)"), QStringLiteral("編集に関連した機能"));
    edit->addActions({UndoAction, RedoAction});
    edit->addSeparator();
    edit->addActions({normalCopy, partsCopy, ViewCopy, ContentCopy, ImageCopy, partsPaste});
    // This hint has a bar, so the menu gets the short tooltip "表示" and the status tip
    // "ウィンドウを表示する".
    QMenu *show = menu(QStringLiteral("表示(&V)"), QStringLiteral("表示|ウィンドウを表示する"));
    show->addActions({showParts, showView});
    show->addSeparator();
    for (QAction *item : DrawingItems)
        show->addAction(item);
    show->addSeparator();
    show->addAction(fitToWindowItem);
    show->addAction(snapItem);
    QMenu *options = menu(QStringLiteral("オプション"), QString());
    options->addAction(StayOnTop1);
    options->addAction(pasteOffsetItem);
    options->addSeparator();
    for (QAction *item : CopyModeItems)
        options->addAction(item);
    QMenu *help = menu(QStringLiteral("ヘルプ(&H)"), QStringLiteral("ヘルプトピック"));
    help->addAction(HelpAbout1);
}

void TLayerwright::CreateToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ツールバー"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Fixed in place; ArrangeSeparate and ArrangeInside measure it through findChild.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->addActions({openToolAction, FileSave1});
    bar->addSeparator();
    bar->addActions({normalCopy, partsCopy, ImageCopy, ContentCopy, ViewCopy, partsPaste});
    bar->addSeparator();
    bar->addActions({showParts, showView});
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

void TLayerwright::TakeOverShortcuts(QWidget *window)
{
    QList<QKeySequence> ours;
    // Collects every key of this window's actions, including lists set through setShortcuts.
    for (const QAction *action : actions())
        ours += action->shortcuts();
    const QList<QAction *> theirs = window->findChildren<QAction *>() + window->actions();
    for (QAction *action : theirs) {
        const QList<QKeySequence> keys = action->shortcuts();
        // An action of the window that is not owned by this window and shares any of those keys
        // loses all of its keys, e.g. a view action on Ctrl+C, so Ctrl+C reaches normalCopy.
        // Actions added to the window later are not checked.
        if (action->parent() != this &&
            std::any_of(keys.cbegin(), keys.cend(), [&ours](const QKeySequence &k) { return ours.contains(k); })) {
            action->setShortcuts({});
            window->removeAction(action);
        }
    }
}

void TLayerwright::EnableEditing(bool on)
{
    // Undo, redo, open, exit, about, the options and the drawing items are not in this list and
    // stay enabled.
    for (QAction *action : {partsPaste, FileSave1, FileSaveAs1, normalCopy, ImageCopy, ViewCopy, ContentCopy, showParts,
                            showView, TemplateOpen1, partsCopy})
        action->setEnabled(on);
    if (on) {
        ShowWindow(FParts);
        ShowWindow(FView);
    }
}

void TLayerwright::ShowWindow(QWidget *window)
{
    // In MDI mode the frame and the widget are shown, and the frame is raised and made the active
    // subwindow.
    if (QMdiSubWindow *sub = SubWindowOf(window)) {
        sub->show();
        window->show();
        sub->raise();
        FMdiArea->setActiveSubWindow(sub);
        return;
    }
    // Separate view and parts windows are placed the first time they are shown.
    if (window == FParts || window == FView)
        ArrangeToolWindows();
    window->show();
    window->raise();
}

QMdiSubWindow *TLayerwright::SubWindowOf(QWidget *window) const
{
    // Null in the separate arrangement, and also for a window whose parent is not a subwindow.
    return FMdiArea ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

// Separate windows: the main window is a bar of menu, toolbar and status bar; the view and parts
// windows open below it when a scenario is opened.
void TLayerwright::ArrangeSeparate()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ClientPanel"));
    // Zero height, so the main window is only menu bar, toolbar and status bar.
    panel->setFixedHeight(0);
    // Wide enough for the whole menu bar and toolbar, which do not wrap.
    panel->setMinimumWidth(std::max(menuBar()->sizeHint().width(), findChild<QToolBar *>()->sizeHint().width()));
    setCentralWidget(panel);
    // The window takes its layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Reparented as top-level windows that still have this window as parent.
    FParts->setParent(this, Qt::Window);
    FView->setParent(this, Qt::Window);
    FTemplate->move(200, 200);
    adjustSize();
    // The bar at the top left of the screen, so that the view and parts windows find room below
    // and beside it when they first open (ArrangeToolWindows).
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().topLeft());
}

// The first time they open, the view and parts windows are placed so that none covers another;
// afterwards they stay where the author put them.
void TLayerwright::ArrangeToolWindows()
{
    // Runs once, only in the separate arrangement, and only when this window has a screen.
    if (FToolWindowsPlaced || IsMdi() || !screen())
        return;
    FToolWindowsPlaced = true;
    // Before the window manager has framed this window its frame is not known: take at least a
    // title bar and thin borders, as the other two windows will have.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // E.g. before framing the frame difference is 0 by 0; with a 25-pixel title bar it becomes 8
    // by 33.
    const QSize frame = (frameGeometry().size() - geometry().size()).expandedTo(QSize(8, title + 8));
    // A window's outer size: its size, at least its minimum size hint, plus the frame.
    const auto outer = [frame](const QWidget *w) { return w->size().expandedTo(w->minimumSizeHint()) + frame; };
    // Given the free screen area, this bar's outer rectangle and the two outer sizes,
    // PlaceToolWindows returns the positions.
    const TToolWindowPlaces places = PlaceToolWindows(
        screen()->availableGeometry(), QRect(frameGeometry().topLeft(), size() + frame), outer(FParts), outer(FView));
    FParts->move(places.Parts);
    FView->move(places.View);
}

// "/mdi": the three windows inside the client area, each keeping its caption and frame.
void TLayerwright::ArrangeInside()
{
    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName(QStringLiteral("ClientPanel"));
    FMdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(FMdiArea);
    move(50, 50);
    resize(900, 700);
    // The client area below the bars, before any layout has run.
    const QSize area(900, 700 - menuBar()->sizeHint().height() - findChild<QToolBar *>()->sizeHint().height() -
                              statusBar()->sizeHint().height());
    const auto inside = [this, area](QWidget *window, QPoint at) {
        QMdiSubWindow *sub = FMdiArea->addSubWindow(window);
        sub->setWindowIcon(window->windowIcon());
        // The window's own size (the frame around it added), within the client area.
        const QSize frame = sub->sizeHint() - window->sizeHint();
        // At (20, 20) in a 900 by 628 area the frame is at most 880 by 608, and at least its own
        // size hint.
        sub->resize((window->size() + frame).expandedTo(sub->sizeHint()).boundedTo(area - QSize(at.x(), at.y())));
        sub->move(at);
        // Hidden until ShowWindow shows it.
        sub->hide();
        // Closing the frame only hides it, as closing the separate window does.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
    };
    inside(FParts, QPoint(0, 0));
    inside(FView, QPoint(20, 20));
    inside(FTemplate, QPoint(20, 20));
    // A subwindow cannot be modal, so the template runs in its own event loop instead.
    FTemplate->RunModal = [this] { return RunTemplateInside(); };
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        // A null subwindow, when none is active, leaves the dealer unchanged.
        if (sub)
            NoteActivated(sub->widget());
    });
}

// The template window inside the client area: shown until it is closed, while the rest of the
// program goes on answering (there is no modality inside one window).
int TLayerwright::RunTemplateInside()
{
    QMdiSubWindow *sub = SubWindowOf(FTemplate);
    // Starts from 0, the rejected result, so ending the loop without accept returns rejected.
    FTemplate->setResult(0);
    ShowWindow(FTemplate);
    QEventLoop loop;
    connect(FTemplate, &QDialog::finished, &loop, &QEventLoop::quit);
    // While set, closeEvent rejects the template, which emits finished and ends this loop.
    FTemplateRunning = true;
    loop.exec();
    FTemplateRunning = false;
    sub->hide();
    return FTemplate->result();
}

// The view or parts window, or a control inside one, became active; any other window leaves the
// dealer as it was.
void TLayerwright::NoteActivated(QWidget *widget)
{
    // Walks up from the widget; the first ancestor that is a dealer window wins. Reaching this
    // window or a parentless widget stops with the dealer unchanged.
    for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        for (const auto &[window, dealer] : std::as_const(FDealers)) {
            if (w == window) {
                FActiveDealer = dealer;
                return;
            }
        }
    }
}

void TLayerwright::AddDealerWindow(QWidget *window, IClipBrdDealer *dealer)
{
    FDealers.append({window, dealer});
    // The filter reports this window's activation and its status tips.
    window->installEventFilter(this);
    // A window that goes away takes its dealer with it.
    connect(window, &QObject::destroyed, this, [this, window, dealer] {
        FDealers.removeIf([window](const auto &entry) { return entry.first == window; });
        if (FActiveDealer == dealer)
            FActiveDealer = nullptr;
    });
}

bool TLayerwright::eventFilter(QObject *watched, QEvent *event)
{
    // Only widgets get this filter (the view, parts and template windows), so the cast holds.
    if (event->type() == QEvent::WindowActivate)
        NoteActivated(static_cast<QWidget *>(watched));
    // Hints of the program's other windows show in this window's status bar, as its own do.
    if (event->type() == QEvent::StatusTip) {
        statusBar()->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true stops the tip here, so the watched window does not handle it as well.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TLayerwright::CopyCommand(std::uint8_t mode)
{
    // Nothing is copied without an active dealer or with a number IsCopyMode rejects.
    if (FActiveDealer && IsCopyMode(mode))
        FActiveDealer->CopyToClipboard(mode);
}

void TLayerwright::partsPasteExecute()
{
    // The enabled check means no paste happens while editing is off, even when called directly.
    if (FActiveDealer && partsPaste->isEnabled())
        FActiveDealer->PasteFromClipboard();
}

void TLayerwright::SetCopyMode(std::uint8_t mode)
{
    if (!IsCopyMode(mode))
        return;
    FCopyMode = mode;
    // The menu item is checked here too, so calls from elsewhere keep the menu in step.
    CopyModeItems[mode - 1]->setChecked(true);
}

void TLayerwright::SetStayOnTop(bool on)
{
    StayOnTop1->setChecked(on);
    const bool shown = isVisible();
    // Changing window flags hides a visible window, so it is shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

void TLayerwright::closeEvent(QCloseEvent *event)
{
    // When the author keeps the changes, the window stays open.
    if (!MayDiscardChanges()) {
        event->ignore();
        return;
    }
    if (FTemplateRunning)
        FTemplate->reject();
    FParts->hide();
    FView->hide();
    // The changes have been saved or discarded at this point, so the recovery data is marked
    // clean.
    FRecovery->DocumentClean();
    event->accept();
}

void TLayerwright::InstallDialogs()
{
    RunAboutBox = [this] {
        TAboutBox box(this);
        box.exec();
    };
    // Both question boxes use this window as parent and the program's title as caption.
    AskSaveChanges = [this](const QString &name) { return AskSaveChangesBox(this, kTitle, name); };
    AskOverwrite = [this](const QString &fileName) { return AskOverwriteBox(this, kTitle, fileName); };
    InstallFileDialogs();
}
