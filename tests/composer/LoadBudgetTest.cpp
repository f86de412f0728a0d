// Hostile files in the editor, under the renderer's work limits: one open, merge or paste is one
// budget, a part whose picture the limits refuse comes without it, the author is told once, and
// nothing aborts. A file that many parts name, under any spelling, is decoded once and its pixels
// shared; a load can be cancelled and then changes nothing.

#include "ComposerFixture.h"
#include "MainWindowFixture.h"
#include "PartsFormFixture.h"

#include "composer/model/CompositionFile.h"
#include "composer/parts/PartsForm.h"
#include "composer/view/ViewForm.h"
#include "composer/widgets/ImageFrame.h"
#include "composer/widgets/LoadProgress.h"
#include "pixels/PixelMemory.h"
#include "support/Child.h"
#include "support/RecordingSink.h"
#include "system/QtClipboard.h"

#include <QDataStream>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A run-length bitmap file of a few dozen bytes declaring width x height: its data ends the
// picture at once, so it decodes to a black picture of that size.
QByteArray RunLengthBmp(int width, int height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 header = 14 + 40 + 2 * 4;
    out << quint16(0x4D42) << quint32(header + 2) << quint32(0) << header;
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(8) << quint32(1) << quint32(2)
        << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
    out << quint32(0) << quint32(0xFFFFFF) << quint8(0) << quint8(1);
    return bytes;
}

// A JPEG of 125 bytes, arithmetic-coded by libjpeg, declaring 16384 x 16384 pixels of grey: every
// block equal, so the coder needs almost no bits for it. It decodes, to a picture of 1 GiB.
QByteArray GreyJpeg16384()
{
    static const char bytes[] =
        "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43"
        "\x00\x08\x06\x06\x07\x06\x05\x08\x07\x07\x07\x09\x09\x08\x0A\x0C\x14\x0D\x0C\x0B\x0B\x0C\x19\x12"
        "\x13\x0F\x14\x1D\x1A\x1F\x1E\x1D\x1A\x1C\x1C\x20\x24\x2E\x27\x20\x22\x2C\x23\x1C\x1C\x28\x37\x29"
        "\x2C\x30\x31\x34\x34\x34\x1F\x27\x39\x3D\x38\x32\x3C\x2E\x33\x34\x32\xFF\xC9\x00\x0B\x08\x40\x00"
        "\x40\x00\x01\x01\x11\x00\xFF\xCC\x00\x06\x00\x10\x10\x05\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"
        "\x1E\xB7\x80\xFF\xD9";
    return QByteArray(bytes, sizeof bytes - 1);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Cells naming `file`, one for each spelling, on a row.
QString Cells(const QString &prefix, const QStringList &files)
{
    QString text;
    for (qsizetype i = 0; i < files.size(); ++i)
        text += u"[%1%2]\r\nfilename=%3\r\ndirtype=4\r\nposition=%2,0\r\n"_s.arg(prefix).arg(i).arg(files[i]);
    return text;
}

int WithPicture(const TComposition &c)
{
    int count = 0;
    for (int i = 0; i < c.Count(); ++i)
        count += !c.Part(i).Picture.Empty();
    return count;
}

// All parts with a picture hold the same pixel buffer.
bool OneSharedBuffer(const TComposition &c)
{
    const TBitmap *first = nullptr;
    for (int i = 0; i < c.Count(); ++i) {
        const TBitmap &picture = c.Part(i).Picture;
        if (picture.Empty())
            continue;
        if (!first)
            first = &picture;
        else if (!picture.SharesPixelsWith(*first))
            return false;
    }
    return true;
}

const QStringList kSpellings = {u"big.bmp"_s,          u"BIG.BMP"_s,   u"Big.Bmp"_s,        u".\\big.bmp"_s,
                                u"sub\\..\\big.bmp"_s, u"./BIG.bmp"_s, u"sub/../Big.BMP"_s, u".\\.\\bIg.bMp"_s};

TEST(LoadBudget, HostileCompositionsOpenWithinTheRenderersLimits)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(u"big.bmp"_s), RunLengthBmp(64, 64));
    QDir(dir.path()).mkdir(u"sub"_s);
    constexpr std::int64_t kBig = 64 * 64;
    // A nested composition of a 64 x 64 background and two cells of the picture.
    WriteFile(dir.filePath(u"nested.lyr1"_s), "[init]\r\nbackwidth=64\r\nbackheight=64\r\n"
                                              "[a]\r\nfilename=big.bmp\r\ndirtype=4\r\n"
                                              "[b]\r\nfilename=big.bmp\r\ndirtype=4\r\n");
    const QString small = u"[small]\r\nwidth=3\r\nheight=2\r\ncolor=$0000FF\r\n"_s;
    const struct {
        const char *Name;
        QString Text;
        std::int64_t Limit;
        int Parts, WithPicture;
        bool BackgroundPicture;
        const char *Says; // empty: no notice
    } cases[] = {
        {"no file, 100000 x 100000", u"[init]\r\n[huge]\r\nwidth=100000\r\nheight=100000\r\n"_s + small,
         TImageDirector::MaxPixelWork, 2, 1, false, "1 個のパーツを画像なしで読み込みました"},
        {"no file, 2147483647 x 2147483647", u"[huge]\r\nwidth=2147483647\r\nheight=2147483647\r\n"_s + small,
         TImageDirector::MaxPixelWork, 2, 1, false, "1 個のパーツを画像なしで"},
        {"plain colours past the limit", u"[a]\r\nwidth=64\r\nheight=64\r\n[b]\r\nwidth=64\r\nheight=64\r\n"_s,
         kBig + 10, 2, 1, false, "1 個のパーツを画像なしで"},
        {"40 cells naming one picture, four fit", Cells(u"c"_s, QStringList(40, u"big.bmp"_s)), 4 * kBig, 40, 4, false,
         "36 個のパーツを画像なしで"},
        {"one picture under eight spellings", Cells(u"s"_s, kSpellings), TImageDirector::MaxPixelWork, 8, 8, false, ""},
        {"a background past the limit", u"[init]\r\nfilename=big.bmp\r\ndirtype=4\r\n"_s + small, kBig - 1, 1, 1, false,
         "背景の画像は大きすぎる"},
        {"a nested composition cut short", Cells(u"n"_s, {u"nested.lyr1"_s}), 2 * kBig + 10, 1, 1, false,
         "1 個のパーツは、中の大きすぎる画像を省いて"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = dir.filePath(u"hostile.lyr1"_s);
        WriteFile(path, c.Text.toLatin1());
        TComposition composition;
        TPathCtrl paths;
        TCompositionFile file(composition, paths);
        file.Director().PixelWorkLimit = c.Limit;
        const std::int64_t before = PixelsInUse();
        ASSERT_TRUE(file.LoadSettingsFile(path));
        ASSERT_EQ(composition.Count(), c.Parts);
        EXPECT_EQ(WithPicture(composition), c.WithPicture);
        EXPECT_EQ(composition.Background().HasPicture, c.BackgroundPicture);
        if (*c.Says == 0)
            EXPECT_TRUE(file.LoadNotice().isEmpty()) << file.LoadNotice().toStdString();
        else
            EXPECT_TRUE(file.LoadNotice().contains(QString::fromUtf8(c.Says))) << file.LoadNotice().toStdString();
        // The parts that show the picture file hold one copy of it between them.
        if (c.Name == std::string_view("40 cells naming one picture, four fit") ||
            c.Name == std::string_view("one picture under eight spellings")) {
            EXPECT_TRUE(OneSharedBuffer(composition));
            EXPECT_EQ(PixelsInUse() - before, kBig);
        }
    }
}

TEST(LoadBudget, ACancelledOpenOrMergeChangesNothing)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(u"first.lyr1"_s);
    const QString second = dir.filePath(u"second.lyr1"_s);
    WriteFile(first, "[init]\r\nbackwidth=300\r\n[a]\r\nwidth=5\r\nheight=5\r\n[b]\r\nwidth=6\r\nheight=6\r\n");
    WriteFile(second, "[init]\r\nbackwidth=200\r\n[c]\r\nwidth=5\r\nheight=5\r\n[d]\r\nwidth=5\r\nheight=5\r\n"
                      "[e]\r\nwidth=5\r\nheight=5\r\n");
    TComposition c;
    TPathCtrl paths;
    TCompositionFile file(c, paths);
    ASSERT_TRUE(file.LoadSettingsFile(first));
    CompositionEdit::RenamePart(c, c.Part(0).Id, u"renamed"_s);
    const QByteArray before = Dump(c);
    const TPathCtrl pathsBefore = paths;
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        int steps = 0;
        bool replaced = false;
        file.Progress = [&steps](int done, int total) {
            EXPECT_EQ(total, 4);
            EXPECT_EQ(done, steps);
            return ++steps < 3;
        };
        file.BeforeReplace = [&replaced] { replaced = true; };
        QString error = u"unchanged"_s;
        EXPECT_FALSE(file.LoadSettingsFile(second, merge, &error));
        EXPECT_TRUE(file.LoadCancelled());
        EXPECT_TRUE(error.isEmpty());
        EXPECT_FALSE(replaced);
        EXPECT_EQ(Dump(c), before);
        EXPECT_EQ(c.UndoStack()->count(), 1);
        EXPECT_EQ(c.UndoStack()->index(), 1);
        EXPECT_EQ(paths.SettingsFile, pathsBefore.SettingsFile);
        EXPECT_EQ(paths.EditedFile, pathsBefore.EditedFile);
    }
    // Not cancelled, the same load goes through.
    file.Progress = [](int, int) { return true; };
    EXPECT_TRUE(file.LoadSettingsFile(second, true));
    EXPECT_FALSE(file.LoadCancelled());
    EXPECT_EQ(c.Count(), 5);
}

class LoadBudgetWindowTest : public MainWindowTest {
protected:
    void TearDown() override { TLoadProgress::ShowAfterMs = 1000; }
};

// Through the main window: a composition of 40 cells naming one picture of 16384 x 16384 (a file of
// a few dozen bytes) and cells of absurd sizes without a file; then a merge. Each load says once what
// it left out, and the four parts within the budget share one copy of the picture.
TEST_F(LoadBudgetWindowTest, HostileCompositionsOpenAndMergeWithOneMessageEach)
{
    WriteFile(Scenario() + u"/huge.bmp"_s, RunLengthBmp(TBitmap::kMaxSide, TBitmap::kMaxSide));
    const QString hostile = Scenario() + u"/hostile.lyr1"_s;
    WriteFile(hostile, (u"[init]\r\ncomment=hostile\r\n"_s + Cells(u"c"_s, QStringList(40, u"huge.bmp"_s)) +
                        u"[nofile]\r\nwidth=100000\r\nheight=100000\r\n"
                        u"[widest]\r\nwidth=2147483647\r\nheight=2147483647\r\n"_s)
                           .toLatin1());
    const QString sizes = Scenario() + u"/sizes.lyr1"_s;
    WriteFile(sizes, "[init]\r\n[x]\r\nwidth=100000\r\nheight=100000\r\n[y]\r\nwidth=4\r\nheight=4\r\n");
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);

    window->ReEditRequest(hostile, true);
    const TComposition &c = window->ViewForm()->Composition();
    ASSERT_EQ(c.Count(), 42);
    EXPECT_EQ(WithPicture(c), 4);
    EXPECT_TRUE(OneSharedBuffer(c));
    EXPECT_EQ(c.Part(0).Picture.Width(), TBitmap::kMaxSide);
    ASSERT_EQ(FSink.Messages.size(), 1) << FSink.Messages.join(u'\n').toStdString();
    EXPECT_TRUE(FSink.Messages[0].contains(u"38 個のパーツを画像なしで読み込みました"_s))
        << FSink.Messages[0].toStdString();
    EXPECT_TRUE(window->windowTitle().contains(u"hostile.lyr1"_s));

    window->ReEditRequest(sizes, false);
    ASSERT_EQ(c.Count(), 44);
    EXPECT_FALSE(c.Part(43).Picture.Empty());
    EXPECT_TRUE(c.Part(42).Picture.Empty());
    ASSERT_EQ(FSink.Messages.size(), 2);
    EXPECT_TRUE(FSink.Messages[1].contains(u"1 個のパーツを画像なしで読み込みました"_s));
    EXPECT_FALSE(Child<TImageFrame>(*window->ViewForm(), "ImageFrame1")->ShownPicture().Empty());
}

// A load taking longer than the dialog's delay shows a progress dialog; cancelling it keeps the
// composition that was being edited, whether the load was to replace it or to merge into it.
TEST_F(LoadBudgetWindowTest, CancellingTheProgressDialogKeepsTheComposition)
{
    const auto window = MakeWindow();
    window->show();
    OpenScenario(*window);
    window->ReEditRequest(Scenario() + u"/scene.lyr1"_s, true);
    TComposition &c = window->ViewForm()->Composition();
    CompositionEdit::RenamePart(c, c.Part(0).Id, u"renamed"_s);
    const QByteArray before = Dump(c);
    const QString title = window->windowTitle();
    const QString settingsFile = window->Paths().SettingsFile;

    // The dialog is cancelled as soon as it shows.
    TLoadProgress::ShowAfterMs = 0;
    int shown = 0;
    struct TCanceller : QObject {
        int &Shown;
        explicit TCanceller(int &shown) : Shown(shown) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                if (auto *dialog = qobject_cast<QProgressDialog *>(watched)) {
                    ++Shown;
                    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
                }
            return false;
        }
    } canceller(shown);
    qApp->installEventFilter(&canceller);
    const QString other = Scenario() + u"/clips.lyr1"_s;
    for (const bool clearFirst : {true, false}) {
        SCOPED_TRACE(clearFirst);
        FAnswer = TSaveAnswer::Discard;
        window->ReEditRequest(other, clearFirst);
        EXPECT_EQ(Dump(c), before);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->Paths().SettingsFile, settingsFile);
    }
    qApp->removeEventFilter(&canceller);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();
}

// A paste of 256 cells naming one picture under 256 spellings: the picture is decoded once, the
// cells within the budget share it, the others come without it, and one message says how many.
TEST(LoadBudgetPaste, ManySpellingsOfOnePictureAreDecodedOnceWithinOneBudget)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(u"data/table/wide.bmp"_s), RunLengthBmp(300, 200));
    QDir().mkpath(dir.filePath(u"data/table/x"_s));
    TRecordingSink sink;
    TCompositionDocument document;
    TPathCtrl &paths = document.Paths();
    paths.ExeDir = dir.path();
    paths.ScenarioDir = dir.filePath(u"Scenario/s"_s);
    QDir().mkpath(paths.ScenarioDir);
    TViewForm view(document);
    view.PastePixelLimit = 100 * 300 * 200;
    std::vector<TImageInfoPtr> cells;
    for (int i = 0; i < 256; ++i) {
        QString name = u"wide.bmp"_s;
        for (int bit = 0; bit < 6; ++bit)
            if (i & (1 << bit))
                name[bit + (bit >= 4 ? 1 : 0)] = name[bit + (bit >= 4 ? 1 : 0)].toUpper();
        if (i & 64)
            name.prepend(u".\\"_s);
        if (i & 128)
            name.prepend(u"x\\..\\"_s);
        TImageInfoPtr info(TImageInfo::Create());
        info->FileName = name;
        info->Layout = {i, 0, 20, 30, 0, 0, false};
        cells.push_back(std::move(info));
    }
    std::vector<const TImageInfo *> list;
    for (const TImageInfoPtr &cell : cells)
        list.push_back(cell.get());
    TQtClipboard().SetBytes(TCWCellDirector::CellFormat(), *TCWCellDirector::CellBlock(list));
    const std::int64_t before = PixelsInUse();
    view.PasteFromClipboard();
    const TComposition &c = view.Composition();
    ASSERT_EQ(c.Count(), 256);
    EXPECT_EQ(WithPicture(c), 100);
    EXPECT_TRUE(OneSharedBuffer(c));
    for (int i = 0; i < c.Count(); ++i)
        EXPECT_EQ(c.Part(i).Info->DirType, 2) << i;
    // One picture, and the view's own scene-sized pictures.
    EXPECT_LE(PixelsInUse() - before, 300 * 200 + 3 * SceneWidth * SceneHeight);
    ASSERT_EQ(sink.Messages.size(), 1);
    EXPECT_TRUE(sink.Messages[0].contains(u"156 個のパーツを画像なしで貼り付けました"_s))
        << sink.Messages[0].toStdString();
}

// The parts window on a picture of 1 GiB: the preview decodes it, and making it the background and
// placing it again and again share those pixels instead of decoding or copying them.
TEST_F(PartsFormTest, AHugePictureIsHeldOnceByThePreviewTheBackgroundAndEveryPlacing)
{
    Engine.File(u"Scenario/s/huge.jpg"_s, GreyJpeg16384());
    Parts.ListScenarioFolder();
    Select(u"huge.jpg"_s);
    ASSERT_EQ(Parts.SourcePicture().Width(), TBitmap::kMaxSide);
    ASSERT_EQ(Parts.SourcePicture().Height(), TBitmap::kMaxSide);
    const std::int64_t previewed = PixelsInUse();
    QTest::mouseClick(Child<QPushButton>(Parts, "backBitBtn"), Qt::LeftButton);
    TComposition &c = View.Composition();
    ASSERT_TRUE(c.Background().HasPicture);
    EXPECT_TRUE(c.Background().Picture.SharesPixelsWith(Parts.SourcePicture()));
    TypeName(u"huge"_s);
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(Child<QPushButton>(Parts, "entryBitBtn"), Qt::LeftButton);
        ASSERT_EQ(c.Count(), 1);
        EXPECT_TRUE(c.Part(0).Picture.SharesPixelsWith(Parts.SourcePicture()));
    }
    EXPECT_EQ(c.UndoStack()->count(), 5);
    // Nothing but pictures of the scene's size was added to what the preview holds.
    EXPECT_LE(PixelsInUse() - previewed, 4 * SceneWidth * SceneHeight);
    EXPECT_EQ(Sink.Beeps, 0);
}

// A picture the renderer refuses makes no background, and the author is told why.
TEST_F(PartsFormTest, APictureTooLargeForTheRendererIsNotMadeTheBackground)
{
    TRecordingSink sink;
    Engine.File(u"Scenario/s/wide.bmp"_s, RunLengthBmp(TBitmap::kMaxSide + 1, 2));
    Parts.ListScenarioFolder();
    Select(u"wide.bmp"_s);
    QTest::mouseClick(Child<QPushButton>(Parts, "backBitBtn"), Qt::LeftButton);
    EXPECT_FALSE(View.Composition().Background().HasPicture);
    EXPECT_EQ(View.Composition().UndoStack()->count(), 0);
    ASSERT_EQ(sink.Messages.size(), 1);
    EXPECT_TRUE(sink.Messages[0].contains(u"画像が大きすぎるため、背景にできませんでした"_s));
    EXPECT_TRUE(sink.Messages[0].contains(u"1,073,741,824 画素"_s)) << sink.Messages[0].toStdString();
    EXPECT_EQ(sink.Beeps, 0);
}

} // namespace
