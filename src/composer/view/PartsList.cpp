/*
 * Shows the parts of a composition as a list widget whose rows are painted with an eye mark, a
 * lock mark, a thumbnail and the part's name. The rectangles come from a chain, EyeRect then
 * LockRect then ThumbnailRect, all measured from each row's visual rect. The delegate paints with
 * these rectangles and MarkAt hit-tests with them, so clicks and tooltips fall on the marks as
 * drawn. Thumbnails are cached by part id and dropped when a part's picture or settings change or
 * the composition is reset. Mouse handling turns presses on marks into eyeClicked and lockClicked,
 * and turns a press-and-move past the drag distance into its own drag, which draws an insertion
 * line and ends by emitting rowsDragged with a gap index.
 */
#include "composer/view/PartsList.h"

#include "pixels/Color.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

// Marks are 16-pixel squares separated by kGap. For a row starting at x 0, the eye spans x 3 to
// 18, the lock 22 to 37, and the thumbnail starts at 41.
constexpr int kMarkSize = 16;
constexpr int kGap = 3;

// An almond-shaped outline made of two quadratic curves with a filled pupil; a hidden part gets
// the eye faded to alpha 90 plus a full-strength diagonal slash.
void DrawEye(QPainter &painter, const QRect &r, bool hidden, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = ink;
    if (hidden)
        colour.setAlpha(90);
    painter.setPen(QPen(colour, 1.4));
    QPainterPath lid;
    // Insets of 1.5 across and 4.5 down leave a flat oval, and control points 3 pixels beyond its
    // top and bottom bulge the lids.
    const QRectF e = QRectF(r).adjusted(1.5, 4.5, -1.5, -4.5);
    lid.moveTo(e.left(), e.center().y());
    lid.quadTo(e.center().x(), e.top() - 3, e.right(), e.center().y());
    lid.quadTo(e.center().x(), e.bottom() + 3, e.left(), e.center().y());
    painter.drawPath(lid);
    painter.setBrush(colour);
    painter.drawEllipse(e.center(), 2.2, 2.2);
    if (hidden) {
        painter.setPen(QPen(ink, 1.6));
        painter.drawLine(QPointF(r.left() + 2, r.bottom() - 2), QPointF(r.right() - 2, r.top() + 2));
    }
    painter.restore();
}

// A filled body in the lower part of the square with a half-ellipse shackle above it; unlocked,
// the lock is drawn at alpha 60 with the shackle raised higher, at 8 instead of 5.5.
void DrawLock(QPainter &painter, const QRect &r, bool locked, const QColor &ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = ink;
    if (!locked)
        colour.setAlpha(60);
    const QRectF body = QRectF(r).adjusted(3, 7.5, -3, -1.5);
    painter.setPen(QPen(colour, 1.4));
    painter.setBrush(Qt::NoBrush);
    // An open lock has its shackle raised.
    const QRectF shackle(body.left() + 1.5, body.top() - (locked ? 5.5 : 8), body.width() - 3, 10);
    // Qt arc angles are in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the
    // ellipse.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.setBrush(colour);
    painter.drawRect(body);
    painter.restore();
}

// Paints a row: eye, lock, small picture, name.
class TLayerRowDelegate : public QStyledItemDelegate {
public:
    explicit TLayerRowDelegate(TPartsList &list) : QStyledItemDelegate(&list), FList(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row has the same fixed height, in keeping with setUniformItemSizes in the list's
        // constructor.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TPartsList::RowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        // The name after the marks and the picture; the style paints the selection behind all.
        const int row = index.row();
        const QRect thumb = FList.ThumbnailRect(row);
        text.rect.setLeft(thumb.right() + 1 + kGap);
        QStyleOptionViewItem back = option;
        back.text.clear();
        back.icon = QIcon();
        // The background pass uses the full option rect, so the selection also covers the marks.
        // Only the text pass is narrowed. The application style is used when the option carries no
        // widget.
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &back, painter, option.widget);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, option.widget);

        const TComposition &composition = FList.Composition();
        // When the list has more rows than the composition has parts, the extra rows get only
        // background and text.
        if (row < 0 || row >= composition.Count())
            return;
        const TPartId id = composition.Part(row).Id;
        // The marks take the palette's highlighted text colour on selected rows, so they stay
        // visible on the highlight.
        const QColor ink = option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                                 : option.palette.text().color();
        DrawEye(*painter, FList.EyeRect(row), composition.IsHidden(id), ink);
        DrawLock(*painter, FList.LockRect(row), composition.IsLocked(id), ink);
        const QImage picture = FList.Thumbnail(row);
        // The picture is centred in the thumbnail box: a 40 × 20 thumbnail in a 40 × 30 box is
        // drawn 5 pixels down.
        const QRect at(thumb.x() + (thumb.width() - picture.width()) / 2,
                       thumb.y() + (thumb.height() - picture.height()) / 2, picture.width(), picture.height());
        painter->save();
        // A hidden part's thumbnail is drawn at 35% opacity, next to its struck-through eye.
        if (composition.IsHidden(id))
            painter->setOpacity(0.35);
        painter->drawImage(at, picture);
        painter->restore();
    }

private:
    TPartsList &FList;
};

} // namespace

QImage PartThumbnail(const TBitmap &picture, bool transparent, QSize size)
{
    // An empty picture gives a light grey box with a border and a cross.
    if (picture.Empty()) {
        QImage none(size, QImage::Format_ARGB32_Premultiplied);
        none.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&none);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(none.rect().adjusted(0, 0, -1, -1));
        painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
        painter.drawLine(0, size.height() - 1, size.width() - 1, 0);
        return none;
    }
    // A large picture is thinned pixel for pixel first, so the transparent colour is cleared on a
    // few thousand pixels and never blended into its neighbours before it is.
    QImage image = picture.AsImage();
    // The picture is fitted inside the requested size with its aspect ratio kept, and never below
    // 1 × 1. A 400 × 100 picture fitted into 40 × 30 gives 40 × 10; since 400 > 80, it is first
    // cut down fast to 80 × 20, then keyed, then smoothed to 40 × 10.
    const QSize fitted = image.size().scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (image.width() > 2 * fitted.width() || image.height() > 2 * fitted.height())
        image = image.scaled(fitted * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Non-premultiplied ARGB, so clearing a pixel or forcing its alpha is a plain write to that
    // pixel.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        // Alpha is ORed into both the key and each pixel, so a source pixel matches on its colour
        // alone; every match becomes fully transparent.
        const QRgb key = ColorRefToPixel(picture.TransparentColor()) | 0xFF000000u;
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((row[x] | 0xFF000000u) == key)
                    row[x] = 0;
            }
        }
    } else {
        // Without transparency, every pixel is made opaque, whatever alpha the source had.
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    // The smooth scaling runs last, after the key pixels are cleared, so edges blend with
    // transparent pixels and not with the key colour.
    return image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TPartsList::TPartsList(TComposition &composition, QWidget *parent) : QListWidget(parent), FComposition(composition)
{
    // The delegate is parented to the list, which owns it.
    setItemDelegate(new TLayerRowDelegate(*this));
    setUniformItemSizes(true);
    // A press on a row of a selection keeps the selection until the release, so that the rows can
    // be dragged together; the drag itself is ours (mouseMoveEvent), never the view's.
    setDragEnabled(true);
    // Move events also arrive with no button held, and mouseMoveEvent uses them to end a drag
    // whose release it never saw.
    setMouseTracking(true);
    const auto repaint = [this] { viewport()->update(); };
    connect(&composition.Layers(), &TLayerFlags::hiddenChanged, this, repaint);
    connect(&composition.Layers(), &TLayerFlags::lockedChanged, this, repaint);
    connect(&composition, &TComposition::partChanged, this, [this](TPartId id, TPartChange what) {
        // Only picture and settings changes drop the part's cached thumbnail; other changes
        // repaint nothing here.
        if (what == TPartChange::Picture || what == TPartChange::Settings) {
            FThumbnails.remove(id);
            viewport()->update();
        }
    });
    // A reset clears every cached thumbnail, so none survives into the new set of parts.
    connect(&composition, &TComposition::compositionReset, this, [this] { FThumbnails.clear(); });
}

QRect TPartsList::EyeRect(int row) const
{
    const QRect r = visualRect(model()->index(row, 0));
    // The eye sits kGap in from the row's left edge and is centred vertically.
    return QRect(r.left() + kGap, r.top() + (r.height() - kMarkSize) / 2, kMarkSize, kMarkSize);
}

QRect TPartsList::LockRect(int row) const
{
    const QRect eye = EyeRect(row);
    return eye.translated(kMarkSize + kGap, 0);
}

QRect TPartsList::ThumbnailRect(int row) const
{
    const QRect r = visualRect(model()->index(row, 0));
    const QRect lock = LockRect(row);
    // The thumbnail box starts kGap after the lock, has ThumbnailSize, and is centred vertically
    // in the row.
    return QRect(lock.right() + 1 + kGap, r.top() + (r.height() - ThumbnailSize.height()) / 2, ThumbnailSize.width(),
                 ThumbnailSize.height());
}

QImage TPartsList::Thumbnail(int row)
{
    if (row < 0 || row >= FComposition.Count())
        return QImage();
    const TCompositionPart &part = FComposition.Part(row);
    const bool transparent = part.Layout().Transparent;
    auto found = FThumbnails.find(part.Id);
    // An entry is rebuilt when it is missing or when the part's Transparent flag differs from the
    // one it was made with, so toggling transparency refreshes the thumbnail without a change
    // signal.
    if (found == FThumbnails.end() || found->Transparent != transparent)
        found = FThumbnails.insert(part.Id, {PartThumbnail(part.Picture, transparent, ThumbnailSize), transparent});
    return found->Image;
}

int TPartsList::GapAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // Off any row, a point above the top gives gap 0, and any other point (below the last row, or
    // anywhere in an empty list) gives count().
    if (!index.isValid())
        return pos.y() < 0 ? 0 : count();
    const QRect r = visualRect(index);
    // The gap runs from 0 to count(): a point in the lower half of row 2 gives 3, in its upper
    // half 2.
    return pos.y() < r.center().y() ? index.row() : index.row() + 1;
}

// Returns 1 for the eye, 2 for the lock and 0 otherwise; *row is written only when pos lies on a
// row, so callers start with -1.
int TPartsList::MarkAt(const QPoint &pos, int *row) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return 0;
    *row = index.row();
    if (EyeRect(index.row()).contains(pos))
        return 1;
    if (LockRect(index.row()).contains(pos))
        return 2;
    return 0;
}

void TPartsList::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int row = -1;
    if (event->button() == Qt::LeftButton) {
        // A click on a mark is accepted and returns before the base class, so it toggles the flag
        // without changing the selection.
        switch (MarkAt(pos, &row)) {
        case 1:
            emit eyeClicked(row);
            event->accept();
            return;
        case 2:
            emit lockClicked(row);
            event->accept();
            return;
        default:
            break;
        }
        const QModelIndex index = indexAt(pos);
        // A press on empty space stores -1, which keeps mouseMoveEvent from starting a drag.
        FPressRow = index.isValid() ? index.row() : -1;
        FPressPos = pos;
    }
    QListWidget::mousePressEvent(event);
}

void TPartsList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A drag begins only with the left button held, after a press on a row, once the pointer has
    // moved at least the platform's drag distance (Manhattan length) from the press.
    if ((event->buttons() & Qt::LeftButton) && FPressRow >= 0 && !FDragging &&
        (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance())
        FDragging = true;
    // Until then the view handles the move itself, including its own selection behaviour.
    if (!FDragging) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere: no drop.
        FDragging = false;
        FPressRow = -1;
        viewport()->update();
        return;
    }
    // The gap is tracked on every move, and the repaint draws the insertion line there.
    FGap = GapAt(pos);
    viewport()->update();
}

void TPartsList::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on every release, so the next move cannot start a drag from an old press.
    FPressRow = -1;
    if (!FDragging || event->button() != Qt::LeftButton) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    FDragging = false;
    // The press began a selection gesture of the view; it ends here, with no click of its own.
    setState(NoState);
    stopAutoScroll();
    viewport()->update();
    // The gap is measured again at the release point instead of taken from FGap; receivers get
    // only that index and decide how to move the selected rows.
    emit rowsDragged(GapAt(event->position().toPoint()));
}

void TPartsList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Quick clicks on an eye or a lock toggle it each time; they open nothing.
    int row = -1;
    if (event->button() == Qt::LeftButton && MarkAt(event->position().toPoint(), &row) != 0) {
        // Treated as another press, so the second click of a double click toggles the mark again.
        mousePressEvent(event);
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void TPartsList::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    // The line is drawn only during a drag over a non-empty list with a gap set.
    if (!FDragging || FGap < 0 || count() == 0)
        return;
    // Where the dragged rows would go.
    const int y = FGap < count() ? visualRect(model()->index(FGap, 0)).top()
                                 : visualRect(model()->index(count() - 1, 0)).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

bool TPartsList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        int row = -1;
        const int mark = MarkAt(help->pos(), &row);
        // The row is checked against the composition's count before the part is read, and the tip
        // reflects the part's current hidden or locked state.
        if (mark != 0 && row < FComposition.Count()) {
            const TPartId id = FComposition.Part(row).Id;
            const QString tip =
                mark == 1 ? (FComposition.IsHidden(id) ? QStringLiteral("ビューに表示する")
                                                       : QStringLiteral("ビューで隠す（保存には影響しません）"))
                          : (FComposition.IsLocked(id) ? QStringLiteral("ロックを外す")
                                                       : QStringLiteral("ロックしてマウスで動かさない"));
            QToolTip::showText(help->globalPos(), tip, viewport());
            // Returning true keeps the base class from showing an item tooltip over the mark.
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}
