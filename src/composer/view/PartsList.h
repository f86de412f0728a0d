#pragma once
// The view window's parts list as a layer list: each row shows an eye (the part shown in the view
// or hidden), a lock (the part free for the mouse or kept from it), a small picture of the part
// and its name. A click on the eye or the lock toggles it without touching the selection; rows
// dragged with the mouse ask to be moved, and the window turns that into one undo step. The list
// changes nothing itself: its rows and marks follow the composition.
//
// Row i is the composition's part i. The small pictures are scaled from each part's picture in
// memory when a row is first painted, and made again only when the picture changes.

#include "composer/model/Composition.h"

#include <QHash>
#include <QImage>
#include <QListWidget>

class TPartsList : public QListWidget {
    Q_OBJECT
public:
    TPartsList(TComposition &composition, QWidget *parent = nullptr);

    const TComposition &Composition() const { return FComposition; }

    static constexpr int RowHeight = 28;
    static constexpr QSize ThumbnailSize{36, 24};

    // Where a row's eye and lock are, in the viewport's coordinates.
    QRect EyeRect(int row) const;
    QRect LockRect(int row) const;
    QRect ThumbnailRect(int row) const;
    // The small picture of the part in that row, scaled from its picture.
    QImage Thumbnail(int row);
    // The gap a drop at `pos` (viewport coordinates) goes into: 0 before the first row, count()
    // after the last.
    int GapAt(const QPoint &pos) const;
    bool DraggingRows() const { return FDragging; }

signals:
    void eyeClicked(int row);
    void lockClicked(int row);
    // The selected rows were dragged to the gap before row `gap`.
    void rowsDragged(int gap);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct TThumbnail {
        QImage Image;
        bool Transparent = false;
    };
    // The eye or lock under the point: 1 eye, 2 lock, 0 neither.
    int MarkAt(const QPoint &pos, int *row) const;

    TComposition &FComposition;
    QHash<TPartId, TThumbnail> FThumbnails;
    int FPressRow = -1;
    QPoint FPressPos;
    bool FDragging = false;
    int FGap = -1;
};

// A part's picture scaled to fit `size`, the transparent colour cleared when the part is drawn
// transparent; a crossed box for a part without a picture.
QImage PartThumbnail(const TBitmap &picture, bool transparent, QSize size);
