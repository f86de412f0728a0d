/*
 * Drives the composer view's align, centre and distribute actions on three solid parts. It checks
 * the resulting top-left corners, that each action is exactly one undo step, and that an action
 * which cannot apply beeps and leaves the history alone. The last test calls AlignedLayouts
 * directly to pin down how distributing splits spare and negative space. Actions are found by
 * object name, so renaming one breaks these tests.
 */
#include "ComposerFixture.h"

#include "composer/model/PartsAlignment.h"
#include "composer/view/ViewForm.h"
#include "support/Child.h"
#include "support/RecordingSink.h"

#include <QAction>
#include <QMenu>

#include <vector>

#include <gtest/gtest.h>

namespace {

class AlignMenuTest : public ::testing::Test {
protected:
    // C() reaches the composition through the view built on Document, so parts added here are the
    // ones the actions move.
    AlignMenuTest() : View(Document)
    {
        // A (10, 10) 20 x 10, B (50, 40) 30 x 10, C (200, 100) 10 x 30; B current.
        A = AddSolid(C(), QStringLiteral("A"), 10, 10, 20, 10, 0x0000FF);
        B = AddSolid(C(), QStringLiteral("B"), 50, 40, 30, 10, 0x00FF00);
        Cid = AddSolid(C(), QStringLiteral("C"), 200, 100, 10, 30, 0xFF0000);
    }

    TComposition &C() { return View.Composition(); }
    QPoint At(TPartId id)
    {
        const TCellLayout &l = C().Find(id)->Layout();
        return {l.X, l.Y};
    }
    // Finds the action among the view's children by object name and triggers it as the menu would.
    void Trigger(const char *item) { Child<QAction>(View, item)->trigger(); }

    TCompositionDocument Document;
    TViewForm View;
    TPartId A = 0, B = 0, Cid = 0;
};

TEST_F(AlignMenuTest, EachItemMovesTheSelectedPartsInOneUndoStep)
{
    // Vertically A ends at 20 and C starts at 100, so 70 free pixels make two gaps of 35 and B's
    // top goes to 55. Right and bottom match B's far edges: A, 20 wide, lands at 80 - 20 = 60, and
    // C, 30 high, at 50 - 30 = 20.
    const struct {
        const char *Item;
        QPoint A, B, C;
    } cases[] = {
        // Gaps of 70 across: A ends at 30, B runs 100..130, C starts at 200.
        {"distributeHorizontallyItem", {10, 10}, {100, 40}, {200, 100}},
        {"distributeVerticallyItem", {10, 10}, {50, 55}, {200, 100}},
        // The group (10..210 x 10..130) centred on the 632 x 420 scene.
        {"centreHorizontallyItem", {216, 10}, {256, 40}, {406, 100}},
        {"centreVerticallyItem", {10, 150}, {50, 180}, {200, 240}},
        // To B, which spans 50..80 x 40..50.
        {"alignLeftItem", {50, 10}, {50, 40}, {50, 100}},
        {"alignRightItem", {60, 10}, {50, 40}, {70, 100}},
        {"alignTopItem", {10, 40}, {50, 40}, {200, 40}},
        {"alignBottomItem", {10, 40}, {50, 40}, {200, 20}},
        {"alignCentreXItem", {55, 10}, {50, 40}, {60, 100}},
        {"alignCentreYItem", {10, 40}, {50, 40}, {200, 30}},
    };
    C().SetSelection(B, {A, B, Cid});
    const QByteArray before = Dump(C());
    // Each case is undone once checked, so every case starts from the same layout. Undo must
    // restore the dump byte for byte.
    for (const auto &c : cases) {
        const int steps = C().UndoStack()->index();
        Trigger(c.Item);
        EXPECT_EQ(At(A), c.A) << c.Item;
        EXPECT_EQ(At(B), c.B) << c.Item;
        EXPECT_EQ(At(Cid), c.C) << c.Item;
        EXPECT_EQ(C().UndoStack()->index(), steps + 1) << c.Item;
        C().UndoStack()->undo();
        EXPECT_EQ(Dump(C()), before) << c.Item;
        C().UndoStack()->redo();
        EXPECT_EQ(At(A), c.A) << c.Item;
        C().UndoStack()->undo();
    }
}

TEST_F(AlignMenuTest, AnItemThatDoesNotApplyBeepsAndChangesNothing)
{
    // Beeps are reset before each case, so each case must beep exactly once.
    TRecordingSink sink;
    const struct {
        const char *Item;
        TPartId Current;
        QList<TPartId> Selected;
    } cases[] = {
        {"distributeHorizontallyItem", B, {A, B}}, // two parts have no gap between neighbours to even out
        {"distributeVerticallyItem", 0, {A, Cid}}, {"alignLeftItem", B, {B}}, // nothing but the current part
        {"alignCentreYItem", 0, {A, Cid}},         {"centreHorizontallyItem", 0, {}},
    };
    const int steps = C().UndoStack()->index();
    for (const auto &c : cases) {
        C().SetSelection(c.Current, c.Selected);
        sink.Beeps = 0;
        Trigger(c.Item);
        EXPECT_EQ(sink.Beeps, 1) << c.Item;
        EXPECT_EQ(C().UndoStack()->index(), steps) << c.Item;
    }
}

TEST(PartsAlignmentTest, DistributingGivesSparePixelsToTheFirstGapsAndSpreadsOverlaps)
{
    // Ids run 1..n so the result is indexed by id - 1; the layout braces put height 10 before
    // width.
    const auto across = [](std::vector<int> xs, std::vector<int> widths) {
        QList<TArrangedPart> parts;
        for (std::size_t i = 0; i < xs.size(); ++i)
            parts.append({i + 1, {xs[i], 0, 10, widths[i], 0, 0, false}, true});
        std::vector<int> result(xs.size());
        for (const auto &[id, layout] : AlignedLayouts(parts, 0, {632, 420}, TAlignKind::DistributeHorizontally))
            result[id - 1] = layout.X;
        return result;
    };
    // 11 free pixels in two gaps: 6 and 5; the list order does not matter, the left edges do.
    EXPECT_EQ(across({31, 0, 12}, {10, 10, 10}), (std::vector<int>{31, 0, 16}));
    // Parts wider than the span: the gaps are equal and negative.
    EXPECT_EQ(across({0, 5, 10, 15}, {30, 30, 30, 30}), (std::vector<int>{0, 5, 10, 15}));
    // The span is 45 and the widths 120, so the three gaps are each -25 and the second part moves
    // from 2 to 0 + 30 - 25 = 5.
    EXPECT_EQ(across({0, 2, 10, 15}, {30, 30, 30, 30}), (std::vector<int>{0, 5, 10, 15}));
}

} // namespace
