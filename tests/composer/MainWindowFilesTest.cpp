/*
 * Tests the main window's file handling, with each test building its own window through the
 * MainWindowTest fixture. The areas covered are re-editing and saving compositions, writing the
 * view's picture, failing saves, start-up file resolution and option parsing, the background
 * colour swatch, status bar text, and the language of error reasons. The tests set FChosen and
 * FSaveChoice before the Open or Save As call that reads them. They then check the window's Paths,
 * its title and modified mark, the composition, and the messages collected in FSink.
 */
#include "ComposerFixture.h"
#include "MainWindowFixture.h"

#include "composer/app/StartOptions.h"
#include "composer/model/CompositionCommands.h"
#include "composer/parts/PartsForm.h"
#include "composer/view/EngineView.h"
#include "composer/widgets/DirListFrame.h"
#include "composer/widgets/ImageFrame.h"
#include "support/Child.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Re-edit each demo composition and save it under the same name into a copy of the scenario (so
// that a cell naming its own file names the copy), then let the engine draw both.
TEST_F(MainWindowTest, EveryDemoCompositionSavedAsIntoACopyDrawsAsTheOriginal)
{
    const QString copy = Engine() + u"/Scenario/Copy"_s;
    // Saving into a copy leaves the original compositions intact as the reference that each saved
    // file is rendered against.
    CopyTree(Scenario(), copy);
    const auto window = MakeWindow();
    window->show();
    FChosen = copy + u"/Summary.wsm"_s;
    window->FileOpen1Execute();
    // Opening the copy's Summary.wsm makes the copy the scenario folder, which is where Save As is
    // expected to write.
    ASSERT_EQ(window->Paths().ScenarioDir, copy);
    const QStringList files = CompositionsIn(Scenario());
    // Requires at least six compositions so that the loop checks real files rather than passing on
    // an empty list.
    ASSERT_GE(files.size(), 6);
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        window->ReEditRequest(path, true);
        EXPECT_EQ(window->Paths().SettingsFile, path);
        EXPECT_EQ(window->Paths().EditedFile, path);
        // The window title shows the path with native separators, and the [*] placeholder carries
        // the unsaved mark.
        EXPECT_EQ(window->windowTitle(), u"Layerwright - \"%1\"[*]"_s.arg(QDir::toNativeSeparators(path)));
        EXPECT_GT(window->ViewForm()->Composition().Count(), 0);
        // A name typed with another extension is saved as a settings file all the same.
        const QString saved = copy + path.mid(Scenario().size());
        // Removing the target first means the exists check below can only pass if this Save As
        // wrote the file.
        QFile::remove(saved);
        // chopped(5) drops ".lyr1", so the name chosen in the dialog ends in ".txt", yet the file
        // is expected under its .lyr1 name.
        FSaveChoice = {saved.chopped(5) + u".txt"_s, TSaveAsChoice::Settings};
        ASSERT_TRUE(window->FileSaveAs1Execute());
        // The name offered to the save dialog is the composition's own path.
        EXPECT_EQ(FProposed, path);
        ASSERT_TRUE(QFileInfo::exists(saved));
        EXPECT_TRUE(SamePixels(Render(Engine(), path), Render(Engine(), saved)));
        EXPECT_EQ(window->Paths().SettingsFile, saved);
    }
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();
}

TEST_F(MainWindowTest, SaveAsPictureWritesTheViewsPictureAsBmpOrPng)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    window->ReEditRequest(Scenario() + u"/scene.lyr1"_s, true);
    // The background is fixed at 300 x 200 so that the shown picture and the written files can be
    // compared over exactly that area.
    CompositionEdit::SetBackgroundSize(window->ViewForm()->Composition(), 300, 200);
    // The view shows the engine's picture of the composition once it is drawn.
    window->ViewForm()->EngineView().Settle();
    // The capture is cropped to the background and converted to RGB32 so that the comparison
    // ignores format and alpha differences between the frame and the decoded file.
    const QImage shown = Child<TImageFrame>(*window->ViewForm(), "ImageFrame1")
                             ->ShownPicture()
                             .AsImage()
                             .copy(0, 0, 300, 200)
                             .convertToFormat(QImage::Format_RGB32);
    for (const auto &[kind, ext] :
         {std::pair{TSaveAsChoice::Bitmap, u".bmp"_s}, std::pair{TSaveAsChoice::Png, u".png"_s}}) {
        SCOPED_TRACE(ext.toStdString());
        // The chosen name ends in .lyr1, but a picture kind writes picture.bmp or picture.png
        // instead, and no .lyr1 file is created.
        FSaveChoice = {Scenario() + u"/picture.lyr1"_s, kind};
        ASSERT_TRUE(window->FileSaveAs1Execute());
        QImage written(Scenario() + u"/picture"_s + ext);
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown);
    }
    EXPECT_FALSE(QFileInfo::exists(Scenario() + u"/picture.lyr1"_s));
    // The composition itself is still unsaved.
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(MainWindowTest, AFailingSaveKeepsTheOldFileAndSaysWhy)
{
    const QString scene = Scenario() + u"/scene.lyr1"_s;
    const QByteArray before = ReadAll(scene);
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    window->ReEditRequest(scene, true);
    TComposition &c = window->ViewForm()->Composition();
    CompositionEdit::RenamePart(c, c.Part(0).Id, u"太陽\U0001F600"_s); // no CP932 for it
    EXPECT_FALSE(window->FileSave1Execute());
    // The failed save must leave the file on disk byte for byte as it was before the edit.
    EXPECT_EQ(ReadAll(scene), before);
    ASSERT_EQ(FSink.Messages.size(), 1);
    // The message caption is the file's path in native separators.
    EXPECT_EQ(FSink.Captions[0], QDir::toNativeSeparators(scene));
    // The message is expected to be longer than its fixed opening sentence, meaning a reason
    // follows that sentence.
    EXPECT_GT(FSink.Messages[0].size(), u"保存できませんでした。元のファイルはそのままです。\n"_s.size());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(window->Paths().SettingsFile, scene);

    // Into a folder that does not exist.
    FSaveChoice = {Scenario() + u"/no such folder/x.lyr1"_s, TSaveAsChoice::Settings};
    EXPECT_FALSE(window->FileSaveAs1Execute());
    FSaveChoice = {Scenario() + u"/no such folder/x.png"_s, TSaveAsChoice::Png};
    EXPECT_FALSE(window->FileSaveAs1Execute());
    // One message from the failed Save and one from each failed Save As into the missing folder
    // make three in all.
    EXPECT_EQ(FSink.Messages.size(), 3);
    EXPECT_EQ(window->Paths().SettingsFile, scene);
}

TEST_F(MainWindowTest, CommandLineFileOpensItsScenarioAndLoadsACompositionThatCanBeRead)
{
    // This sets up a composition in a folder without a summary, and a scenario with an upper-case
    // SUMMARY.WSM whose composition sits two folders deep with an upper-case extension.
    QTemporaryDir lone;
    QFile::copy(Scenario() + u"/paintmodes.lyr1"_s, lone.path() + u"/lone.lyr1"_s);
    QDir().mkpath(Engine() + u"/Scenario/Upper/deep"_s);
    QFile::copy(Summary(), Engine() + u"/Scenario/Upper/SUMMARY.WSM"_s);
    QFile::copy(Scenario() + u"/scene.lyr1"_s, Engine() + u"/Scenario/Upper/deep/x.LYR1"_s);
    struct TCase {
        QString File, Summary, Settings;
    };
    // Summary is the expected scenario file, and an empty value means the start file cannot be
    // resolved. Settings is the composition expected to load, and it is empty when the summary
    // itself is given.
    const QList<TCase> cases{
        {Summary(), Summary(), QString()},
        {Scenario() + u"/sub/nested.lyr1"_s, Summary(), Scenario() + u"/sub/nested.lyr1"_s},
        {Engine() + u"/Scenario/Upper/deep/x.LYR1"_s, Engine() + u"/Scenario/Upper/SUMMARY.WSM"_s,
         Engine() + u"/Scenario/Upper/deep/x.LYR1"_s},
        {lone.path() + u"/lone.lyr1"_s, lone.path() + u"/Summary.wsm"_s, lone.path() + u"/lone.lyr1"_s},
        {Scenario() + u"/missing.lyr1"_s, QString(), QString()},
        {Scenario() + u"/memo.txt"_s, QString(), QString()},
        {Scenario() + u"/sub"_s, QString(), QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        FSink.Messages.clear();
        QString why;
        const std::optional<TStartFile> start = ResolveStartFile(c.File, &why);
        // A start file is resolved exactly when a summary is expected.
        EXPECT_EQ(start.has_value(), !c.Summary.isEmpty());
        if (start) {
            EXPECT_EQ(start->Summary, c.Summary);
            EXPECT_EQ(start->Settings, c.Settings);
        }
        const auto window = MakeWindow();
        window->OpenStartFile(c.File);
        EXPECT_EQ(window->Paths().ScenarioOpen, start.has_value());
        // An unresolvable start file opens no scenario and produces exactly one message.
        EXPECT_EQ(FSink.Messages.size(), start ? 0 : 1);
        if (!start)
            continue;
        EXPECT_EQ(window->Paths().ScenarioDir, QFileInfo(c.Summary).absolutePath());
        EXPECT_EQ(window->Paths().SettingsFile, c.Settings);
        // The composition has parts only when a settings file was loaded along with the scenario.
        EXPECT_EQ(window->ViewForm()->Composition().Count() > 0, !c.Settings.isEmpty());
    }
}

TEST_F(MainWindowTest, CommandLineOptions)
{
    struct TCase {
        QStringList Args;
        int Exit;
        bool Mdi;
        QString File;
    };
    const QString here = QDir::currentPath();
    // Exit -1 means the program goes on to run, 0 follows --help or --version, and 2 is an error
    // whose output goes to the error stream.
    const QList<TCase> cases{
        {{}, -1, false, QString()},
        {{u"/mdi"_s, u"a.lyr1"_s}, -1, true, here + u"/a.lyr1"_s},
        {{u"/mdi"_s, u"--engine-dir"_s, Engine(), Summary()}, -1, true, Summary()},
        {{u"--help"_s}, 0, false, QString()},
        {{u"--version"_s}, 0, false, QString()},
        {{u"a.lyr1"_s, u"b.lyr1"_s}, 2, false, QString()},
        {{u"--engine-dir"_s, Engine() + u"/none"_s}, 2, false, QString()},
        {{u"--no-such-option"_s}, 2, false, QString()},
        // Any other switch in the first place gives separate windows, as none does; it names no file.
        {{u"/MDI"_s}, -1, false, QString()},
        {{u"/Mdi"_s, u"a.lyr1"_s}, -1, false, here + u"/a.lyr1"_s},
        {{u"/sdi"_s}, -1, false, QString()},
        {{u"--exit-when-shown"_s, u"a.lyr1"_s}, -1, false, here + u"/a.lyr1"_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        // The first argument is the program name, and the second parameter is the folder ExeDir
        // takes when --engine-dir is absent.
        const TStartOptions options = ParseStartOptions(QStringList{u"layerwright"_s} + c.Args, u"/opt/lw"_s);
        EXPECT_EQ(options.ExitStatus, c.Exit);
        EXPECT_EQ(options.OutputIsError, c.Exit == 2);
        // Only the runs that continue are checked for the remaining options.
        if (c.Exit >= 0)
            continue;
        EXPECT_EQ(options.Mdi, c.Mdi);
        EXPECT_EQ(options.File, c.File);
        EXPECT_EQ(options.ExitWhenShown, c.Args.contains(u"--exit-when-shown"_s));
        EXPECT_EQ(options.ExeDir, c.Args.contains(u"--engine-dir"_s) ? Engine() : u"/opt/lw"_s);
    }
    // Without --engine-dir, a file inside <engine>/Scenario/<name> brings its engine folder along.
    for (const QString &file : {Summary(), QFileInfo(Summary()).dir().filePath(u"scene.lyr1"_s)}) {
        const TStartOptions options = ParseStartOptions({u"layerwright"_s, file}, u"/opt/lw"_s);
        // Given a file under <engine>/Scenario/<name>, ExeDir becomes the cleaned engine path.
        EXPECT_EQ(options.ExeDir, QDir::cleanPath(Engine())) << file.toStdString();
    }
}

TEST_F(MainWindowTest, TheColourSwatchShowsTheCompositionsColourAfterEveryLoadAndOpening)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    QLabel *swatch = Child<QLabel>(*window->ViewForm(), "backColorLabel");
    const auto shown = [swatch] {
        const QImage image = swatch->grab().toImage();
        // This samples a pixel two in from the bottom-right corner and masks off alpha, leaving
        // 0xRRGGBB.
        return image.pixel(image.width() - 2, image.height() - 2) & 0xFFFFFF;
    };
    EXPECT_EQ(shown(), 0xFFFFFFu);
    window->ReEditRequest(Scenario() + u"/effects.lyr1"_s, true); // backcolor=$202028
    EXPECT_EQ(shown(), 0x202028u);
    // A scenario opened afresh starts a white composition, and the swatch says so.
    OpenScenario(*window);
    EXPECT_EQ(window->ViewForm()->Composition().Background().Color, kWhite);
    EXPECT_EQ(shown(), 0xFFFFFFu);
    // After every load, whatever colour the file gives.
    for (const QString &path : CompositionsIn(Scenario())) {
        window->ReEditRequest(path, true);
        const TColorRef c = window->ViewForm()->Composition().Background().Color;
        // TColorRef keeps red in its low byte, so the bytes are swapped: a value of 0x0000FF is
        // shown as 0xFF0000.
        EXPECT_EQ(shown(), (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)) << path.toStdString();
    }
}

TEST_F(MainWindowTest, TheStatusBarSaysWhatTheScenarioAndTheFolderListHaveToSay)
{
    const auto window = MakeWindow();
    window->show();
    // A summary cut short: the scenario opens, its flag names cannot be read, and that is said.
    const QString broken = Engine() + u"/Scenario/Broken"_s;
    QDir().mkpath(broken);
    QFile summary(broken + u"/Summary.wsm"_s);
    ASSERT_TRUE(summary.open(QIODevice::WriteOnly));
    // Only the summary's first 12 bytes are kept, so the scenario still opens but its flag names
    // cannot be read.
    summary.write(ReadAll(Summary()).left(12));
    summary.close();
    FChosen = broken + u"/Summary.wsm"_s;
    window->FileOpen1Execute();
    ASSERT_TRUE(window->Paths().ScenarioOpen);
    const QString said = window->statusBar()->currentMessage();
    EXPECT_TRUE(said.startsWith(u"フラグ名を読み込めませんでした：シナリオの Summary.wsm が"_s)) << said.toStdString();
    // This problem is reported only in the status bar, with no message box.
    EXPECT_TRUE(FSink.Messages.isEmpty());

    // The comment of a composition selected in the parts window.
    OpenScenario(*window);
    QListWidget *list =
        Child<QListWidget>(*Child<TDirListFrame>(*window->PartsForm(), "DirListFrame1"), "cellListView");
    // Selecting a composition shows its comment in the status bar, and selecting letter.scrb
    // afterwards clears the text.
    list->setCurrentItem(list->findItems(u"anime.lyr1"_s, Qt::MatchExactly).value(0));
    const QString comment = TEDDirector::ReadComment(Scenario() + u"/anime.lyr1"_s);
    ASSERT_FALSE(comment.isEmpty());
    EXPECT_EQ(window->statusBar()->currentMessage(), comment);
    list->setCurrentItem(list->findItems(u"letter.scrb"_s, Qt::MatchExactly).value(0));
    EXPECT_EQ(window->statusBar()->currentMessage(), QString());
}

TEST_F(MainWindowTest, ReasonsInMessagesAreInJapanese)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    // A settings file over 16 MB.
    const QString huge = Scenario() + u"/huge.lyr1"_s;
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[init]\r\n");
    // resize pads the file to 17 MiB, which is past the 16777216-byte limit named in the message.
    file.resize(17 * 1024 * 1024);
    file.close();
    window->ReEditRequest(huge, true);
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"大きすぎます。読み込めるのは 16777216 バイトまでです。"_s))
        << FSink.Messages[0].toStdString();
    // The message must not carry the English reason.
    EXPECT_FALSE(FSink.Messages[0].contains(u"larger"_s));
}

} // namespace
