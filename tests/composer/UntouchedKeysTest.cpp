// Edits made through the real windows on a copy of the demo scenario, judged by the file Save
// writes: every key the author did not touch keeps its value (a re-placed part's animation and
// clip, its colour and flag, the [init] keys beside a merge, a content paste and a new
// decoration), one undo takes a merge back whole, and a name the windows accept can be saved.

#include "ComposerFixture.h"
#include "MainWindowFixture.h"

#include "composer/dialogs/MessageEntryDlg.h"
#include "composer/parts/PartsForm.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/InitFrame.h"
#include "engine/CWCellDirector.h"
#include "support/Child.h"
#include "system/QtClipboard.h"
#include "textfile/Cp932.h"
#include "textfile/IniDocument.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file's text, for messages that show what differs.
std::string TextOf(const QString &path)
{
    return TCp932::Decode(ReadAll(path)).toStdString();
}

void WriteCp932(const QString &path, const QString &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*TCp932::Encode(text));
}

// "key=value" of every key of a section, as the file has them.
QStringList KeysOf(const QString &path, const QString &section)
{
    const TIniDocument doc = TIniDocument::FromBytes(ReadAll(path));
    QStringList keys;
    for (const QString &key : doc.Keys(section))
        keys.append(key + u'=' + doc.ReadString(section, key, QString()));
    return keys;
}

// The lines of `expected` missing from `saved`, one a line.
std::string Missing(const QStringList &expected, const QStringList &saved)
{
    QStringList missing;
    for (const QString &line : expected) {
        if (!saved.contains(line))
            missing.append(line);
    }
    return missing.join(u'\n').toStdString();
}

class UntouchedKeysTest : public MainWindowTest {
protected:
    // The demo scenario open and `file` loaded into a cleared composition, so that Save writes it.
    std::unique_ptr<TLayerwright> Open(const QString &file)
    {
        auto window = MakeWindow();
        window->show();
        FChosen = Summary();
        window->FileOpen1Execute();
        window->ReEditRequest(file, true);
        EXPECT_EQ(window->Paths().SettingsFile, file);
        return window;
    }
    // "●" on the part of that name: chosen in the list, then Enter.
    static void SendToPartsWindow(TLayerwright &window, const QString &name)
    {
        QListWidget *list = Child<QListWidget>(*window.ViewForm(), "PartsListBox");
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(window.PartsForm()->IsReEditing());
    }
    static void Place(TLayerwright &window)
    {
        QTest::mouseClick(Child<QPushButton>(*window.PartsForm(), "entryBitBtn"), Qt::LeftButton);
    }
    // "再編集→" on a file of the folder list, answering the clear question with `answer`.
    static void ReEditFromList(TLayerwright &window, const QString &caption, QMessageBox::StandardButton answer)
    {
        TPartsForm *parts = window.PartsForm();
        QListWidget *list = Child<QListWidget>(*Child<TDirListFrame>(*parts, "DirListFrame1"), "cellListView");
        list->setCurrentItem(list->findItems(caption, Qt::MatchExactly).value(0));
        parts->AskClearFirst = [answer] { return answer; };
        QTest::mouseClick(Child<QPushButton>(*parts, "reEditButton"), Qt::LeftButton);
    }
    bool Save(TLayerwright &window)
    {
        Child<QAction>(window, "FileSave1")->trigger();
        return !window.isWindowModified() && FSink.Messages.isEmpty();
    }
};

// "●" then "配置" with nothing changed puts the part back as it was: the keys the editor does not
// write (animation, clip) and those it writes (colour, a flag the scenario does not list) keep
// their values.
TEST_F(UntouchedKeysTest, APartPlacedAgainKeepsEveryKeyTheAuthorDidNotChange)
{
    WriteCp932(Scenario() + u"/flags.lyr1"_s,
               u"[init]\r\n[旗]\r\nfileName=sun.bmp\r\ndirtype=2\r\nflagName=リストにない旗\r\nposition=5,5\r\n"
               u"[無地]\r\nfileName=\r\ncolor=$F0C040\r\nwidth=30\r\nheight=20\r\n"_s);
    const struct {
        QString File, Part;
        TColorRef Shown; // the part's colour when it has no picture, else 0
    } cases[] = {
        {u"anime.lyr1"_s, u"太陽"_s, 0},          {u"clips.lyr1"_s, u"切り抜き"_s, 0},
        {u"clips.lyr1"_s, u"色の札"_s, 0x40C0F0}, {u"flags.lyr1"_s, u"旗"_s, 0},
        {u"flags.lyr1"_s, u"無地"_s, 0x40C0F0}, // a colour the editor writes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.File + u' ' + c.Part).toStdString());
        const QString file = Scenario() + u'/' + c.File;
        const QStringList original = KeysOf(file, c.Part);
        const auto window = Open(file);
        const std::string unchanged = [&] {
            EXPECT_TRUE(Save(*window));
            return TextOf(file);
        }();
        SendToPartsWindow(*window, c.Part);
        Place(*window);
        TComposition &composition = window->ViewForm()->Composition();
        ASSERT_GE(composition.IndexOfName(c.Part), 0);
        if (c.Shown != 0) {
            const TBitmap &picture = composition.Part(composition.IndexOfName(c.Part)).Picture;
            ASSERT_FALSE(picture.Empty());
            EXPECT_EQ(picture.Pixel(picture.Width() / 2, picture.Height() / 2), c.Shown);
        }
        ASSERT_TRUE(Save(*window));
        EXPECT_EQ(Missing(original, KeysOf(file, c.Part)), "");
        EXPECT_EQ(TextOf(file), unchanged);
    }
}

// "再編集→" answered いいえ merges the other file's cells and background into the composition;
// the [init] keys of the file being edited stay its own, and one undo takes the whole merge back,
// the numbers of the names generated for clashing cells included.
TEST_F(UntouchedKeysTest, AMergeKeepsTheEditedFilesInitKeysAndOneUndoTakesItBack)
{
    const QString scene = Scenario() + u"/scene.lyr1"_s;
    const auto window = Open(scene);
    ASSERT_TRUE(Save(*window));
    const std::string unchanged = TextOf(scene);
    const QStringList init = KeysOf(scene, u"init"_s);
    TComposition &c = window->ViewForm()->Composition();
    const QStringList names = c.Names();

    // clips.lyr1 has a comment, a clip and smooth of its own; its background is scene's.
    ReEditFromList(*window, u"clips.lyr1"_s, QMessageBox::No);
    EXPECT_EQ(c.Count(), names.size() + 5);
    EXPECT_EQ(window->Paths().SettingsFile, scene);
    ASSERT_TRUE(Save(*window));
    EXPECT_EQ(KeysOf(scene, u"init"_s), init);
    EXPECT_EQ(Missing(KeysOf(Scenario() + u"/clips.lyr1"_s, u"切り抜き"_s), KeysOf(scene, u"切り抜き"_s)), "");
    Child<QAction>(*window, "UndoAction")->trigger();
    EXPECT_EQ(c.Names(), names);
    ASSERT_TRUE(Save(*window));
    EXPECT_EQ(TextOf(scene), unchanged);

    // anime.lyr1 shares four names with scene.lyr1: those cells come in under generated names.
    ReEditFromList(*window, u"anime.lyr1"_s, QMessageBox::No);
    const QStringList mergedNames = c.Names();
    EXPECT_TRUE(mergedNames.contains(u"パーツ名(0)"_s));
    Child<QAction>(*window, "UndoAction")->trigger();
    EXPECT_EQ(c.Names(), names);
    EXPECT_EQ(c.NameCounter, 0);
    EXPECT_TRUE(c.UsedNames.isEmpty());
    Child<QAction>(*window, "RedoAction")->trigger();
    EXPECT_EQ(c.Names(), mergedNames);
    Child<QAction>(*window, "UndoAction")->trigger();
    ASSERT_TRUE(Save(*window));
    EXPECT_EQ(TextOf(scene), unchanged);

    // Into a composition no file was read for, the [init] keys come along with the background.
    const auto fresh = MakeWindow();
    fresh->show();
    fresh->FileOpen1Execute();
    ReEditFromList(*fresh, u"clips.lyr1"_s, QMessageBox::No);
    FSaveChoice = {Scenario() + u"/new.lyr1"_s, TSaveAsChoice::Settings};
    ASSERT_TRUE(Save(*fresh));
    EXPECT_EQ(Missing(KeysOf(Scenario() + u"/clips.lyr1"_s, u"init"_s), KeysOf(Scenario() + u"/new.lyr1"_s, u"init"_s)),
              "");
}

// Edits of the whole picture write only what they change in [init]: clearing the composition for
// a content paste keeps the file's other keys (Save still writes that file), and a new decoration
// keeps the alpha it does not show.
TEST_F(UntouchedKeysTest, InitKeysOutsideAnEditOfTheWholePictureStay)
{
    WriteCp932(Scenario() + u"/decor.lyr1"_s, u"[init]\r\ncomment=飾り\r\nalpha=90\r\nanimation=1\r\n"
                                              u"[木]\r\nfileName=tree.bmp\r\ndirtype=2\r\n"_s);
    TImageInfoPtr back(TImageInfo::Create());
    back->FileName = u"sky.bmp"_s;
    TImageInfoPtr cell(TImageInfo::Create());
    cell->FileName = u"sun.bmp"_s;
    cell->Layout = {10, 10, 20, 20, 0, 0, true};
    const std::vector<const TImageInfo *> content{back.get(), cell.get()};
    const QByteArray block = *TCWCellDirector::ContentBlock(content);

    const struct {
        QString File;
        std::function<void(TViewForm &)> Edit;
        QStringList Kept;
    } cases[] = {
        {u"clips.lyr1"_s,
         [&](TViewForm &view) {
             TQtClipboard().SetBytes(TCWCellDirector::ContentFormat(), block);
             view.AskClearBeforePaste = [] { return TViewForm::TClearAnswer::Yes; };
             view.PasteFromClipboard();
             EXPECT_EQ(view.Composition().Count(), 1);
         },
         {u"comment=切り抜きと回転：背景の切り抜きは元の大きさへ戻る"_s, u"clip=0,200,316,410"_s, u"smooth=1"_s}},
        {u"decor.lyr1"_s,
         [](TViewForm &view) {
             Child<QTabBar>(view, "viewTabControl")->setCurrentIndex(1);
             Child<QComboBox>(*Child<TinitFrame>(view, "initFrame1"), "FilterComboBox")->setCurrentIndex(9);
             EXPECT_EQ(view.Composition().Decoration().Filter, 9);
         },
         {u"comment=飾り"_s, u"alpha=90"_s, u"animation=1"_s, u"filter=9"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        const QString file = Scenario() + u'/' + c.File;
        const auto window = Open(file);
        c.Edit(*window->ViewForm());
        ASSERT_TRUE(Save(*window));
        EXPECT_EQ(Missing(c.Kept, KeysOf(file, u"init"_s)), "");
    }
}

// A name with blanks around it is trimmed where a window takes it (the rename dialog, "配置"), and
// a name that cannot be written is refused there with the reason, so Save never fails on a name a
// window accepted.
TEST_F(UntouchedKeysTest, NamesTheWindowsAcceptAreSaved)
{
    const QString scene = Scenario() + u"/scene.lyr1"_s;
    const auto window = Open(scene);
    TViewForm &view = *window->ViewForm();
    const auto rename = [&](const QString &part, const QString &typed) {
        QString label;
        QTimer::singleShot(0, [&] {
            auto *dialog = dynamic_cast<TMessageEntryDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Child<QLineEdit>(*dialog, "Edit1")->selectAll();
            QTest::keyClick(Child<QLineEdit>(*dialog, "Edit1"), Qt::Key_Delete);
            for (const char32_t ch : typed.toUcs4())
                QTest::sendKeyEvent(QTest::Click, Child<QLineEdit>(*dialog, "Edit1"), Qt::Key_unknown,
                                    QString::fromUcs4(&ch, 1), Qt::NoModifier);
            QTest::mouseClick(Child<QPushButton>(*dialog, "OKBtn"), Qt::LeftButton);
            label = Child<QLabel>(*dialog, "Label1")->text();
            if (dialog->isVisible())
                QTest::mouseClick(Child<QPushButton>(*dialog, "CancelBtn"), Qt::LeftButton);
        });
        Child<QListWidget>(view, "PartsListBox")
            ->setCurrentItem(Child<QListWidget>(view, "PartsListBox")->findItems(part, Qt::MatchExactly).value(0));
        QTest::keyClick(Child<QListWidget>(view, "PartsListBox"), Qt::Key_Space);
        return label;
    };
    EXPECT_EQ(rename(u"太陽"_s, u"  朝日 "_s), u"パーツ名の変更"_s);
    EXPECT_TRUE(rename(u"木"_s, u"木\U0001F332"_s).contains(u"保存できない文字"_s));

    // "●" on 旅人, then "配置" under a new name typed with blanks, then under one that cannot be
    // written.
    SendToPartsWindow(*window, u"旅人"_s);
    TPartsForm &parts = *window->PartsForm();
    Child<QLineEdit>(parts, "PartsEdit")->setText(u" 夕日\t"_s);
    Place(*window);
    EXPECT_EQ(Child<QLineEdit>(parts, "PartsEdit")->text(), u"夕日"_s);
    EXPECT_TRUE(FSink.Messages.isEmpty());
    Child<QLineEdit>(parts, "PartsEdit")->setText(u"旅人\U0001F332"_s);
    Place(*window);
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"保存できない文字"_s)) << FSink.Messages[0].toStdString();
    FSink.Messages.clear();

    const TComposition &c = view.Composition();
    EXPECT_GE(c.IndexOfName(u"朝日"_s), 0);
    EXPECT_GE(c.IndexOfName(u"木"_s), 0);
    EXPECT_GE(c.IndexOfName(u"夕日"_s), 0);
    EXPECT_LT(c.IndexOfName(u"旅人\U0001F332"_s), 0);
    ASSERT_TRUE(Save(*window));
    const QStringList sections = TIniDocument::FromBytes(ReadAll(scene)).Sections();
    EXPECT_TRUE(sections.contains(u"朝日"_s));
    EXPECT_TRUE(sections.contains(u"夕日"_s));
}

} // namespace
