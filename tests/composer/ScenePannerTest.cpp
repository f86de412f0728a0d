// Moving about the view's picture: panning by Space or the middle button, the wheel, zooming toward
// the pointer, the fit.
#include "ComposerFixture.h"

#include "composer/view/ViewForm.h"
#include "composer/widgets/ImageFrame.h"
#include "support/Child.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include <gtest/gtest.h>

namespace {

class ScenePannerTest : public ::testing::Test {
protected:
    // Composition is declared before Frame, so it is already built when Frame is constructed from
    // it; reordering the members would hand Frame an unbuilt composition.
    ScenePannerTest() : Frame(Composition)
    {
        Frame.resize(700, 500);
        Frame.show();
        // The frame is shown and exposed before the children are looked up, so that later mapping
        // to and from the screen uses the shown geometry.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame));
        View = Child<QWidget>(Frame, "ViewImage");
        Scroll = Child<QScrollArea>(Frame, "FScroll");
    }

    QScrollBar *H() const { return Scroll->horizontalScrollBar(); }
    QScrollBar *V() const { return Scroll->verticalScrollBar(); }
    QPoint Scrolled() const { return QPoint(H()->value(), V()->value()); }
    void ScrollTo(int x, int y)
    {
        H()->setValue(x);
        V()->setValue(y);
        // Fails when a bar clamps the value, for example when the picture at the current zoom is
        // too small to scroll that far.
        ASSERT_EQ(Scrolled(), QPoint(x, y));
    }
    // A mouse event on the picture at a place of the screen (the picture moves as the view pans).
    void Mouse(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The local position is worked out from the screen point through the view's current
        // mapping, so after a pan the same screen point lands on another picture pixel, as a real
        // drag would.
        QMouseEvent event(type, View->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(View, &event);
    }
    void Wheel(QPoint viewportPoint, int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF global = Scroll->viewport()->mapToGlobal(QPointF(viewportPoint));
        // The delta goes in as a vertical angle delta with no pixel delta; 120 is one wheel notch
        // by Qt's convention.
        QWheelEvent wheel(View->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(View, &wheel);
    }
    // The scene pixel shown at a point of the visible area.
    QPoint SceneAt(QPoint viewportPoint) const
    {
        const QPoint onImage = View->mapFrom(Scroll->viewport(), viewportPoint);
        // Floors the picture position divided by the zoom; at zoom 3 a picture x of 452 gives
        // scene x 150.
        return QPoint(static_cast<int>(std::floor(double(onImage.x()) / Frame.Zoom())),
                      static_cast<int>(std::floor(double(onImage.y()) / Frame.Zoom())));
    }

    TComposition Composition;
    TImageFrame Frame;
    QWidget *View = nullptr;
    QScrollArea *Scroll = nullptr;
};

TEST_F(ScenePannerTest, SpaceDragAndMiddleDragPanAndChangeNoPart)
{
    // The point (150, 150) lies inside both A and B, and A is made current so a plain press there
    // would start moving it.
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 300, 200, 0x0000FF);
    AddSolid(Composition, QStringLiteral("B"), 100, 100, 300, 200, 0x00FF00);
    Composition.SetSelection(Composition.Part(0).Id, {Composition.Part(0).Id});
    Frame.SetZoom(3);
    const QByteArray before = Dump(Composition);
    const int history = Composition.UndoStack()->count();
    // The same gesture is run twice: once with Space held and the left button, then with the
    // middle button alone.
    for (const bool space : {true, false}) {
        SCOPED_TRACE(space ? "space and left button" : "middle button");
        // Reset each pass so both gestures start from the same scroll.
        ScrollTo(300, 200);
        const Qt::MouseButton button = space ? Qt::LeftButton : Qt::MiddleButton;
        if (space) {
            Frame.setFocus();
            QTest::keyPress(&Frame, Qt::Key_Space);
            EXPECT_EQ(View->cursor().shape(), Qt::OpenHandCursor);
        }
        // Inside the current part, which a plain press would start moving.
        const QPoint start = View->mapToGlobal(QPoint(150 * 3, 150 * 3));
        Mouse(QEvent::MouseButtonPress, start, button, button);
        EXPECT_EQ(View->cursor().shape(), Qt::ClosedHandCursor);
        // Each move is given relative to the start, not to the previous move.
        Mouse(QEvent::MouseMove, start + QPoint(-30, -10), Qt::NoButton, button);
        Mouse(QEvent::MouseMove, start + QPoint(-40, -25), Qt::NoButton, button);
        // Dragging 40 left and 25 up scrolls from (300, 200) to (340, 225): the scroll changes by
        // exactly the screen distance.
        EXPECT_EQ(Scrolled(), QPoint(340, 225)); // the picture follows the hand
        Mouse(QEvent::MouseButtonRelease, start + QPoint(-40, -25), button, Qt::NoButton);
        if (space)
            QTest::keyRelease(&Frame, Qt::Key_Space);
        EXPECT_NE(View->cursor().shape(), Qt::OpenHandCursor);
        EXPECT_NE(View->cursor().shape(), Qt::ClosedHandCursor);
        EXPECT_EQ(Frame.Mode(), TImageFrame::Idle);
        // A pan leaves the parts, the current part and the undo history untouched.
        EXPECT_EQ(Dump(Composition), before);
        EXPECT_EQ(Composition.CurrentIndex(), 0);
        EXPECT_EQ(Composition.UndoStack()->count(), history);
    }
    // Without Space the left button moves the part as before.
    const QPoint at = View->mapToGlobal(QPoint(150 * 3, 150 * 3));
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
    // 30 screen pixels at zoom 3 are 10 scene pixels, so A's X goes from 10 to 20.
    EXPECT_EQ(Composition.Part(0).Layout().X, 20);
}

TEST_F(ScenePannerTest, TheWheelScrollsAndShiftTurnsItSideways)
{
    Frame.SetZoom(3);
    // One notch scrolls the lines-per-notch setting times the bar's single step; the check below
    // makes sure the expected positions actually differ from the start.
    const int notch = QApplication::wheelScrollLines() * V()->singleStep();
    ASSERT_GT(notch, 0);
    const struct {
        Qt::KeyboardModifiers Modifiers;
        int Delta;
        QPoint Expected;
    } cases[] = {
        {Qt::NoModifier, -120, QPoint(200, 200 + notch)},
        {Qt::NoModifier, 120, QPoint(200, 200 - notch)},
        {Qt::ShiftModifier, -120, QPoint(200 + notch, 200)},
        {Qt::ShiftModifier, 240, QPoint(200 - 2 * notch, 200)},
    };
    for (const auto &c : cases) {
        ScrollTo(200, 200);
        Wheel(QPoint(100, 100), c.Delta, c.Modifiers);
        EXPECT_EQ(Scrolled(), c.Expected) << c.Modifiers << " " << c.Delta;
        // A wheel without Ctrl never changes the zoom.
        EXPECT_EQ(Frame.Zoom(), 3);
    }
}

TEST_F(ScenePannerTest, CtrlWheelZoomsKeepingTheScenePointUnderThePointer)
{
    // The spy checks that each Ctrl+wheel notch signals once, carrying the new zoom as its first
    // argument.
    QSignalSpy zooms(&Frame, &TImageFrame::zoomChanged);
    const struct {
        int From;
        QPoint Scroll;
        QPoint Pointer;
        int Delta;
        int To;
    } cases[] = {
        {1, {0, 0}, {317, 211}, 120, 2},       {2, {150, 90}, {401, 233}, 120, 3}, {3, {500, 400}, {90, 60}, -120, 2},
        {4, {1200, 800}, {333, 222}, -120, 3}, {2, {0, 0}, {5, 5}, 120, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.From);
        Frame.SetZoom(c.From);
        ScrollTo(c.Scroll.x(), c.Scroll.y());
        // The scene pixel under the pointer is taken before the zoom and must be the same pixel
        // afterwards.
        const QPoint scene = SceneAt(c.Pointer);
        // Cleared so that only this wheel's signals are counted.
        zooms.clear();
        Wheel(c.Pointer, c.Delta, Qt::ControlModifier);
        EXPECT_EQ(Frame.Zoom(), c.To);
        EXPECT_EQ(SceneAt(c.Pointer), scene);
        ASSERT_EQ(zooms.count(), 1);
        EXPECT_EQ(zooms[0][0].toInt(), c.To);
    }
    // A part of a notch (a fine wheel) zooms once the notch is whole; the ends stay.
    Frame.SetZoom(1);
    // 60 is half a notch: the first half is held back and the second completes the notch, zooming
    // to 2.
    Wheel(QPoint(10, 10), 60, Qt::ControlModifier);
    EXPECT_EQ(Frame.Zoom(), 1);
    Wheel(QPoint(10, 10), 60, Qt::ControlModifier);
    EXPECT_EQ(Frame.Zoom(), 2);
    // Five notches out from 2 would go below 1; the zoom stops at 1.
    Wheel(QPoint(10, 10), -120 * 5, Qt::ControlModifier);
    EXPECT_EQ(Frame.Zoom(), 1);
}

TEST_F(ScenePannerTest, FitTakesTheLargestWholeZoomAtWhichTheCompositionShowsWhole)
{
    const struct {
        int Width, Height, Zoom;
    } cases[] = {{632, 420, 1}, {300, 200, 2}, {200, 140, 3}, {150, 100, 4}, {10, 10, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        CompositionEdit::SetBackgroundSize(Composition, c.Width, c.Height);
        // Starts away from the expected zoom, so a pass only succeeds if the fit changes it.
        Frame.SetZoom(c.Zoom == 1 ? 4 : 1);
        // Scrolling to the middle first checks that the fit returns the scroll to the origin.
        ScrollTo(H()->maximum() / 2, V()->maximum() / 2);
        Frame.FitToWindow();
        EXPECT_EQ(Frame.Zoom(), c.Zoom);
        EXPECT_EQ(Scrolled(), QPoint(0, 0));
        // Whole in what is seen, scroll bars and all.
        EXPECT_LE(c.Width * c.Zoom, Scroll->viewport()->width());
        EXPECT_LE(c.Height * c.Zoom, Scroll->viewport()->height());
    }
}

TEST_F(ScenePannerTest, TheZoomKeysZoomAroundTheMiddleOfTheView)
{
    Frame.SetZoom(2);
    ScrollTo(300, 200);
    const QPoint middle(Scroll->viewport()->width() / 2, Scroll->viewport()->height() / 2);
    const QPoint scene = SceneAt(middle);
    // Ctrl+= zooms from 2 to 3, keeping the scene pixel at the middle of the viewport in place.
    QTest::keyClick(&Frame, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Frame.Zoom(), 3);
    EXPECT_EQ(SceneAt(middle), scene);
}

// The view window's own Space keys: a tap still renames in the parts list, a drag pans instead.
TEST(ScenePannerView, SpaceOverThePicturePansAndATapStillReachesTheList)
{
    TCompositionDocument document;
    TViewForm view(document);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.AddParts(PartInfo(QStringLiteral("p"), {10, 10, 20, 20, 127, 0, false}).release(),
                  SolidPicture(20, 20, 0x112233));
    auto *frame = Child<TImageFrame>(view, "ImageFrame1");
    QWidget *image = Child<QWidget>(*frame, "ViewImage");
    QScrollBar *h = Child<QScrollArea>(*frame, "FScroll")->horizontalScrollBar();
    frame->SetZoom(3);
    int asked = 0;
    // The hook counts requests and returns no name, so nothing is renamed; asked tells how often
    // Space on the list asked for a rename.
    view.AskPartName = [&](const QString &) {
        ++asked;
        return std::optional<QString>();
    };
    auto *list = Child<QListWidget>(view, "PartsListBox");
    // The list has focus and a current row, so Space reaches it.
    list->setFocus();
    list->setCurrentRow(0);

    // Away from the picture Space is the list's.
    QTest::keyClick(list, Qt::Key_Space);
    // The pointer has not yet been over the picture, so the tap renames.
    EXPECT_EQ(asked, 1);
    QTest::mouseMove(image, QPoint(200, 200));
    // Scrolled to 100 first so the pan can be measured from there.
    h->setValue(100);
    // Space is only pressed, not released: nothing is asked yet.
    QTest::keyPress(list, Qt::Key_Space);
    EXPECT_EQ(asked, 1);
    const QPoint start = image->mapToGlobal(QPoint(200, 200));
    QMouseEvent press(QEvent::MouseButtonPress, image->mapFromGlobal(QPointF(start)), QPointF(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &press);
    const QPoint end = start + QPoint(-50, 0);
    QMouseEvent move(QEvent::MouseMove, image->mapFromGlobal(QPointF(end)), QPointF(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, image->mapFromGlobal(QPointF(end)), QPointF(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &release);
    QTest::keyRelease(list, Qt::Key_Space);
    // The 50-pixel drag scrolls from 100 to 150.
    EXPECT_EQ(h->value(), 150);
    EXPECT_EQ(asked, 1); // panning is not renaming
    // A tap over the picture: nothing to pan, so the list renames.
    QTest::keyClick(list, Qt::Key_Space);
    // A tap with no drag over the picture still reaches the list.
    EXPECT_EQ(asked, 2);

    // Ctrl+9 fits, on the window's own key.
    frame->SetZoom(1);
    CompositionEdit::SetBackgroundSize(view.Composition(), 100, 100);
    QTest::keyClick(&view, Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(view.Zoom(), 4);
}

} // namespace
