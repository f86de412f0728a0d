#include "composer/widgets/FolderThumbnails.h"

#include "composer/widgets/ExtAllowedForm.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>

#include <algorithm>

// Every entry of the icon look takes one cell of the grid, whatever its name or picture: the list
// measures one entry for all (thousands of them), and that one must not depend on which it is.
class TCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return Cell.isValid() ? Cell : QStyledItemDelegate::sizeHint(option, index);
    }
    QSize Cell; // invalid: as the entry's own
};

namespace {

const QString kLookKey = QStringLiteral("FolderList/look");
const QString kShownKey = QStringLiteral("FolderList/thumbnails");
const QString kIconsLook = QStringLiteral("icons");

// The list as the folder lists always looked, and with thumbnails a little larger to be seen.
constexpr int kKindIconSide = 16;
constexpr int kListThumbnailSide = 24;
// Two columns in the list's width, each name on two lines at most.
const QSize kIconGrid(92, TThumbnailer::Side + 44);
// While the author scrolls, the wish is made again once the scrolling pauses.
constexpr int kScrollPauseMs = 30;

// A grey picture crossed out: the file is there, but nothing could be drawn from it.
QIcon BrokenIcon(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect box = QRect(0, 0, side, side).adjusted(side / 8, side / 8, -side / 8 - 1, -side / 8 - 1);
    painter.fillRect(box, QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.drawRect(box);
    painter.setPen(QPen(QColor(0xC0, 0x30, 0x30), std::max(1, side / 16)));
    const QRect cross = box.adjusted(side / 6, side / 6, -side / 6, -side / 6);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    return QIcon(pixmap);
}

QIcon ThumbnailIcon(const QImage &picture, int side)
{
    const QImage fitted = picture.width() > side || picture.height() > side
                              ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    return QIcon(QPixmap::fromImage(fitted));
}

} // namespace

TFolderThumbnails::TFolderThumbnails(QListWidget *list) : QObject(list), FList(list)
{
    const QSettings settings;
    FLook = settings.value(kLookKey).toString() == kIconsLook ? TLook::Icons : TLook::List;
    FShown = settings.value(kShownKey, true).toBool();

    ListViewAction = new QAction(QStringLiteral("一覧表示"), list);
    ListViewAction->setObjectName(QStringLiteral("ListViewAction"));
    IconViewAction = new QAction(QStringLiteral("アイコン表示"), list);
    IconViewAction->setObjectName(QStringLiteral("IconViewAction"));
    auto *looks = new QActionGroup(list);
    for (QAction *action : {ListViewAction, IconViewAction}) {
        action->setCheckable(true);
        looks->addAction(action);
    }
    ListViewAction->setChecked(FLook == TLook::List);
    IconViewAction->setChecked(FLook == TLook::Icons);
    ThumbnailsAction = new QAction(QStringLiteral("サムネイルを表示"), list);
    ThumbnailsAction->setObjectName(QStringLiteral("ThumbnailsAction"));
    ThumbnailsAction->setCheckable(true);
    ThumbnailsAction->setChecked(FShown);
    auto *separator = new QAction(list);
    separator->setSeparator(true);
    list->addActions({ListViewAction, IconViewAction, separator, ThumbnailsAction});
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ListViewAction, &QAction::triggered, this, [this] { SetLook(TLook::List); });
    connect(IconViewAction, &QAction::triggered, this, [this] { SetLook(TLook::Icons); });
    connect(ThumbnailsAction, &QAction::toggled, this, [this](bool on) { SetShown(on); });

    FAskTimer.setSingleShot(true);
    connect(&FAskTimer, &QTimer::timeout, this, [this] { AskVisibleFirst(); });
    FMoreTimer.setSingleShot(true);
    connect(&FMoreTimer, &QTimer::timeout, this, [this] { AskMore(); });
    const auto askSoon = [this] {
        if (!FAskTimer.isActive())
            FAskTimer.start(kScrollPauseMs);
    };
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, askSoon);
    connect(FList->verticalScrollBar(), &QScrollBar::rangeChanged, this, askSoon);

    FDelegate = new TCellDelegate(FList);
    FList->setItemDelegate(FDelegate);
    MakeThumbnailer(SharedCache());
    ApplyLook();
}

TFolderThumbnails::~TFolderThumbnails() = default;

bool TFolderThumbnails::Draws(const QString &fileName)
{
    switch (FileKindOf(fileName)) {
    case TFileKind::Bitmap:
    case TFileKind::Jpeg:
    case TFileKind::Composition:
    case TFileKind::TaggedText:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<TThumbnailCache> TFolderThumbnails::SharedCache()
{
    static std::weak_ptr<TThumbnailCache> shared;
    std::shared_ptr<TThumbnailCache> cache = shared.lock();
    if (!cache) {
        cache = std::make_shared<TThumbnailCache>(TThumbnailCache::DefaultFolder());
        shared = cache;
    }
    return cache;
}

void TFolderThumbnails::MakeThumbnailer(std::shared_ptr<TThumbnailCache> cache)
{
    FThumbnailer = std::make_unique<TThumbnailer>(std::move(cache));
    FThumbnailer->SetEngineDir(FEngineDir);
    connect(FThumbnailer.get(), &TThumbnailer::ready, this,
            [this](const TThumbnailKey &key, const TThumbnail &thumbnail) { OnReady(key, thumbnail); });
}

void TFolderThumbnails::SetCache(std::shared_ptr<TThumbnailCache> cache)
{
    MakeThumbnailer(std::move(cache));
    for (TRow &row : FRows)
        row.Shown = false;
    Listed();
}

void TFolderThumbnails::SetEngineDir(const QString &dir)
{
    FEngineDir = dir;
    FThumbnailer->SetEngineDir(dir);
}

void TFolderThumbnails::Clear()
{
    FRows.clear();
    FRowOf.clear();
    FAskTimer.stop();
    FMoreTimer.stop();
    FOrder.clear();
    FWanted.clear();
    FThumbnailer->SetWanted({});
}

void TFolderThumbnails::AddFile(int row, const QFileInfo &entry)
{
    if (!Draws(entry.fileName()))
        return;
    if (FRows.size() <= std::size_t(row))
        FRows.resize(std::size_t(row) + 1);
    TRow &added = FRows[std::size_t(row)];
    // The size and time are asked of the disk when the row is first wanted, not while listing.
    added.Path = entry.absoluteFilePath();
    added.KindIcon = FList->item(row)->icon();
    FRowOf.insert(added.Path, row);
}

void TFolderThumbnails::Listed()
{
    if (FShown && !FRows.empty())
        FAskTimer.start(0);
}

std::pair<int, int> TFolderThumbnails::VisibleRows() const
{
    const int count = FList->count();
    if (count == 0)
        return {0, -1};
    // The first row on screen: in the icon look a point may fall between two icons.
    const QRect screen = FList->viewport()->rect();
    int first = -1;
    for (int x = 2; x < screen.width() && first < 0; x += 8)
        for (int y = 2; y < std::min(screen.height(), kIconGrid.height()) && first < 0; y += 8)
            first = FList->indexAt(QPoint(x, y)).row();
    first = std::max(first, 0);
    int last = first;
    while (last + 1 < count && FList->visualItemRect(FList->item(last + 1)).top() <= screen.bottom())
        ++last;
    return {first, last};
}

void TFolderThumbnails::AskVisibleFirst()
{
    if (!FShown || FRows.empty())
        return;
    const auto [first, last] = VisibleRows();
    const int rows = int(FRows.size());
    FOrder.clear();
    FOrder.reserve(FRows.size());
    const auto order = [&](int from, int to) {
        for (int i = std::max(from, 0); i < std::min(to, rows); ++i)
            FOrder.push_back(i);
    };
    order(first, last + 1);
    order(last + 1, rows);
    order(0, first);
    FNext = 0;
    FWanted.clear();
    AskMore();
}

void TFolderThumbnails::AskMore()
{
    // More than a screenful of the largest icons: what is on screen is asked for at once.
    constexpr std::size_t kBatch = 256;
    const bool firstBatch = FNext == 0;
    const std::size_t end = std::min(FOrder.size(), FNext + kBatch);
    for (; FNext < end; ++FNext) {
        const int i = FOrder[FNext];
        TRow &row = FRows[std::size_t(i)];
        if (row.Path.isEmpty() || row.Shown)
            continue;
        if (!row.Key) {
            const QFileInfo info(row.Path);
            row.Key = TThumbnailKey{row.Path, info.size(), info.lastModified().toMSecsSinceEpoch()};
        }
        if (const std::optional<TThumbnail> cached = FThumbnailer->Cached(*row.Key))
            Show(i, *cached);
        else
            FWanted.push_back(*row.Key);
    }
    // The workers start on the first batch; the whole list replaces it once it is known.
    const bool done = FNext == FOrder.size();
    if (firstBatch || done)
        FThumbnailer->SetWanted(FWanted);
    if (!done)
        FMoreTimer.start(0);
}

void TFolderThumbnails::OnReady(const TThumbnailKey &key, const TThumbnail &thumbnail)
{
    const auto found = FRowOf.constFind(key.Path);
    if (found == FRowOf.constEnd() || !FShown)
        return;
    const TRow &row = FRows[std::size_t(*found)];
    // A result for a file changed since it was asked for belongs to its old key.
    if (row.Key == key)
        Show(*found, thumbnail);
}

void TFolderThumbnails::Show(int row, const TThumbnail &thumbnail)
{
    const int side = FList->iconSize().width();
    FList->item(row)->setIcon(thumbnail.Failed ? BrokenIcon(side) : ThumbnailIcon(thumbnail.Picture, side));
    FRows[std::size_t(row)].Shown = true;
}

void TFolderThumbnails::SetLook(TLook look)
{
    FLook = look;
    (look == TLook::List ? ListViewAction : IconViewAction)->setChecked(true);
    Remember();
    ApplyLook();
}

void TFolderThumbnails::SetShown(bool shown)
{
    FShown = shown;
    ThumbnailsAction->setChecked(shown);
    Remember();
    ApplyLook();
}

void TFolderThumbnails::Remember() const
{
    QSettings settings;
    settings.setValue(kLookKey, FLook == TLook::Icons ? kIconsLook : QStringLiteral("list"));
    settings.setValue(kShownKey, FShown);
}

void TFolderThumbnails::ApplyLook()
{
    if (FLook == TLook::Icons) {
        FList->setViewMode(QListView::IconMode);
        FList->setMovement(QListView::Static); // icons stay in name order
        FList->setResizeMode(QListView::Adjust);
        FList->setIconSize(QSize(TThumbnailer::Side, TThumbnailer::Side));
        FList->setGridSize(kIconGrid);
        FList->setWordWrap(true);
        // Names without spaces do not wrap: their ends (the kind) stay in sight.
        FList->setTextElideMode(Qt::ElideMiddle);
        FDelegate->Cell = kIconGrid - QSize(4, 4);
    } else {
        FList->setViewMode(QListView::ListMode);
        const int side = FShown ? kListThumbnailSide : kKindIconSide;
        FList->setIconSize(QSize(side, side));
        FList->setGridSize(QSize());
        FList->setWordWrap(false);
        FList->setTextElideMode(Qt::ElideRight);
        FDelegate->Cell = QSize();
    }
    // Every row again at the new size, or with its kind's icon.
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        TRow &row = FRows[i];
        if (row.Path.isEmpty())
            continue;
        row.Shown = false;
        FList->item(int(i))->setIcon(row.KindIcon);
    }
    if (FShown)
        Listed();
    else
        FThumbnailer->SetWanted({});
}
