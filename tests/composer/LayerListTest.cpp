// The view's parts list as a layer list: the eye hides a part in the view only, the lock keeps it
// from the mouse and the fields, neither reaches the file; each row shows a small picture of its
// part; rows dragged to a new place are one undo step, the same as ▲ ▼.

#include "ComposerFixture.h"

#include "composer/view/PartsList.h"
#include "composer/view/ViewForm.h"
#include "pixels/Raster.h"
#include "support/Child.h"

#include <QFile>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LayerListTest : public ::testing::Test {
protected:
    LayerListTest() : View(Document)
    {
        View.resize(1000, 700);
        View.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
        List = Child<TPartsList>(View, "PartsListBox");
        for (int i = 0; i < 4; ++i)
            View.AddParts(PartInfo(QString(QChar(u'A' + i)), {20 * i, 10 * i, 30, 40, 127, 0, false}).release(),
                          SolidPicture(40, 30, Colours[i]));
    }

    TComposition &C() { return View.Composition(); }
    QStringList Order() { return C().Names(); }
    void Click(const QRect &where, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, mods, where.center());
    }
    // The middle of a row's name.
    QPoint NameOf(int row) const
    {
        const QRect r = List->visualRect(List->model()->index(row, 0));
        return QPoint(List->ThumbnailRect(row).right() + 20, r.center().y());
    }
    // Presses on a row's name, drags to `to` and lets go there.
    void DragRow(int row, QPoint to)
    {
        QWidget *port = List->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, NameOf(row));
        QTest::mouseMove(port, NameOf(row) + QPoint(0, 3));
        QTest::mouseMove(port, to);
        EXPECT_TRUE(List->DraggingRows());
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    }
    QByteArray Saved()
    {
        const QString path = Dir.filePath(QStringLiteral("layers.lyr1"));
        EXPECT_TRUE(Document.Save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static constexpr TColorRef Colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    QTemporaryDir Dir;
    TCompositionDocument Document;
    TViewForm View;
    TPartsList *List = nullptr;
};

TEST_F(LayerListTest, TheEyeAndTheLockAreViewStateThatNoFileOrHistoryHolds)
{
    const QByteArray plain = Saved();
    const int steps = C().UndoStack()->count();
    QSignalSpy notes(&View, &TViewForm::hiddenNote);
    const TPartId b = C().Part(1).Id;
    const TPartId c = C().Part(2).Id;

    Click(List->EyeRect(1));
    Click(List->LockRect(2));
    EXPECT_TRUE(C().IsHidden(b));
    EXPECT_TRUE(C().IsLocked(c));
    // Neither touches the selection, the history or the saved file.
    EXPECT_TRUE(C().SelectedIds().isEmpty());
    EXPECT_EQ(C().UndoStack()->count(), steps);
    EXPECT_FALSE(Document.IsModified());
    EXPECT_EQ(Saved(), plain);
    ASSERT_EQ(notes.count(), 1);
    EXPECT_TRUE(View.HiddenNote().contains(QStringLiteral("1 個"))) << View.HiddenNote().toStdString();

    // The locked part's fields are shown but not edited; the others' are.
    QSpinBox *x = Child<QSpinBox>(View, "PosXEdit");
    Click(QRect(NameOf(2), QSize(1, 1)));
    EXPECT_EQ(C().Current(), c);
    EXPECT_FALSE(x->isEnabled());
    View.ApplyFields();
    EXPECT_EQ(C().UndoStack()->count(), steps);
    Click(QRect(NameOf(1), QSize(1, 1)));
    EXPECT_TRUE(x->isEnabled());

    // A hidden part deleted is no longer said to be hidden; undone, it comes back hidden.
    View.DelBitBtnClick();
    EXPECT_TRUE(View.HiddenNote().isEmpty());
    EXPECT_EQ(notes.count(), 2);
    Document.Undo();
    EXPECT_TRUE(C().IsHidden(b));
    EXPECT_FALSE(View.HiddenNote().isEmpty());
    // A click again shows it; a clearing forgets every mark.
    Click(List->EyeRect(1));
    EXPECT_FALSE(C().IsHidden(b));
    EXPECT_TRUE(View.HiddenNote().isEmpty());
    Document.Clear();
    EXPECT_TRUE(C().Layers().Hidden().isEmpty());
    EXPECT_TRUE(C().Layers().Locked().isEmpty());
}

TEST_F(LayerListTest, EachRowShowsItsPartsPictureSmallAndFollowsItsChanges)
{
    const auto middle = [&](int row) {
        const QImage thumbnail = List->Thumbnail(row);
        return thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2) & 0xFFFFFFu;
    };
    for (int row = 0; row < 4; ++row) {
        // 40 x 30 fitted into 36 x 24.
        EXPECT_EQ(List->Thumbnail(row).size(), QSize(32, 24)) << row;
        EXPECT_EQ(middle(row), ColorRefToPixel(Colours[row])) << row;
    }
    // A new picture for the part (the same name placed again) shows in its row.
    View.AddParts(PartInfo(QStringLiteral("A"), {}).release(), SolidPicture(40, 30, 0xFFFFFF));
    EXPECT_EQ(middle(0), 0xFFFFFFu);
    // Drawn transparent, the top-left colour is cleared: a frame of another colour shows alone.
    TBitmap framed = SolidPicture(40, 30, 0x00FF00);
    FillRect(framed, 4, 4, 32, 22, 0x000000);
    View.AddParts(PartInfo(QStringLiteral("B"), {}).release(), framed);
    TCellLayout layout = C().Part(1).Layout();
    layout.Transparent = true;
    CompositionEdit::SetLayouts(C(), {{C().Part(1).Id, layout}}, QStringLiteral("透明"));
    EXPECT_EQ(qAlpha(List->Thumbnail(1).pixel(0, 0)), 0);
    EXPECT_EQ(
        qAlpha(List->Thumbnail(1).pixel(TPartsList::ThumbnailSize.width() / 2, TPartsList::ThumbnailSize.height() / 2)),
        255);
}

TEST_F(LayerListTest, DraggingRowsReordersThemInOneUndoStep)
{
    // One row below the next but one: the same command as ▲ ▼.
    DragRow(0, NameOf(2) + QPoint(0, 5));
    EXPECT_EQ(Order(),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("D")}));
    const int steps = C().UndoStack()->count();
    EXPECT_EQ(C().UndoStack()->text(steps - 1), QStringLiteral("順序の変更"));
    EXPECT_EQ(C().Current(), C().Part(2).Id);

    // Two rows to the end, kept in their order, as one step.
    List->clearSelection();
    Click(QRect(NameOf(0), QSize(1, 1)));
    Click(QRect(NameOf(1), QSize(1, 1)), Qt::ControlModifier);
    ASSERT_EQ(C().SelectedIds().size(), 2);
    const QRect last = List->visualRect(List->model()->index(3, 0));
    DragRow(1, QPoint(NameOf(3).x(), last.bottom() + 6));
    EXPECT_EQ(Order(),
              (QStringList{QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(C().UndoStack()->count(), steps + 1);
    EXPECT_EQ(C().SelectedIds().size(), 2);
    Document.Undo();
    EXPECT_EQ(Order(),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("D")}));
    Document.Undo();
    EXPECT_EQ(Order(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));

    // Dropped where they are, the rows change nothing and leave no step.
    const int before = C().UndoStack()->index();
    DragRow(1, NameOf(0) + QPoint(0, 8));
    EXPECT_EQ(Order(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(C().UndoStack()->index(), before);
}

} // namespace
