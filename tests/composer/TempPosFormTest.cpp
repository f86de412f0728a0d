// Size templates: what the configuration file gives, what the dialog shows for the entry clicked,
// and what it returns.

#include "composer/dialogs/TempPosForm.h"

#include "support/Child.h"
#include "textfile/Cp932.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The file as the scenario editor writes it: CP932, CR LF, its own sections besides the templates.
const QString kConfig = uR"([Option]
Left=5
[CELL0]
Name=全身
Left=10
Top=20
Width=1200
Height=$20
Masked=1
[cell1]
left=-700
TOP=-500
Width=abc
Masked=true
[CELL3]
Name=飛んだ番号
)"_s;

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

QString ConfigIn(const QTemporaryDir &dir)
{
    // Written in lower case: the program folder's path names it as the editor spells it.
    WriteFile(dir, u"quillmereeditor.cfg"_s, TCp932::Encode(QString(kConfig).replace(u"\n"_s, u"\r\n"_s)).value());
    return dir.path() + u"\\QuillmereEditor.cfg"_s;
}

void ClickRow(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST(TempPosForm, TemplatesStopAtTheFirstMissingNumberAndKeepTheirValues)
{
    QTemporaryDir dir;
    const QList<TNamedPosInf> cells = TConfigloader::LoadCells(ConfigIn(dir));
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].Name, u"全身"_s);
    EXPECT_EQ(cells[0].PosInf.Layout, (TCellLayout{10, 20, 32, 1200, 0, 0, true}));
    // Missing and unreadable numbers are 0; "true" is not a number, so the part is not masked.
    EXPECT_EQ(cells[1].Name, QString());
    EXPECT_EQ(cells[1].PosInf.Layout, (TCellLayout{-700, -500, 0, 0, 0, 0, false}));
}

TEST(TempPosForm, ClickingAnEntryShowsItWithinTheControlsRanges)
{
    QTemporaryDir dir;
    TTempPosForm form;
    form.LoadTemplates(ConfigIn(dir));
    form.show();
    ASSERT_EQ(Child<QListWidget>(form, "posListBox")->count(), 2);
    EXPECT_EQ(Child<QListWidget>(form, "posListBox")->item(0)->text(), u"全身"_s);

    ClickRow(Child<QListWidget>(form, "posListBox"), 0);
    TCellLayout layout{0, 0, 0, 0, 77, 2, false};
    form.GetTemplate(layout);
    EXPECT_EQ(layout, (TCellLayout{10, 20, 32, 999, 77, 2, true}));

    ClickRow(Child<QListWidget>(form, "posListBox"), 1);
    form.GetTemplate(layout);
    EXPECT_EQ(layout, (TCellLayout{-642, -420, 0, 0, 77, 2, false}));

    // The author's own numbers survive a click on the empty part of the list.
    Child<QSpinBox>(form, "WidthEdit")->setValue(55);
    QTest::mouseClick(Child<QListWidget>(form, "posListBox")->viewport(), Qt::LeftButton, {},
                      QPoint(20, Child<QListWidget>(form, "posListBox")->height() - 10));
    EXPECT_EQ(Child<QSpinBox>(form, "WidthEdit")->value(), 55);
    EXPECT_EQ(Child<QSpinBox>(form, "PosXEdit")->value(), -642);

    // Clicking the selected entry again shows it again.
    ClickRow(Child<QListWidget>(form, "posListBox"), 1);
    EXPECT_EQ(Child<QSpinBox>(form, "WidthEdit")->value(), 0);

    QTest::mouseClick(Child<QPushButton>(form, "OKBB"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(TempPosForm, WithoutUsableFileTheListIsEmptyAndOkGivesTheStartValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.cfg"_s));
    const struct {
        const char *Name;
        QString Path;
        bool Reason; // the list says why it is empty
    } cases[] = {
        {"missing", dir.path() + u"\\QuillmereEditor.cfg"_s, false},
        {"a folder", dir.path() + u"\\folder.cfg"_s, true},
        {"not text", WriteFile(dir, u"noise.cfg"_s, QByteArray("\x00\xff[CELL\x81\r\n\x82", 11)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(TConfigloader::LoadCells(c.Path).isEmpty());
        TTempPosForm form;
        form.LoadTemplates(c.Path);
        form.show();
        EXPECT_EQ(Child<QListWidget>(form, "posListBox")->count(), 0);
        EXPECT_EQ(!Child<QListWidget>(form, "posListBox")->toolTip().isEmpty(), c.Reason);
        QTest::mouseClick(Child<QListWidget>(form, "posListBox")->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(Child<QPushButton>(form, "OKBB"), Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        TCellLayout layout{9, 9, 9, 9, 9, 3, true};
        form.GetTemplate(layout);
        EXPECT_EQ(layout, (TCellLayout{0, 0, 1, 1, 9, 3, false}));
    }
}

TEST(TempPosForm, NumbersStayInTheirRangesWithoutWrapping)
{
    TTempPosForm form;
    form.show();
    const struct {
        QSpinBox *Box;
        int Minimum, Maximum;
    } boxes[] = {{Child<QSpinBox>(form, "WidthEdit"), 0, 999},
                 {Child<QSpinBox>(form, "HeightEdit"), 0, 999},
                 {Child<QSpinBox>(form, "PosXEdit"), -642, 642},
                 {Child<QSpinBox>(form, "PosYEdit"), -420, 420}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.Box->objectName().toStdString());
        b.Box->setValue(b.Maximum);
        QTest::keyClick(b.Box, Qt::Key_Up);
        EXPECT_EQ(b.Box->value(), b.Maximum);
        b.Box->setValue(b.Minimum);
        QTest::keyClick(b.Box, Qt::Key_Down);
        EXPECT_EQ(b.Box->value(), b.Minimum);
        // A number beyond the range is refused as it is typed.
        b.Box->selectAll();
        QTest::keyClicks(b.Box, QString::number(b.Maximum) + u'9');
        EXPECT_EQ(b.Box->value(), b.Maximum);
    }
    QTest::mouseClick(Child<QPushButton>(form, "CancelBB"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

} // namespace
