// The settings frame's own controls: the size box drives the sample, the colour buttons and the
// face list feed the settings, cancelled dialogs change nothing.

#include "texttool/SCXFrame.h"

#include "effects/TextFont.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList SampleLines(const TSCXFrame &frame)
{
    return frame.Memo1->toPlainText().split(u'\n');
}

TEST(SCXFrame, TypingASizeResizesTheSampleAndShowsPoints)
{
    TSCXFrame frame;
    EXPECT_EQ(frame.GetSettings().FontPixels, 12);
    EXPECT_EQ(SampleLines(frame), (QStringList{u"sample"_s, u"サンプル"_s}));

    frame.FontSizeEdit->selectAll();
    QTest::keyClicks(frame.FontSizeEdit, u"20"_s);

    EXPECT_EQ(frame.GetSettings().FontPixels, 20);
    const int dpi = frame.Memo1->logicalDpiY();
    // 20 pixels in points, rounded: 15 at 96 pixels per inch.
    const int points = static_cast<int>(20.0 * 72.0 / dpi + 0.5);
    EXPECT_EQ(SampleLines(frame), (QStringList{QString::number(points) + u"point"_s, u"サンプル"_s}));
    if (dpi == 96) {
        EXPECT_EQ(points, 15);
    }
    // The sample is drawn with a cell 20 pixels high.
    const QFontMetrics metrics(frame.Memo1->font());
    EXPECT_EQ(metrics.ascent() + metrics.descent(), 20);
}

TEST(SCXFrame, ColourButtonsTakeTheChosenColourAndIgnoreCancel)
{
    TSCXFrame frame;
    const TSCXInf before = frame.GetSettings();
    std::optional<QColor> offered;
    QColor answer;
    frame.ChooseColor = [&](const QColor &initial) {
        offered = initial;
        return answer;
    };

    answer = QColor(0x00, 0x00, 0x80);
    QTest::mouseClick(frame.BitBtn3, Qt::LeftButton);
    EXPECT_EQ(frame.GetSettings().BackColor, 0x800000);
    answer = QColor(0x12, 0x34, 0x56);
    QTest::mouseClick(frame.Button1, Qt::LeftButton);
    EXPECT_EQ(frame.GetSettings().FontColor, 0x563412);
    // The dialog opens on the colour it changes.
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->rgb() & 0xFFFFFFu, static_cast<unsigned>(before.FontColor & 0xFF) << 16 |
                                              (before.FontColor & 0xFF00) | ((before.FontColor >> 16) & 0xFF));

    answer = QColor();
    QTest::mouseClick(frame.BitBtn3, Qt::LeftButton);
    QTest::mouseClick(frame.Button1, Qt::LeftButton);
    EXPECT_EQ(frame.GetSettings().BackColor, 0x800000);
    EXPECT_EQ(frame.GetSettings().FontColor, 0x563412);
}

TEST(SCXFrame, TheFaceIsTheListedOrTypedName)
{
    TSCXFrame frame;
    EXPECT_EQ(frame.GetSettings().FontFace, u"ＭＳ Ｐゴシック"_s);
    ASSERT_GE(frame.FontComboBox->count(), 2);

    const int index = frame.FontComboBox->findText(u"ＭＳ ゴシック"_s);
    ASSERT_GE(index, 0) << "the Japanese faces with an installed look-alike are listed";
    frame.FontComboBox->setCurrentIndex(index);
    EXPECT_EQ(frame.GetSettings().FontFace, u"ＭＳ ゴシック"_s);

    // A typed name is the face, as shown (blanks at the ends would not be read back).
    frame.FontComboBox->lineEdit()->selectAll();
    QTest::keyClicks(frame.FontComboBox->lineEdit(), u" #no such face "_s);
    EXPECT_EQ(frame.GetSettings().FontFace, u"#no such face"_s);
}

} // namespace
