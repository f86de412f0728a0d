// The text window driven through its keys, buttons and tag bar: insertions and wrapping, the
// one-step undo that alternates with redo, handing undo back to the editor after typing, the
// clipboard commands, and the lines it hands back.

#include "texttool/MemoForm.h"

#include "TextToolFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

enum TEntry { Bold, Break, CaptionOnly, Red };

// Google Test builds a new fixture for each test, so every test starts with its own scratch
// folder, tag file and form, and no undo history carries over.
class MemoFormTest : public ::testing::Test {
protected:
    MemoFormTest()
    {
        // The tag file is written before the form is built, because the form fills its tag bar
        // from this file when it is constructed, as the TagBar tests show.
        FDir.WriteLines(u"scrbTag.ini"_s,
                        {u"太字,<b>,</b>"_s, u"改行,<br>"_s, u"見出しのみ"_s, u"赤, <font color=red>, </font>"_s});
        FForm = std::make_unique<TMemoForm>(FDir.Path());
    }

    QPlainTextEdit *Edit() const { return FForm->RichEdit1; }

    // Positions count characters through the whole text, with each line break counting as one.
    // `from` becomes the anchor and `to` the caret, so Select(3, 3) only places the caret.
    // Select(1, 4) on "ab\ncd" selects "b\nc".
    void Select(int from, int to) const
    {
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }

    // Ctrl is the default, so Key(Qt::Key_Z) sends Ctrl+Z; only commands that need no modifier
    // pass Qt::NoModifier.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) const
    {
        QTest::keyClick(Edit(), key, modifiers);
    }

    QString Text() const { return FForm->GetLines().join(u'\n'); }

    // Members are destroyed in reverse order, so the form goes before the scratch folder it was
    // built on.
    TScratchDir FDir;
    std::unique_ptr<TMemoForm> FForm;
};

// After the wrap, the first Ctrl+Z restores "abc", the second brings the wrap back, and the third
// removes it again. The form keeps a single step that flips between the two texts.
TEST_F(MemoFormTest, WrapThenUndoAndRedoAlternate)
{
    FForm->SetLines({u"abc"_s});
    FForm->decCB->setCurrentIndex(Bold);
    Select(0, 3);
    Key(Qt::Key_J);
    EXPECT_EQ(Text(), u"<b>abc</b>"_s);
    Key(Qt::Key_Z);
    EXPECT_EQ(Text(), u"abc"_s);
    Key(Qt::Key_Z);
    EXPECT_EQ(Text(), u"<b>abc</b>"_s);
    Key(Qt::Key_Z);
    EXPECT_EQ(Text(), u"abc"_s);
}

// Each of the two kanji counts as one position, so 3 is the caret between "a" and "b". Undo also
// puts the caret back at 3.
TEST_F(MemoFormTest, InsertAtCaretIsUndoneExactly)
{
    FForm->SetLines({u"漢字abc"_s, u"def"_s});
    FForm->decCB->setCurrentIndex(Break);
    Select(3, 3);
    QTest::mouseClick(FForm->insBB, Qt::LeftButton);
    EXPECT_EQ(Text(), u"漢字a<br>bc\ndef"_s);
    Key(Qt::Key_Z);
    EXPECT_EQ(Text(), u"漢字abc\ndef"_s);
    EXPECT_EQ(Edit()->textCursor().position(), 3);
}

// For an entry with a head and a tail, insertion places both at the caret and leaves the caret
// between them. Text typed next therefore lands inside the tags.
TEST_F(MemoFormTest, InsertLeavesTheCaretBetweenTheTags)
{
    FForm->SetLines({u"ab"_s});
    FForm->decCB->setCurrentIndex(Bold);
    Select(1, 1);
    QTest::mouseClick(FForm->insBB, Qt::LeftButton);
    TypeText(Edit(), u"太"_s);
    EXPECT_EQ(Text(), u"a<b>太</b>b"_s);
}

TEST_F(MemoFormTest, EntriesWithMissingOrSplitFields)
{
    // Insert works at the caret, wrap on the selection "abc".
    struct TCase {
        TEntry Entry;
        bool Wrap;
        QString Expected;
    } const cases[] = {
        {CaptionOnly, false, u"xabcy"_s},
        {CaptionOnly, true, u"xabcy"_s},
        // "赤, <font color=red>, </font>": the blank split the head, so the tail is "color=red>".
        {Red, true, u"x<fontabccolor=red>y"_s},
        {Red, false, u"x<fontcolor=red>abcy"_s},
    };
    for (const TCase &c : cases) {
        FForm->SetLines({u"xabcy"_s});
        FForm->decCB->setCurrentIndex(c.Entry);
        Select(1, c.Wrap ? 4 : 1);
        Key(c.Wrap ? Qt::Key_J : Qt::Key_I);
        EXPECT_EQ(Text(), c.Expected) << c.Entry << " wrap " << c.Wrap;
    }
}

// Break is used with "abc" selected, so inserting replaces the selection and only "<br>" is left.
// Once a key is typed after a command, Ctrl+Z undoes that key and leaves the command's result in
// place.
TEST_F(MemoFormTest, TypingAfterACommandHandsUndoToTheEditor)
{
    struct TCase {
        TEntry Entry;
        Qt::Key Command;
        QString AfterCommand;
    } const cases[] = {
        {Bold, Qt::Key_J, u"<b>abc</b>"_s},
        {Break, Qt::Key_I, u"<br>"_s},
    };
    for (const TCase &c : cases) {
        FForm->SetLines({u"abc"_s});
        FForm->decCB->setCurrentIndex(c.Entry);
        Select(0, 3);
        Key(c.Command);
        QTest::keyClick(Edit(), Qt::Key_X, Qt::NoModifier);
        EXPECT_EQ(Text(), c.AfterCommand + u"x"_s);
        Key(Qt::Key_Z);
        EXPECT_EQ(Text(), c.AfterCommand) << "the typing, not the command, is undone";
    }
}

// Select(1, 4) on "ab\ncd" covers "b\nc". Paste turns the clipboard's CR LF into a single line
// break. Delete leaves the clipboard alone. Every case is undone back to "ab\ncd" by one Ctrl+Z.
TEST_F(MemoFormTest, ClipboardAndDeleteCommandsAreUndoable)
{
    struct TCase {
        const char *Name;
        Qt::Key Key;
        QString ClipboardBefore;
        QString Expected;
        QString ClipboardAfter;
    } const cases[] = {
        {"cut", Qt::Key_X, u"old"_s, u"ad"_s, u"b\nc"_s},
        {"paste", Qt::Key_V, u"X\r\nY"_s, u"aX\nYd"_s, u"X\r\nY"_s},
        {"delete", Qt::Key_D, u"old"_s, u"ad"_s, u"old"_s},
        {"copy", Qt::Key_C, u"old"_s, u"ab\ncd"_s, u"b\nc"_s},
    };
    for (const TCase &c : cases) {
        // The clipboard is set again before each case, so ClipboardAfter shows whether that
        // command wrote to it.
        QApplication::clipboard()->setText(c.ClipboardBefore);
        FForm->SetLines({u"ab"_s, u"cd"_s});
        Select(1, 4);
        Key(c.Key);
        EXPECT_EQ(Text(), c.Expected) << c.Name;
        EXPECT_EQ(QApplication::clipboard()->text(), c.ClipboardAfter) << c.Name;
        Key(Qt::Key_Z);
        EXPECT_EQ(Text(), u"ab\ncd"_s) << c.Name;
    }
}

TEST_F(MemoFormTest, SelectAllAndCopyTakeTheWholeText)
{
    FForm->SetLines({u"ab"_s, u"サンプル"_s});
    Key(Qt::Key_A);
    Key(Qt::Key_C);
    // The copied whole text ends with a line break after its last line, which the lines handed
    // back do not have.
    EXPECT_EQ(QApplication::clipboard()->text(), u"ab\nサンプル\n"_s);
}

TEST_F(MemoFormTest, LinesComeBackAsSet)
{
    // An empty list and a list holding one empty line are different cases, and both must come back
    // unchanged. So must a trailing empty line and blanks or a no-break space at the ends of a
    // line; nothing is trimmed or dropped.
    const QList<QStringList> cases = {
        {},
        {QString()},
        {u"a"_s, QString()},
        {u" 先頭 "_s, QString(), u"\u00A0<b>x</b>"_s},
    };
    for (const QStringList &lines : cases) {
        FForm->SetLines(lines);
        // Joining with '|' makes empty lines visible in the failure message.
        EXPECT_EQ(FForm->GetLines(), lines) << lines.join(u'|').toStdString();
    }
}

} // namespace
