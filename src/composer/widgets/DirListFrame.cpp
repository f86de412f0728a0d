#include "composer/widgets/DirListFrame.h"

#include "composer/widgets/FolderThumbnails.h"
#include "desktop/FormFont.h"
#include "engine/FileKey.h"
#include "system/FileSystem.h"
#include "system/LogicalPath.h"
#include "system/MessageSink.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QStatusTipEvent>
#include <QVBoxLayout>

namespace {

constexpr int kFolderSlot = 0;
const QString kUp = QStringLiteral("..");

// `path` without its last "\"-separated component; empty when it has none.
QString DropLastComponent(const QString &path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('\\'));
    return at < 0 ? QString() : path.left(at);
}

} // namespace

TDirListFrame::TDirListFrame(QWidget *parent)
    : QWidget(parent), FFilter(std::make_unique<TFileAllowedFilter>()), FExtForm(new TExtAllowedForm(this)),
      FOwnIcons(std::make_unique<QFileIconProvider>()), FIconProvider(FOwnIcons.get())
{
    setObjectName(QStringLiteral("DirListFrame"));
    ShowExtForm = [](TExtAllowedForm &form) { return form.exec(); };

    folderSelectCB = new QComboBox(this);
    folderSelectCB->setObjectName(QStringLiteral("folderSelectCB"));
    folderSelectCB->setEditable(false);
    folderSelectCB->setFont(FormFont(16));
    folderSelectCB->setFixedWidth(205);
    folderSelectCB->addItems(
        {QStringLiteral("デフォルト(Table)"), QStringLiteral("素材バンク(Scheme)"), QStringLiteral("シナリオ")});
    folderSelectCB->setCurrentIndex(0);
    // Chosen by the author, even the root already shown: that is how one returns to it.
    connect(folderSelectCB, &QComboBox::activated, this, [this] { folderSelectCBChange(); });

    cellListView = new QListWidget(this);
    cellListView->setObjectName(QStringLiteral("cellListView"));
    cellListView->setFont(FormFont(16));
    // 205 x 156 at the least; it takes the height its window gives it.
    cellListView->setFixedWidth(205);
    cellListView->setMinimumHeight(156);
    cellListView->setViewMode(QListView::ListMode);
    cellListView->setIconSize(QSize(16, 16));
    cellListView->setSelectionMode(QAbstractItemView::SingleSelection);
    cellListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cellListView->viewport()->setCursor(Qt::PointingHandCursor);
    // Thousands of entries: one row height for all, laid out in batches so the window keeps drawing.
    cellListView->setUniformItemSizes(true);
    cellListView->setLayoutMode(QListView::Batched);
    cellListView->setBatchSize(500);
    // Its look (list or icons) is the author's, remembered.
    FThumbnails = new TFolderThumbnails(cellListView);
    connect(cellListView, &QListWidget::itemSelectionChanged, this, [this] { cellListViewSelectItem(); });
    connect(cellListView, &QListWidget::itemDoubleClicked, this, [this] { cellListViewDblClick(); });
    // A click on the entry already selected shows it again (the host may show something else by now).
    cellListView->viewport()->installEventFilter(this);
    connect(cellListView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (cellListView->row(item) == FRowBeforePress && !FUpdating) {
            FLastItem = -1;
            cellListViewSelectItem();
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(folderSelectCB);
    layout->addWidget(cellListView);

    // A removal can be told more than once; only the folder listed now counts.
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
        if (path == FWatchedDir && !QFileInfo(path).isDir())
            FolderVanished(FPathCtrl.BrowseDir);
    });
}

TDirListFrame::~TDirListFrame() = default;

void TDirListFrame::SetImages(const QAbstractFileIconProvider *provider)
{
    FIconProvider = provider ? provider : FOwnIcons.get();
    FIconTaken.fill(false);
    FIcons[kFolderSlot] = FIconProvider->icon(QAbstractFileIconProvider::Folder);
    FIconTaken[kFolderSlot] = true;
}

void TDirListFrame::SetPathCtrl(const TPathCtrl &pathCtrl)
{
    FPathCtrl.Assign(pathCtrl);
    // At a root: no path below it, so no ".." either.
    FPathCtrl.SubPath.clear();
    FDepth = 0;
    // Before a scenario is open the entry keeps its own name rather than going blank.
    const QString scenario = TLogicalPath::ExtractFileName(FPathCtrl.ScenarioDir);
    FThumbnails->SetEngineDir(FPathCtrl.ExeDir);
    folderSelectCB->setItemText(2, scenario.isEmpty() ? QStringLiteral("シナリオ") : scenario);
    folderSelectCB->setCurrentIndex(2);
}

void TDirListFrame::ResetSelection()
{
    cellListView->setCurrentRow(-1);
    cellListView->clearSelection();
    FLastFolderIndex = -1;
    FDepth = 0;
    FLastItem = -1;
}

const QIcon &TDirListFrame::KindIcon(int slot, const QString &nativeFile)
{
    if (!FIconTaken[slot]) {
        FIcons[slot] = slot == kFolderSlot ? FIconProvider->icon(QAbstractFileIconProvider::Folder)
                                           : FIconProvider->icon(QFileInfo(nativeFile));
        if (FIcons[slot].isNull())
            FIcons[slot] = FIconProvider->icon(QAbstractFileIconProvider::File);
        FIconTaken[slot] = true;
    }
    return FIcons[slot];
}

void TDirListFrame::ListFolder(const QString &dir)
{
    FLastItem = -1;
    FUpdating = true;
    cellListView->setUpdatesEnabled(false);
    cellListView->clear();
    FThumbnails->Clear();
    FLastFolderIndex = -1;

    const QString native = TFileSystem::NativePath(dir);
    const QFileInfo folder(native);
    const bool exists = !native.isEmpty() && folder.isDir();
    WatchListedFolder(exists ? folder.absoluteFilePath() : QString());
    if (exists) {
        const auto addFolder = [&](const QString &name) {
            cellListView->insertItem(++FLastFolderIndex, new QListWidgetItem(KindIcon(kFolderSlot, QString()), name));
        };
        if (FDepth > 0)
            addFolder(kUp);
        // Hidden and system entries are left out by not asking for them.
        const QFileInfoList entries = QDir(native).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                                                 QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (entry.isDir()) {
                addFolder(name);
                continue;
            }
            const TFileKind kind = FileKindOf(name);
            if (!FFilter->Lists(kind))
                continue;
            // The composition being edited must not become a part of itself.
            // Compared by file key: the path state spells the file its own way (case, "..", links).
            if (kind == TFileKind::Composition && TFileKey::Same(FPathCtrl.EditedFile, entry.filePath()))
                continue;
            cellListView->addItem(new QListWidgetItem(KindIcon(static_cast<int>(kind), entry.filePath()), name));
            FThumbnails->AddFile(cellListView->count() - 1, entry);
        }
    }
    FThumbnails->Listed();

    cellListView->setUpdatesEnabled(true);
    if (cellListView->count() > 1)
        cellListView->setCurrentRow(0);
    FUpdating = false;
    // What the list highlights is what the host shows.
    cellListViewSelectItem();
}

void TDirListFrame::WatchListedFolder(const QString &nativeDir)
{
    // The watcher drops a folder once it is removed; one made again under the same name is added anew.
    if (nativeDir == FWatchedDir && (nativeDir.isEmpty() || FWatcher.directories().contains(nativeDir)))
        return;
    const QStringList watched = FWatcher.directories();
    if (!watched.isEmpty())
        FWatcher.removePaths(watched);
    FWatchedDir = nativeDir;
    if (!nativeDir.isEmpty())
        FWatcher.addPath(nativeDir);
}

void TDirListFrame::OpenRoot(const QString &dir)
{
    FPathCtrl.BrowseDir = dir;
    FDepth = 0;
    FPathCtrl.SubPath.clear();
    ListFolder(dir);
}

QString TDirListFrame::RootDir(int entry) const
{
    switch (entry) {
    case 0:
        return FPathCtrl.ExeDir + QStringLiteral("\\data\\table");
    case 1:
        return FPathCtrl.ExeDir + QStringLiteral("\\Scheme");
    case 2:
        return FPathCtrl.ScenarioDir;
    default:
        return QString();
    }
}

void TDirListFrame::folderSelectCBChange()
{
    const QString root = RootDir(folderSelectCB->currentIndex());
    if (!root.isEmpty())
        OpenRoot(root);
}

void TDirListFrame::FolderVanished(QString dir) // a copy: `dir` is often BrowseDir, which OpenRoot changes
{
    // The root first: the message may wait in its own event loop, where the old folder must no
    // longer be what is shown or watched.
    OpenRoot(RootDir(folderSelectCB->currentIndex()));
    MessageSink()->ShowMessage(QStringLiteral("フォルダが見つかりません：%1\n「%2」の一覧に戻ります。")
                                   .arg(dir, folderSelectCB->currentText()),
                               QString());
}

bool TDirListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cellListView->viewport() && event->type() == QEvent::MouseButtonPress)
        FRowBeforePress = SelectedRow();
    return QWidget::eventFilter(watched, event);
}

int TDirListFrame::SelectedRow() const
{
    const QList<QListWidgetItem *> selected = cellListView->selectedItems();
    return selected.isEmpty() ? -1 : cellListView->row(selected.first());
}

bool TDirListFrame::IsFileSelected() const
{
    return SelectedRow() > FLastFolderIndex;
}

QString TDirListFrame::SelectedCaption() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : cellListView->item(row)->text();
}

QString TDirListFrame::SelectedRelativeName() const
{
    const QString caption = SelectedCaption();
    if (caption.isEmpty() || FPathCtrl.SubPath.isEmpty())
        return caption;
    return FPathCtrl.SubPath + QLatin1Char('\\') + caption;
}

QString TDirListFrame::SelectedFullName() const
{
    const QString caption = SelectedCaption();
    return caption.isEmpty() ? QString() : FPathCtrl.BrowseDir + QLatin1Char('\\') + caption;
}

int TDirListFrame::RootDirType() const
{
    switch (folderSelectCB->currentIndex()) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return FPathCtrl.ScenarioOpen ? 4 : 1;
    default:
        return -1;
    }
}

void TDirListFrame::SetListHint(const QString &text)
{
    cellListView->setToolTip(text);
    // The status bar shows it as well, now, while the entry it describes is the one selected.
    cellListView->setStatusTip(text);
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(cellListView, &tip);
}

void TDirListFrame::ChooseExtensions()
{
    if (ShowExtForm(*FExtForm) != QDialog::Accepted)
        return;
    FFilter = FExtForm->CreateFilter();
    folderSelectCBChange();
}

void TDirListFrame::cellListViewDblClick()
{
    const int row = SelectedRow();
    if (row < 0 || row > FLastFolderIndex)
        return;
    const QString name = cellListView->item(row)->text();
    TPathCtrl &paths = FPathCtrl;
    if (name == kUp) {
        --FDepth;
        paths.SubPath = DropLastComponent(paths.SubPath);
        paths.BrowseDir = DropLastComponent(paths.BrowseDir);
    } else {
        paths.SubPath = paths.SubPath.isEmpty() ? name : paths.SubPath + QLatin1Char('\\') + name;
        paths.BrowseDir += QLatin1Char('\\') + name;
        ++FDepth;
    }
    // A folder removed since it was listed: back to the root rather than an empty list with no way up.
    if (!TFileSystem::DirectoryExists(paths.BrowseDir)) {
        FolderVanished(paths.BrowseDir);
        return;
    }
    FUpdating = true;
    ListFolder(paths.BrowseDir);
    FUpdating = false;
}

void TDirListFrame::cellListViewSelectItem()
{
    if (FUpdating)
        return;
    const int row = SelectedRow();
    if (row < 0 || row == FLastItem)
        return;
    FLastItem = row;
    FUpdating = true;
    emit entrySelected(FPathCtrl.BrowseDir + QLatin1Char('\\') + cellListView->item(row)->text());
    FUpdating = false;
}
