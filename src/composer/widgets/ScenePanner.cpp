/*
 * Pans and zooms the view image inside its scroll area by filtering events from the image, the
 * scroll area's viewport and the whole application. A middle-button drag, or a left drag with
 * Space held, moves the scroll bars by the pointer's travel. The wheel scrolls, and Ctrl with the
 * wheel zooms about the pointer through the frame's SetZoom. Space is taken only when it would
 * reach the frame, or a non-text widget while the pointer is over the image; a tap that panned
 * nothing is replayed to that widget. FSpaceHeld and FDragging are shared by all the handlers and
 * decide the pointer shape.
 */
#include "composer/widgets/ScenePanner.h"

#include "composer/widgets/ImageFrame.h"
#include "pixels/Scene.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Zoom range for ZoomAt and FitZoom; wheel steps beyond it are clamped.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 4;
constexpr int kNotch = 120; // wheel units of one notch

bool IsSpace(const QEvent *event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
           static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Space;
}

bool TypesText(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

} // namespace

TScenePanner::TScenePanner(TImageFrame &frame, QScrollArea &scroll, QWidget &image)
    : FFrame(frame), FScroll(scroll), FImage(image)
{
    // The viewport counts as the image too, so pointer events over the area outside the picture
    // are handled as well.
    FImage.installEventFilter(this);
    FScroll.viewport()->installEventFilter(this);
    // Space is seen before the focused widget's own handling, wherever the focus is.
    QApplication::instance()->installEventFilter(this);
}

TScenePanner::~TScenePanner()
{
    // The application may already be gone when the frame is torn down; then there is no filter to
    // remove.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TScenePanner::eventFilter(QObject *watched, QEvent *event)
{
    // The Space replayed by EndSpace passes through the application filter too, and it must reach
    // its widget untouched instead of starting a new hold.
    if (FReplaying)
        return false;
    if (IsSpace(event))
        return SpaceEvent(watched, event);
    if (event->type() == QEvent::WindowDeactivate && watched == FImage.window()) {
        // The release of Space or of the button happens elsewhere and is never seen here.
        EndDrag();
        EndSpace();
        return false;
    }
    if (watched == &FImage || watched == FScroll.viewport())
        return ImageEvent(event);
    return false;
}

bool TScenePanner::TakesSpace(QObject *receiver) const
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    // No Space panning outside the image's window, while the image is hidden, or during the
    // frame's own move or resize.
    if (!widget || widget->window() != FImage.window() || !FImage.isVisible() || FFrame.Dragging())
        return false;
    // The key as it first arrives, not as it goes on to the parents of a widget that ignored it.
    const QWidget *focus = FImage.window()->focusWidget();
    if (widget != (focus ? focus : FImage.window()))
        return false;
    // Inside the frame Space always pans; elsewhere it pans only while the pointer hovers the
    // image and the focus is not in a field that types a space.
    if (widget == &FFrame || FFrame.isAncestorOf(widget))
        return true;
    return FHover && !TypesText(widget);
}

bool TScenePanner::SpaceEvent(QObject *watched, QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress) {
        if (FSpaceHeld)
            return true; // the repeats of a held Space
        if (!TakesSpace(watched))
            return false;
        BeginSpace(watched);
        return true;
    }
    // A release whose press was not taken passes through.
    if (!FSpaceHeld)
        return false;
    // Auto-repeat sends release and press pairs; the repeated releases are swallowed, so only the
    // real release ends the hold.
    if (key->isAutoRepeat())
        return true;
    EndSpace();
    return true;
}

void TScenePanner::BeginSpace(QObject *receiver)
{
    FSpaceHeld = true;
    FPannedDuringSpace = false;
    FSpaceReceiver = receiver;
    ShowHand();
}

void TScenePanner::EndSpace()
{
    if (!FSpaceHeld)
        return;
    FSpaceHeld = false;
    // Only a Space-and-left pan ends with Space; a middle-button pan goes on until its button is
    // released.
    if (FDragging && FDragButton == Qt::LeftButton)
        EndDrag();
    ShowHand();
    // A tap of Space that panned nothing is the key its widget was waiting for.
    if (!FPannedDuringSpace && FSpaceReceiver) {
        FReplaying = true;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // The press may delete the receiver; the QPointer then becomes null and the release is not
        // sent.
        QPointer<QObject> receiver = FSpaceReceiver;
        QCoreApplication::sendEvent(receiver, &press);
        if (receiver)
            QCoreApplication::sendEvent(receiver, &release);
        FReplaying = false;
    }
    FSpaceReceiver = nullptr;
}

bool TScenePanner::ImageEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        FHover = true;
        return false;
    case QEvent::Leave:
        // Moving between the image and the viewport sends a Leave from one of them while the
        // pointer is still over the other, so hovering stays on.
        FHover = FImage.underMouse() || FScroll.viewport()->underMouse();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        const bool pans = mouse->button() == Qt::MiddleButton || (FSpaceHeld && mouse->button() == Qt::LeftButton);
        if (FDragging)
            return true; // a second button during a pan does nothing
        // A press that does not pan, or any press while the frame drags a part, is left to the
        // watched widget.
        if (!pans || FFrame.Dragging())
            return false;
        FDragButton = mouse->button();
        BeginDrag(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        FHover = true;
        if (!FDragging)
            return false;
        if (!(mouse->buttons() & FDragButton)) {
            // Its release went elsewhere (another window took it): the pan is over.
            EndDrag();
            return false;
        }
        // Scrolls against the pointer's travel so the picture follows the hand: a move of 10
        // pixels to the right lowers the horizontal scroll value by 10.
        const QPointF delta = mouse->globalPosition() - FLast;
        FLast = mouse->globalPosition();
        Scroll(-qRound(delta.x()), -qRound(delta.y()));
        if (FSpaceHeld)
            FPannedDuringSpace = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!FDragging)
            return false;
        // The release of another button during a pan is swallowed, and the pan goes on.
        if (static_cast<const QMouseEvent *>(event)->button() == FDragButton)
            EndDrag();
        return true;
    }
    case QEvent::Wheel:
        Wheel(event);
        return true;
    default:
        return false;
    }
}

void TScenePanner::BeginDrag(QPointF global)
{
    FDragging = true;
    FLast = global;
    if (FSpaceHeld)
        FPannedDuringSpace = true;
    ShowHand();
}

void TScenePanner::EndDrag()
{
    if (!FDragging)
        return;
    FDragging = false;
    FDragButton = Qt::NoButton;
    ShowHand();
}

void TScenePanner::ShowHand()
{
    const bool wanted = FSpaceHeld || FDragging;
    if (wanted) {
        if (!FHandShown) {
            // Records once, at the first hand, whether the image had a cursor of its own, so the
            // end of the pan restores the same kind of state.
            FHadCursor = FImage.testAttribute(Qt::WA_SetCursor);
            FHandShown = true;
        }
        FImage.setCursor(FDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return;
    }
    if (!FHandShown)
        return;
    FHandShown = false;
    // The frame sets the pointer of its edges again at the next move; until then the arrow.
    if (FHadCursor)
        FImage.setCursor(Qt::ArrowCursor);
    else
        FImage.unsetCursor();
}

void TScenePanner::Scroll(int dx, int dy)
{
    QScrollBar *h = FScroll.horizontalScrollBar();
    QScrollBar *v = FScroll.verticalScrollBar();
    h->setValue(h->value() + dx);
    v->setValue(v->value() + dy);
}

void TScenePanner::Wheel(QEvent *event)
{
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint angle = wheel->angleDelta();
    if (wheel->modifiers() & Qt::ControlModifier) {
        // Fine-grained wheels send parts of a notch: a step once a whole notch has come.
        FWheelZoom += angle.y();
        // Division truncates toward zero and the remainder is kept: three events of 40 units give
        // one step at the third, and -250 gives -2 steps and keeps -10.
        const int steps = FWheelZoom / kNotch;
        if (steps == 0)
            return;
        FWheelZoom -= steps * kNotch;
        const QPointF at = FScroll.viewport()->mapFromGlobal(wheel->globalPosition());
        ZoomAt(FFrame.Zoom() + steps, at);
        return;
    }
    // Any plain wheel event drops a partial zoom notch, so a later Ctrl turn starts from zero.
    FWheelZoom = 0;
    QPoint pixels = wheel->pixelDelta();
    if (pixels.isNull()) {
        const int lines = QApplication::wheelScrollLines();
        // Without pixel data the angle is converted: 120 units with 3 lines and a single step of
        // 20 scroll 60 pixels.
        pixels = QPoint(angle.x() * lines * FScroll.horizontalScrollBar()->singleStep() / kNotch,
                        angle.y() * lines * FScroll.verticalScrollBar()->singleStep() / kNotch);
    }
    // Shift turns the wheel sideways, unless the system has done so already.
    if ((wheel->modifiers() & Qt::ShiftModifier) && pixels.x() == 0)
        pixels = QPoint(pixels.y(), 0);
    Scroll(-pixels.x(), -pixels.y());
}

void TScenePanner::ZoomAt(int zoom, QPointF viewportPoint)
{
    const int from = FFrame.Zoom();
    const int to = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (to == from)
        return;
    // The scene point under the pointer: its whole pixel and where in that pixel it lies.
    const QPointF onImage = FImage.mapFrom(FScroll.viewport(), viewportPoint);
    // For each axis the old image position divided by the old zoom gives the scene position. Its
    // whole pixel and its sub-pixel slot at the new zoom give the new image position, and
    // subtracting the pointer's viewport position gives the scroll value. From 2 to 3, with image
    // x 101 and viewport x 40.7: scene 50.5, pixel 50, within 1, new position 151, scroll 111.
    const auto keep = [&](double position, double viewport) {
        const double scene = position / from;
        const double pixel = std::floor(scene);
        const double within = std::floor((scene - pixel) * to);
        return static_cast<int>(pixel * to + within - std::floor(viewport));
    };
    const int x = keep(onImage.x(), viewportPoint.x());
    const int y = keep(onImage.y(), viewportPoint.y());
    // setValue clamps to each bar's range, so near an edge the point under the pointer can shift.
    FFrame.SetZoom(to);
    FScroll.horizontalScrollBar()->setValue(x);
    FScroll.verticalScrollBar()->setValue(y);
}

void TScenePanner::ZoomCentred(int zoom)
{
    ZoomAt(zoom, QPointF(FScroll.viewport()->width() / 2.0, FScroll.viewport()->height() / 2.0));
}

int TScenePanner::FitZoom(QSize area) const
{
    // An empty or oversized area is clamped to between 1 pixel and the full scene size.
    const int w = std::clamp(area.width(), 1, SceneWidth);
    const int h = std::clamp(area.height(), 1, SceneHeight);
    const QSize most = FScroll.maximumViewportSize();
    const int bar = FScroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &FScroll);
    // Tries 4, 3 and 2 in turn and returns the first zoom that fits; 1 is the fallback even when
    // the area does not fit at 1x.
    for (int zoom = kMaxZoom; zoom > kMinZoom; --zoom) {
        // The picture is the whole scene enlarged: where it is larger than the view a scroll bar
        // takes room from the other side.
        int availableW = most.width();
        int availableH = most.height();
        const bool wide = SceneWidth * zoom > availableW;
        if (wide)
            availableH -= bar;
        if (SceneHeight * zoom > availableH)
            availableW -= bar;
        // A vertical bar added by the second check can make the scene wider than the narrowed
        // width, so the horizontal bar is checked again.
        if (!wide && SceneWidth * zoom > availableW)
            availableH -= bar;
        if (w * zoom <= availableW && h * zoom <= availableH)
            return zoom;
    }
    return kMinZoom;
}

void TScenePanner::Fit(QSize area)
{
    FFrame.SetZoom(FitZoom(area));
    // Scrolled to the top left, where FitZoom measures the area from.
    FScroll.horizontalScrollBar()->setValue(0);
    FScroll.verticalScrollBar()->setValue(0);
}
