/*
 * Drives a TImageFrame over a TComposition with simulated mouse, key and wheel events, then checks
 * the layouts, selection, undo stack and pictures that result. The fixture builds an empty
 * composition and a shown 700 x 500 frame on it. Each test adds solid parts with AddSolid, then
 * presses, moves and releases on the frame's ViewImage child, while key events go to the frame
 * itself. Positions are written in scene pixels and scaled by the current zoom on the way in, so
 * the same numbers hold at any zoom.
 */
#include "ComposerFixture.h"

#include "composer/widgets/ImageFrame.h"
#include "support/Child.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <vector>

#include <gtest/gtest.h>

namespace {

class ImageFrameTest : public ::testing::Test {
protected:
    // The frame is built on Composition. The dropped-part test relies on this size, expecting a
    // 632 x 420 view inside it.
    ImageFrameTest() : Frame(Composition)
    {
        Frame.resize(700, 500);
        Frame.show();
        // Mouse events must go to this child, found by object name, not to the frame; the pointer
        // is not owned here.
        View = Child<QWidget>(Frame, "ViewImage");
    }

    // Turns scene coordinates into widget coordinates: at zoom 3, scene (11, 20) becomes (33, 60).
    QPoint At(int x, int y) const { return QPoint(x * Frame.Zoom(), y * Frame.Zoom()); }
    void Press(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(View, Qt::LeftButton, mods, At(x, y));
    }
    void Move(int x, int y) { QTest::mouseMove(View, At(x, y)); }
    void Release(int x, int y) { QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, At(x, y)); }
    // The midpoint move means every drag sends two moves; integer division rounds it, so from 105
    // to -55 the midpoint is 25.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Press(x0, y0);
        Move((x0 + x1) / 2, (y0 + y1) / 2);
        Move(x1, y1);
        Release(x1, y1);
    }
    const TCellLayout &LayoutAt(int index) const { return Composition.Part(index).Layout(); }

    // Declared before Frame so it is constructed first and destroyed last, since the frame's
    // constructor takes it.
    TComposition Composition;
    TImageFrame Frame;
    QWidget *View = nullptr;
};

// A hit needs x above the part's X and y above its Y. With A at (10, 10) and B at (30, 20), the
// point (40, 30) lies in both, and B, added second, wins.
TEST_F(ImageFrameTest, PicksTheTopPartStrictlyInsideAsOneChangeOfTheSelection)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 50, 40, 0x0000FF);
    AddSolid(Composition, QStringLiteral("B"), 30, 20, 50, 40, 0x00FF00);
    QList<int> reported;
    // Records the current index at each selectionChanged; with the frame as context, the
    // connection goes with the frame.
    QObject::connect(&Composition, &TComposition::selectionChanged, &Frame,
                     [&] { reported.append(Composition.CurrentIndex()); });
    const struct {
        int X, Y, Index;
    } cases[] = {
        {10, 20, -1},   // the left column does not count
        {11, 20, 0},    // one pixel further in
        {20, 10, -1},   // nor the top row
        {40, 30, 1},    // overlap: the later part, drawn on top
        {300, 300, -1}, // empty area: nothing current
    };
    for (const auto &c : cases) {
        // Clearing before emptying reported keeps the reset's own signal out of the count.
        Composition.SetSelection(0, {});
        reported.clear();
        Press(c.X, c.Y);
        Release(c.X, c.Y);
        EXPECT_EQ(Composition.CurrentIndex(), c.Index) << c.X << "," << c.Y;
        // Current and selected together: the views hear of a pick once, and of a miss not at all.
        EXPECT_EQ(std::vector<int>(reported.cbegin(), reported.cend()),
                  c.Index < 0 ? std::vector<int>{} : std::vector<int>{c.Index})
            << c.X << "," << c.Y;
    }
}

TEST_F(ImageFrameTest, EdgeBandsAroundTheCurrentPart)
{
    // The outline of a part at (100, 100), 99 x 50 runs to x 200 and y 151.
    AddSolid(Composition, QStringLiteral("A"), 100, 100, 99, 50, 0);
    // Made current so that EdgeAt has this part's outline to measure against.
    Composition.SetCurrent(Composition.Part(0).Id);
    using E = TImageFrame::TEdge;
    // The bands reach two pixels either side of the outline: the right band covers y 98 to 153, so
    // y 97 is Outside, and x 202 is still in a band while x 203 is not. x 100, the left column, is
    // not Inside.
    const struct {
        int X, Y;
        E Edge;
    } cases[] = {
        {200, 151, E::Corner},  {202, 153, E::Corner},  {198, 149, E::Corner},
        {200, 125, E::Right},   {200, 98, E::Right},    {200, 153, E::Corner}, // the band ends 3 past the part
        {200, 97, E::Outside},  {200, 400, E::Outside}, {200, 10, E::Outside}, // not along the whole view
        {150, 151, E::Bottom},  {98, 151, E::Bottom},   {97, 151, E::Outside},
        {500, 151, E::Outside}, {10, 151, E::Outside},  {150, 125, E::Inside},
        {197, 125, E::Inside},  {203, 125, E::Outside}, {100, 125, E::Outside},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Frame.EdgeAt(c.X, c.Y), c.Edge) << c.X << "," << c.Y;
}

TEST_F(ImageFrameTest, APressFarAlongAnEdgeLineOverAnotherPartPicksThatPart)
{
    // A's right outline is at x 100 and its bottom at y 51. (100, 320) lies in B on that line, far
    // below A's band, and (320, 51) lies in C.
    AddSolid(Composition, QStringLiteral("A"), 0, 0, 99, 50, 0);
    AddSolid(Composition, QStringLiteral("B"), 90, 300, 40, 40, 0x00FF00); // under A's right edge line
    AddSolid(Composition, QStringLiteral("C"), 300, 40, 40, 40, 0x0000FF); // on A's bottom edge line
    for (const QPoint at : {QPoint(100, 320), QPoint(320, 51)}) {
        // A is made current again each round so its edge lines are live when the press lands.
        Composition.SetCurrent(Composition.Part(0).Id);
        Press(at.x(), at.y());
        EXPECT_EQ(Frame.Mode(), TImageFrame::Moving) << at.x() << "," << at.y();
        Move(at.x() + 10, at.y() + 10);
        Release(at.x() + 10, at.y() + 10);
        EXPECT_EQ(LayoutAt(0).Width, 99);
        EXPECT_EQ(LayoutAt(0).Height, 50);
    }
    // Each picked part moved by the drag's (10, 10): B from X 90 to 100, C from Y 40 to 50.
    EXPECT_EQ(LayoutAt(1).X, 100);
    EXPECT_EQ(LayoutAt(2).Y, 50);
}

TEST_F(ImageFrameTest, ResizingStopsAtThreeAndGrowsBackAtOnce)
{
    AddSolid(Composition, QStringLiteral("A"), 0, 0, 99, 50, 0);
    Composition.SetCurrent(Composition.Part(0).Id);
    // A's right outline at x 100 is inside its band.
    Press(100, 30); // the right edge's band
    EXPECT_EQ(Frame.Mode(), TImageFrame::SizingWidth);
    Move(120, 30);
    // Width follows the mouse's travel: 99 plus the 20 pixels from x 100 to 120 gives 119.
    EXPECT_EQ(LayoutAt(0).Width, 119);
    Move(0, 30);
    // Dragging left past the part stops the width at 3 instead of going to 0 or below.
    EXPECT_EQ(LayoutAt(0).Width, 3);
    Move(5, 30);
    // Growth restarts from the clamp: 5 pixels right of x 0 adds 5 to 3, giving 8, with nothing
    // owed for the overshoot.
    EXPECT_EQ(LayoutAt(0).Width, 8);
    Release(5, 30);
    EXPECT_EQ(LayoutAt(0).Height, 50);
    // With width 8 and height 50 the corner outline is at (9, 51); moving it by (10, 10) gives 18
    // x 60.
    Press(9, 51); // the corner of the 8 x 50 part
    Move(19, 61);
    Release(19, 61);
    EXPECT_EQ(LayoutAt(0).Width, 18);
    EXPECT_EQ(LayoutAt(0).Height, 60);
    // Each drag is one undo step.
    Composition.UndoStack()->undo();
    EXPECT_EQ(LayoutAt(0).Width, 8);
    Composition.UndoStack()->undo();
    EXPECT_EQ(LayoutAt(0).Width, 99);
}

TEST_F(ImageFrameTest, ADroppedPartComesBackWithinReach)
{
    AddSolid(Composition, QStringLiteral("A"), 100, 100, 50, 30, 0);
    // Each row drags from (105, 105) to (ToX, ToY). The results keep X within 1 and 632 minus the
    // width 50, and Y within 1 and 420 minus the height 30.
    const struct {
        int ToX, ToY, X, Y;
    } cases[] = {
        {100 - 160 + 5, 105, 1, 100},     // X -60 comes back to 1
        {700 + 5 - 1 + 1, 105, 582, 100}, // X 700 on the 632-wide view: 632 - 50
        {105, 105 + 400, 100, 390},       // Y 500: 420 - 30
        {105, 105 - 131, 100, 1},         // Y -31: bottom at -1
    };
    for (const auto &c : cases) {
        // Every case starts again from (100, 100), whatever the last clamp left.
        CompositionEdit::SetLayouts(Composition, {{Composition.Part(0).Id, {100, 100, 30, 50, 0, 0, false}}},
                                    QStringLiteral("reset"));
        // 0 stands for no current part, as in the hidden-and-locked test, so the press picks by
        // hit rather than by edge band.
        Composition.SetCurrent(0);
        Drag(105, 105, c.ToX, c.ToY);
        EXPECT_EQ(LayoutAt(0).X, c.X) << c.ToX << "," << c.ToY;
        EXPECT_EQ(LayoutAt(0).Y, c.Y) << c.ToX << "," << c.ToY;
    }
}

TEST_F(ImageFrameTest, SelectedPartsMoveTogetherAndOnlyTheCurrentOneIsCorrected)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 20, 20, 0);
    AddSolid(Composition, QStringLiteral("B"), 100, 10, 20, 20, 0);
    AddSolid(Composition, QStringLiteral("C"), 200, 10, 20, 20, 0);
    // A click and two Shift-clicks select all three parts and leave C current.
    Press(15, 15);
    Release(15, 15);
    Press(105, 15, Qt::ShiftModifier);
    Release(105, 15);
    Press(205, 15, Qt::ShiftModifier);
    Release(205, 15);
    EXPECT_EQ(Composition.SelectedIds().size(), 3);
    QList<int> others;
    QObject::connect(&Composition, &TComposition::partChanged, &Frame,
                     [&](TPartId id) { others.append(Composition.IndexOf(id)); });
    Drag(205, 15, 205 + 500, 15); // C (current) past the right edge
    // A and B take the full 500; only C, the current part, is clamped, to SceneWidth - 20, so the
    // group's spacing changes.
    EXPECT_EQ(LayoutAt(0).X, 510);
    EXPECT_EQ(LayoutAt(1).X, 600);
    EXPECT_EQ(LayoutAt(2).X, SceneWidth - 20);
    // Drag sends two moves, so A is reported twice rather than once at the release.
    EXPECT_EQ(others.count(0), 2); // reported on every mouse move
    // A click on an unselected part without Shift makes it the only selected one.
    Composition.UndoStack()->undo();
    AddSolid(Composition, QStringLiteral("D"), 300, 300, 20, 20, 0);
    Press(305, 305);
    Release(305, 305);
    EXPECT_EQ(Composition.SelectedIds(), QList<TPartId>{Composition.Part(3).Id});
}

TEST_F(ImageFrameTest, OnlyTheLeftButtonDrags)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 50, 40, 0);
    // The middle button pans instead (ScenePannerTest).
    for (const Qt::MouseButton button : {Qt::RightButton}) {
        Composition.SetCurrent(0);
        // The press picks the part; its release may never come (a context menu takes it).
        QTest::mousePress(View, button, Qt::NoModifier, At(30, 30));
        EXPECT_EQ(Composition.CurrentIndex(), 0);
        // A non-left press starts neither moving nor sizing.
        EXPECT_EQ(Frame.Mode(), TImageFrame::Idle);
        Move(80, 90);
        QTest::mouseRelease(View, button, Qt::NoModifier, At(80, 90));
        Move(100, 100);
        EXPECT_EQ(LayoutAt(0).X, 10) << button;
        EXPECT_EQ(LayoutAt(0).Y, 10) << button;
    }
    // AddSolid's insertion is the only step, so neither right-button gesture pushed an edit.
    EXPECT_EQ(Composition.UndoStack()->count(), 1); // only the insertion
    // A release that went elsewhere ends a left drag at the next move without the button.
    Press(30, 30);
    Move(40, 30);
    // QTest still holds the left button, so this move drags A on to X 30.
    QTest::mouseMove(View, At(50, 30)); // the button is still held for QTest: send a bare move
    QMouseEvent bare(QEvent::MouseMove, At(60, 30), View->mapToGlobal(At(60, 30)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A move with no button held ends the drag without applying that move, so X stays at 30, not
    // 40.
    QApplication::sendEvent(View, &bare);
    EXPECT_EQ(Frame.Mode(), TImageFrame::Idle);
    EXPECT_EQ(LayoutAt(0).X, 30);
    Release(60, 30);
}

TEST_F(ImageFrameTest, EscapeDuringADragPutsThePartsBackWithoutAnUndoStep)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 50, 40, 0);
    AddSolid(Composition, QStringLiteral("B"), 100, 10, 50, 40, 0);
    Press(30, 30);
    Release(30, 30);
    // B spans x 100 to 150 and y 10 to 50, so its right line is x 151 and its corner (151, 51).
    Press(120, 30, Qt::ShiftModifier); // both selected, B current
    Release(120, 30);
    // This is a separate step, so the final undo can show that the drags left no step of their own
    // on top of it.
    CompositionEdit::SetLayouts(Composition, {{Composition.Part(0).Id, {10, 12, 40, 50, 0, 0, false}}},
                                QStringLiteral("an edit before"));
    const QByteArray before = Dump(Composition);
    const int steps = Composition.UndoStack()->count();
    const struct {
        const char *What;
        QPoint From;
        TImageFrame::TMode Mode;
    } drags[] = {
        {"move", {120, 30}, TImageFrame::Moving},
        {"width", {151, 30}, TImageFrame::SizingWidth},
        {"corner", {151, 51}, TImageFrame::Sizing},
    };
    for (const auto &d : drags) {
        Press(d.From.x(), d.From.y());
        EXPECT_EQ(Frame.Mode(), d.Mode) << d.What;
        Move(d.From.x() + 20, d.From.y() + 30);
        Move(d.From.x() + 40, d.From.y() + 60);
        // The drag must really have changed something for the restore check to mean anything.
        ASSERT_NE(Dump(Composition), before) << d.What;
        QTest::keyClick(&Frame, Qt::Key_Escape);
        EXPECT_EQ(Frame.Mode(), TImageFrame::Idle) << d.What;
        EXPECT_EQ(Dump(Composition), before) << d.What;
        // The mouse goes on and lets go: nothing follows it.
        Move(d.From.x() + 80, d.From.y() + 90);
        Release(d.From.x() + 80, d.From.y() + 90);
        EXPECT_EQ(Dump(Composition), before) << d.What;
        EXPECT_EQ(Composition.UndoStack()->count(), steps) << d.What;
        // Checking the index as well as the count shows Escape neither adds a step nor leaves one
        // undone.
        EXPECT_EQ(Composition.UndoStack()->index(), steps) << d.What;
    }
    // The step before the drags is still the one undo takes back.
    Composition.UndoStack()->undo();
    // A's Y goes from 12 back to 10: the step undone is the one made before the drags.
    EXPECT_EQ(LayoutAt(0).Y, 10);
}

TEST_F(ImageFrameTest, ArrangeLinesUpCornersAndSizes)
{
    // Parts at X 10, 40 and 25, with Y 20, 80 and 50 and widths 20, 50 and 35.
    for (int left : {10, 40, 25})
        AddSolid(Composition, QString::number(left), left, left * 2, 10 + left, 5 + left, 0);
    Frame.ArrangeParts(3);
    EXPECT_EQ(LayoutAt(0).X, 10); // nothing selected: nothing changes
    for (int i = 0; i < 3; ++i)
        Composition.SetSelected(Composition.Part(i).Id, true);
    Frame.ArrangeParts(3);
    // Every X becomes 40, the largest of 10, 40 and 25.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LayoutAt(i).X, 40);
    Frame.ArrangeParts(1);
    // Every Y becomes 80, the largest Y.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LayoutAt(i).Y, 80);
    // The width arrange takes its size from the current part, the third, whose width is 35.
    Composition.SetCurrent(Composition.Part(2).Id);
    Frame.ArrangeParts(4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LayoutAt(i).Width, 35);
    Composition.UndoStack()->undo();
    EXPECT_EQ(LayoutAt(0).Width, 20);
}

TEST_F(ImageFrameTest, ArrowKeysNudgeAndAHeldKeyIsOneStep)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 20, 20, 0);
    Press(15, 15);
    Release(15, 15);
    const int base = Composition.UndoStack()->count();
    QTest::keyClick(&Frame, Qt::Key_Right);
    QTest::keyClick(&Frame, Qt::Key_Down, Qt::ShiftModifier);
    // Plain arrows move by 1 and Shift arrows by 10: X goes from 10 to 11 and Y from 10 to 20.
    EXPECT_EQ(LayoutAt(0).X, 11);
    EXPECT_EQ(LayoutAt(0).Y, 20);
    QTest::keyClick(&Frame, Qt::Key_Left);
    // Auto-repeat presses extend the last press's step: Left plus four repeats take X from 11 to
    // 6.
    for (int i = 0; i < 4; ++i) {
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&Frame, &held);
    }
    EXPECT_EQ(LayoutAt(0).X, 6);
    // Three steps: Right, Shift+Down, and Left with its repeats.
    EXPECT_EQ(Composition.UndoStack()->count(), base + 3);
}

TEST_F(ImageFrameTest, ZoomKeepsEveryRuleInScenePixels)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 50, 40, 0x0000FF);
    QTest::keyClick(&Frame, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&Frame, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_EQ(Frame.Zoom(), 3);
    EXPECT_EQ(View->width(), SceneWidth * 3);
    Composition.SetCurrent(0);
    QTest::mousePress(View, Qt::LeftButton, {}, QPoint(10 * 3 + 2, 20 * 3)); // scene (10, 20): left column
    QTest::mouseRelease(View, Qt::LeftButton, {}, QPoint(10 * 3 + 2, 20 * 3));
    // Widget x 32 divided by zoom 3 is scene x 10, the left column, so nothing is picked at this
    // zoom either.
    EXPECT_EQ(Composition.CurrentIndex(), -1);
    Press(11, 20);
    Move(21, 25);
    Release(21, 25);
    // A moves by the scene distance 10, not the widget distance 30.
    EXPECT_EQ(LayoutAt(0).X, 20);
    EXPECT_EQ(Child<QLabel>(Frame, "positionLabel")->text(), QStringLiteral("X:21 , Y:25"));
    QTest::keyClick(&Frame, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Frame.Zoom(), 1);
    // A wheel notch without Ctrl leaves the zoom alone; with Ctrl, one notch up (120) zooms from 1
    // to 2.
    for (const auto &[modifiers, zoom] : {std::pair{Qt::NoModifier, 1}, std::pair{Qt::ControlModifier, 2}}) {
        QWheelEvent wheel(QPointF(5, 5), View->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View, &wheel);
        EXPECT_EQ(Frame.Zoom(), zoom);
    }
}

TEST_F(ImageFrameTest, TheShownPictureIsTheComposedOneWithOutlines)
{
    const TPartId a = AddSolid(Composition, QStringLiteral("A"), 10, 10, 50, 40, 0x0000FF);
    AddSolid(Composition, QStringLiteral("B"), 30, 20, 50, 40, 0x00FF00, 3, 100);
    // The Shift-click makes B current; A then joins the selection without becoming current.
    Press(40, 30, Qt::ShiftModifier);
    Release(40, 30);
    Composition.SetSelected(a, true);
    // A's inverting outline is drawn over B's red one where they cross.
    EXPECT_EQ(Frame.ShownPicture().Pixel(59, 20), 0xFFFF00u);
    EXPECT_EQ(Frame.ShownPicture().Pixel(60, 20), 0x0000FFu);
    Composition.SetSelected(a, false);
    Drag(40, 30, 240, 130);
    TBitmap fresh;
    TCompositor::Compose(Composition, fresh);
    // ComposedPicture keeps up with the edits and matches a composition drawn from scratch.
    EXPECT_TRUE(SamePixels(Frame.ComposedPicture(), fresh));
    const TBitmap &shown = Frame.ShownPicture();
    EXPECT_EQ(shown.Pixel(230, 120), 0x0000FF); // the current part's outline is red
    EXPECT_EQ(shown.Pixel(279, 159), 0x0000FF);
    // One pixel in from the outline's corner, the shown picture matches the composed one.
    EXPECT_EQ(shown.Pixel(231, 121), fresh.Pixel(231, 121));
    EXPECT_EQ(shown.Pixel(15, 15), 0x0000FF); // A, red itself
}

} // namespace

TEST_F(ImageFrameTest, HiddenAndLockedPartsAreNeverPickedAndAltPicksTheTopmost)
{
    // Three parts overlapping at (40, 30): A at the bottom, C on top.
    for (int i = 0; i < 3; ++i)
        AddSolid(Composition, QString(QChar(u'A' + i)), 10 + 10 * i, 10 + 5 * i, 60, 50, 0x404040 * (i + 1));
    // Turns row numbers into part ids for the layer marks.
    const auto ids = [&](const std::vector<int> &rows) {
        QList<TPartId> list;
        for (int row : rows)
            list.append(Composition.Part(row).Id);
        return list;
    };
    const struct {
        const char *What;
        std::vector<int> Hidden, Locked;
        int Current;
        Qt::KeyboardModifiers Mods;
        int Picked;
    } cases[] = {
        {"the top part", {}, {}, -1, Qt::NoModifier, 2},
        {"the top one hidden", {2}, {}, -1, Qt::NoModifier, 1},
        {"the top one locked", {}, {2}, -1, Qt::NoModifier, 1},
        {"hidden and locked", {2}, {1}, -1, Qt::NoModifier, 0},
        {"all out of reach", {0, 2}, {1}, -1, Qt::NoModifier, -1},
        {"the current part has priority", {}, {}, 0, Qt::NoModifier, 0},
        {"Alt reaches the top part", {}, {}, 0, Qt::AltModifier, 2},
        {"Alt skips a hidden top", {2}, {}, 0, Qt::AltModifier, 1},
        {"Alt skips a locked top", {}, {2}, 0, Qt::AltModifier, 1},
        {"a locked current part has no priority", {}, {0}, 0, Qt::NoModifier, 2},
        {"nor a hidden one", {0}, {}, 0, Qt::NoModifier, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Drops the previous case's hidden and locked marks.
        Composition.Layers().Clear();
        for (const TPartId id : ids(c.Hidden))
            Composition.Layers().SetHidden(id, true);
        for (const TPartId id : ids(c.Locked))
            Composition.Layers().SetLocked(id, true);
        // 0 means no current part and an empty selection.
        const TPartId current = c.Current < 0 ? 0 : Composition.Part(c.Current).Id;
        Composition.SetSelection(current, current ? QList<TPartId>{current} : QList<TPartId>{});
        // All three parts cover (40, 30), so the pick depends only on the marks, the current part
        // and Alt.
        Press(40, 30, c.Mods);
        EXPECT_EQ(Composition.CurrentIndex(), c.Picked);
        // A pick moves what it picked, and a locked part is never what moves.
        Move(45, 32);
        Release(45, 32);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(LayoutAt(i).X, 10 + 10 * i + (i == c.Picked ? 5 : 0)) << i;
        // Undoes the move for the next case; when nothing was picked, no step was pushed.
        if (c.Picked >= 0)
            Composition.UndoStack()->undo();
    }
}

TEST_F(ImageFrameTest, LockedPartsStayPutWhenTheSelectionMovesOrIsArranged)
{
    for (int i = 0; i < 3; ++i)
        AddSolid(Composition, QString(QChar(u'A' + i)), 10 + 100 * i, 10 + 10 * i, 20, 20, 0);
    const TPartId a = Composition.Part(0).Id;
    Composition.Layers().SetLocked(a, true);
    Composition.SetSelection(Composition.Part(2).Id, {a, Composition.Part(1).Id, Composition.Part(2).Id});
    // The press at (215, 35) is inside C; the drag moves by (10, 5), and the Right key then adds 1
    // more to X.
    Drag(215, 35, 225, 40);
    QTest::keyClick(&Frame, Qt::Key_Right);
    // A, locked, stays at 10, while B goes from 110 to 121 and C from 210 to 221.
    EXPECT_EQ((std::vector<int>{LayoutAt(0).X, LayoutAt(1).X, LayoutAt(2).X}), (std::vector<int>{10, 121, 221}));
    EXPECT_EQ((std::vector<int>{LayoutAt(0).Y, LayoutAt(1).Y, LayoutAt(2).Y}), (std::vector<int>{10, 25, 35}));
    // "左に揃える" lines up the free parts at their own leftmost edge.
    Frame.ArrangeParts(2);
    // 121 is the leftmost X of B and C; A's 10 is not counted.
    EXPECT_EQ((std::vector<int>{LayoutAt(0).X, LayoutAt(1).X, LayoutAt(2).X}), (std::vector<int>{10, 121, 121}));
    // Unlocked, it moves with the others again.
    Composition.Layers().SetLocked(a, false);
    QTest::keyClick(&Frame, Qt::Key_Left);
    EXPECT_EQ(LayoutAt(0).X, 9);
}

TEST_F(ImageFrameTest, AHiddenPartIsNeitherDrawnNorOutlinedUntilShownAgain)
{
    AddSolid(Composition, QStringLiteral("A"), 10, 10, 40, 40, 0xFF0000);
    AddSolid(Composition, QStringLiteral("B"), 30, 30, 40, 40, 0x00FF00);
    const TPartId b = Composition.Part(1).Id;
    Composition.SetSelection(b, {b});
    // Masks off the top byte so only colour is compared.
    const auto pixel = [&](const TBitmap &picture, int x, int y) { return picture.ScanLine(y)[x] & 0xFFFFFFu; };
    ASSERT_EQ(pixel(Frame.ComposedPicture(), 40, 40), ColorRefToPixel(0x00FF00));
    Composition.Layers().SetHidden(b, true);
    // A shows where B covered it, the scene where B alone was; no red outline at B's edge.
    EXPECT_EQ(pixel(Frame.ComposedPicture(), 40, 40), ColorRefToPixel(0xFF0000));
    EXPECT_EQ(pixel(Frame.ComposedPicture(), 60, 60), ColorRefToPixel(kWhite));
    // (30, 60) is on B's left edge, where its outline would be; while B is hidden it shows the
    // white scene.
    EXPECT_EQ(pixel(Frame.ShownPicture(), 30, 60), ColorRefToPixel(kWhite));
    Composition.Layers().SetHidden(b, false);
    EXPECT_EQ(pixel(Frame.ComposedPicture(), 40, 40), ColorRefToPixel(0x00FF00));
    EXPECT_EQ(pixel(Frame.ShownPicture(), 30, 60), ColorRefToPixel(0x0000FF)); // the red outline
}
