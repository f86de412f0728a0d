// Nothing is lost: the question before unsaved changes are thrown away (closing, opening, dropping),
// the changed state behind it and the caption's mark, the overwrite question for the name that is
// actually written, and a typed font name that is saved as shown.

#include "support/Eventually.h"
#include "texttool/ImageForm.h"

#include "LetterwrightFixture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

namespace {

// The window, the dialog hooks and their recorded questions and answers come from
// LetterwrightTest. This fixture only adds a way to reach an edited document.
class UnsavedChangesTest : public LetterwrightTest {
protected:
    // A shown window with a document open and one line typed into it.
    QString OpenAndEdit()
    {
        // The caret goes to the end of the first line, so the typed text joins it and that line
        // reads "元の本文追記".
        FWindow.show();
        const QString path = WriteDocument(u"letter.scrb"_s, {}, {u"元の本文"_s});
        Open(path);
        EXPECT_FALSE(FWindow.isWindowModified());
        QTextCursor end = FWindow.TextForm()->RichEdit1->textCursor();
        end.movePosition(QTextCursor::Start);
        end.movePosition(QTextCursor::EndOfBlock);
        FWindow.TextForm()->RichEdit1->setTextCursor(end);
        TypeText(FWindow.TextForm()->RichEdit1, u"追記"_s);
        EXPECT_TRUE(FWindow.isWindowModified());
        return path;
    }
};

TEST_F(UnsavedChangesTest, AskBeforeDiscardingAndFollowTheAnswer)
{
    enum TTrigger { Close, OpenButton, Drop };
    const char *const triggerNames[] = {"close", "open", "drop"};
    // The three triggers are run against each of the three answers: nine runs, each starting from
    // a freshly written and edited letter.
    for (const TTrigger trigger : {Close, OpenButton, Drop}) {
        for (const TSaveAnswer answer : {TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel}) {
            const std::string what = std::string(triggerNames[trigger]) + " " + std::to_string(int(answer));
            const QString path = OpenAndEdit();
            // The bytes from before the action tell whether the save answer wrote the file.
            const QByteArray before = TScratchDir::ReadBytes(path);
            const QString other = WriteDocument(u"other.scrb"_s, {}, {u"別の文書"_s});
            FAskedSave.clear();
            FSaveChangesAnswer = answer;
            switch (trigger) {
            case Close:
                FWindow.close();
                break;
            case OpenButton:
                Open(other);
                break;
            case Drop:
                FWindow.FilesDropped({other});
                break;
            }

            // The question is asked once and carries the file name, not the full path.
            EXPECT_EQ(FAskedSave, QStringList{u"letter.scrb"_s}) << what;
            const bool saved = answer == TSaveAnswer::Save;
            const bool goesOn = answer != TSaveAnswer::Cancel;
            EXPECT_EQ(TScratchDir::ReadBytes(path) != before, saved) << what;
            EXPECT_EQ(TScratchDir::ReadLines(path).contains(u"元の本文追記"_s), saved) << what;
            if (trigger == Close) {
                // Closing with Cancel keeps the window shown; Save or Discard lets it close.
                EXPECT_EQ(FWindow.isVisible(), !goesOn) << what;
            } else {
                // Opening or dropping goes on to the other document, or Cancel keeps the edited
                // letter and its caption.
                EXPECT_EQ(Caption(), u"Letterwright - "_s + (goesOn ? other : path)) << what;
                EXPECT_EQ(FWindow.TextForm()->GetLines(),
                          goesOn ? QStringList{u"別の文書"_s} : QStringList{u"元の本文追記"_s})
                    << what;
            }
            // Nothing further is asked once the changes are saved or given up.
            FSaveChangesAnswer = TSaveAnswer::Discard;
            // Reopening the letter with Discard set drops any edits that a Cancel left. This way
            // the next run starts unmodified before OpenAndEdit writes and edits the letter again.
            Open(path);
        }
    }
    // With nothing changed nobody is asked.
    FAskedSave.clear();
    // The last run's reopen happened before FAskedSave was cleared, so only opening the third
    // document and closing are checked here.
    Open(WriteDocument(u"third.scrb"_s, {}, {u"三つ目"_s}));
    FWindow.close();
    EXPECT_TRUE(FAskedSave.isEmpty());
}

// A window with no file is asked about under the caption "新しい文書". A Save answer then needs the
// save dialog, and cancelling it keeps the window open. The second time, the typed name "new" gets
// ".scrb" added and the window closes.
TEST_F(UnsavedChangesTest, SaveAnswerWithoutAFileAsksForANameAndCancelKeepsTheWindow)
{
    FWindow.show();
    TypeText(FWindow.TextForm()->RichEdit1, u"新しい"_s);
    ASSERT_TRUE(FWindow.isWindowModified());
    FSaveChangesAnswer = TSaveAnswer::Save;
    FSaveAnswer.clear(); // the save dialog is cancelled
    FWindow.close();
    EXPECT_EQ(FAskedSave, QStringList{u"新しい文書"_s});
    EXPECT_EQ(FSaveOffered.size(), 1);
    EXPECT_TRUE(FWindow.isVisible());

    FSaveAnswer = FDir.FilePath(u"new"_s);
    FWindow.close();
    EXPECT_FALSE(FWindow.isVisible());
    EXPECT_TRUE(TScratchDir::ReadLines(FDir.FilePath(u"new.scrb"_s)).contains(u"新しい"_s));
}

TEST_F(UnsavedChangesTest, ChangedStateFollowsTheTextAndSettingsNotRefreshes)
{
    const QString path = OpenAndEdit();
    // "[*]" is Qt's placeholder for the modified mark in the title.
    EXPECT_EQ(FWindow.windowTitle(), u"Letterwright - "_s + path + u"[*]"_s);
    // Undoing the typing brings back the saved text: no change.
    QTest::keyClick(FWindow.TextForm()->RichEdit1, Qt::Key_Z, Qt::ControlModifier);
    // The changed state is compared with the saved state, not with the undo history. Undoing back
    // to the saved text, or moving the line height back to 100, clears the mark. The reNewBB
    // button does not set it.
    ASSERT_EQ(FWindow.TextForm()->GetLines(), QStringList{u"元の本文"_s});
    EXPECT_FALSE(FWindow.isWindowModified());
    QTest::mouseClick(FWindow.reNewBB, Qt::LeftButton);
    EXPECT_FALSE(FWindow.isWindowModified());

    FWindow.SCXFrame1->LineEdit->setValue(150);
    EXPECT_TRUE(FWindow.isWindowModified());
    FWindow.SCXFrame1->LineEdit->setValue(100);
    EXPECT_FALSE(FWindow.isWindowModified());
    FColorAnswer = QColor(0x12, 0x34, 0x56);
    QTest::mouseClick(FWindow.SCXFrame1->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(FWindow.isWindowModified());

    // Saving makes the current state the unchanged one; Save As moves the caption.
    const QString copy = FDir.FilePath(u"copy.scrb"_s);
    // Save As saves to the new name and records no message.
    SaveAs(copy);
    EXPECT_FALSE(FWindow.isWindowModified());
    EXPECT_EQ(Caption(), u"Letterwright - "_s + copy);
    EXPECT_EQ(FWindow.FileName(), copy);
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();
}

TEST_F(UnsavedChangesTest, OverwriteIsAskedForTheNameThatIsWritten)
{
    const QString existing = WriteDocument(u"name.scrb"_s, {}, {u"既存"_s});
    const QByteArray before = TScratchDir::ReadBytes(existing);
    FWindow.TextForm()->SetLines({u"新しい本文"_s});
    struct TCase {
        const char *Typed;
        bool TextType;
        const char *Written; // the file the save writes
        bool Asked;          // it exists, so overwriting is asked for it
    } const cases[] = {
        {"name", false, "name.scrb", true},     {"name.scrb", false, "name.scrb", true},
        {"name.scrb", true, "name.scrb", true}, {"plainname", true, "plainname.txt", false},
        {"fresh", false, "fresh.scrb", false},
    };
    for (const TCase &c : cases) {
        for (const bool overwrite : {false, true}) {
            // Cases that are never asked ignore the overwrite answer, so each of them runs once.
            if (!c.Asked && !overwrite)
                continue;
            FAskedOverwrite.clear();
            FOverwriteAnswer = overwrite;
            // name.scrb is rewritten before every pass, so it exists whatever an earlier pass
            // wrote.
            FDir.WriteBytes(u"name.scrb"_s, before);
            FSaveAsText = c.TextType;
            const QString captionBefore = Caption();
            SaveAs(FDir.FilePath(QString::fromUtf8(c.Typed)));
            const QString written = FDir.FilePath(QString::fromUtf8(c.Written));
            EXPECT_EQ(FAskedOverwrite, c.Asked ? QStringList{written} : QStringList()) << c.Typed;
            const bool writes = !c.Asked || overwrite;
            EXPECT_EQ(TScratchDir::ReadLines(written).contains(u"新しい本文"_s), writes) << c.Typed << overwrite;
            // A refused overwrite writes nothing and leaves the caption as it was.
            EXPECT_EQ(Caption(), writes ? u"Letterwright - "_s + written : captionBefore) << c.Typed;
        }
    }
    // No file is created under the typed name alone, or under the wrong extension.
    EXPECT_FALSE(QFile::exists(FDir.FilePath(u"plainname.scrb"_s)));
    EXPECT_FALSE(QFile::exists(FDir.FilePath(u"name"_s)));
}

TEST_F(UnsavedChangesTest, ATypedFontNameIsSavedAsShown)
{
    QLineEdit *face = FWindow.SCXFrame1->FontComboBox->lineEdit();
    ASSERT_NE(face, nullptr);
    face->selectAll();
    // The name is typed into the combo box's own line edit, so it need not be one of the listed
    // faces.
    TypeText(face, u"メイリオ"_s);
    ASSERT_EQ(FWindow.SCXFrame1->FontComboBox->currentText(), u"メイリオ"_s);
    EXPECT_EQ(FWindow.SCXFrame1->GetSettings().FontFace, u"メイリオ"_s);
    EXPECT_TRUE(FWindow.isWindowModified());

    const QString path = FDir.FilePath(u"face.scrb"_s);
    SaveAs(path);
    EXPECT_TRUE(TScratchDir::ReadLines(path).contains(u"fontface=メイリオ"_s));

    FWindow.SCXFrame1->FontComboBox->setCurrentIndex(FWindow.SCXFrame1->FontComboBox->findText(u"ＭＳ 明朝"_s));
    FSaveChangesAnswer = TSaveAnswer::Discard;
    Open(path);
    // The face was switched to a listed one and the change discarded. Reopening then shows the
    // saved, typed name again.
    EXPECT_EQ(FWindow.SCXFrame1->FontComboBox->currentText(), u"メイリオ"_s);
    EXPECT_EQ(FWindow.SCXFrame1->GetSettings().FontFace, u"メイリオ"_s);
}

TEST_F(UnsavedChangesTest, AnEmptyDocumentOpensWithTheStartSettings)
{
    const TSCXInf start = FWindow.SCXFrame1->GetSettings();
    EXPECT_NE(start.FontColor, start.BackColor);
    FWindow.SCXFrame1->WidthEdit->setValue(100);
    FSaveChangesAnswer = TSaveAnswer::Discard;
    for (const char *name : {"empty.scrb", "plain.txt"}) {
        // The first character of the name chooses the content: "empty.scrb" gets no bytes,
        // "plain.txt" one plain line.
        const QString path = FDir.WriteBytes(QString::fromUtf8(name), name[0] == 'e' ? QByteArray() : "first line\r\n");
        Open(path);
        // Width was changed to 100 beforehand, so matching `start` shows that each open resets
        // every setting.
        EXPECT_EQ(FWindow.SCXFrame1->GetSettings(), start) << name;
        EXPECT_EQ(Caption(), u"Letterwright - "_s + path) << name;
        EXPECT_FALSE(FWindow.isWindowModified()) << name;
    }
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();
}

TEST_F(UnsavedChangesTest, ADocumentOverTheLimitIsRefusedWithTheLimit)
{
    // The file is one byte over 4 MiB.
    const QString path = FDir.WriteBytes(u"huge.scrb"_s, QByteArray(4 * 1024 * 1024 + 1, 'a'));
    Open(path);
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"大きすぎます"_s)) << FSink.Messages[0].toStdString();
    EXPECT_TRUE(FSink.Messages[0].contains(u"4 MB"_s)) << FSink.Messages[0].toStdString();
    // The bare caption shows that no document was taken.
    EXPECT_EQ(Caption(), u"Letterwright"_s);
}

TEST_F(UnsavedChangesTest, ShortcutsWorkFromEveryWindow)
{
    const QString path = OpenAndEdit();
    QWidget *const windows[] = {&FWindow, FWindow.TextForm(), FWindow.ImageForm()};
    QWidget *const keyTargets[] = {FWindow.SCXFrame1->WidthEdit, FWindow.TextForm()->RichEdit1, FWindow.ImageForm()};
    // Each pass activates one of the three windows and sends keys to a widget inside it.
    for (int i = 0; i < 3; ++i) {
        QWidget *window = windows[i];
        QWidget *target = keyTargets[i];
        window->activateWindow();
        // Activation is asynchronous, so the test waits for it before sending keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << i;
        target->setFocus();
        const std::string what = window->objectName().toStdString();

        // Ctrl+S: saves to the current file, without a dialog.
        FWindow.SCXFrame1->LineEdit->setValue(110 + i);
        const qsizetype dialogs = FSaveOffered.size();
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(FWindow.isWindowModified()) << what;
        EXPECT_TRUE(TScratchDir::ReadLines(path).contains(u"lineheight="_s + QString::number(110 + i))) << what;
        EXPECT_EQ(FSaveOffered.size(), dialogs) << what;

        // Ctrl+Shift+S: the save dialog, proposing the current name.
        FSaveAnswer.clear();
        // With the answer cleared, the save dialog is cancelled after recording what it proposed.
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(FSaveOffered.size(), dialogs + 1) << what;
        EXPECT_EQ(FSaveOffered.back(), path) << what;

        // Ctrl+O: the open dialog, in the document's folder.
        FOpenAnswer.clear();
        FOpenFolders.clear();
        QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(FOpenFolders.size(), 1) << what;
        EXPECT_EQ(FOpenFolders.back(), QFileInfo(path).absolutePath()) << what;

        // F5: the picture is drawn again from the current settings.
        FWindow.SCXFrame1->HeightEdit->setValue(100 + i);
        QTest::keyClick(target, Qt::Key_F5);
        const QImage shown = FWindow.ImageForm()->Picture();
        EXPECT_NE(shown.pixel(0, 100 + i), shown.pixel(0, 99 + i)) << what << ": picture ends at the new height";
    }
}

TEST_F(UnsavedChangesTest, ThePictureWindowScrollsWhenSmallerThanThePicture)
{
    TImageForm *form = FWindow.ImageForm();
    form->show();
    form->resize(300, 200);
    QScrollBar *across = form->ScrollBox->horizontalScrollBar();
    QScrollBar *down = form->ScrollBox->verticalScrollBar();
    // The scroll bars' ranges are set after the resize is handled, so the test waits for both to
    // become scrollable.
    ASSERT_EVENTUALLY(across->maximum() > 0 && down->maximum() > 0);
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    // The picture's far corner is then in view.
    const QPoint corner = form->Image1->mapTo(form->ScrollBox->viewport(), QPoint(631, 419));
    EXPECT_TRUE(form->ScrollBox->viewport()->rect().contains(corner));
}

} // namespace
