// The folder list: roots, walking down and back, the kinds it shows, what it reports and names, the
// composition being edited left out, and a folder that disappears while it is shown.

#include "composer/widgets/DirListFrame.h"

#include "support/Child.h"
#include "support/RecordingSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// An engine folder: "Data/Table" as the disk spells it (the lists ask for "data\table"), "Scheme"
// and a scenario.
class TEngineFolder {
public:
    // Builds the tree the tests walk: extensions in mixed letter case, a .txt that is never
    // listed, a .wav that shows only once sounds are allowed, a dot-prefixed file, and two nested
    // folders (sub1/sub2) to walk down into.
    TEngineFolder()
    {
        for (const QString &file :
             {u"Data/Table/sub1/sub2/x.bmp"_s, u"Data/Table/sub1/sub2/y.lyr1"_s, u"Data/Table/a.BMP"_s,
              u"Data/Table/b.txt"_s, u"Data/Table/c.Jpeg"_s, u"Data/Table/d.wav"_s, u"Data/Table/e.tilm"_s,
              u"Data/Table/.hidden.bmp"_s, u"Data/Table/z.SCRB"_s, u"Data/Table/f.shot"_s, u"Data/Table/G.lyr1"_s,
              u"Scheme/only.bmp"_s, u"Scenario/s/scene.lyr1"_s, u"Scenario/s/other.lyr1"_s, u"Scenario/s/back.jpg"_s})
            Make(file);
    }
    void Make(const QString &relative) const
    {
        const QString path = FDir.filePath(relative);
        // mkpath creates every missing folder on the way, so the nested files can be opened for
        // writing; opening in WriteOnly then leaves an empty file.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString ExeDir() const { return FDir.path(); }
    // The temporary path followed by a backslash-spelled tail; the scenario names the frame
    // reports are compared against this exact spelling.
    QString ScenarioDir() const { return FDir.path() + u"\\Scenario\\s"_s; }
    QString Native(const QString &relative) const { return FDir.filePath(relative); }

    // With the scenario closed, ScenarioDir is left empty; edited is the composition file the
    // frame must leave out of its list.
    TPathCtrl Paths(bool scenarioOpen, const QString &edited = QString()) const
    {
        TPathCtrl paths;
        paths.ExeDir = ExeDir();
        paths.ScenarioDir = scenarioOpen ? ScenarioDir() : QString();
        paths.ScenarioOpen = scenarioOpen;
        paths.EditedFile = edited;
        return paths;
    }

private:
    // Removes the whole tree with its contents when the fixture ends, so each test starts from a
    // fresh copy.
    QTemporaryDir FDir;
};

// Reads the item texts in display order, so a comparison checks the order (folders first) as well
// as the contents.
QStringList Captions(const TDirListFrame &frame)
{
    QStringList out;
    for (int i = 0; i < Child<QListWidget>(frame, "cellListView")->count(); ++i)
        out.append(Child<QListWidget>(frame, "cellListView")->item(i)->text());
    return out;
}

// Gives viewport coordinates, as the mouse clicks on the viewport need; the rectangle is only
// usable once the row has been scrolled into view.
QPoint RowCentre(const TDirListFrame &frame, int row)
{
    return Child<QListWidget>(frame, "cellListView")
        ->visualItemRect(Child<QListWidget>(frame, "cellListView")->item(row))
        .center();
}

void Click(TDirListFrame &frame, const QString &caption)
{
    const QList<QListWidgetItem *> found =
        Child<QListWidget>(frame, "cellListView")->findItems(caption, Qt::MatchExactly);
    // An ASSERT in a void helper only leaves the helper; the calling test carries on.
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    // Scrolls first so the computed row centre lies inside the visible viewport.
    Child<QListWidget>(frame, "cellListView")->scrollToItem(found.first());
    QTest::mouseClick(Child<QListWidget>(frame, "cellListView")->viewport(), Qt::LeftButton, {},
                      RowCentre(frame, Child<QListWidget>(frame, "cellListView")->row(found.first())));
}

void DoubleClick(TDirListFrame &frame, const QString &caption)
{
    // Clicks first, so the entry is selected and reported before the double-click arrives, as with
    // a real mouse.
    Click(frame, caption);
    const int row = Child<QListWidget>(frame, "cellListView")
                        ->row(Child<QListWidget>(frame, "cellListView")->findItems(caption, Qt::MatchExactly).first());
    QTest::mouseDClick(Child<QListWidget>(frame, "cellListView")->viewport(), Qt::LeftButton, {},
                       RowCentre(frame, row));
}

// The author picks a root in the drop-down list.
void ChooseRoot(TDirListFrame &frame, int entry)
{
    // Arrow keys step the box one entry at a time, as the author would, rather than setting the
    // index directly.
    Child<QComboBox>(frame, "folderSelectCB")->setFocus();
    while (Child<QComboBox>(frame, "folderSelectCB")->currentIndex() < entry)
        QTest::keyClick(Child<QComboBox>(frame, "folderSelectCB"), Qt::Key_Down);
    while (Child<QComboBox>(frame, "folderSelectCB")->currentIndex() > entry)
        QTest::keyClick(Child<QComboBox>(frame, "folderSelectCB"), Qt::Key_Up);
}

struct TFrameWithHost {
    explicit TFrameWithHost(const TPathCtrl &paths)
    {
        // The path state is set and the handler connected before show, so every report from the
        // first listing on is recorded.
        Frame.SetPathCtrl(paths);
        QObject::connect(&Frame, &TDirListFrame::entrySelected, &Frame, [this](const QString &path) {
            // Each report must arrive while the frame's FUpdating flag is set.
            EXPECT_TRUE(Frame.FUpdating);
            Reported.append(path);
        });
        Frame.show();
    }
    TDirListFrame Frame;
    QStringList Reported;
};

TEST(DirListFrame, WalksDownAndBackAndNamesFilesRelativeToTheRoot)
{
    TEngineFolder engine;
    TFrameWithHost host(engine.Paths(true));
    TDirListFrame &frame = host.Frame;
    // The box starts on entry 2 (see RootsGiveTheirDirtypes), so this steps up twice to the
    // engine's table root.
    ChooseRoot(frame, 0);

    // Folders first; sounds are off at first; other kinds and hidden files never show.
    EXPECT_EQ(Captions(frame),
              (QStringList{u"sub1"_s, u"a.BMP"_s, u"c.Jpeg"_s, u"e.tilm"_s, u"f.shot"_s, u"G.lyr1"_s, u"z.SCRB"_s}));
    // The single folder sits on row 0, so the last folder row is 0.
    EXPECT_EQ(frame.LastFolderIndex(), 0);
    // The entry the list highlights is reported, so the host shows what is highlighted.
    const QString root = engine.ExeDir() + u"\\data\\table"_s;
    EXPECT_EQ(frame.SelectedCaption(), u"sub1"_s);
    EXPECT_EQ(host.Reported, QStringList{root + u"\\sub1"_s});
    for (int i = 0; i < Child<QListWidget>(frame, "cellListView")->count(); ++i)
        EXPECT_FALSE(Child<QListWidget>(frame, "cellListView")->item(i)->icon().isNull()) << i;

    // Walking into a folder lists ".." first, followed by that folder's contents.
    DoubleClick(frame, u"sub1"_s);
    EXPECT_EQ(Captions(frame), (QStringList{u".."_s, u"sub2"_s}));
    DoubleClick(frame, u"sub2"_s);
    EXPECT_EQ(Captions(frame), (QStringList{u".."_s, u"x.bmp"_s, u"y.lyr1"_s}));
    EXPECT_EQ(frame.Depth(), 2);
    EXPECT_FALSE(frame.IsFileSelected());

    host.Reported.clear();
    Click(frame, u"y.lyr1"_s);
    Click(frame, u"y.lyr1"_s); // a click on the entry already selected shows it again
    Child<QListWidget>(frame, "cellListView")
        ->setCurrentRow(Child<QListWidget>(frame, "cellListView")->currentRow()); // no new selection: not again
    // Two clicks produce two reports, while re-setting the current row produces none, so exactly
    // two copies are expected.
    EXPECT_EQ(host.Reported, QStringList(2, root + u"\\sub1\\sub2\\y.lyr1"_s));
    EXPECT_TRUE(frame.IsFileSelected());
    // Relative names are joined with backslashes below the root; the full name is the root, a
    // backslash and the relative name.
    EXPECT_EQ(frame.SelectedRelativeName(), u"sub1\\sub2\\y.lyr1"_s);
    EXPECT_EQ(frame.SelectedFullName(), root + u"\\sub1\\sub2\\y.lyr1"_s);
    // Root 0 gives dirtype 2; the next test gives 3 for root 1, and 4 or 1 for the scenario root
    // depending on whether a scenario is open.
    EXPECT_EQ(frame.RootDirType(), 2);

    // ".." drops the last component of SubPath, leaving BrowseDir at the root plus "\sub1".
    DoubleClick(frame, u".."_s);
    EXPECT_EQ(frame.PathCtrl().SubPath, u"sub1"_s);
    EXPECT_EQ(frame.PathCtrl().BrowseDir, root + u"\\sub1"_s);
    DoubleClick(frame, u".."_s);
    EXPECT_EQ(frame.Depth(), 0);
    EXPECT_EQ(frame.PathCtrl().SubPath, QString());
    // Back at the root, the folder row is again first.
    EXPECT_EQ(Captions(frame).first(), u"sub1"_s);
    Click(frame, u"a.BMP"_s);
    EXPECT_EQ(frame.SelectedRelativeName(), u"a.BMP"_s);

    // A double-click on a file does nothing here.
    DoubleClick(frame, u"c.Jpeg"_s);
    // The click in DoubleClick still moves the selection, but the depth stays 0.
    EXPECT_EQ(frame.Depth(), 0);
    EXPECT_EQ(frame.SelectedCaption(), u"c.Jpeg"_s);
}

TEST(DirListFrame, RootsGiveTheirDirtypes)
{
    TEngineFolder engine;
    // Each state gets a new frame over the same engine folder.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        TFrameWithHost host(engine.Paths(open));
        TDirListFrame &frame = host.Frame;
        // The third root is named after the scenario folder and selected, but nothing is listed yet.
        EXPECT_EQ(Child<QComboBox>(frame, "folderSelectCB")->currentIndex(), 2);
        EXPECT_EQ(Child<QComboBox>(frame, "folderSelectCB")->currentText(), open ? u"s"_s : u"シナリオ"_s);
        EXPECT_EQ(Child<QListWidget>(frame, "cellListView")->count(), 0);
        EXPECT_EQ(frame.RootDirType(), open ? 4 : 1);
        // Before a scenario is open, choosing its root does nothing.
        ChooseRoot(frame, 1);
        // With the scenario closed, the list still holds root 1's only.bmp; with it open, the
        // scenario folder is listed in name order.
        ChooseRoot(frame, 2);
        EXPECT_EQ(Captions(frame),
                  open ? (QStringList{u"back.jpg"_s, u"other.lyr1"_s, u"scene.lyr1"_s}) : QStringList{u"only.bmp"_s});
        ChooseRoot(frame, 1);
        // One entry: nothing selected, so nothing to name.
        EXPECT_EQ(frame.RootDirType(), 3);
        EXPECT_EQ(frame.SelectedRelativeName(), QString());
        EXPECT_EQ(frame.SelectedFullName(), QString());
        EXPECT_FALSE(frame.IsFileSelected());
        // Only the scenario's list had an entry to highlight.
        EXPECT_EQ(host.Reported, open ? QStringList{engine.ScenarioDir() + u"\\back.jpg"_s} : QStringList());
    }
}

TEST(DirListFrame, TheCompositionBeingEditedIsNotListed)
{
    TEngineFolder engine;
    // However the path state spells it: other letter case, a detour through "..", a linked folder.
    ASSERT_TRUE(QFile::link(engine.Native(u"Scenario/s"_s), engine.Native(u"Linked"_s)));
    for (const QString &edited :
         {engine.ScenarioDir() + u"\\scene.lyr1"_s, engine.ScenarioDir() + u"\\SCENE.LYR1"_s,
          engine.ExeDir() + u"/Scenario/s/../s/scene.lyr1"_s, engine.ExeDir() + u"\\Linked\\scene.lyr1"_s}) {
        SCOPED_TRACE(edited.toStdString());
        TFrameWithHost host(engine.Paths(true, edited));
        // Lists the folder directly, without walking; every spelling must still be matched to
        // scene.lyr1 and left out.
        host.Frame.ListFolder(engine.ScenarioDir());
        EXPECT_EQ(Captions(host.Frame), (QStringList{u"back.jpg"_s, u"other.lyr1"_s}));
    }
}

TEST(DirListFrame, ExtensionDialogOkListsTheRootAgainAndCancelKeepsTheFilter)
{
    TEngineFolder engine;
    TFrameWithHost host(engine.Paths(true));
    TDirListFrame &frame = host.Frame;
    ChooseRoot(frame, 0);
    // Walks down first, so the return to depth 0 after OK can be seen.
    DoubleClick(frame, u"sub1"_s);

    int shown = 0;
    // Stands in for the modal dialog: it ticks the boxes, presses a button and returns the form's
    // result, which the frame acts on.
    frame.ShowExtForm = [&](TExtAllowedForm &form) {
        ++shown;
        EXPECT_EQ(form.windowTitle(), u"表示する拡張子を選択"_s);
        EXPECT_FALSE(Child<QCheckBox>(form, "WAVCB")->isChecked());
        Child<QCheckBox>(form, "WAVCB")->setChecked(true);
        Child<QCheckBox>(form, "BMPCB")->setChecked(false);
        QTest::mouseClick(Child<QPushButton>(form, "BitBtn1"), Qt::LeftButton);
        return form.result();
    };
    frame.ChooseExtensions();
    EXPECT_EQ(frame.Depth(), 0);
    // After OK, d.wav appears and a.BMP is gone, with the root listed again.
    EXPECT_EQ(Captions(frame),
              (QStringList{u"sub1"_s, u"c.Jpeg"_s, u"d.wav"_s, u"e.tilm"_s, u"f.shot"_s, u"G.lyr1"_s, u"z.SCRB"_s}));

    // Cancelled: the list and the filter stay, the boxes keep what the author ticked.
    frame.ShowExtForm = [&](TExtAllowedForm &form) {
        // The second showing still carries the ticks from the first OK.
        ++shown;
        EXPECT_TRUE(Child<QCheckBox>(form, "WAVCB")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(form, "BMPCB")->isChecked());
        Child<QCheckBox>(form, "SCRBCB")->setChecked(false);
        QTest::mouseClick(Child<QPushButton>(form, "BitBtn2"), Qt::LeftButton);
        return form.result();
    };
    frame.ChooseExtensions();
    EXPECT_EQ(shown, 2);
    // The SCRB box unticked before the cancel changes neither the filter nor the list.
    EXPECT_TRUE(frame.Filter().Allowed(4));
    EXPECT_TRUE(Captions(frame).contains(u"z.SCRB"_s));
}

TEST(DirListFrame, FilterKindsAreOneToSix)
{
    TFileAllowedFilter filter;
    // Kinds 1 to 5 start allowed and 6 does not; 0 and 7 lie outside the range and are never
    // allowed.
    const bool initial[] = {false, true, true, true, true, true, false, false};
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(filter.Allowed(kind), initial[kind]) << kind;
    filter.SetAllowed(0, true);
    filter.SetAllowed(7, true);
    filter.SetAllowed(6, true);
    // Setting an out-of-range kind has no effect, while kind 6 can be turned on.
    EXPECT_FALSE(filter.Allowed(0));
    EXPECT_FALSE(filter.Allowed(7));
    EXPECT_TRUE(filter.Allowed(6));
    // Only the last extension counts, in any letter case; a name with no dot is Other.
    EXPECT_EQ(FileKindOf(u"a.JPEG"_s), TFileKind::Jpeg);
    EXPECT_EQ(FileKindOf(u"a.lyr1.txt"_s), TFileKind::Other);
    EXPECT_EQ(FileKindOf(u"bmp"_s), TFileKind::Other);
}

TEST(DirListFrame, AFolderThatDisappearsListsTheRootAgainWithAMessage)
{
    TEngineFolder engine;
    // Collects the messages the frame would show, so the test can wait for them and read them.
    TRecordingSink sink;
    TFrameWithHost host(engine.Paths(true));
    TDirListFrame &frame = host.Frame;
    ChooseRoot(frame, 0);
    DoubleClick(frame, u"sub1"_s);
    DoubleClick(frame, u"sub2"_s);

    // Removed while it is shown.
    ASSERT_TRUE(QDir(engine.Native(u"Data/Table/sub1/sub2"_s)).removeRecursively());
    // The removal is noticed asynchronously, so the test runs the event loop until a message
    // arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.Messages.isEmpty(); }));
    EXPECT_TRUE(sink.Messages.first().contains(u"sub1\\sub2"_s)) << sink.Messages.first().toStdString();
    // After the message, the root is listed again at depth 0.
    EXPECT_EQ(frame.Depth(), 0);
    EXPECT_EQ(Captions(frame).first(), u"sub1"_s);

    // Removed after it was listed, before the author walks into it.
    ASSERT_TRUE(QDir(engine.Native(u"Data/Table/sub1"_s)).removeRecursively());
    // The list is not rebuilt here, so sub1 is still listed and can be double-clicked.
    QCoreApplication::processEvents(); // the listed root changed but is still there: nothing to say
    EXPECT_EQ(sink.Messages.size(), 1);
    DoubleClick(frame, u"sub1"_s);
    ASSERT_EQ(sink.Messages.size(), 2);
    // Walking into the missing folder gives a second message naming it, and the fresh root listing
    // has no sub1.
    EXPECT_TRUE(sink.Messages[1].contains(u"\\sub1"_s)) << sink.Messages[1].toStdString();
    EXPECT_EQ(frame.Depth(), 0);
    EXPECT_EQ(Captions(frame),
              (QStringList{u"a.BMP"_s, u"c.Jpeg"_s, u"e.tilm"_s, u"f.shot"_s, u"G.lyr1"_s, u"z.SCRB"_s}));
}

} // namespace
