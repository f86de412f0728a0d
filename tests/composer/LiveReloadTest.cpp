// Files the open composition draws from, changed on disk by other programs: the parts that use
// them (directly or through nested compositions) are drawn again with every edit kept and no undo
// step, in the editor's picture and the engine's; a removed file draws as missing and comes back;
// a replacement that is damaged or too large is drawn as missing with its reason. The settings
// file itself changed outside is read again, or asked about when there are unsaved edits; our own
// save is not taken for a change.

#include "ComposerFixture.h"
#include "MainWindowFixture.h"

#include "composer/model/CompositionCommands.h"
#include "composer/model/CompositionDocument.h"
#include "composer/parts/PartsForm.h"
#include "composer/view/EngineView.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/ImageFrame.h"
#include "pixels/BmpCodec.h"
#include "support/Child.h"
#include "support/Eventually.h"
#include "textfile/Cp932.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

// These colours are given in TColorRef form. Tests compare pictures only through PixelOf, so the
// two forms are never mixed.
constexpr TColorRef kRedRef = 0x000000FF;
constexpr TColorRef kBlueRef = 0x00FF0000;
constexpr TColorRef kGreenRef = 0x0000FF00;

// Paints a 1x1 picture to learn how a TColorRef is stored as a pixel. The top byte is masked off
// so it cannot affect comparisons.
std::uint32_t PixelOf(TColorRef color)
{
    return SolidPicture(1, 1, color).ScanLine(0)[0] & 0x00FFFFFFu;
}

// For a point past the right or bottom edge this returns 0xFFFFFFFF. No masked pixel can equal
// that value (the largest is 0x00FFFFFF), so a picture that is too small fails the comparison.
std::uint32_t PixelAt(const TBitmap &picture, int x, int y)
{
    if (x >= picture.Width() || y >= picture.Height())
        return 0xFFFFFFFFu;
    return picture.ScanLine(y)[x] & 0x00FFFFFFu;
}

// Rewrites a file in place, as most painting programs do. A test writes faster than the file
// system's clock ticks; an author's next save comes seconds later, which the time it is given says.
void WriteInPlace(const QString &path, const QByteArray &bytes)
{
    // The time must be read before the file is truncated.
    const QDateTime before = QFileInfo(path).lastModified();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // A file that did not exist has no valid earlier time and keeps the time its write gave it. An
    // existing file gets at least one second more than before: written twice within second t, it
    // is stamped t+1.
    if (before.isValid()) {
        ASSERT_TRUE(file.setFileTime(std::max(QDateTime::currentDateTime(), before.addSecs(1)),
                                     QFileDevice::FileModificationTime));
    }
}

// Writes a new file beside it and renames it over the old one, as careful editors do.
void WriteByRename(const QString &path, const QByteArray &bytes)
{
    // The temporary file sits in the same directory. std::filesystem::rename then replaces the old
    // file under the same name in one step.
    const QString temporary = path + QStringLiteral(".new");
    WriteInPlace(temporary, bytes);
    std::filesystem::rename(temporary.toStdString(), path.toStdString());
}

QByteArray Bmp(TColorRef color, int width = 8, int height = 6)
{
    // A solid 24-bit BMP, 8 x 6 unless a size is given.
    return TBmpCodec::Encode(SolidPicture(width, height, color), TBmpFormat::Bits24);
}

class LiveReloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty Summary.wsm inside the nested scenario folder is all OpenScenario is given
        // here.
        QDir().mkpath(Scenario());
        WriteInPlace(Scenario() + QStringLiteral("/Summary.wsm"), QByteArray());
        WriteInPlace(File("red.bmp"), Bmp(kRedRef));
        WriteInPlace(File("back.bmp"), Bmp(kGreenRef, 40, 30));
        // ExeDir is set before OpenScenario.
        Document.Paths().ExeDir = FDir.path();
        Document.OpenScenario(Scenario() + QStringLiteral("/Summary.wsm"));
    }

    QString Scenario() const { return FDir.filePath(QStringLiteral("Scenario/s")); }
    QString File(const char *name) const { return Scenario() + u'/' + QLatin1StringView(name); }

    // Settings files are written in CP932. The texts used here hold only characters that CP932 can
    // encode.
    void WriteSettings(const char *name, const QString &text) { WriteInPlace(File(name), *TCp932::Encode(text)); }
    void Open(const char *name)
    {
        QString error;
        ASSERT_TRUE(Document.Load(File(name), false, &error)) << error.toStdString();
        // Rebuild runs after the load so the watched set matches the parts just read before a test
        // changes any file.
        Document.LiveReload().Rebuild();
    }
    const TCompositionPart &First() const { return Document.Composition().Part(0); }
    // Records the move through the editor's layout command as an undo step of its own, without
    // merging it into an earlier one.
    void MoveFirst(int dx)
    {
        TCellLayout layout = First().Layout();
        layout.X += dx;
        CompositionEdit::SetLayouts(Document.Composition(), {{First().Id, layout}}, QStringLiteral("パーツの移動"),
                                    TMergeKind::None, 0);
    }

    QTemporaryDir FDir;
    TCompositionDocument Document;
};

TEST_F(LiveReloadTest, AChangedPictureIsDrawnAgainInBothPicturesKeepingTheEditsWithoutAnUndoStep)
{
    WriteSettings("a.lyr1",
                  QStringLiteral("[init]\r\nfileName=back.bmp\r\ndirtype=1\r\n"
                                 "[赤]\r\nfileName=red.bmp\r\ndirtype=1\r\nposition=10,10\r\ntransparent=0\r\n"));
    TViewForm view(Document);
    Open("a.lyr1");
    // The first part is selected before it is moved.
    Document.Composition().SetSelection(0, {});
    MoveFirst(5);
    // The move takes the cell from x = 10 to 10 + 5 = 15.
    ASSERT_EQ(First().Layout().X, 15);
    QSignalSpy reloaded(&Document.LiveReload(), &TLiveReload::reloaded);

    WriteInPlace(File("red.bmp"), Bmp(kBlueRef));
    // The reload follows a file-system notification, so the check is polled instead of made at
    // once.
    ASSERT_EVENTUALLY(PixelAt(First().Picture, 0, 0) == PixelOf(kBlueRef));
    EXPECT_EQ(First().Layout().X, 15) << "the move is kept";
    // The single step on the stack is the move.
    EXPECT_EQ(Document.Composition().UndoStack()->count(), 1) << "no undo step of its own";
    EXPECT_TRUE(Document.IsModified());
    ASSERT_EQ(reloaded.count(), 1);
    EXPECT_TRUE(reloaded.at(0).at(0).toString().contains(QStringLiteral("「red.bmp」")))
        << reloaded.at(0).at(0).toString().toStdString();

    auto &frame = *Child<TImageFrame>(view, "ImageFrame1");
    // Settle is called before the frame is read, so the engine's picture is compared only after
    // its drawing has settled.
    view.EngineView().Settle();
    ASSERT_TRUE(frame.ShowsEnginePicture());
    // The 8 x 6 cell, now at x = 15, covers x 15..22 and y 10..15, so (16, 11) lies inside it.
    EXPECT_EQ(PixelAt(frame.ShownPicture(), 16, 11), PixelOf(kBlueRef)) << "the engine picture follows";

    // The background is followed the same way.
    WriteInPlace(File("back.bmp"), Bmp(kRedRef, 40, 30));
    ASSERT_EVENTUALLY(PixelAt(Document.Composition().Background().Picture, 0, 0) == PixelOf(kRedRef));
    view.EngineView().Settle();
    // (1, 1) lies outside the cell, so only the background shows there.
    EXPECT_EQ(PixelAt(frame.ShownPicture(), 1, 1), PixelOf(kRedRef));
}

TEST_F(LiveReloadTest, APictureInsideANestedCompositionTwoLevelsDeepIsDrawnAgain)
{
    // a.lyr1 -> nest/mid.lyr1 -> nest/deep/inner.lyr1 -> nest/deep/pic.bmp, each named beside the
    // composition that names it, as the background or as a cell.
    const struct {
        const char *what;
        const char *section;
        const char *cellKeys;
    } cases[] = {
        {"background", "[init]\r\n", ""},
        {"cell", "[init]\r\n[中]\r\n", "transparent=0\r\n"},
    };
    // mkpath creates nest and nest/deep together.
    QDir().mkpath(File("nest/deep"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString section = QString::fromUtf8(c.section);
        const QString keys = QString::fromUtf8(c.cellKeys);
        // Each case starts again from red, so the second case does not begin with the colour the
        // first one left.
        WriteInPlace(File("nest/deep/pic.bmp"), Bmp(kRedRef));
        WriteSettings("nest/deep/inner.lyr1", section + QStringLiteral("fileName=pic.bmp\r\ndirtype=1\r\n") + keys);
        // Each name uses backslashes and is resolved beside the file that names it.
        WriteSettings("nest/mid.lyr1", section + QStringLiteral("fileName=deep\\inner.lyr1\r\ndirtype=1\r\n") + keys);
        WriteSettings("a.lyr1", QStringLiteral("[init]\r\n[外]\r\nfileName=nest\\mid.lyr1\r\ndirtype=1\r\n") + keys);
        Open("a.lyr1");
        ASSERT_EQ(PixelAt(First().Picture, 0, 0), PixelOf(kRedRef));
        // The watched set holds the absolute path of the innermost picture, which shows that both
        // levels of nesting were followed.
        EXPECT_TRUE(
            Document.LiveReload().WatchedFiles().contains(QFileInfo(File("nest/deep/pic.bmp")).absoluteFilePath()))
            << Document.LiveReload().WatchedFiles().join(u' ').toStdString();

        for (TColorRef color : {kBlueRef, kGreenRef}) {
            SCOPED_TRACE(color);
            WriteByRename(File("nest/deep/pic.bmp"), Bmp(color));
            ASSERT_EVENTUALLY(PixelAt(First().Picture, 0, 0) == PixelOf(color)) << PixelAt(First().Picture, 0, 0);
        }
        // Reloads on their own leave the document unmodified.
        EXPECT_FALSE(Document.IsModified());
    }
}

TEST_F(LiveReloadTest, ARemovedPictureDrawsAsMissingAndComesBackWhenRestored)
{
    // The width, height and colour keys describe what the part draws when its file is missing.
    WriteSettings("a.lyr1", QStringLiteral("[init]\r\n[赤]\r\nfileName=red.bmp\r\ndirtype=1\r\nwidth=8\r\nheight=6\r\n"
                                           "color=$00FF00\r\n"));
    Open("a.lyr1");
    ASSERT_EQ(PixelAt(First().Picture, 0, 0), PixelOf(kRedRef));

    ASSERT_TRUE(QFile::remove(File("red.bmp")));
    // As on load: a stand-in of the part's size in its colour.
    ASSERT_EVENTUALLY(PixelAt(First().Picture, 0, 0) == PixelOf(kGreenRef));
    // The width 8 comes from width=8 in the settings.
    EXPECT_EQ(First().Picture.Width(), 8);

    WriteInPlace(File("red.bmp"), Bmp(kBlueRef));
    ASSERT_EVENTUALLY(PixelAt(First().Picture, 0, 0) == PixelOf(kBlueRef));
    // Neither the removal nor the return counts as an edit.
    EXPECT_FALSE(Document.IsModified());
}

TEST_F(LiveReloadTest, APictureSavedByRenameIsFollowedEveryTime)
{
    WriteSettings("a.lyr1", QStringLiteral("[init]\r\n[赤]\r\nfileName=red.bmp\r\ndirtype=1\r\n"));
    Open("a.lyr1");
    // Each of the three replacements must be followed, not only the first.
    for (TColorRef color : {kBlueRef, kGreenRef, kRedRef}) {
        SCOPED_TRACE(color);
        WriteByRename(File("red.bmp"), Bmp(color));
        ASSERT_EVENTUALLY(PixelAt(First().Picture, 0, 0) == PixelOf(color)) << PixelAt(First().Picture, 0, 0);
    }
}

TEST_F(LiveReloadTest, AReplacementThatIsDamagedOrTooLargeDrawsAsMissingWithItsReason)
{
    // A header that declares more pixels than one load may hold.
    QByteArray huge = Bmp(kBlueRef);
    // In a BMP file the width and height fields sit at byte offsets 18 and 22. Each is set to
    // 60000, which declares 3.6 billion pixels.
    const qint32 side = 60000;
    std::memcpy(huge.data() + 18, &side, 4);
    std::memcpy(huge.data() + 22, &side, 4);
    const struct {
        const char *what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"damaged", QByteArray("BM not a picture"), QStringLiteral("壊れている")},
        {"huge", huge, QStringLiteral("大きすぎる")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteInPlace(File("red.bmp"), Bmp(kRedRef));
        WriteSettings("a.lyr1",
                      QStringLiteral("[init]\r\n[赤]\r\nfileName=red.bmp\r\ndirtype=1\r\nwidth=8\r\nheight=6\r\n"
                                     "color=$00FF00\r\n"));
        Open("a.lyr1");
        // The spy is created after Open, so signals raised during the load are not counted.
        QSignalSpy reloaded(&Document.LiveReload(), &TLiveReload::reloaded);
        WriteInPlace(File("red.bmp"), c.bytes);
        ASSERT_EVENTUALLY(reloaded.count() == 1);
        // The part draws in green, the colour given by color=$00FF00.
        EXPECT_EQ(PixelAt(First().Picture, 0, 0), PixelOf(kGreenRef));
        EXPECT_TRUE(reloaded.at(0).at(0).toString().contains(c.reason))
            << reloaded.at(0).at(0).toString().toStdString();
    }
}

class LiveReloadWindowTest : public MainWindowTest {
protected:
    QString Sample(const char *name) const { return Scenario() + u'/' + QLatin1StringView(name); }
    // A composition of one picture beside it, opened in the window.
    void OpenOwn(TLayerwright &window)
    {
        // The composition files are written after OpenScenario, inside the scenario folder it
        // opens.
        OpenScenario(window);
        WriteInPlace(Sample("own.bmp"), Bmp(kRedRef));
        WriteInPlace(Sample("own.lyr1"),
                     *TCp932::Encode(QStringLiteral("[init]\r\n[赤]\r\nfileName=own.bmp\r\ndirtype=1\r\n")));
        window.ReEditRequest(Sample("own.lyr1"), true);
        ASSERT_EQ(window.Document().Composition().Count(), 1);
    }
    // Another program writes the settings file: two parts now.
    void ChangeOutside()
    {
        // The new file reuses own.bmp for a second part at 20,0, so a Count of 2 shows the file
        // was read again.
        WriteByRename(Sample("own.lyr1"),
                      *TCp932::Encode(QStringLiteral("[init]\r\n[赤]\r\nfileName=own.bmp\r\ndirtype=1\r\n"
                                                     "[二]\r\nfileName=own.bmp\r\ndirtype=1\r\nposition=20,0\r\n")));
    }
};

TEST_F(LiveReloadWindowTest, TheOpenFileChangedOutsideWithoutUnsavedEditsIsReadAgainAndSaidSo)
{
    auto window = MakeWindow();
    OpenOwn(*window);
    int asked = 0;
    // The comma expression counts the question and answers no. The test expects no question at
    // all, because there are no unsaved edits.
    window->AskReloadChanged = [&asked](const QString &) { return ++asked, false; };
    ChangeOutside();
    ASSERT_EVENTUALLY(window->Document().Composition().Count() == 2);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains(QStringLiteral("読み込み直しました")));
}

TEST_F(LiveReloadWindowTest, TheOpenFileChangedOutsideWithUnsavedEditsIsReadAgainOnlyWhenTheAuthorSaysSo)
{
    // The test runs once with each answer, each time in a new window.
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload" : "keep mine");
        auto window = MakeWindow();
        OpenOwn(*window);
        TComposition &composition = window->Document().Composition();
        TCellLayout layout = composition.Part(0).Layout();
        layout.X = 33;
        CompositionEdit::SetLayouts(composition, {{composition.Part(0).Id, layout}}, QStringLiteral("パーツの移動"),
                                    TMergeKind::None, 0);
        QStringList asked;
        // Records the name it was asked about and gives the answer for this pass.
        window->AskReloadChanged = [&asked, reload](const QString &name) { return asked << name, reload; };
        ChangeOutside();
        ASSERT_EVENTUALLY(asked.size() == 1);
        EXPECT_TRUE(asked.front().contains(QStringLiteral("own.lyr1")));
        if (reload) {
            EXPECT_EQ(composition.Count(), 2);
            EXPECT_FALSE(window->IsModified());
        } else {
            EXPECT_EQ(composition.Count(), 1);
            EXPECT_EQ(composition.Part(0).Layout().X, 33) << "the edit is kept";
            EXPECT_TRUE(window->IsModified()) << "Save still writes it";
        }
    }
}

TEST_F(LiveReloadWindowTest, OurOwnSaveIsNotAChangeFromOutside)
{
    auto window = MakeWindow();
    OpenOwn(*window);
    int asked = 0;
    window->AskReloadChanged = [&asked](const QString &) { return ++asked, true; };
    // The spy counts any change to the settings file seen as coming from outside. It must stay at
    // zero after our own save.
    QSignalSpy outside(&window->Document().LiveReload(), &TLiveReload::settingsFileChanged);
    QSignalSpy reloaded(&window->Document().LiveReload(), &TLiveReload::reloaded);
    TComposition &composition = window->Document().Composition();
    TCellLayout layout = composition.Part(0).Layout();
    layout.X = 44;
    CompositionEdit::SetLayouts(composition, {{composition.Part(0).Id, layout}}, QStringLiteral("パーツの移動"),
                                TMergeKind::None, 0);
    // Saving clears the modified state. The second spy then proves the picture's reload does not
    // set it again.
    ASSERT_TRUE(window->FileSave1Execute());
    // A change from outside after our save: once it is seen, anything our save stirred up has been.
    WriteInPlace(Sample("own.bmp"), Bmp(kBlueRef));
    ASSERT_EVENTUALLY(reloaded.count() == 1);
    EXPECT_EQ(outside.count(), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(composition.Part(0).Layout().X, 44);
    EXPECT_FALSE(window->IsModified());
}

TEST_F(LiveReloadWindowTest, ThePartsWindowPreviewFollowsItsFile)
{
    auto window = MakeWindow();
    OpenOwn(*window);
    TPartsForm &parts = *window->PartsForm();
    // Selecting the file shows it in the parts window's preview.
    parts.OnFileSelected(Sample("own.bmp"));
    ASSERT_EQ(PixelAt(parts.PreviewPicture(), 0, 0), PixelOf(kRedRef));
    WriteByRename(Sample("own.bmp"), Bmp(kBlueRef));
    ASSERT_EVENTUALLY(PixelAt(parts.PreviewPicture(), 0, 0) == PixelOf(kBlueRef));
}

TEST_F(LiveReloadWindowTest, ThePartsWindowPreviewOfANestedCompositionFollowsThePicturesInside)
{
    auto window = MakeWindow();
    OpenOwn(*window);
    WriteInPlace(Sample("inner.lyr1"), *TCp932::Encode(QStringLiteral("[init]\r\nfileName=own.bmp\r\ndirtype=1\r\n")));
    WriteInPlace(Sample("outer.lyr1"), *TCp932::Encode(QStringLiteral(
                                           "[init]\r\n[中]\r\nfileName=inner.lyr1\r\ndirtype=1\r\ntransparent=0\r\n")));
    TPartsForm &parts = *window->PartsForm();
    // Shown once before, so that a copy kept of the first drawing would show again.
    parts.OnFileSelected(Sample("outer.lyr1"));
    parts.OnFileSelected(Sample("own.bmp"));
    parts.OnFileSelected(Sample("outer.lyr1"));
    ASSERT_EQ(PixelAt(parts.PreviewPicture(), 0, 0), PixelOf(kRedRef));
    for (TColorRef color : {kBlueRef, kGreenRef}) {
        SCOPED_TRACE(color);
        WriteByRename(Sample("own.bmp"), Bmp(color));
        ASSERT_EVENTUALLY(PixelAt(parts.PreviewPicture(), 0, 0) == PixelOf(color))
            << PixelAt(parts.PreviewPicture(), 0, 0);
    }
}

} // namespace
