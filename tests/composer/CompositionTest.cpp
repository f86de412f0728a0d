/*
 * Tests editing a TComposition through CompositionEdit and its undo stack. The cases cover
 * replacement when a name is taken (matched regardless of case, as Tree and TREE show), multiple
 * delete, merging of drag moves, the limits of moving parts, and generated part names. A long
 * seeded run of random edits records a dump after each step, undoes and redoes everything, and
 * checks each state against the recorded dump. After each step it also compares a TCompositor's
 * incrementally updated picture with a fresh compose and checks the view window. ShowsComposition
 * compares a TViewForm's list and fields with the model, and ViewAction finds a window action by
 * its text.
 */
#include "ComposerFixture.h"

#include "composer/model/Compositor.h"
#include "composer/view/ViewForm.h"
#include "support/Child.h"
#include "textfile/IniDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// What the view window shows must be the composition: the rows are the part names in order, the
// selected rows and the current row are the composition's, and the fields show the current part's
// layout (as far as each field's range goes) or, without one, the position and size cleared.
::testing::AssertionResult ShowsComposition(const TViewForm &view, const TComposition &c)
{
    const QListWidget &list = *Child<QListWidget>(view, "PartsListBox");
    QStringList rows;
    // Rows are collected in ascending order, so the composition's SelectedIds must come in part
    // order for the lists to compare equal.
    QList<int> selectedRows, wantedRows;
    for (int i = 0; i < list.count(); ++i) {
        rows.append(list.item(i)->text());
        if (list.item(i)->isSelected())
            selectedRows.append(i);
    }
    for (TPartId id : c.SelectedIds())
        wantedRows.append(c.IndexOf(id));
    if (rows != c.Names())
        return ::testing::AssertionFailure()
               << "rows " << rows.join(u',').toStdString() << " for " << c.Names().join(u',').toStdString();
    if (selectedRows != wantedRows || list.currentRow() != c.CurrentIndex())
        return ::testing::AssertionFailure() << "selection or current row " << list.currentRow();
    // Spin boxes clamp what they are given, so a layout value above a field's maximum is expected
    // to show as that maximum.
    const auto shown = [](const QSpinBox *field, int value) {
        return field->value() == std::clamp(value, field->minimum(), field->maximum());
    };
    const TCompositionPart *current = c.Find(c.Current());
    // With no current part, the expected position, size and paint mode are zero and transparency
    // is off. Alpha is read back from its own field, so it is not checked then.
    const TCellLayout l =
        current ? current->Layout() : TCellLayout{0, 0, 0, 0, Child<QSpinBox>(view, "aEdit")->value(), 0, false};
    if (!shown(Child<QSpinBox>(view, "PosXEdit"), l.X) || !shown(Child<QSpinBox>(view, "PosYEdit"), l.Y) ||
        !shown(Child<QSpinBox>(view, "WidthEdit"), l.Width) || !shown(Child<QSpinBox>(view, "HeightEdit"), l.Height) ||
        !shown(Child<QSpinBox>(view, "aEdit"), l.Alpha) ||
        Child<QComboBox>(view, "PaintComboBox")->currentIndex() != l.PaintMode ||
        Child<QCheckBox>(view, "transCheckBox")->isChecked() != l.Transparent)
        return ::testing::AssertionFailure() << "fields of part " << c.CurrentIndex() << ": x "
                                             << Child<QSpinBox>(view, "PosXEdit")->value() << " for " << l.X;
    return ::testing::AssertionSuccess();
}

QAction *ViewAction(TViewForm &view, const QString &text)
{
    // The first action whose text matches is returned, and null if there is none.
    for (QAction *action : view.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TCellLayout LayoutOf(const TComposition &c, TPartId id)
{
    // The id must exist, because the result of Find is dereferenced unchecked.
    return c.Find(id)->Layout();
}

TEST(Composition, AddingAnExistingNameReplacesThePartKeepingItsLayoutAndTakingTheNewSpelling)
{
    TComposition c;
    const TPartId a = AddSolid(c, QStringLiteral("Tree"), 10, 20, 30, 40, 0x0000FF);
    AddSolid(c, QStringLiteral("sun"), 0, 0, 5, 5, 0x00FF00);
    // TREE matches Tree, so the part is replaced and keeps its id instead of a third part being
    // added.
    const TPartId replaced = AddSolid(c, QStringLiteral("TREE"), 99, 99, 8, 8, 0xFF0000);
    ASSERT_EQ(replaced, a);
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Part(0).Name(), QStringLiteral("TREE"));
    // The new call's position and size of 99, 99, 8, 8 are ignored; the old layout stays.
    EXPECT_EQ(LayoutOf(c, a).X, 10);
    EXPECT_EQ(LayoutOf(c, a).Width, 30);
    EXPECT_EQ(c.Part(0).Picture.Pixel(0, 0), 0xFF0000);
    // One undo restores both the old spelling and the old picture.
    c.UndoStack()->undo();
    EXPECT_EQ(c.Part(0).Name(), QStringLiteral("Tree"));
    EXPECT_EQ(c.Part(0).Picture.Pixel(0, 0), 0x0000FF);
}

// The replacement takes the replaced part's section, so keys the editor does not hold stay with
// the part; a generated name it spends is given back by its undo.
TEST(Composition, AReplacementKeepsTheSourceAndItsUndoTheNameState)
{
    TComposition c;
    const auto document = std::make_shared<const TIniDocument>();
    // The part starts with a source: a shared document and a section of the same generated name.
    const TPartId id =
        CompositionEdit::AddPart(c, PartInfo(QStringLiteral("パーツ名(0)"), {1, 2, 3, 4, 0, 0, false}),
                                 SolidPicture(4, 3, 0x0000FF), {document, QStringLiteral("パーツ名(0)")});
    const int counter = c.NameCounter;
    const QStringList used = c.UsedNames;
    // Adding the same name without a source replaces the part, and the part keeps the earlier
    // source.
    CompositionEdit::AddPart(c, PartInfo(QStringLiteral("パーツ名(0)"), {}), SolidPicture(4, 3, 0x00FF00));
    EXPECT_EQ(c.Find(id)->Source.Document, document);
    EXPECT_EQ(c.Find(id)->Source.Section, QStringLiteral("パーツ名(0)"));
    // The replacement spends one generated name: the counter rises by one and the name joins
    // UsedNames. Undo and redo take both back and forth together.
    EXPECT_EQ(c.NameCounter, counter + 1);
    c.UndoStack()->undo();
    EXPECT_EQ(c.NameCounter, counter);
    EXPECT_EQ(c.UsedNames, used);
    c.UndoStack()->redo();
    EXPECT_EQ(c.NameCounter, counter + 1);
    EXPECT_EQ(c.UsedNames, used + QStringList{QStringLiteral("パーツ名(0)")});
}

TEST(Composition, MultipleDeleteIsOneStepAndUndoRestoresTheOrder)
{
    TComposition c;
    QList<TPartId> ids;
    // Parts are named "0" to "4" with colours 0x101010 times the index.
    for (int i = 0; i < 5; ++i)
        ids.append(AddSolid(c, QString::number(i), i, i, 4, 4, 0x101010 * i));
    const QByteArray before = Dump(c);
    // The ids are given out of order; one step deletes them all, leaving names 2 and 4.
    CompositionEdit::DeleteParts(c, {ids[3], ids[0], ids[1]});
    EXPECT_EQ(c.Names(), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    c.UndoStack()->undo();
    // The dump compares equal only if undo puts the three parts back at their old indexes.
    EXPECT_EQ(Dump(c), before);
}

TEST(Composition, MovesOfOneDragMergeAndSeparateDragsDoNot)
{
    TComposition c;
    const TPartId id = AddSolid(c, QStringLiteral("a"), 0, 0, 10, 10, 0);
    // The count is taken after the add, so only the moves are counted below.
    const int base = c.UndoStack()->count();
    TCellLayout l = LayoutOf(c, id);
    for (int step = 1; step <= 5; ++step) {
        l.X = step;
        // Moves with the same serial, here 1, merge into one undo step.
        CompositionEdit::SetLayouts(c, {{id, l}}, QStringLiteral("move"), TMergeKind::Drag, 1);
    }
    l.X = 50;
    // A new serial starts a separate step.
    CompositionEdit::SetLayouts(c, {{id, l}}, QStringLiteral("move"), TMergeKind::Drag, 2);
    EXPECT_EQ(c.UndoStack()->count(), base + 2);
    c.UndoStack()->undo();
    // The first undo returns to X=5, where the merged drag ended, and the second to X=0.
    EXPECT_EQ(LayoutOf(c, id).X, 5);
    c.UndoStack()->undo();
    EXPECT_EQ(LayoutOf(c, id).X, 0);
}

TEST(Composition, UpAndDownStopAtTheEnds)
{
    TComposition c;
    AddSolid(c, QStringLiteral("a"), 0, 0, 1, 1, 0);
    AddSolid(c, QStringLiteral("b"), 0, 0, 1, 1, 0);
    // Index 0 cannot move by -1, and the last index cannot move by +1; both report false.
    EXPECT_FALSE(CompositionEdit::MovePart(c, 0, -1));
    EXPECT_FALSE(CompositionEdit::MovePart(c, 1, +1));
    // Moving index 0 by +1 swaps it with the next part.
    EXPECT_TRUE(CompositionEdit::MovePart(c, 0, +1));
    EXPECT_EQ(c.Names(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(Composition, GeneratedNamesSkipUsedOnesAndNeverRepeat)
{
    TComposition c;
    // A name already used makes generation skip its counter.
    c.UsedNames = {QStringLiteral("パーツ名(1)")};
    EXPECT_EQ(c.NewPartName(), QStringLiteral("パーツ名(0)"));
    EXPECT_EQ(c.NewPartName(), QStringLiteral("パーツ名(2)"));
    // A name passed in as taken is skipped as well, so counter 3 gives way to 4.
    EXPECT_EQ(c.NewPartName({QStringLiteral("パーツ名(3)")}), QStringLiteral("パーツ名(4)"));
}

// A seeded sequence of every kind of edit and of selection changes, then everything undone and
// redone, half through the view window's keys: each state equals the one recorded on the way, the
// incrementally composed picture equals a fresh compose and the view window shows the composition.
TEST(Composition, RandomEditsUndoAndRedoToTheSameStatesPicturesAndView)
{
    TCompositionDocument document;
    TViewForm view(document);
    TComposition &c = view.Composition();
    TCompositor compositor(c);
    // The actions are found by the window's own labels, the ones this test uses for undo and redo.
    QAction *undo = ViewAction(view, QStringLiteral("元に戻す"));
    QAction *redo = ViewAction(view, QStringLiteral("やり直し"));
    ASSERT_TRUE(undo && redo);
    // A fixed seed makes every run do the same edits.
    std::mt19937 random(20261215);
    // pick(n) gives 0 to n-1 by modulo, so n must be positive; anyPart may only be called while
    // parts exist.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto anyPart = [&]() { return c.Part(pick(c.Count())).Id; };
    TBitmap fresh;
    // A difference between the compositor's incremental picture and a fresh compose, or a view
    // that is out of step, stops the test at the step number passed in.
    const auto checkPicture = [&](int step) {
        TCompositor::Compose(c, fresh);
        ASSERT_TRUE(SamePixels(compositor.Picture(), fresh)) << "step " << step;
        ASSERT_TRUE(ShowsComposition(view, c)) << "step " << step;
    };

    for (int i = 0; i < 6; ++i)
        AddSolid(c, QStringLiteral("p%1").arg(i), pick(600), pick(400), 20 + pick(100), 20 + pick(100),
                 static_cast<TColorRef>(random() & 0xFFFFFF), static_cast<std::uint8_t>(pick(4)), pick(256),
                 pick(2) == 1);
    // Clearing the stack makes index 0 the state after the six adds, which is states[0].
    c.UndoStack()->clear();
    QList<QByteArray> states{Dump(c)};
    int serial = 0;
    for (int edit = 0; edit < 330; ++edit) {
        // With no parts, only an add is possible; every other kind picks an existing part.
        const int kind = c.Count() == 0 ? 0 : pick(10);
        switch (kind) {
        case 0: { // add, or replace when the name is taken
            TBitmap picture(1 + pick(80), 1 + pick(80));
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x)
                    picture.ScanLine(y)[x] = random() & 0xFFFFFF;
            // X and Y may start up to 40 and 30 pixels outside the scene, and Alpha up to 299 is
            // beyond a byte.
            const TCellLayout layout{pick(700) - 40, pick(480) - 30, 1 + pick(150),
                                     1 + pick(150),  pick(300),      static_cast<std::uint8_t>(pick(4)),
                                     pick(2) == 1};
            // Names come from only twelve, so many adds replace an existing part.
            CompositionEdit::AddPart(c, PartInfo(QStringLiteral("p%1").arg(pick(12)), layout), picture);
            break;
        }
        case 1: {
            QList<TPartId> ids;
            // The same part may be picked more than once in one delete.
            for (int n = pick(3) + 1; n > 0; --n)
                ids.append(anyPart());
            CompositionEdit::DeleteParts(c, ids);
            break;
        }
        case 2:
        case 3: { // a drag of one or several parts, sometimes continuing the previous one
            // Two times in three a new drag starts; otherwise this drag merges with the previous
            // one.
            if (pick(3) != 0)
                ++serial;
            QList<std::pair<TPartId, TCellLayout>> layouts;
            for (int n = pick(3) + 1; n > 0; --n) {
                const TPartId id = anyPart();
                TCellLayout l = c.Find(id)->Layout();
                l.X += pick(41) - 20;
                l.Y += pick(41) - 20;
                // The width never drops below 3.
                l.Width = std::max(3, l.Width + pick(21) - 10);
                layouts.append({id, l});
            }
            CompositionEdit::SetLayouts(c, layouts, QStringLiteral("drag"), TMergeKind::Drag, serial);
            break;
        }
        case 4: {
            const TPartId id = anyPart();
            TCellLayout l = c.Find(id)->Layout();
            l.PaintMode = static_cast<std::uint8_t>(pick(4));
            l.Alpha = pick(256);
            l.Transparent = pick(2) == 1;
            CompositionEdit::SetLayouts(c, {{id, l}}, QStringLiteral("fields"));
            break;
        }
        case 5:
            // At either end the move does nothing, and the index-based bookkeeping below copes
            // with that.
            CompositionEdit::MovePart(c, pick(c.Count()), pick(2) == 0 ? -1 : 1);
            break;
        case 6:
            // The name includes the edit number, so each rename gives a name not used before.
            CompositionEdit::RenamePart(c, anyPart(), QStringLiteral("r%1").arg(edit));
            break;
        case 7:
            switch (pick(4)) {
            case 0:
                CompositionEdit::SetBackgroundSize(c, 1 + pick(632), 1 + pick(420));
                break;
            case 1:
                CompositionEdit::SetBackgroundColor(c, static_cast<TColorRef>(random() & 0xFFFFFF));
                break;
            case 2: {
                const TBitmap picture = SolidPicture(1 + pick(50), 1 + pick(50), random() & 0xFFFFFF);
                CompositionEdit::SetBackgroundPicture(c, 2, QStringLiteral("bg.bmp"), &picture);
                break;
            }
            default:
                // -1 with no name and no picture clears the background picture.
                CompositionEdit::SetBackgroundPicture(c, -1, QString(), nullptr);
            }
            break;
        case 9: // selection, and the window's edits of what is selected
            switch (pick(6)) {
            case 0:
                c.SetCurrent(anyPart());
                c.SetSelected(anyPart(), pick(2) == 0);
                break;
            case 1:
                // The current row is changed through the list widget, so the window must pass the
                // change on to the model.
                Child<QListWidget>(view, "PartsListBox")->setCurrentRow(pick(c.Count()));
                break;
            case 2:
                view.selectAllBitBtnClick();
                break;
            case 3:
                view.DelBitBtnClick();
                break;
            case 4:
                pick(2) == 0 ? view.upBitBtnClick() : view.downBitBtnClick();
                break;
            default:
                // The argument ranges from -1 to Count-1.
                view.SelectOnly(pick(c.Count() + 1) - 1);
            }
            break;
        default: {
            TImageInfoPtr effects(TImageInfo::Create());
            effects->Filter = static_cast<std::uint8_t>(pick(11));
            effects->NoisePoint = static_cast<std::int16_t>(pick(511) - 255);
            // pick(10) never returns 8, so this branch runs for kind 8, as well as setting
            // decoration values across their ranges.
            CompositionEdit::SetDecoration(c, *effects);
        }
        }
        // A merged drag replaces the last state instead of adding one.
        const int steps = c.UndoStack()->index();
        // A step that adds no entry to the stack rewrites the current state, and resize keeps one
        // state per index, states[0] included.
        if (steps == states.size())
            states.append(Dump(c));
        else
            states[steps] = Dump(c);
        states.resize(steps + 1);
        checkPicture(edit);
    }
    // More than 200 steps must remain, so merges and no-op edits have not swallowed most of the
    // run.
    ASSERT_GT(c.UndoStack()->count(), 200);
    // Undo alternates between the window's action and the stack itself; undo steps are reported as
    // negative numbers.
    for (int step = c.UndoStack()->index(); step > 0; --step) {
        if (step % 2 == 0)
            undo->trigger();
        else
            c.UndoStack()->undo();
        ASSERT_TRUE(Dump(c) == states[step - 1]) << "undo to " << step - 1;
        checkPicture(-step);
    }
    // Redo walks forward through the same recorded states, again alternating between the window
    // and the stack.
    for (int step = 1; step < states.size(); ++step) {
        if (step % 2 == 0)
            redo->trigger();
        else
            c.UndoStack()->redo();
        ASSERT_TRUE(Dump(c) == states[step]) << "redo to " << step;
        checkPicture(step);
    }
}

} // namespace
