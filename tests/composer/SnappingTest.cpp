/*
 * Checks snapping at two levels: the Snap function run directly on a TSnapLines built from the
 * scene and part rectangles, and TImageFrame's drags, resizes and arrow keys with snapping
 * switched on. Snap takes the rectangle, the lines, a reach and one TSnapAxis per axis, and
 * returns the shift to apply plus an optional guide position for each axis. In the frame tests a
 * fixture lays out three parts, with D selected together with A so both move as one. Guides are
 * detected by reading colours of the frame's shown picture, and each gesture is checked to leave
 * one undo step.
 */
#include "ComposerFixture.h"

#include "composer/model/Snapping.h"
#include "composer/widgets/ImageFrame.h"
#include "support/Child.h"

#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The scene (632 x 420) and one part at (100, 100), 50 x 40: lines x 0, 316, 632, 100, 125, 150 and
// y 0, 210, 420, 100, 120, 140 (scene pixels).
TSnapLines SceneAndOnePart()
{
    TSnapLines lines;
    lines.AddScene({SceneWidth, SceneHeight});
    lines.AddPart(QRect(100, 100, 50, 40));
    return lines;
}

// Reach is in scene pixels: 6 screen pixels are 6 at zoom 1 but 2 at zoom 3. With the default axes
// each side and the centre are tried. For example, in "the nearer of two lines" the left edge 96
// is 4 from 100, the centre 122 is 3 from 125 and the right edge 148 is 2 from 150, so the shift
// is +2.
TEST(SnapTest, EdgesAndCentresCatchTheNearestLineWithinReach)
{
    const TSnapLines lines = SceneAndOnePart();
    using E = TSnapEdges;
    const struct {
        const char *What;
        QRect Rect;
        double Reach; // 6 screen pixels at the zoom
        // Far limits the catch to the far edge; in the key cases the second value is the step just
        // made, so {148, -10} means the part came from 158 and its left edge passed 150.
        TSnapAxis X, Y;
        int Dx, Dy;
        std::optional<int> GuideX, GuideY; // scene pixels
    } cases[] = {
        {"left edge to its right edge", {153, 300, 30, 20}, 6, {}, {}, -3, 0, 150, {}},
        {"right edge to its left edge", {65, 300, 30, 20}, 6, {}, {}, 5, 0, 100, {}},
        {"out of reach", {57, 300, 30, 20}, 6, {}, {}, 0, 0, {}, {}},
        {"centre to centre", {112, 300, 30, 20}, 6, {}, {}, -2, 0, 125, {}},
        {"odd width: half a pixel off at most", {110, 300, 31, 20}, 6, {}, {}, -1, 0, 125, {}},
        {"scene's left edge", {-4, 300, 30, 20}, 6, {}, {}, 4, 0, 0, {}},
        {"scene's right edge", {605, 300, 30, 20}, 6, {}, {}, -3, 0, 632, {}},
        {"scene's centre, down", {270, 197, 30, 30}, 6, {}, {}, 0, -2, {}, 210},
        {"both axes at once", {153, 97, 30, 20}, 6, {}, {}, -3, 3, 150, 100},
        {"the nearer of two lines", {96, 300, 52, 20}, 6, {}, {}, 2, 0, 150, {}},
        {"zoom 3: 3 pixels are out of reach", {153, 300, 30, 20}, 2, {}, {}, 0, 0, {}, {}},
        {"zoom 3: 2 pixels catch", {152, 300, 30, 20}, 2, {}, {}, -2, 0, 150, {}},
        {"a resize moves the far edge only", {96, 300, 53, 20}, 6, {E::Far}, {E::None}, 1, 0, 150, {}},
        {"a resize's near edge does not catch", {98, 300, 10, 20}, 6, {E::Far}, {E::None}, 0, 0, {}, {}},
        {"a key stops at a line it passes", {148, 300, 30, 20}, 6, {E::All, -10}, {E::None}, 2, 0, 150, {}},
        {"a key catches with any of its lines", {96, 300, 30, 20}, 6, {E::All, -1}, {E::None}, -1, 0, 125, {}},
        {"a key catches a line ahead of its way", {104, 300, 30, 20}, 6, {E::All, -1}, {E::None}, -4, 0, 100, {}},
        {"a key leaves the line it was on", {149, 300, 30, 20}, 6, {E::All, -1}, {E::None}, 0, 0, {}, {}},
        {"a key's other axis does not catch", {149, 99, 30, 20}, 6, {E::All, -1}, {E::None}, 0, 0, {}, {}},
    };
    for (const auto &c : cases) {
        const TSnapResult r = Snap(c.Rect, lines, c.Reach, c.X, c.Y);
        EXPECT_EQ(r.Dx, c.Dx) << c.What;
        EXPECT_EQ(r.Dy, c.Dy) << c.What;
        // Guides come back at twice the scene scale, so the centre of an odd width (110 + 15.5)
        // can lie between pixels; halving compares them with scene lines.
        EXPECT_EQ(r.GuideX ? std::optional<int>(*r.GuideX / 2) : std::nullopt, c.GuideX) << c.What;
        EXPECT_EQ(r.GuideY ? std::optional<int>(*r.GuideY / 2) : std::nullopt, c.GuideY) << c.What;
    }
}

// GuideAtColumn and GuideAtRow compare shown pixels against this colour.
constexpr TColorRef kGuide = 0xFFFF00; // cyan

class SnappingFrameTest : public ::testing::Test {
protected:
    // The 2000 x 1400 frame leaves room for the 632 x 420 scene even at zoom 3 (1896 x 1260),
    // which At relies on by mapping scene to view with no offset.
    SnappingFrameTest() : Frame(Composition)
    {
        Frame.resize(2000, 1400);
        Frame.show();
        View = Child<QWidget>(Frame, "ViewImage");
        B = AddSolid(Composition, QStringLiteral("B"), 100, 100, 50, 40, 0x0000FF);
        A = AddSolid(Composition, QStringLiteral("A"), 300, 300, 30, 20, 0x00FF00);
        // D sits below A on its own column, so its X shows whether the whole selection moved by
        // A's snapped distance.
        D = AddSolid(Composition, QStringLiteral("D"), 300, 350, 10, 10, 0xFF0000); // moves with A
        Frame.SetSnapping(true);
    }

    QPoint At(int x, int y) const { return QPoint(x * Frame.Zoom(), y * Frame.Zoom()); }
    const TCellLayout &Layout(TPartId id) const { return Composition.Find(id)->Layout(); }
    // Goes through SetLayouts, which pushes an undo step, so callers read the undo index only
    // after placing.
    void Place(TPartId id, int x, int y)
    {
        TCellLayout l = Layout(id);
        l.X = x;
        l.Y = y;
        CompositionEdit::SetLayouts(Composition, {{id, l}}, QStringLiteral("place"));
    }
    // Row 5 lies above every part, so only a vertical guide can colour it there.
    bool GuideAtColumn(int x) { return Frame.ShownPicture().Pixel(x, 5) == kGuide; }
    // Column 600 lies right of every part, so only a horizontal guide can colour it there.
    bool GuideAtRow(int y) { return Frame.ShownPicture().Pixel(600, y) == kGuide; }

    TComposition Composition;
    TImageFrame Frame;
    QWidget *View = nullptr;
    TPartId A = 0, B = 0, D = 0;
};

TEST_F(SnappingFrameTest, ADragCatchesWithinAFewScreenPixelsAndLetsGoPastThem)
{
    const struct {
        const char *What;
        int Zoom;
        int DropX; // where A's left edge is dropped, 3 or 2 pixels right of B's right edge (150)
        Qt::KeyboardModifiers Modifiers;
        bool Snapping, BVisible;
        int X; // where it ends
    } cases[] = {
        {"zoom 1", 1, 153, Qt::NoModifier, true, true, 150},
        {"zoom 3: 3 pixels are 9 on screen", 3, 153, Qt::NoModifier, true, true, 153},
        {"zoom 3: 2 pixels are 6 on screen", 3, 152, Qt::NoModifier, true, true, 150},
        {"Alt held", 1, 153, Qt::AltModifier, true, true, 153},
        {"switched off", 1, 153, Qt::NoModifier, false, true, 153},
        {"B hidden", 1, 153, Qt::NoModifier, true, false, 153},
    };
    // Each pass resets positions, zoom and switches, because every case drags the same part A.
    for (const auto &c : cases) {
        Place(A, 300, 300);
        Place(D, 300, 350);
        Frame.SetZoom(c.Zoom);
        Frame.SetSnapping(c.Snapping);
        // B's lines are left out only in the "B hidden" case; every other part stays visible to
        // snapping.
        Frame.SetSnapVisible([&](TPartId id) { return c.BVisible || id != B; });
        Composition.SetSelection(A, {A, D});
        const int steps = Composition.UndoStack()->index();
        // The press is 10 pixels inside A's left edge, so moving to to + 10 puts the left edge at
        // to.
        QTest::mousePress(View, Qt::LeftButton, c.Modifiers, At(310, 310));
        // Far from any line, the part follows the mouse; near one, it catches and shows a guide.
        for (const int to : {170, c.DropX, 170, c.DropX}) {
            QTest::mouseMove(View, At(to + 10, 310));
            const int expected = to == 170 ? 170 : c.X;
            EXPECT_EQ(Layout(A).X, expected) << c.What << " at " << to;
            EXPECT_EQ(GuideAtColumn(150), expected == 150) << c.What << " at " << to;
            EXPECT_EQ(Layout(D).X - Layout(A).X, 0) << c.What; // the selection moves as one
        }
        QTest::mouseRelease(View, Qt::LeftButton, c.Modifiers, At(c.DropX + 10, 310));
        EXPECT_EQ(Layout(A).X, c.X) << c.What;
        EXPECT_EQ(Layout(A).Y, 300) << c.What;
        EXPECT_FALSE(GuideAtColumn(150)) << c.What << ": the guide goes with the gesture";
        // One step, which undo takes back whole.
        EXPECT_EQ(Composition.UndoStack()->index(), steps + 1) << c.What;
        Composition.UndoStack()->undo();
        EXPECT_EQ(Layout(A).X, 300) << c.What;
        EXPECT_EQ(Layout(D).X, 300) << c.What;
    }
}

TEST_F(SnappingFrameTest, AltPressedDuringADragStopsSnappingForIt)
{
    Composition.SetSelection(A, {A});
    // 310 is inside A, so this press starts a move.
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, At(310, 310));
    // Left edge at 153, 3 from B's right edge, so it catches at 150.
    QTest::mouseMove(View, At(163, 310));
    ASSERT_EQ(Layout(A).X, 150);
    QMouseEvent withAlt(QEvent::MouseMove, At(164, 310), View->mapToGlobal(At(164, 310)), Qt::NoButton, Qt::LeftButton,
                        Qt::AltModifier);
    QApplication::sendEvent(View, &withAlt);
    // With Alt the part follows the mouse exactly: 164 - 10 = 154.
    EXPECT_EQ(Layout(A).X, 154);
    QTest::mouseMove(View, At(163, 310)); // Alt let go: still the same drag
    // Alt released, yet 153 stays uncaught, so snapping stays off for the rest of this drag.
    EXPECT_EQ(Layout(A).X, 153);
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, At(163, 310));
    EXPECT_EQ(Layout(A).X, 153);
}

TEST_F(SnappingFrameTest, AResizeCatchesWithItsDraggedEdge)
{
    // C's left edge at 400 and bottom at 320 give the lines the resizes catch.
    AddSolid(Composition, QStringLiteral("C"), 400, 280, 40, 40, 0);
    Composition.SetSelection(A, {A});
    // A spans 300 to 330, so 331 falls in its right edge band.
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, At(331, 310)); // A's right edge band
    ASSERT_EQ(Frame.Mode(), TImageFrame::SizingWidth);
    QTest::mouseMove(View, At(398, 310)); // the right edge to 397, near C's left (400)
    // The mouse moved 67, putting the right edge at 397; it catches 400, making the width 100.
    EXPECT_EQ(Layout(A).Width, 100);
    EXPECT_TRUE(GuideAtColumn(400));
    QTest::mouseMove(View, At(380, 310));
    // 49 to the right of the press puts the right edge at 379, out of reach, so the width is 79.
    EXPECT_EQ(Layout(A).Width, 79);
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, At(380, 310));
    // The corner: the bottom edge (320) to C's bottom (320 + 3 -> 320).
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, At(380, 321));
    ASSERT_EQ(Frame.Mode(), TImageFrame::Sizing);
    // dx 18 puts the right edge at 397 and dy 3 the bottom at 323, so both catch C, at 400 and
    // 320.
    QTest::mouseMove(View, At(398, 324));
    EXPECT_EQ(Layout(A).Width, 100);
    EXPECT_EQ(Layout(A).Height, 20);
    EXPECT_TRUE(GuideAtRow(320));
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, At(398, 324));
    // A corner resize moves only the far edges, so the position stays.
    EXPECT_EQ(Layout(A).X, 300);
    EXPECT_EQ(Layout(A).Y, 300);
}

TEST_F(SnappingFrameTest, ArrowKeysStopAtLinesOnTheirWayAndMoveOn)
{
    // Placed before reading the undo index, so this step is not counted below.
    Place(A, 158, 300);
    Composition.SetSelection(A, {A, D});
    const int steps = Composition.UndoStack()->index();
    // Shift moves 10 pixels; 158 to 148 would pass 150, so the move stops there after 8.
    QTest::keyClick(&Frame, Qt::Key_Left, Qt::ShiftModifier); // 10 pixels would pass B's right edge
    EXPECT_EQ(Layout(A).X, 150);
    // D moves the same 8, from 300 to 292.
    EXPECT_EQ(Layout(D).X, 292); // the others move as far as it did
    EXPECT_TRUE(GuideAtColumn(150));
    QTest::keyClick(&Frame, Qt::Key_Left);
    // A plain step leaves the line it stood on, so no catch and no guide.
    EXPECT_EQ(Layout(A).X, 149);
    EXPECT_FALSE(GuideAtColumn(150));
    QTest::keyClick(&Frame, Qt::Key_Right);
    EXPECT_EQ(Layout(A).X, 150);
    EXPECT_TRUE(GuideAtColumn(150));
    QTest::mouseMove(View, At(500, 10)); // the guide shows until the mouse moves on
    EXPECT_FALSE(GuideAtColumn(150));
    // Each key press is its own undo step.
    EXPECT_EQ(Composition.UndoStack()->index(), steps + 3);
    Composition.UndoStack()->undo();
    Composition.UndoStack()->undo();
    Composition.UndoStack()->undo();
    EXPECT_EQ(Layout(A).X, 158);
    EXPECT_EQ(Layout(D).X, 300);
}

} // namespace
