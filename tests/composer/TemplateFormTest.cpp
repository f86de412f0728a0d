// Templates: the blanks a template holds, the window's pages, setting and resetting blanks, and the
// new settings file a save writes with the files the template refers to copied beside it.

#include "composer/template/LYRTmpForm.h"

#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/ListMessageBox.h"
#include "effects/ABitmap.h"
#include "engine/EDDirector.h"
#include "pixels/BmpCodec.h"
#include "support/Child.h"
#include "support/RecordingSink.h"
#include "textfile/Cp932.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// CP932 with CR LF, as authors' files are; odd spacing, a comment line and an unknown key show
// that untouched lines keep their bytes.
const QString kCardTemplate = uR"(; 札の雛形
[init]
comment=札の雛形です
backwidth = 120
fileName=frame.bmp
dirtype=1
未知のキー=値

[背景]
fileName=?
dirtype=0
transparent=0

[人物]
FILENAME=?
position=30,40
[枠]
fileName=sub\part.bmp
[音]
fileName=chime.wav
dirType=5
)"_s;

// Turns each LF into CR LF before encoding, so texts written here with "\n" give the bytes an
// author's file has on disk. The encoder's value is taken directly, so every character of the text
// must exist in CP932. Tests that need bytes outside CP932 append them after this call.
QByteArray Cp932(const QString &text)
{
    // A copy is made because replace changes its string in place and the parameter is const.
    return TCp932::Encode(QString(text).replace(u"\n"_s, u"\r\n"_s)).value();
}

// A 4 by 3 picture of one colour, stored as 24-bit BMP bytes. Each file in the folder gets its own
// colour, so comparing a copied file with these bytes shows which source landed where and that it
// arrived unchanged.
QByteArray BmpBytes(TColorRef color)
{
    TBitmap picture(4, 3);
    FillColor(picture, color);
    return TBmpCodec::Encode(picture, TBmpFormat::Bits24);
}

// An engine folder with a scenario and a template in Scheme. The disk spells some names in another
// letter case than the files do, as a folder copied from Windows may.
class TTemplateFolder {
public:
    // Sets up the template, the frame.bmp its [init] names, and Sub/Part.BMP, which the template
    // calls sub\part.bmp. It also adds a picture two folders below Scheme and one picture in the
    // scenario.
    TTemplateFolder()
    {
        Write(u"Eng/Scheme/Tpl/card.tlyr"_s, Cp932(kCardTemplate));
        Write(u"Eng/Scheme/Tpl/frame.bmp"_s, BmpBytes(0x0000FF));
        Write(u"Eng/Scheme/Tpl/Sub/Part.BMP"_s, BmpBytes(0x00FF00));
        Write(u"Eng/Scheme/Set/Two/c.bmp"_s, BmpBytes(0xFF0000));
        Write(u"Eng/Scenario/S/a.bmp"_s, BmpBytes(0x204080));
        // Left empty so that saves one and two folders below the scenario have somewhere to go.
        QDir().mkpath(Native(u"Eng/Scenario/S/deep/er"_s));
    }
    // Parent folders are made first, so any relative path can be written in one call. The native
    // path is returned so a caller can hand it straight to the loader.
    QString Write(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = Native(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // An unreadable or missing file gives an empty array, so a byte comparison fails instead of
    // stopping the test.
    QByteArray Read(const QString &relative) const
    {
        QFile file(Native(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Has(const QString &relative) const { return QFileInfo::exists(Native(relative)); }
    // The disk path under the temporary folder, with forward slashes, used for every real file
    // access.
    QString Native(const QString &relative) const { return FDir.filePath(relative); }
    // Logical paths as the program writes them.
    QString Logical(const QString &relative) const
    {
        // For example "Eng/Scheme" becomes the temporary folder, a backslash, then "Eng\Scheme".
        // These are the strings the form is given and those its results are compared with.
        return FDir.path() + u'\\' + QString(relative).replace(u'/', u'\\');
    }
    QString Template() const { return Logical(u"Eng/Scheme/Tpl/card.tlyr"_s); }

    TCompositionDocument Document;
    // The reference is bound in declaration order, after Document is built, so it points into a
    // constructed document.
    TPathCtrl &Paths = Document.Paths();
    QTemporaryDir FDir;

    // Called before the form opens its template, unless a test has set its own paths. The demo
    // test does that.
    void InitPaths()
    {
        Paths.ExeDir = Logical(u"Eng"_s);
        Paths.ScenarioDir = Logical(u"Eng/Scenario/S"_s);
        Paths.ScenarioOpen = true;
    }
};

// The window as the main window opens it, with every dialog answered by the test.
struct TOpenedForm {
    // Every hook is replaced before OpenTemplate so the opening already goes through them.
    // RunModal only counts runs and returns at once, so Runs tells whether the window was opened:
    // 1 means opened, 0 means refused. ChooseSaveFile returns SaveAs, and SaveAs starts empty,
    // which the tests use as a cancelled dialog.
    TOpenedForm(TTemplateFolder &folder, const QString &templateFile, bool ownPaths = true) : Form(folder.Document)
    {
        if (ownPaths)
            folder.InitPaths();
        Form.RunModal = [this] {
            ++Runs;
            return 0;
        };
        Form.ShowMessage = [this](const QString &text) { Messages.append(text); };
        // The list's caption and items are joined into one message, and the item count is kept so
        // a test can check that the list came once, with all of its items.
        Form.ShowList = [this](const QString &text, const QStringList &items) {
            Messages.append(text + u'\n' + items.join(u'\n'));
            ListSizes.append(int(items.size()));
        };
        Form.ChooseSaveFile = [this](const QString &proposed) {
            Proposed = proposed;
            return SaveAs;
        };
        Form.OpenTemplate(templateFile);
        // Shown after opening, because Shown() relies on isVisible to tell a hidden file name
        // field.
        Form.show();
    }
    void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks at the centre of the item's rectangle on the viewport, as a user would, rather than
    // setting the selection directly. A caption that matches no item, or more than one, ends the
    // test.
    void Select(const QString &caption)
    {
        QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(Form, "DirListFrame1"), "cellListView");
        const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // The item is looked up again after Select, then double-clicked, which opens a folder entry
    // such as "Set" or "Two".
    void Enter(const QString &caption)
    {
        Select(caption);
        QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(Form, "DirListFrame1"), "cellListView");
        const QRect rect = list->visualItemRect(list->findItems(caption, Qt::MatchExactly).first());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // A one-line summary of the window: "page label | section label | file name, or - when its
    // field is hidden | three digits". The digits are 1 or 0 for whether previous, set and next
    // are enabled. For example "page 0/3 | comment | - | 011" means page 0 shows the comment, with
    // previous disabled.
    QString Shown() const
    {
        return Child<QLabel>(Form, "pageCountLabel")->text() + u" | "_s + Child<QLabel>(Form, "SectionLabel")->text() +
               u" | "_s +
               (Child<QLineEdit>(Form, "FileNameEdit")->isVisible() ? Child<QLineEdit>(Form, "FileNameEdit")->text()
                                                                    : u"-"_s) +
               u" | "_s + QString::number(Child<QPushButton>(Form, "prevBitBtn")->isEnabled()) +
               QString::number(Child<QPushButton>(Form, "entryBitBtn")->isEnabled()) +
               QString::number(Child<QPushButton>(Form, "nextBitBtn")->isEnabled());
    }

    TLYRTmpForm Form;
    int Runs = 0;
    QStringList Messages;
    QList<int> ListSizes; // items of each list shown
    QString Proposed;
    // Empty unless a test sets it, which makes the save dialog count as cancelled.
    QString SaveAs;
};

// Writes a template of the folder into a new settings file with no blank set: "name: reason" for
// each file the writer left behind.
QStringList CopiesLeftBehind(const TTemplateFolder &folder, const QString &source, const QString &dest)
{
    // No blank is filled (empty argument), so only the copying of the files the template names is
    // under test.
    TBlankWriter writer;
    writer.SourceFile = folder.Logical(source);
    writer.DestFile = folder.Logical(dest);
    const TBlankWriteResult result = writer.Write({});
    EXPECT_TRUE(result.Saved) << result.Error.toStdString();
    QStringList skipped;
    for (const TSkippedCopy &s : result.NotCopied)
        skipped.append(s.FileName + u": "_s + s.Reason);
    return skipped;
}

// Formats each blank as "section=file/dirtype", e.g. "背景=a.bmp/4", so a whole list compares in one
// expectation.
QStringList Sections(const QList<TBlankInf> &blanks)
{
    QStringList names;
    for (const TBlankInf &blank : blanks)
        names.append(blank.SectionName + u'=' + blank.FileName + u'/' + QString::number(blank.DirType));
    return names;
}

TEST(TemplateFile, LoaderListsBlanksInFileOrderWithTheComment)
{
    TTemplateFolder folder;
    // The last two cases show the comment rule. With no comment key the loader gives its fixed
    // default text. An empty "comment=" gives an empty string instead. The card case also shows
    // that "FILENAME" counts as the key despite its letter case.
    const struct {
        const char *Name;
        QString Text;
        QStringList Blanks;
        QString Comment;
    } cases[] = {
        {"card", kCardTemplate, {u"背景=?/0"_s, u"人物=?/0"_s}, u"札の雛形です"_s},
        // [init] can be a blank too; a value with more than "?" is not one.
        {"no comment",
         u"[INIT]\nfilename=?\n[a]\nfileName=?.bmp\n[b]\nfileName=\n"_s,
         {u"INIT=?/0"_s},
         u"コメントは特にありません"_s},
        {"no blanks", u"[init]\ncomment=\n[a]\nfileName=a.bmp\n"_s, {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TBlankLoader loader;
        // Every case overwrites the same t.tlyr. Load returns an empty optional when the file
        // cannot be read, which would end this case.
        const auto blanks = loader.Load(folder.Write(u"t.tlyr"_s, Cp932(c.Text)));
        ASSERT_TRUE(blanks.has_value());
        EXPECT_EQ(Sections(*blanks), c.Blanks);
        EXPECT_EQ(loader.Comment, c.Comment);
    }
}

TEST(TemplateForm, PagesWalkTheBlanksAndPageZeroShowsTheComment)
{
    TTemplateFolder folder;
    folder.Write(u"three.tlyr"_s, Cp932(u"[init]\n[一]\nfileName=?\n[二]\nfileName=?\n[三]\nfileName=?\n"_s));
    TOpenedForm opened(folder, folder.Logical(u"three.tlyr"_s));
    TLYRTmpForm &form = opened.Form;
    // Opening runs the window modally exactly once.
    EXPECT_EQ(opened.Runs, 1);
    EXPECT_EQ(form.windowTitle(), u"テンプレートウィンドウ - "_s + folder.Logical(u"three.tlyr"_s));
    EXPECT_EQ(opened.Proposed, QString()); // nothing saved yet
    // The proposal exists before any save: the scenario folder, a backslash, then "*.lyr1".
    EXPECT_EQ(form.SaveProposal(), folder.Paths.ScenarioDir + u"\\*.lyr1"_s);

    // Page 0 is the comment page. It has no file name field, and previous is disabled, since there
    // is no page before 0.
    EXPECT_EQ(opened.Shown(), u"page 0/3 | コメントは特にありません | - | 011"_s);
    // On the last page only next is disabled. Three clicks from page 0 visit pages 1, 2 and 3 in
    // turn.
    const QString pages[] = {u"page 1/3 | 一 | ? | 111"_s, u"page 2/3 | 二 | ? | 111"_s, u"page 3/3 | 三 | ? | 110"_s};
    for (const QString &page : pages) {
        opened.Click(Child<QPushButton>(form, "nextBitBtn"));
        EXPECT_EQ(opened.Shown(), page);
    }
    // A page beyond the last is clamped: 9 with three blanks lands on page 3.
    form.ShowPage(9);
    EXPECT_EQ(form.Page(), 3);
    for (int i = 0; i < 3; ++i)
        opened.Click(Child<QPushButton>(form, "prevBitBtn"));
    EXPECT_EQ(opened.Shown(), u"page 0/3 | コメントは特にありません | - | 011"_s);

    // A template without blanks has nothing to walk or set.
    folder.Write(u"none.tlyr"_s, Cp932(u"[init]\ncomment=空\n"_s));
    // Loading another template into the open window replaces its blanks. With none, the label
    // reads 0/0 and all three buttons are disabled.
    ASSERT_TRUE(form.LoadTemplate(folder.Logical(u"none.tlyr"_s)));
    EXPECT_TRUE(opened.Shown().startsWith(u"page 0/0 | "_s));
    EXPECT_TRUE(opened.Shown().endsWith(u" | - | 000"_s));
}

TEST(TemplateForm, SetWritesTheSelectionIntoTheBlankAndResetReadsTheTemplateAgain)
{
    TTemplateFolder folder;
    TOpenedForm opened(folder, folder.Template());
    TLYRTmpForm &form = opened.Form;
    TDirListFrame &list = *Child<TDirListFrame>(form, "DirListFrame1");

    // The scenario is listed; on page 0 setting shows the name but changes no blank.
    opened.Select(u"a.bmp"_s);
    // On page 0 there is no blank, so set leaves every blank unchanged.
    opened.Click(Child<QPushButton>(form, "entryBitBtn"));
    EXPECT_EQ(Sections(form.Blanks()), (QStringList{u"背景=?/0"_s, u"人物=?/0"_s}));

    opened.Click(Child<QPushButton>(form, "nextBitBtn"));
    opened.Click(Child<QPushButton>(form, "entryBitBtn"));
    // On page 1 set fills 背景 with the scenario file's bare name. Sections later shows that it took
    // dirtype 4.
    EXPECT_EQ(Child<QLineEdit>(form, "FileNameEdit")->text(), u"a.bmp"_s);

    // Two folders below the Scheme root: the relative name and dirtype 3.
    Child<QComboBox>(list, "folderSelectCB")->setCurrentIndex(1);
    list.folderSelectCBChange();
    opened.Enter(u"Set"_s);
    opened.Enter(u"Two"_s);
    opened.Select(u"c.bmp"_s);
    opened.Click(Child<QPushButton>(form, "nextBitBtn"));
    opened.Click(Child<QPushButton>(form, "entryBitBtn"));
    // Page 2 of 2 is the last, so next is disabled. The field shows the path relative to the
    // Scheme root, with backslashes.
    EXPECT_EQ(opened.Shown(), u"page 2/2 | 人物 | Set\\Two\\c.bmp | 110"_s);
    EXPECT_EQ(Sections(form.Blanks()), (QStringList{u"背景=a.bmp/4"_s, u"人物=Set\\Two\\c.bmp/3"_s}));

    // Reset reads the template again: both blanks return to "?" with dirtype 0, and the window
    // goes back to page 0.
    opened.Click(Child<QPushButton>(form, "resetBitBtn"));
    EXPECT_EQ(Sections(form.Blanks()), (QStringList{u"背景=?/0"_s, u"人物=?/0"_s}));
    EXPECT_EQ(opened.Shown(), u"page 0/2 | 札の雛形です | - | 011"_s);
}

TEST(TemplateForm, ViewSourceExtAndClose)
{
    TTemplateFolder folder;
    TOpenedForm opened(folder, folder.Template());
    TLYRTmpForm &form = opened.Form;
    QStringList opens;
    // Collects the paths the window would open with the shell, in click order.
    form.OpenWithShell = [&](const QString &path) { opens.append(path); };
    int extDialogs = 0;
    // The extension dialog is only counted and rejected, so the allowed extensions stay as they
    // were.
    Child<TDirListFrame>(form, "DirListFrame1")->ShowExtForm = [&](TExtAllowedForm &) {
        ++extDialogs;
        return int(QDialog::Rejected);
    };
    opened.Select(u"a.bmp"_s);
    // This button opens the selected list entry. The source button opens the template, which gives
    // the two logical paths in that order.
    opened.Click(Child<QPushButton>(*Child<QWidget>(form, "Panel1"), "BitBtn1"));
    opened.Click(Child<QPushButton>(form, "sourceBitBtn"));
    EXPECT_EQ(opens, (QStringList{folder.Paths.ScenarioDir + u"\\a.bmp"_s, folder.Template()}));
    opened.Click(Child<QPushButton>(form, "extBB"));
    EXPECT_EQ(extDialogs, 1);
    // BitBtn3 ends the window with Rejected and hides it.
    opened.Click(Child<QPushButton>(form, "BitBtn3"));
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
}

TEST(TemplateForm, TemplatesThatCannotBeReadChangeNothing)
{
    TTemplateFolder folder;
    TOpenedForm opened(folder, folder.Template());
    TLYRTmpForm &form = opened.Form;
    // Moving to page 1 first makes the page check below show that a failed open left the page
    // where it was.
    opened.Click(Child<QPushButton>(form, "nextBitBtn"));

    // Larger than a settings file may be (sparse: no disk is used).
    QFile big(folder.Native(u"big.tlyr"_s));
    // resize extends the file without writing data, so the 65 MiB file costs no disk space.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(65) * 1024 * 1024));
    big.close();
    const struct {
        const char *Name;
        QString File;
        bool Said;
    } cases[] = {
        {"missing", folder.Logical(u"gone.tlyr"_s), false},
        {"a folder", folder.Logical(u"Eng"_s), false},
        {"too large", folder.Logical(u"big.tlyr"_s), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        opened.Messages.clear();
        form.OpenTemplate(c.File);
        // No case starts a second modal run. The template file and the page stay those of
        // card.tlyr.
        EXPECT_EQ(opened.Runs, 1);
        // Only the file that is too large gets a message; a missing file and a folder are refused
        // silently.
        EXPECT_EQ(opened.Messages.size(), c.Said ? 1 : 0);
        EXPECT_EQ(form.TemplateFile(), folder.Template());
        EXPECT_EQ(opened.Shown(), u"page 1/2 | 背景 | ? | 111"_s);
    }
}

TEST(TemplateForm, SelectingAFilePreviewsItStretched)
{
    TTemplateFolder folder;
    TOpenedForm opened(folder, folder.Template());
    const QImage &preview = opened.Form.Preview();
    // Before anything is selected, the preview is 105 by 105 and black.
    EXPECT_EQ(preview.size(), QSize(105, 105));
    EXPECT_EQ(preview.pixel(52, 52), qRgb(0, 0, 0));
    // The 4 by 3 picture is stretched over the whole square, since both corners and the centre
    // carry its colour. The value 0x204080 given to BmpBytes reads back as red 0x80, green 0x40
    // and blue 0x20.
    opened.Select(u"a.bmp"_s);
    for (const QPoint at : {QPoint(0, 0), QPoint(104, 104), QPoint(52, 52)})
        EXPECT_EQ(preview.pixel(at), qRgb(0x80, 0x40, 0x20));
    // The label shows the same picture as the preview image.
    EXPECT_EQ(Child<QLabel>(opened.Form, "Image1")->pixmap().toImage().pixel(0, 0), qRgb(0x80, 0x40, 0x20));
}

// The template window's renderer knows the engine folder: a nested composition shows the engine's
// pictures, not black.
TEST(TemplateForm, ANestedCompositionIsPreviewedWithTheEnginesPictures)
{
    TTemplateFolder folder;
    // g.bmp exists only under the engine's data/table. A green centre therefore shows that the
    // nested file's dirtype 2 entry was found through the engine folder set in Paths.
    folder.Write(u"Eng/data/table/g.bmp"_s, BmpBytes(0x00FF00));
    folder.Write(u"Eng/Scenario/S/n.lyr1"_s,
                 Cp932(u"[init]\nbackwidth=4\nbackheight=3\n[g]\nfileName=g.bmp\ndirtype=2\ntransparent=0\n"_s));
    TOpenedForm opened(folder, folder.Template());
    opened.Select(u"n.lyr1"_s);
    EXPECT_EQ(opened.Form.Preview().pixel(52, 52), qRgb(0, 0xFF, 0));
}

// Saving through the window: the dialog's name, "dirdepth" from the folder, the blanks, and every
// line the template had otherwise.
TEST(TemplateForm, SaveWritesTheFilledTemplateWithItsDepthBelowTheScenario)
{
    TTemplateFolder folder;
    const struct {
        const char *Name;
        QString Chosen;
        QString Written;
        int Depth;
    } cases[] = {
        {"scenario", u"Eng/Scenario/S/new.lyr1"_s, u"Eng/Scenario/S/new.lyr1"_s, 0},
        {"one below", u"Eng/Scenario/S/deep/one"_s, u"Eng/Scenario/S/deep/one.lyr1"_s, 1},
        {"two below, letter case", u"eng/scenario/s/DEEP/ER/two.lyr1"_s, u"Eng/Scenario/S/deep/er/two.lyr1"_s, 2},
        {"outside, made", u"Out/Side/x.lyr1"_s, u"Out/Side/x.lyr1"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case. They all share one folder, so files from earlier cases stay
        // on disk.
        TOpenedForm opened(folder, folder.Template());
        opened.SaveAs = folder.Native(c.Chosen);
        opened.Click(Child<QPushButton>(opened.Form, "nextBitBtn"));
        opened.Select(u"a.bmp"_s);
        opened.Click(Child<QPushButton>(opened.Form, "entryBitBtn"));
        opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
        EXPECT_EQ(opened.Proposed, folder.Paths.ScenarioDir + u"\\*.lyr1"_s);
        EXPECT_EQ(opened.Messages, QStringList());
        // Built from the template text. "dirdepth" is added as the last line of [init], after the
        // unknown key. 背景's "?" and dirtype 0 become a.bmp and 4. The unfilled 人物 keeps "?" and
        // gains a "dirType=0" line after its last line. Only 背景 matches the second replace,
        // because 人物 spells its key "FILENAME".
        const QString expected =
            QString(kCardTemplate)
                .replace(u"未知のキー=値\n"_s, u"未知のキー=値\ndirdepth=%1\n"_s.arg(c.Depth))
                .replace(u"fileName=?\ndirtype=0"_s, u"fileName=a.bmp\ndirtype=4"_s)
                .replace(u"FILENAME=?\nposition=30,40\n"_s, u"FILENAME=?\nposition=30,40\ndirType=0\n"_s);
        EXPECT_EQ(folder.Read(c.Written), Cp932(expected));
        // The init picture and the unnamed-dirtype part came along; dirtypes 4 and 5 did not.
        const QString dir = QFileInfo(c.Written).path() + u'/';
        EXPECT_EQ(folder.Read(dir + u"frame.bmp"_s), BmpBytes(0x0000FF));
        // Copied under the template's spelling "sub/part.bmp" although the disk has Sub/Part.BMP.
        EXPECT_EQ(folder.Read(dir + u"sub/part.bmp"_s), BmpBytes(0x00FF00));
        EXPECT_FALSE(folder.Has(dir + u"chime.wav"_s));
        // Saving leaves the blanks filled in the window.
        EXPECT_EQ(Sections(opened.Form.Blanks()), (QStringList{u"背景=a.bmp/4"_s, u"人物=?/0"_s}));
    }

    // Cancelled: nothing is written.
    TOpenedForm opened(folder, folder.Template());
    opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
    // Only new.lyr1 from the first case is there. The empty SaveAs cancelled this save, so nothing
    // new was written.
    EXPECT_EQ(QDir(folder.Native(u"Eng/Scenario/S"_s)).entryList({u"*.lyr1"_s}), QStringList{u"new.lyr1"_s});
}

// What the template names beside itself is copied only where it stays inside both folders, never
// over an existing file, and every file left behind is named with the reason.
TEST(TemplateFile, CopiesStayInsideBothFoldersAndNeverOverwrite)
{
    TTemplateFolder folder;
    // A real file one level above the template folder, so a name that escaped with ".." would find
    // something to copy.
    folder.Write(u"Eng/Scheme/x.bmp"_s, "outside the template folder");
    folder.Write(u"Eng/Scheme/Tpl/keep.bmp"_s, "new");
    folder.Write(u"Eng/Scheme/Tpl/late/in.bmp"_s, "blocked");
    const QString absolute = folder.Write(u"abs.bmp"_s, "absolute");
    // Each form leaves the template folder in its own way: a parent step, an absolute path, a
    // root-relative path, a drive, a drive-relative name, a share, a climb through a subfolder,
    // and ".." followed by a space.
    QStringList escaping = {u"..\\x.bmp"_s,          absolute,       u"\\abs.bmp"_s,
                            u"C:\\x.bmp"_s,          u"C:x.bmp"_s,   u"\\\\host\\share\\x.bmp"_s,
                            u"sub\\..\\..\\x.bmp"_s, u".. \\x.bmp"_s};
    // The Dest entries expected after the write, in sorted order. FRAME.BMP takes the template's
    // spelling, keep.bmp and late were there before, and copy.lyr1 is the written file.
    QStringList destEntries = {u"FRAME.BMP"_s, u"copy.lyr1"_s, u"keep.bmp"_s, u"late"_s};
#ifdef Q_OS_UNIX
    // Links inside either folder that lead out of it.
    ASSERT_TRUE(QFile::link(folder.Native(u"Eng/Scheme"_s), folder.Native(u"Eng/Scheme/Tpl/out"_s)));
    folder.Write(u"Eng/Scheme/Tpl/away/y.bmp"_s, "would land elsewhere");
    QDir().mkpath(folder.Native(u"Elsewhere"_s));
    QDir().mkpath(folder.Native(u"Dest"_s));
    // Dest/away points at Elsewhere, so copying "away\y.bmp" would write into Elsewhere. The test
    // later checks that Elsewhere stays empty.
    ASSERT_TRUE(QFile::link(folder.Native(u"Elsewhere"_s), folder.Native(u"Dest/away"_s)));
    escaping << u"out\\x.bmp"_s << u"away\\y.bmp"_s;
    // The sort is case-sensitive, so "FRAME.BMP" comes first and "away" goes second, before
    // "copy.lyr1".
    destEntries.insert(1, u"away"_s);
#endif
    QString text = u"[init]\ncomment=c\n"_s;
    int n = 0;
    for (const QString &name : escaping)
        text += u"[e%1]\nfileName=%2\n"_s.arg(++n).arg(name);
    // keep.bmp already exists in Dest and late\in.bmp needs a folder where Dest has a file.
    // FRAME.BMP differs in letter case from the frame.bmp on disk and is still found.
    text += u"[keep]\nfileName=keep.bmp\n[missing]\nfileName=missing.bmp\n[late]\nfileName=late\\in.bmp\n"
            u"[frame]\nfileName=FRAME.BMP\ndirtype=1\n"_s;
    folder.Write(u"Eng/Scheme/Tpl/copy.tlyr"_s, Cp932(text));
    folder.Write(u"Dest/keep.bmp"_s, "old");
    folder.Write(u"Dest/late"_s, "a file where a folder would go");

    const QStringList skipped = CopiesLeftBehind(folder, u"Eng/Scheme/Tpl/copy.tlyr"_s, u"Dest/copy.lyr1"_s);
    QStringList expected;
    for (const QString &name : escaping)
        expected.append(name + u": フォルダの外を指す名前はコピーしません"_s);
    expected << u"keep.bmp: コピー先に同じ名前のファイルがあるため上書きしません"_s
             << u"missing.bmp: テンプレートのフォルダにありません"_s
             << u"late\\in.bmp: コピー先のフォルダを作れません"_s;
    // The report follows the order of the sections in the file, and the copied FRAME.BMP is not in
    // it.
    EXPECT_EQ(skipped, expected);

    // The existing file keeps its old bytes.
    EXPECT_EQ(folder.Read(u"Dest/keep.bmp"_s), "old");
    EXPECT_EQ(folder.Read(u"Dest/FRAME.BMP"_s), BmpBytes(0x0000FF));
    QStringList written = QDir(folder.Native(u"Dest"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    written.sort();
    EXPECT_EQ(written, destEntries);
    EXPECT_EQ(QDir(folder.Native(u"Elsewhere"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Neither the parent step nor the share name created anything in the temporary folder's root.
    EXPECT_FALSE(folder.Has(u"x.bmp"_s));
    EXPECT_FALSE(folder.Has(u"host"_s));
}

TEST(TemplateForm, FilesNotCopiedAreReportedAndSavingBesideTheTemplateCopiesNothing)
{
    TTemplateFolder folder;
    // A file of that name already waits in Dest, so the frame cannot be copied there.
    folder.Write(u"Dest/frame.bmp"_s, "old");
    TOpenedForm opened(folder, folder.Template());
    opened.SaveAs = folder.Native(u"Dest/new.lyr1"_s);
    opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
    ASSERT_EQ(opened.Messages.size(), 1);
    // All files left behind go into one message, each with its reason in full-width brackets. The
    // other copies still happen.
    EXPECT_EQ(
        opened.Messages[0],
        u"次のファイルはコピーしませんでした：\nframe.bmp（コピー先に同じ名前のファイルがあるため上書きしません）"_s);
    EXPECT_EQ(folder.Read(u"Dest/frame.bmp"_s), "old");
    EXPECT_TRUE(folder.Has(u"Dest/sub/part.bmp"_s));

    // Beside the template every file is already where it belongs.
    opened.Messages.clear();
    // Saving into the template's own folder: the named files are already in place, so no report is
    // made even though frame.bmp exists.
    opened.SaveAs = folder.Native(u"Eng/Scheme/Tpl/filled.lyr1"_s);
    opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
    EXPECT_EQ(opened.Messages, QStringList());
    EXPECT_TRUE(folder.Has(u"Eng/Scheme/Tpl/filled.lyr1"_s));
    EXPECT_EQ(folder.Read(u"Eng/Scheme/Tpl/frame.bmp"_s), BmpBytes(0x0000FF));
}

TEST(TemplateForm, ThousandsOfFilesLeftBehindAreListedInABoxThatStaysOnTheScreen)
{
    TTemplateFolder folder;
    QString text = u"[init]\n"_s;
    // Each of the 3000 names climbs out of the folder, so every one is left behind.
    for (int i = 0; i < 3000; ++i)
        text += u"[c%1]\nfileName=..\\out%1.bmp\n"_s.arg(i);
    folder.Write(u"Eng/Scheme/Tpl/many.tlyr"_s, Cp932(text));
    TOpenedForm opened(folder, folder.Logical(u"Eng/Scheme/Tpl/many.tlyr"_s));
    opened.SaveAs = folder.Native(u"Dest/many.lyr1"_s);
    opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
    // The leftovers arrive as one list of all 3000 items, not as one message each.
    ASSERT_EQ(opened.ListSizes, QList<int>{3000});

    QStringList items;
    for (int i = 0; i < 3000; ++i)
        items.append(u"..\\out%1.bmp（フォルダの外を指す名前はコピーしません）"_s.arg(i));
    // The same box is built directly, to check its size: at most 600 pixels high, buttons inside,
    // and the items scrolling in a text field of 3000 lines.
    TListMessageBox box(nullptr, u"次のファイルはコピーしませんでした："_s, items);
    box.show();
    EXPECT_LE(box.height(), 600);
    EXPECT_TRUE(box.findChild<QDialogButtonBox *>()->geometry().bottom() < box.height());
    EXPECT_EQ(Child<QPlainTextEdit>(box, "ItemList")->document()->blockCount(), 3000);
    EXPECT_TRUE(Child<QPlainTextEdit>(box, "ItemList")->verticalScrollBar()->isVisible());
}

#ifdef Q_OS_UNIX
TEST(TemplateFile, APipeOrADeviceIsNamedForWhatItIs)
{
    TTemplateFolder folder;
    // A named pipe, a link to a device, and a folder, each given a picture's name, plus a name
    // that does not exist. Each one gets its own reason.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.Native(u"Eng/Scheme/Tpl/pipe.bmp"_s)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, folder.Native(u"Eng/Scheme/Tpl/null.bmp"_s)));
    QDir().mkpath(folder.Native(u"Eng/Scheme/Tpl/folder.bmp"_s));
    folder.Write(u"Eng/Scheme/Tpl/odd.tlyr"_s,
                 Cp932(u"[init]\n[a]\nfileName=pipe.bmp\n[b]\nfileName=null.bmp\n[c]\nfileName=folder.bmp\n"
                       u"[d]\nfileName=none.bmp\n"_s));
    const QStringList skipped = CopiesLeftBehind(folder, u"Eng/Scheme/Tpl/odd.tlyr"_s, u"Dest/odd.lyr1"_s);
    EXPECT_EQ(skipped, (QStringList{u"pipe.bmp: ファイルではなく名前付きパイプなのでコピーしません"_s,
                                    u"null.bmp: ファイルではなくデバイスなのでコピーしません"_s,
                                    u"folder.bmp: ファイルではなくフォルダなのでコピーしません"_s,
                                    u"none.bmp: テンプレートのフォルダにありません"_s}));
    EXPECT_FALSE(folder.Has(u"Dest/pipe.bmp"_s));
}
#endif

TEST(TemplateForm, BlankNamesTheSettingsFileCannotHoldAreRefusedWithTheirNames)
{
    TTemplateFolder folder;
    // A section name whose bytes are not CP932: a filled copy could never be written.
    QByteArray bytes = Cp932(u"[init]\n[good]\nfileName=?\n"_s);
    // Raw bytes that are not valid CP932, appended after encoding, with CR LF written by hand so
    // the lines match the rest.
    bytes += QByteArray("[bad\xFF\xFF]\r\nfileName=?\r\n");
    folder.Write(u"Eng/Scheme/Tpl/bad.tlyr"_s, bytes);
    TOpenedForm opened(folder, folder.Logical(u"Eng/Scheme/Tpl/bad.tlyr"_s));
    // The window never runs, and one list names only the offending section.
    EXPECT_EQ(opened.Runs, 0); // not opened
    ASSERT_EQ(opened.ListSizes, QList<int>{1});
    EXPECT_TRUE(opened.Messages[0].startsWith(u"テンプレートを開けません。\n"_s)) << opened.Messages[0].toStdString();
    EXPECT_TRUE(opened.Messages[0].contains(u"\n[bad"_s)) << opened.Messages[0].toStdString();
    EXPECT_FALSE(opened.Messages[0].contains(u"[good]"_s));

    // A file whose name has a character outside CP932 cannot be set into a blank.
    TOpenedForm good(folder, folder.Template());
    ASSERT_EQ(good.Runs, 1);
    // A name with a character CP932 lacks. The root is opened again so the new file is listed.
    folder.Write(u"Eng/Scenario/S/\U0001F600.bmp"_s, BmpBytes(0));
    Child<TDirListFrame>(good.Form, "DirListFrame1")->OpenRoot(folder.Paths.ScenarioDir);
    good.Click(Child<QPushButton>(good.Form, "nextBitBtn"));
    good.Select(u"\U0001F600.bmp"_s);
    good.Click(Child<QPushButton>(good.Form, "entryBitBtn"));
    ASSERT_EQ(good.Messages.size(), 1);
    EXPECT_TRUE(good.Messages[0].startsWith(u"「\U0001F600.bmp」は空欄に設定できません。\n"_s))
        << good.Messages[0].toStdString();
    EXPECT_EQ(Sections(good.Form.Blanks()), (QStringList{u"背景=?/0"_s, u"人物=?/0"_s}));
    // The refusal leaves the blank and its field at "?".
    EXPECT_EQ(Child<QLineEdit>(good.Form, "FileNameEdit")->text(), u"?"_s);
}

TEST(TemplateForm, SaveThatCannotWriteSaysWhyAndLeavesTheTemplate)
{
    TTemplateFolder folder;
    TOpenedForm opened(folder, folder.Template());
    const QByteArray before = folder.Read(u"Eng/Scheme/Tpl/card.tlyr"_s);
    // A file where the Blocked folder would have to be made.
    folder.Write(u"Blocked"_s, "a file where a folder would go");
    const struct {
        const char *Name;
        QString Chosen;
        std::function<void()> Prepare;
    } cases[] = {
        {"folder cannot be made", folder.Native(u"Blocked/new.lyr1"_s), [] {}},
        {"template gone", folder.Native(u"Dest/new.lyr1"_s),
         [&] { ASSERT_TRUE(QFile::rename(folder.Native(u"Eng/Scheme/Tpl/card.tlyr"_s), folder.Native(u"away"_s))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        opened.Messages.clear();
        opened.SaveAs = c.Chosen;
        opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
        ASSERT_EQ(opened.Messages.size(), 1);
        EXPECT_TRUE(opened.Messages[0].startsWith(u"保存できません。\n"_s)) << opened.Messages[0].toStdString();
        // Neither failure leaves a file at the chosen path.
        EXPECT_FALSE(QFileInfo::exists(c.Chosen));
    }
    // The template moved away still has its original bytes, so a failed save did not alter it.
    EXPECT_EQ(folder.Read(u"away"_s), before);
}

// The demo's template, filled from the engine's pictures and saved one folder below the scenario,
// renders with the frame it brought along and the two pictures chosen.
TEST(TemplateForm, DemoTemplateFilledAndSavedRendersWithItsFrame)
{
    TTemplateFolder folder;
    const QString engine = folder.Native(u"Demo"_s);
    QDirIterator it(QStringLiteral(QM_DEMO_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The target keeps each file's path below the demo folder by cutting the demo folder's own
        // length off the front.
        const QString target = engine + source.mid(qsizetype(std::strlen(QM_DEMO_DIR)));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(source, target));
    }
    // Set by hand, which is why the form below is opened with ownPaths false, so InitPaths cannot
    // replace them.
    folder.Paths.ExeDir = engine;
    folder.Paths.ScenarioDir = engine + u"\\Scenario\\Sample"_s;
    folder.Paths.ScenarioOpen = true;

    TOpenedForm opened(folder, engine + u"\\scheme\\card.tlyr"_s, false);
    TDirListFrame &list = *Child<TDirListFrame>(opened.Form, "DirListFrame1");
    Child<QComboBox>(list, "folderSelectCB")->setCurrentIndex(0);
    list.folderSelectCBChange();
    // Each pass selects the picture, then moves to the next page and sets it. The sky goes into
    // the first blank and the wanderer into the second.
    for (const QString &picture : {u"sky.bmp"_s, u"wanderer.bmp"_s}) {
        opened.Select(picture);
        opened.Click(Child<QPushButton>(opened.Form, "nextBitBtn"));
        opened.Click(Child<QPushButton>(opened.Form, "entryBitBtn"));
    }
    const QString saved = engine + u"/Scenario/Sample/cards/card.lyr1"_s;
    opened.SaveAs = saved;
    opened.Click(Child<QPushButton>(opened.Form, "saveBitBtn"));
    EXPECT_EQ(opened.Messages, QStringList());
    // Saving one folder below the scenario brought the template's frame along beside the new file.
    ASSERT_TRUE(QFileInfo::exists(engine + u"/Scenario/Sample/cards/cardframe.bmp"_s));

    TImageDirector director;
    director.SetExeDir(engine);
    TBitmap shown;
    // The saved file is rendered as the engine would, with the base folder worked out from its own
    // path.
    ASSERT_TRUE(director.LoadFileFrom(TEDDirector::ResolveBaseDir(saved), saved, shown));
    TBitmap frame;
    ASSERT_TRUE(director.LoadFile(engine + u"/Scheme/cardframe.bmp"_s, frame, 0));
    ASSERT_EQ(shown.Width(), 120);
    ASSERT_EQ(shown.Height(), 160);
    const auto pixel = [](TBitmap &b, int x, int y) { return b.AsImage().pixel(x, y); };
    // At one point the render matches the frame. Lower down, the sky covers the frame's pixel, so
    // the two differ.
    EXPECT_EQ(pixel(shown, 2, 2), pixel(frame, 2, 2));
    EXPECT_NE(pixel(shown, 24, 130), pixel(frame, 24, 130)); // the sky, below the wanderer
}

} // namespace
