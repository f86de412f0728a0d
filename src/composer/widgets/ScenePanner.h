#pragma once
// Moving about the image frame's enlarged picture as image editors do. Space held (over the
// picture, or with the frame focused) or the middle button turns a drag into panning, with a hand
// pointer; the wheel scrolls, Shift+wheel scrolls sideways, Ctrl+wheel zooms keeping the scene
// pixel under the pointer where it is; a fit picks the largest whole zoom at which the
// composition's area is seen whole.
//
// It works on the scroll area's bars only: no part, selection or history changes. A Space that
// ended without a drag reaches the widget it was meant for afterwards, so the windows' own Space
// keys (renaming in the parts list, pressing a focused button) keep working.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QScrollArea;
class QWidget;
class TImageFrame;

class TScenePanner final : public QObject {
public:
    TScenePanner(TImageFrame &frame, QScrollArea &scroll, QWidget &image);
    ~TScenePanner() override;

    // A drag moves the view now (Space or the middle button is down with the mouse).
    bool Panning() const { return FDragging; }
    // Space is held for panning.
    bool SpaceHeld() const { return FSpaceHeld; }

    // Zooms to `zoom` (1 to 4) keeping the scene point at `viewportPoint` in place.
    void ZoomAt(int zoom, QPointF viewportPoint);
    // Zooms around the middle of the visible area.
    void ZoomCentred(int zoom);
    // The largest whole zoom at which `area` (scene pixels) shows whole, scrolled to the top left.
    void Fit(QSize area);
    // The zoom Fit would choose.
    int FitZoom(QSize area) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool SpaceEvent(QObject *watched, QEvent *event);
    bool ImageEvent(QEvent *event);
    // Space counts for panning when it would otherwise type into nothing: the frame has the
    // focus, or the mouse is over the picture and no text field has the focus.
    bool TakesSpace(QObject *receiver) const;
    void BeginSpace(QObject *receiver);
    void EndSpace();
    void BeginDrag(QPointF global);
    void EndDrag();
    void ShowHand();
    void Scroll(int dx, int dy);
    void Wheel(QEvent *event);

    TImageFrame &FFrame;
    QScrollArea &FScroll;
    QWidget &FImage;
    bool FHover = false;
    bool FSpaceHeld = false;
    bool FDragging = false;
    bool FPannedDuringSpace = false;
    bool FReplaying = false;
    Qt::MouseButton FDragButton = Qt::NoButton;
    QPointF FLast;
    QPointer<QObject> FSpaceReceiver;
    // The pointer the picture had before the hand took its place.
    bool FHadCursor = false;
    bool FHandShown = false;
    int FWheelZoom = 0;
};
