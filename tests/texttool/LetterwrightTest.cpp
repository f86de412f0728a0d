// The main window as a user drives it: open (by dialog and by dropping files), refresh, save, and
// the picture window's frame in the complement of the background colour.

#include "texttool/Letterwright.h"
#include "texttool/ImageForm.h"
#include "texttool/MemoForm.h"
#include "texttool/SCXFrame.h"

#include "LetterwrightFixture.h"
#include "support/FailingWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(LetterwrightTest, OpeningFillsTheControlsTextAndPicture)
{
    // The header gives each control a value to check. The 800 is wider than the box ends up
    // holding, and the two colours use the $ and the # prefix.
    const QString path =
        WriteDocument(u"letter.scrb"_s,
                      {u"backwidth=800"_s, u"backheight=300"_s, u"lineheight=150"_s, u"backcolor=$000080"_s,
                       u"autoline=0"_s, u"antialias=1"_s, u"fonttransparent=1"_s, u"fontpixels=20"_s,
                       u"fontface=ＭＳ ゴシック"_s, u"fontcolor=#FFFF00"_s},
                      {u"拝啓 <b>春風</b>の候"_s, QString(), u"  敬具"_s});
    // Before a document is open the text window stays hidden, and opening shows it.
    EXPECT_FALSE(FWindow.TextForm()->isVisible());
    FWindow.show();
    Open(path);

    const TSCXFrame &frame = *FWindow.SCXFrame1;
    EXPECT_EQ(frame.WidthEdit->value(), 632);
    EXPECT_EQ(frame.HeightEdit->value(), 300);
    EXPECT_EQ(frame.LineEdit->value(), 150);
    EXPECT_EQ(frame.FontSizeEdit->value(), 20);
    EXPECT_TRUE(frame.smoothCB->isChecked());
    EXPECT_TRUE(frame.transCB->isChecked());
    EXPECT_FALSE(frame.autoLineCB->isChecked());
    const TSCXInf s = frame.GetSettings();
    // GetSettings keeps colours with red in the low byte. The file's $000080, shown on screen as
    // 0x000080, comes back as 0x800000, and #FFFF00 comes back as 0x00FFFF.
    EXPECT_EQ(s.BackColor, 0x800000);
    EXPECT_EQ(s.FontColor, 0x00FFFF);
    EXPECT_EQ(s.FontFace, u"ＭＳ ゴシック"_s);
    EXPECT_EQ(s.FontPixels, 20);
    // The size box changed, so the sample names the new size.
    EXPECT_TRUE(frame.Memo1->toPlainText().startsWith(
        QString::number(static_cast<int>(20.0 * 72.0 / frame.Memo1->logicalDpiY() + 0.5)) + u"point\n"_s));

    // A blank body line comes back as an empty string and leading spaces are kept, so the body
    // survives line for line.
    EXPECT_EQ(FWindow.TextForm()->GetLines(), (QStringList{u"拝啓 <b>春風</b>の候"_s, QString(), u"  敬具"_s}));
    EXPECT_TRUE(FWindow.TextForm()->isVisible());
    EXPECT_TRUE(FWindow.ImageForm()->isVisible());
    EXPECT_EQ(Caption(), u"Letterwright - "_s + path);
    // A document that has just been opened is not marked modified.
    EXPECT_FALSE(FWindow.isWindowModified());
    // With font transparency the picture's row 0 is the font colour; the picture is cut at 632.
    EXPECT_EQ(Rgb(Shown(), 0, 0), 0xFFFF00u);
    EXPECT_EQ(Rgb(Shown(), 631, 1), 0x000080u);
    // FSink collects the messages the window reports, and a clean open reports none.
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();

    // The document asked for 800; the box holds 632, and that is what a save writes.
    const QString copy = FDir.FilePath(u"copy.scrb"_s);
    SaveAs(copy);
    EXPECT_TRUE(TScratchDir::ReadLines(copy).contains(u"backwidth=632"_s));
}

TEST_F(LetterwrightTest, PictureIsFramedInTheComplementOfTheBackground)
{
    // The 300 x 200 picture sits on the full 632 x 420 area. Everything past it takes the
    // background XOR 0xFFFFFF, so 0x000080 gives 0xFFFF7F.
    Open(WriteDocument(u"small.scrb"_s, {u"backwidth=300"_s, u"backheight=200"_s, u"backcolor=#000080"_s}, {}));
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(632, 420));
    EXPECT_EQ(Rgb(shown, 0, 0), 0x000080u);
    EXPECT_EQ(Rgb(shown, 299, 199), 0x000080u);
    // Column 300 and row 200 are the first pixels past the picture's edge.
    EXPECT_EQ(Rgb(shown, 300, 0), 0xFFFF7Fu);
    EXPECT_EQ(Rgb(shown, 0, 200), 0xFFFF7Fu);
    EXPECT_EQ(Rgb(shown, 631, 419), 0xFFFF7Fu);
}

TEST_F(LetterwrightTest, EmptyFaceShowsTheDefaultFace)
{
    // An empty fontface value falls back to the default face, just as if the key were absent.
    Open(WriteDocument(u"noface.scrb"_s, {u"fontface="_s}, {u"a"_s}));
    EXPECT_EQ(FWindow.SCXFrame1->GetSettings().FontFace, u"ＭＳ Ｐゴシック"_s);
}

TEST_F(LetterwrightTest, RefreshBeforeOpeningRendersTheTypedText)
{
    FWindow.show();
    // With no document open, a refresh renders what the frame controls and the text window hold.
    FWindow.SCXFrame1->WidthEdit->setValue(100);
    FWindow.SCXFrame1->HeightEdit->setValue(50);
    // BitBtn3 picks the background and Button1 the font colour. Each click reads FColorAnswer at
    // that moment, which is why the answer changes between the two clicks.
    FColorAnswer = QColor(0x00, 0x00, 0x80);
    QTest::mouseClick(FWindow.SCXFrame1->BitBtn3, Qt::LeftButton);
    FColorAnswer = QColor(0xFF, 0xFF, 0xFF);
    QTest::mouseClick(FWindow.SCXFrame1->Button1, Qt::LeftButton);
    QTest::keyClicks(FWindow.TextForm()->RichEdit1, u"WWW"_s);

    QTest::mouseClick(FWindow.reNewBB, Qt::LeftButton);

    EXPECT_TRUE(FWindow.TextForm()->isVisible());
    EXPECT_TRUE(FWindow.ImageForm()->isVisible());
    const QImage shown = Shown();
    // Pixel (0,0) is background, while (100,0) and (0,50) are the frame just past the 100 x 50
    // picture.
    EXPECT_EQ(Rgb(shown, 0, 0), 0x000080u);
    EXPECT_EQ(Rgb(shown, 100, 0), 0xFFFF7Fu);
    EXPECT_EQ(Rgb(shown, 0, 50), 0xFFFF7Fu);
    int ink = 0;
    // Any white pixel inside the picture counts as drawn text.
    for (int y = 1; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ink += Rgb(shown, x, y) == 0xFFFFFFu;
    EXPECT_GT(ink, 0) << "the typed text is drawn in the chosen colour";
}

TEST_F(LetterwrightTest, NewDocumentIsSavedInTheDocumentLayout)
{
    // Both colour buttons are answered with black, so backcolor and fontcolor are both written as
    // $000000.
    FColorAnswer = Qt::black;
    QTest::mouseClick(FWindow.SCXFrame1->BitBtn3, Qt::LeftButton);
    QTest::mouseClick(FWindow.SCXFrame1->Button1, Qt::LeftButton);
    FWindow.TextForm()->SetLines({u"一行目"_s, u"<b>二行目</b>"_s});

    // The name has no extension, so the save writes story.scrb and no file called plain story.
    SaveAs(FDir.FilePath(u"story"_s));

    // The file has CRLF line ends and CP932 bytes. Its header keys come in a fixed order, holding
    // an untouched frame's values: 632 x 420, line height 100 and 12 pixels.
    const QString expected = u"[scrb:init]\r\nbackwidth=632\r\nbackheight=420\r\nlineheight=100\r\n"
                             u"backcolor=$000000\r\nautoline=1\r\nantialias=0\r\nfonttransparent=0\r\n"
                             u"fontpixels=12\r\nfontface=ＭＳ Ｐゴシック\r\nfontcolor=$000000\r\n[scrb:begin]\r\n"
                             u"一行目\r\n<b>二行目</b>\r\n[scrb:end]\r\n"_s;
    EXPECT_EQ(TScratchDir::ReadBytes(FDir.FilePath(u"story.scrb"_s)), TCp932::Encode(expected).value());
    EXPECT_FALSE(QFile::exists(FDir.FilePath(u"story"_s)));

    // The text type still writes the whole document, under the name given.
    FSaveAsText = true;
    // This save picks the text type and gives a .txt name, and its bytes match the .scrb save
    // exactly.
    SaveAs(FDir.FilePath(u"story.txt"_s));
    EXPECT_EQ(TScratchDir::ReadBytes(FDir.FilePath(u"story.txt"_s)), TCp932::Encode(expected).value());
    // The dialog was offered the name with the extension added.
    ASSERT_EQ(FSaveOffered.size(), 2);
    EXPECT_EQ(FSaveOffered[1], FDir.FilePath(u"story.scrb"_s));
    // Neither target existed beforehand, and no overwrite question was asked.
    EXPECT_TRUE(FAskedOverwrite.isEmpty());
    EXPECT_TRUE(FSink.Messages.isEmpty()) << FSink.Messages.join(u'\n').toStdString();
}

TEST_F(LetterwrightTest, SavingUnpickedColoursWritesWhatTheSampleShows)
{
    // A full block character makes the sample show both starting colours, so colours never picked
    // through a dialog can be read from its rendering.
    FWindow.SCXFrame1->Memo1->setPlainText(u"█"_s);
    const QImage sample = FWindow.SCXFrame1->Memo1->viewport()->grab().toImage();
    // The background is read two pixels in from the bottom-right corner. Ink is the first pixel,
    // scanning rows from the top, that differs from it.
    const unsigned back = Rgb(sample, sample.width() - 2, sample.height() - 2);
    std::optional<unsigned> ink;
    for (int y = 0; y < sample.height() && !ink; ++y)
        for (int x = 0; x < sample.width() && !ink; ++x)
            if (Rgb(sample, x, y) != back)
                ink = Rgb(sample, x, y);
    ASSERT_TRUE(ink);

    SaveAs(FDir.FilePath(u"colours.scrb"_s));
    const QStringList lines = TScratchDir::ReadLines(FDir.FilePath(u"colours.scrb"_s));
    const auto hex = [](unsigned rgb) { return QString::number(rgb, 16).toUpper().rightJustified(6, u'0'); };
    // Each colour is written as $ followed by six upper-case hex digits, in the same order that
    // Rgb returns.
    EXPECT_TRUE(lines.contains(u"backcolor=$"_s + hex(back))) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains(u"fontcolor=$"_s + hex(*ink))) << lines.join(u'|').toStdString();
}

TEST_F(LetterwrightTest, SavingUnderANewNameKeepsTheLoadedFilesExtras)
{
    // The source holds a comment line, a key the window does not use, and a line after [scrb:end].
    const QString source = WriteDocument(u"source.scrb"_s, {u"; 作者のメモ"_s, u"backwidth=200"_s, u"custom=1"_s},
                                         {u"古い本文"_s}, {u"終わりの後ろ"_s});
    Open(source);
    FWindow.TextForm()->SetLines({u"新しい本文"_s});
    const QString target = FDir.FilePath(u"target.scrb"_s);
    SaveAs(target);

    const QStringList lines = TScratchDir::ReadLines(target);
    // Header lines the window does not manage are carried into the new file, and backwidth keeps
    // the loaded 200.
    EXPECT_TRUE(lines.contains(u"; 作者のメモ"_s));
    EXPECT_TRUE(lines.contains(u"custom=1"_s));
    EXPECT_TRUE(lines.contains(u"backwidth=200"_s));
    EXPECT_FALSE(lines.contains(u"古い本文"_s));
    const qsizetype begin = lines.indexOf(u"[scrb:begin]"_s);
    ASSERT_GE(begin, 0);
    // Only the body between the markers is replaced, and the line after [scrb:end] follows
    // unchanged.
    EXPECT_EQ(lines.mid(begin), (QStringList{u"[scrb:begin]"_s, u"新しい本文"_s, u"[scrb:end]"_s, u"終わりの後ろ"_s}));
}

TEST_F(LetterwrightTest, FailedSaveSaysWhyAndKeepsTheOldFile)
{
    const QString existing = FDir.WriteLines(u"old.scrb"_s, {u"[scrb:init]"_s, u"[scrb:begin]"_s, u"古い"_s});
    const QByteArray before = TScratchDir::ReadBytes(existing);
    // Each case fails for its own reason: an emoji CP932 cannot encode, a parent folder that is
    // missing, and a folder that already has the target's name.
    struct TCase {
        const char *Name;
        QString Target;
        QString Text;
        QString Reason;
    } const cases[] = {
        {"a character CP932 cannot hold", existing, u"絵文字😀"_s, u"テキストの 1 行目の文字「😀」"_s},
        {"a folder that does not exist", FDir.FilePath(u"missing/new.scrb"_s), u"本文"_s,
         u"保存先のフォルダがありません。"_s},
        {"a folder of that name", FDir.FilePath(u"folder.scrb"_s), u"本文"_s, u"同じ名前のフォルダがあります。"_s},
    };
    ASSERT_TRUE(QDir(FDir.Path()).mkdir(u"folder.scrb"_s));
    // Overwrite is answered yes so that the first case gets past the question and reaches the
    // write of the existing file.
    FOverwriteAnswer = true;
    for (const TCase &c : cases) {
        FSink.Messages.clear();
        FWindow.TextForm()->SetLines({c.Text});
        SaveAs(c.Target);
        // Each failure gives exactly one message, which names the file and the reason. The old
        // file keeps its bytes and the window stays modified.
        ASSERT_EQ(FSink.Messages.size(), 1) << c.Name;
        EXPECT_TRUE(FSink.Messages[0].contains(QFileInfo(c.Target).fileName())) << c.Name;
        EXPECT_TRUE(FSink.Messages[0].contains(c.Reason)) << FSink.Messages[0].toStdString();
        EXPECT_EQ(TScratchDir::ReadBytes(existing), before) << c.Name;
        EXPECT_TRUE(FWindow.isWindowModified()) << c.Name;
    }
    // The failed save did not create the missing folder.
    EXPECT_FALSE(QFile::exists(FDir.FilePath(u"missing/new.scrb"_s)));
}

#if defined(__linux__)
// Runs once for each way TFailingFolder can make a write fail partway, as listed by
// TFailingFolder::All().
class LetterwrightFailingDisk : public LetterwrightTest, public ::testing::WithParamInterface<TFailingFolder::TKind> {};

// Ctrl+S where the write fails partway (a full disk, a file size limit): the document keeps its
// bytes, the window its "*", and the author reads the system's reason in Japanese.
TEST_P(LetterwrightFailingDisk, CtrlSKeepsTheFileAndTheMarkAndSaysWhy)
{
    TFailingFolder folder(GetParam());
    // Skipped wherever the failing file system cannot be mounted.
    if (!folder.Ready())
        GTEST_SKIP() << "no file system can be mounted here";
    const QString path = folder.FilePath(u"letter.scrb"_s);
    // The document is written in the scratch folder and copied into the failing folder, so the
    // open reads it from there.
    ASSERT_TRUE(QFile::copy(WriteDocument(u"letter.scrb"_s, {}, {u"元の本文"_s}), path));
    const QByteArray before = TScratchDir::ReadBytes(path);
    FWindow.show();
    Open(path);
    FWindow.TextForm()->SetLines({u"書き換えた本文"_s});
    ASSERT_TRUE(FWindow.isWindowModified());
    FWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));

    // The folder fails only around the Ctrl+S key press and is healed before the checks, so
    // reading the file back works.
    folder.Fail();
    QTest::keyClick(&FWindow, Qt::Key_S, Qt::ControlModifier);
    folder.Heal();
    EXPECT_EQ(TScratchDir::ReadBytes(path), before);
    EXPECT_TRUE(FWindow.isWindowModified());
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"letter.scrb"_s)) << FSink.Messages[0].toStdString();
    EXPECT_TRUE(FSink.Messages[0].contains(folder.Reason())) << FSink.Messages[0].toStdString();
    // Only the document remains in the folder, with no partial or temporary file beside it.
    EXPECT_EQ(folder.Files(), QStringList{u"letter.scrb"_s});
}

INSTANTIATE_TEST_SUITE_P(Kinds, LetterwrightFailingDisk, TFailingFolder::All(), TFailingFolder::ParamName);

#if !defined(QM_SANITIZED)
// A few bytes that declare a 16384 x 16384 picture, opened while memory is short: the document
// opens with its text and settings, the reason shows in a message, and the program goes on.
TEST_F(LetterwrightTest, ADocumentLargerThanTheMemoryLeftOpensWithTheReason)
{
    // The file stays under 100 bytes yet declares a 16384 x 16384 picture.
    const QString path = WriteDocument(u"big.scrb"_s, {u"backwidth=16384"_s, u"backheight=16384"_s}, {u"大きな絵"_s});
    ASSERT_LT(QFileInfo(path).size(), 100);
    FWindow.show();
    {
        // The limit is 256 << 20 bytes, which is 256 MiB. It holds only inside this block, so the
        // checks after it run without it.
        TAddressSpaceLimit limit(qint64(256) << 20);
        ASSERT_TRUE(limit.Set());
        Open(path);
    }
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"メモリが足りない"_s)) << FSink.Messages[0].toStdString();
    EXPECT_TRUE(FSink.Messages[0].contains(u"16384 × 16384"_s)) << FSink.Messages[0].toStdString();
    // The text and caption come from the file even though the picture could not be built.
    EXPECT_EQ(FWindow.TextForm()->GetLines(), QStringList{u"大きな絵"_s});
    EXPECT_EQ(Caption(), u"Letterwright - "_s + path);
    EXPECT_FALSE(FWindow.isWindowModified());
}
#endif
#endif

TEST_F(LetterwrightTest, DropsOpenTheFirstFileWhenItIsADocumentOnEveryWindow)
{
    const QString scrb = WriteDocument(u"dropped.scrb"_s, {}, {u"落とした"_s});
    // UPPER.SCRB checks that the extension is matched regardless of case.
    const QString upper = WriteDocument(u"UPPER.SCRB"_s, {}, {u"大文字"_s});
    const QString txt = WriteDocument(u"plain.txt"_s, {}, {u"テキスト"_s});
    // The bitmap holds only the two bytes BM.
    const QString picture = FDir.WriteBytes(u"picture.bmp"_s, "BM");
    // The windows, and controls that would otherwise take the file's name as text.
    QWidget *const targets[] = {&FWindow,
                                FWindow.TextForm(),
                                FWindow.TextForm()->RichEdit1->viewport(),
                                FWindow.ImageForm(),
                                FWindow.SCXFrame1->Memo1->viewport(),
                                FWindow.SCXFrame1->FontComboBox->lineEdit()};
    // Only the first dropped file decides. A bitmap first refuses the drop even with a document
    // after it, while a .txt first is opened as a document.
    struct TCase {
        QStringList Files;
        QString Opened; // empty: refused
        QStringList Body;
    } const cases[] = {
        {{picture, scrb}, QString(), {}},
        {{upper}, upper, {u"大文字"_s}},
        {{txt, picture}, txt, {u"テキスト"_s}},
        {{scrb, txt}, scrb, {u"落とした"_s}},
    };
    // Every case runs against every target in turn, so each accepted drop replaces the document
    // opened by the one before.
    for (QWidget *target : targets) {
        for (const TCase &c : cases) {
            const QString before = Caption();
            QMimeData data;
            QList<QUrl> urls;
            for (const QString &file : c.Files)
                urls.append(QUrl::fromLocalFile(file));
            data.setUrls(urls);
            data.setText(c.Files.join(u'\n')); // file managers add the names as text too
            // As the shell delivers them: the drop follows a drag entering the window; a refused
            // drag shows the refusing pointer and is never dropped.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // Whether the enter event is accepted alone decides whether a drop is sent.
            QApplication::sendEvent(target, &enter);
            const std::string what = target->objectName().toStdString() + ": " + c.Files.join(u' ').toStdString();
            EXPECT_EQ(enter.isAccepted(), !c.Opened.isEmpty()) << what;
            // A refused drag must leave the caption as it was.
            if (!enter.isAccepted()) {
                EXPECT_EQ(Caption(), before) << what;
                continue;
            }
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            EXPECT_EQ(Caption(), u"Letterwright - "_s + c.Opened) << what;
            EXPECT_EQ(FWindow.TextForm()->GetLines(), c.Body) << what;
        }
    }
    // No drop, on any target, asked about saving changes, and no case edits the text between
    // drops.
    EXPECT_TRUE(FAskedSave.isEmpty());
}

TEST_F(LetterwrightTest, OpeningAMissingFileChangesNothing)
{
    FWindow.TextForm()->SetLines({u"書きかけ"_s});
    // Discard is the answer should the unsaved text raise a save question. The missing file must
    // then leave the text, caption and width as they were.
    FSaveChangesAnswer = TSaveAnswer::Discard;
    Open(FDir.FilePath(u"nowhere.scrb"_s));
    ASSERT_EQ(FSink.Messages.size(), 1);
    EXPECT_TRUE(FSink.Messages[0].contains(u"ファイルがありません。"_s)) << FSink.Messages[0].toStdString();
    EXPECT_EQ(FWindow.TextForm()->GetLines(), QStringList{u"書きかけ"_s});
    EXPECT_EQ(Caption(), u"Letterwright"_s);
    // The width box still holds its starting 632.
    EXPECT_EQ(FWindow.SCXFrame1->WidthEdit->value(), 632);
}

} // namespace
