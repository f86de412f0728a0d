// The rename dialog: which names OK takes, what the label says about the others, and which keys
// close it.

#include "composer/dialogs/MessageEntryDlg.h"

#include "composer/widgets/WindowInterfaces.h"
#include "support/Child.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The view window's list, as the dialog asks it.
class TNameList : public ITextParent {
public:
    explicit TNameList(QStringList names) : FNames(std::move(names)) {}
    // The comparison ignores case, so "ABC" and "Def" count as taken names.
    bool NameExists(const QString &name) const override { return FNames.contains(name, Qt::CaseInsensitive); }

private:
    QStringList FNames;
};

// Clears the field with select-all and Delete, then sends each code point as its own key event
// with no key code. A character beyond 16 bits therefore arrives as one event carrying a surrogate
// pair, not as two.
void Type(TMessageEntryDlg &dialog, const QString &text)
{
    Child<QLineEdit>(dialog, "Edit1")->selectAll();
    QTest::keyClick(Child<QLineEdit>(dialog, "Edit1"), Qt::Key_Delete);
    // Typed one character at a time, wide characters and those beyond 16 bits included.
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, Child<QLineEdit>(dialog, "Edit1"), Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
}

struct TRenameCase {
    const char16_t *Typed;
    bool Closes;
    const char16_t *Label; // what the label shows afterwards
};

// Each row gets a fresh dialog renaming "abc" against the names {abc, def}. A refused name keeps
// the dialog open, rejected, with the reason in the label. An accepted name closes it and leaves
// the label at the title text. " Init " and "INIT" are refused after trimming, whatever their
// case. The last row is refused, and the label quotes only the character beyond 16 bits.
TEST(MessageEntryDlg, OkTakesFreeNamesAndSaysWhyItRefusesOthers)
{
    const QString start = u"パーツ名の変更"_s;
    const TRenameCase cases[] = {
        {u" Init ", false, u"利用できない名前です"},
        {u"INIT", false, u"利用できない名前です"},
        {u"ABC", false, u"名前が重複してます"}, // the part's own name in other case is taken by itself
        {u"Def", false, u"名前が重複してます"},
        {u"", false, u"名前を入力してください"},
        {u"   ", false, u"名前を入力してください"},
        {u"abc", true, u"パーツ名の変更"}, // unchanged
        {u"  xyz ", true, u"パーツ名の変更"},
        {u"ｉｎｉｔ", true, u"パーツ名の変更"}, // wide letters are not the reserved name
        {u"木\U0001F332", false, u"「\U0001F332」は保存できない文字です"},
    };
    TNameList parts({u"abc"_s, u"def"_s});
    for (const TRenameCase &c : cases) {
        const QString typed = QString::fromUtf16(c.Typed);
        SCOPED_TRACE(typed.toStdString());
        TMessageEntryDlg dialog;
        dialog.SetTextParent(&parts);
        dialog.SetPartName(u"abc"_s);
        dialog.show();
        Type(dialog, typed);
        QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        EXPECT_EQ(dialog.isVisible(), !c.Closes);
        EXPECT_EQ(dialog.result(), c.Closes ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), QString::fromUtf16(c.Label));
        // The name comes back as its section will hold it, without the blanks around it.
        EXPECT_EQ(dialog.GetPartName(), typed.trimmed());
    }
}

// After "def" is refused, typing "de" leaves the refusal in the label; only the next OK, which
// accepts, clears it.
TEST(MessageEntryDlg, RefusalStaysUntilAFreeNameIsConfirmed)
{
    TNameList parts({u"abc"_s, u"def"_s});
    TMessageEntryDlg dialog;
    dialog.SetTextParent(&parts);
    dialog.SetPartName(u"abc"_s);
    dialog.show();
    Type(dialog, u"def"_s);
    QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    Type(dialog, u"de"_s);
    EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), u"名前が重複してます"_s);
    QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPartName(), u"de"_s);
}

// With no text parent to check names against, OK neither closes the dialog nor changes the label.
TEST(MessageEntryDlg, WithoutAParentOkDoesNothing)
{
    TMessageEntryDlg dialog;
    dialog.SetPartName(u"abc"_s);
    dialog.show();
    Type(dialog, u"xyz"_s);
    QTest::mouseClick(Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), u"パーツ名の変更"_s);
}

// Return and Enter in the field are both ignored, while Esc and the Cancel button both reject.
TEST(MessageEntryDlg, EnterDoesNotConfirmAndEscOrCancelCancels)
{
    TNameList parts({u"abc"_s});
    for (const bool useEsc : {true, false}) {
        TMessageEntryDlg dialog;
        dialog.SetTextParent(&parts);
        dialog.SetPartName(u"abc"_s);
        dialog.show();
        Child<QLineEdit>(dialog, "Edit1")->setFocus();
        Type(dialog, u"new"_s);
        QTest::keyClick(Child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
        QTest::keyClick(Child<QLineEdit>(dialog, "Edit1"), Qt::Key_Enter);
        EXPECT_TRUE(dialog.isVisible());
        if (useEsc)
            QTest::keyClick(Child<QLineEdit>(dialog, "Edit1"), Qt::Key_Escape);
        else
            QTest::mouseClick(Child<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
