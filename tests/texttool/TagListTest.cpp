// The tag list file: field rules, reading CP932 lines, and what the tag bar does with a blank line
// or a missing file.

#include "texttool/TagList.h"
#include "texttool/MemoForm.h"

#include "TextToolFixture.h"
#include "support/RecordingSink.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct TFieldCase {
    const char16_t *Line;
    QStringList Fields;
};

// Commas and blanks outside quotes end a field, and leading blanks and tabs are skipped. A
// trailing comma adds an empty field, but a trailing blank does not. A doubled quote inside quotes
// is one quote, and an unclosed quote runs to the end of the line.
TEST(TagListFields, SplitsLinesByCommaListRules)
{
    const TFieldCase cases[] = {
        {u"太字,<b>,</b>", {u"太字"_s, u"<b>"_s, u"</b>"_s}},
        {u"改行,<br>", {u"改行"_s, u"<br>"_s}},
        {u"赤,\"<font color=\"\"red\"\">\",</font>", {u"赤"_s, u"<font color=\"red\">"_s, u"</font>"_s}},
        // A blank outside quotes ends a field, so the head is "<font" and the tail "color=red>".
        {u"赤, <font color=red>, </font>", {u"赤"_s, u"<font"_s, u"color=red>"_s, u"</font>"_s}},
        {u"  \t見出しのみ", {u"見出しのみ"_s}},
        {u"a,", {u"a"_s, QString()}},
        {u"a, ", {u"a"_s}},
        {u"a,,b", {u"a"_s, QString(), u"b"_s}},
        {u",x", {QString(), u"x"_s}},
        {u"\"a, b\"c", {u"a, b"_s, u"c"_s}},
        {u"x,\"open", {u"x"_s, u"open"_s}},
        {u"", {}},
        {u" \t ", {}},
    };
    for (const TFieldCase &c : cases) {
        // Each literal is NUL-terminated, which is how fromUtf16 finds its length when no size is
        // given.
        const QString line = QString::fromUtf16(c.Line);
        EXPECT_EQ(TTagList::SplitFields(line), c.Fields) << line.toStdString();
    }
}

TEST(TagListFile, ReadsCp932EntriesUpToTheFirstBlankLine)
{
    TScratchDir dir;
    const QString path =
        dir.WriteLines(QStringLiteral("scrbTag.ini"), {u"太字,<b>,</b>"_s, u"見出しのみ"_s, u"   "_s, u"改行,<br>"_s});
    const TTagList list = TTagList::ReadFile(path);
    ASSERT_EQ(list.Entries.size(), 2);
    EXPECT_EQ(list.Entries[0].Caption, u"太字"_s);
    EXPECT_EQ(list.Entries[0].Wrap, (TWrapText{u"<b>"_s, u"</b>"_s}));
    EXPECT_EQ(list.Entries[1].Caption, u"見出しのみ"_s);
    // An entry with only a caption has an empty Wrap.
    EXPECT_EQ(list.Entries[1].Wrap, TWrapText{});
    EXPECT_EQ(list.BlankLine, 3);

    // A missing file gives an empty list rather than an error.
    EXPECT_TRUE(TTagList::ReadFile(dir.FilePath(QStringLiteral("missing.ini"))).Entries.isEmpty());
}

TEST(TagBar, BlankLineStopsReadingWithAMessageAndSelectsNothing)
{
    TScratchDir dir;
    dir.WriteLines(QStringLiteral("scrbTag.ini"), {u"太字,<b>,</b>"_s, QString(), u"改行,<br>"_s});
    TRecordingSink sink;
    TMemoForm form(dir.Path());

    ASSERT_EQ(sink.Messages.size(), 1);
    EXPECT_TRUE(sink.Messages[0].contains(u"2 行目"_s)) << sink.Messages[0].toStdString();
    ASSERT_EQ(form.decCB->count(), 1);
    EXPECT_EQ(form.decCB->itemText(0), u"太字"_s);
    EXPECT_EQ(form.decCB->currentIndex(), -1);

    form.SetLines({u"abc"_s});
    form.RichEdit1->selectAll();
    QTest::keyClick(form.RichEdit1, Qt::Key_J, Qt::ControlModifier);
    QTest::mouseClick(form.insBB, Qt::LeftButton);
    EXPECT_EQ(form.GetLines(), QStringList{u"abc"_s});
}

// A missing file produces no message and an empty bar. The keys and buttons then leave the text as
// it was.
TEST(TagBar, MissingFileLeavesTheBarInert)
{
    TScratchDir dir;
    TRecordingSink sink;
    TMemoForm form(dir.Path());
    EXPECT_TRUE(sink.Messages.isEmpty());
    EXPECT_EQ(form.decCB->count(), 0);

    form.SetLines({u"abc"_s});
    QTest::keyClick(form.RichEdit1, Qt::Key_I, Qt::ControlModifier);
    QTest::mouseClick(form.sandBB, Qt::LeftButton);
    EXPECT_EQ(form.GetLines(), QStringList{u"abc"_s});
}

} // namespace
