// The layout's numbers (pen, line advances, used and fitted size, the transparency marker) through
// both entry points. Glyph pixels depend on the installed face, so they are checked only as "ink
// somewhere in these rows".

#include "text/TextLayout.h"
#include "effects/TextFont.h"
#include "text/ADTextImage.h"
#include "text/TextImage.h"
#include "textfile/Cp932.h"

#include "support/RecordingSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::uint32_t kBlackPixel = 0x000000;

// The first and last rows holding a pixel other than `background` (colour bytes only).
struct TInk {
    int Top = -1;
    int Bottom = -1;
    int Left = -1;
    int Right = -1;
    int TopX = -1; // an inked pixel of the top row
};

TInk FindInk(const TBitmap &bitmap, std::uint32_t background, int fromY = 0, int toY = -1)
{
    TInk ink;
    if (toY < 0)
        toY = bitmap.Height() - 1;
    for (int y = std::max(fromY, 0); y <= std::min(toY, bitmap.Height() - 1); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if ((bitmap.ScanLine(y)[x] & 0xFFFFFF) == (background & 0xFFFFFF))
                continue;
            if (ink.Top < 0) {
                ink.Top = y;
                ink.TopX = x;
            }
            ink.Bottom = y;
            ink.Left = ink.Left < 0 ? x : std::min(ink.Left, x);
            ink.Right = std::max(ink.Right, x);
        }
    }
    return ink;
}

class TextLayoutTest : public ::testing::Test {
protected:
    QString Write(const QString &name, const QString &text)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TCp932::Encode(text).value());
        return path;
    }

    // The composer's picture of a document given as text (CR LF line ends added).
    TBitmap Compose(const QStringList &lines, const QString &name = QStringLiteral("doc.scrb"))
    {
        TBitmap bitmap;
        EXPECT_TRUE(
            TTextImage::RenderFile(Write(name, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), bitmap));
        return bitmap;
    }

    static int Width(const QString &text, int height = 12)
    {
        TTextFont font;
        font.Height = height;
        return TextExtent(font, text).width();
    }

    QTemporaryDir FDir;
};

TEST(LineAdvanceTest, RoundsHalvesToEvenOnTheWrappedProduct)
{
    struct TCase {
        std::int32_t Height, Percent, Advance;
    } cases[] = {
        {12, 100, 12},
        {15, 150, 22} /* 22.5 */,
        {13, 150, 20} /* 19.5 */,
        {12, 0, 0},
        {-15, 150, -22},
        {-13, 150, -20},
        {10, 33, 3} /* 3.3 */,
        {10, 37, 4} /* 3.7 */,
        {12, -50, -6},
        // 100000 * 100000 wraps to 1410065408 in 32 bits.
        {100000, 100000, 14100654},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TTextLayout::LineAdvance(c.Height, c.Percent), c.Advance) << c.Height << " x " << c.Percent;
}

TEST_F(TextLayoutTest, PlainTxtFileIsWhiteTextOnBlackWithLinesOfTwelvePixels)
{
    // A, an empty line, B: A at y 1, the empty line advances, B at y 25; 25 + 12 = 37 high.
    TBitmap bitmap;
    ASSERT_TRUE(TTextImage::RenderFile(Write(QStringLiteral("three.txt"), QStringLiteral("A\r\n\r\nB\r\n")), bitmap));
    EXPECT_EQ(bitmap.Width(), std::max(Width(QStringLiteral("A")), Width(QStringLiteral("B"))));
    EXPECT_EQ(bitmap.Height(), 37);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0); // background black marks transparency
    const TInk a = FindInk(bitmap, kBlackPixel, 0, 12);
    const TInk gap = FindInk(bitmap, kBlackPixel, 13, 24);
    const TInk b = FindInk(bitmap, kBlackPixel, 25, 36);
    EXPECT_GE(a.Top, 1);
    EXPECT_EQ(gap.Top, -1);
    EXPECT_GE(b.Top, 25);
    EXPECT_EQ(bitmap.Pixel(a.TopX, a.Top) & 0xFFFFFF, 0xFFFFFF) << "plain text is aliased: pure white ink";
}

TEST_F(TextLayoutTest, LineBreakRules)
{
    struct TCase {
        const char *Name;
        QStringList Lines;
        int Height; // of the fitted picture
    } cases[] = {
        // A line holding only a font tag adds no line; the empty line adds one.
        {"font tag only", {QStringLiteral("A"), QStringLiteral("<font>"), QStringLiteral("B")}, 25},
        {"empty line", {QStringLiteral("A"), QString(), QStringLiteral("B")}, 37},
        // A letter then a br tag advances once, not twice.
        {"br at end", {QStringLiteral("A<br>"), QStringLiteral("B")}, 25},
        {"br inside", {QStringLiteral("A<br>B")}, 25},
        {"br/ is no break", {QStringLiteral("A<br/>B")}, 13},
        {"BR and br /", {QStringLiteral("A<BR>B<br />C")}, 37},
        // A tag open at the end of a line still ends the picture line; def lands on the next.
        {"tag across lines", {QStringLiteral("abc<fo"), QStringLiteral("nt>def")}, 25},
        {"never closed tag", {QStringLiteral("A<font"), QStringLiteral("B"), QStringLiteral("C")}, 13},
        {"line height 150", {QStringLiteral("<lineheight=150>A"), QStringLiteral("B")}, 31}, // 1 + 18 + 12
        {"shifty", {QStringLiteral("<shifty=10>A")}, 23},
    };
    for (const TCase &c : cases) {
        const TBitmap bitmap = Compose(c.Lines);
        EXPECT_EQ(bitmap.Height(), c.Height) << c.Name;
    }
}

TEST_F(TextLayoutTest, RunsContinueAlongTheLine)
{
    // Automatic lines off: two source lines run on as one.
    TBitmap joined = Compose({QStringLiteral("[scrb:init]"), QStringLiteral("autoline=0"),
                              QStringLiteral("[scrb:begin]"), QStringLiteral("ab"), QStringLiteral("cd")});
    EXPECT_EQ(joined.Width(), Width(QStringLiteral("ab")) + Width(QStringLiteral("cd")));
    EXPECT_EQ(joined.Height(), 13);

    // A shift moves the pen for the text that follows.
    TBitmap shifted = Compose({QStringLiteral("ab<shiftx=-8>cd")});
    EXPECT_EQ(shifted.Width(),
              std::max(Width(QStringLiteral("ab")), Width(QStringLiteral("ab")) - 8 + Width(QStringLiteral("cd"))));

    // A font tag's height drives the used height and, after the tag, the line advance.
    TBitmap big = Compose({QStringLiteral("a<font pixels=\"20\">b</font>"), QStringLiteral("c")});
    EXPECT_EQ(big.Height(), 1 + 12 + 12); // advance with the restored 12, then c's bottom
    TBitmap stays = Compose({QStringLiteral("a<font pixels=\"20\">b"), QStringLiteral("c")});
    EXPECT_EQ(stays.Height(), 1 + 20 + 20);
}

TEST_F(TextLayoutTest, FixedAndFittedSizes)
{
    const QString longLine(300, QLatin1Char('W'));
    // A fixed width holds whatever the text; the fill covers it and the height still fits.
    TBitmap fixed = Compose({QStringLiteral("[scrb:init]"), QStringLiteral("backwidth=100"),
                             QStringLiteral("backcolor=#0000FF"), QStringLiteral("[scrb:begin]"), longLine});
    EXPECT_EQ(fixed.Width(), 100);
    EXPECT_EQ(fixed.Height(), 13);
    EXPECT_EQ(fixed.Pixel(99, 0), 0xFF0000); // blue as a colour reference

    // A fixed size beyond the scene is kept, filled and drawn on.
    TBitmap large =
        Compose({QStringLiteral("[scrb:init]"), QStringLiteral("backwidth=700"), QStringLiteral("backheight=500"),
                 QStringLiteral("backcolor=red"), QStringLiteral("[scrb:begin]"), QStringLiteral("x")});
    EXPECT_EQ(large.Width(), 700);
    EXPECT_EQ(large.Height(), 500);
    EXPECT_EQ(large.Pixel(699, 499), 0x0000FF);

    // Without a fixed size the picture is at most the scene.
    QStringList many(40, longLine);
    TBitmap capped = Compose(many);
    EXPECT_EQ(capped.Width(), 632);
    EXPECT_EQ(capped.Height(), 420);
}

TEST_F(TextLayoutTest, TopLeftPixelMarksTheTransparentColour)
{
    TBitmap plain = Compose({QStringLiteral("[scrb:init]"), QStringLiteral("backcolor=$112233"),
                             QStringLiteral("fontcolor=$445566"), QStringLiteral("[scrb:begin]"), QStringLiteral("W")});
    EXPECT_EQ(plain.Pixel(0, 0), 0x332211);
    TBitmap marked = Compose({QStringLiteral("[scrb:init]"), QStringLiteral("backcolor=$112233"),
                              QStringLiteral("fontcolor=$445566"), QStringLiteral("fonttransparent=1"),
                              QStringLiteral("[scrb:begin]"), QStringLiteral("W")});
    for (int x = 0; x < marked.Width(); ++x)
        ASSERT_EQ(marked.Pixel(x, 0), 0x665544) << x;
    EXPECT_EQ(marked.Pixel(0, 1) & 0xFFFFFF, 0x332211);
}

TEST_F(TextLayoutTest, SmoothRunsFollowTheSameAdvanceRules)
{
    const QStringList body = {QStringLiteral("ab<b>cd</b>"), QStringLiteral("e")};
    TBitmap plain = Compose(body);
    TBitmap smooth = Compose(
        QStringList{QStringLiteral("[scrb:init]"), QStringLiteral("antialias=1"), QStringLiteral("[scrb:begin]")} +
        body);
    EXPECT_EQ(smooth.Height(), plain.Height());
    EXPECT_GT(smooth.Width(), 0);
    const TInk ink = FindInk(smooth, kBlackPixel);
    EXPECT_GE(ink.Top, 1);
    // Smoothing leaves partly covered pixels: some ink is neither black nor white.
    bool intermediate = false;
    for (int y = 0; y < smooth.Height() && !intermediate; ++y)
        for (int x = 0; x < smooth.Width(); ++x) {
            const std::uint32_t c = smooth.ScanLine(y)[x] & 0xFFFFFF;
            intermediate = intermediate || (c != 0 && c != 0xFEFEFE && c != 0xFFFFFF);
        }
    EXPECT_TRUE(intermediate);
}

TEST_F(TextLayoutTest, HeaderWithoutBodyDrawsAnEmptyPicture)
{
    TBitmap bitmap;
    ASSERT_TRUE(TTextImage::RenderFile(
        Write(QStringLiteral("nobody.scrb"), QStringLiteral("[scrb:init]\r\nfontpixels=20\r\nHello\r\n")), bitmap));
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
}

TEST_F(TextLayoutTest, ErrorsShowTheDrawingErrorBox)
{
    TRecordingSink sink;
    TBitmap bitmap;
    EXPECT_FALSE(TTextImage::RenderFile(FDir.filePath(QStringLiteral("missing.scrb")), bitmap));
    // A fixed size the surface cannot have is refused, not allocated.
    EXPECT_FALSE(TTextImage::RenderFile(
        Write(QStringLiteral("huge.scrb"), QStringLiteral("[scrb:init]\r\nbackwidth=100000\r\n[scrb:begin]\r\nA\r\n")),
        bitmap));
    EXPECT_EQ(sink.Captions, QStringList(2, QStringLiteral("テキスト描画のエラー")));
    // Each says why, in words, and the oversize names the side and its size.
    ASSERT_EQ(sink.Messages.size(), 2);
    EXPECT_TRUE(sink.Messages[0].contains(QStringLiteral("ファイルがありません。"))) << sink.Messages[0].toStdString();
    EXPECT_TRUE(sink.Messages[1].contains(QString::number(TBitmap::kMaxSide) + QStringLiteral(" ピクセル")))
        << sink.Messages[1].toStdString();
    EXPECT_TRUE(sink.Messages[1].contains(QStringLiteral("幅 (100000 ピクセル)"))) << sink.Messages[1].toStdString();
}

TEST_F(TextLayoutTest, TextToolDrawsWithItsOwnDefaultsAndCutsAfterDrawing)
{
    TSCXInf settings; // black text on black
    settings.BackColor = 0xFFFFFF;
    std::unique_ptr<TBitmap> fitted =
        TADTextImage::DrawText({QStringLiteral("A"), QStringLiteral(" [scrb:end] "), QStringLiteral("B")}, settings);
    EXPECT_EQ(fitted->Width(), Width(QStringLiteral("A")));
    EXPECT_EQ(fitted->Height(), 13); // the end marker stops the pass
    const TInk ink = FindInk(*fitted, 0xFFFFFF);
    EXPECT_GE(ink.Top, 1);
    EXPECT_EQ(fitted->Pixel(ink.TopX, ink.Top) & 0xFFFFFF, 0u) << "black text";

    settings.BackWidth = 50;
    settings.BackHeight = 700; // drawn on the scene, then grown: the new rows take the background
    std::unique_ptr<TBitmap> fixed = TADTextImage::DrawText({QStringLiteral("A")}, settings);
    EXPECT_EQ(fixed->Width(), 50);
    EXPECT_EQ(fixed->Height(), 700);
    EXPECT_EQ(fixed->Pixel(49, 699), 0xFFFFFF);
}

} // namespace
