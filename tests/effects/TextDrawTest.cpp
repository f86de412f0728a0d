/*
 * Tests the text layer that turns a font record into a Qt font, measures text and draws it into a
 * TBitmap, in a plain aliased form and a smooth form. Font tests check that MakeQFont substitutes
 * faces, turns positive heights into the largest fitting cell and negative ones into pixel sizes,
 * and that TextExtent agrees with QFontMetrics. Plain drawing is checked for colour, cell
 * placement, clipping and returned pen position. Smooth drawing is compared pixel for pixel with
 * ReferenceSmoothText, which renders at doubled height, averages 2x2 blocks and blends the font
 * colour in by that coverage.
 */
#include "effects/TextFont.h"

#include "EffectsTestSupport.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// Only name, height and colour are set; styles keep the values of a default-constructed TTextFont,
// so each test switches on just the styles it checks.
TTextFont FontOf(const QString &name, std::int32_t height, TColorRef color = 0)
{
    TTextFont font;
    font.Name = name;
    font.Height = height;
    font.Color = color;
    return font;
}

// Uses the support header's face, so these drawing tests do not depend on a face given by name.
TTextFont DefaultFont(std::int32_t height, TColorRef color)
{
    return FontOf(DefaultFontFace(), height, color);
}

// Measures against a 1x1 RGB32 image, so metrics come from an image device like the one the
// drawing uses; ascent plus descent is the cell height that positive font heights are matched
// against.
int CellHeight(const QFont &font)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(font, &device);
    return metrics.ascent() + metrics.descent();
}

// Sets all four bytes of every pixel, so later checks can compare whole 32-bit values, top byte
// included.
TBitmap Uniform(int width, int height, std::uint32_t pixel)
{
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.ScanLine(y)[x] = pixel;
    return bitmap;
}

// Counts pixels that differ from the background in any byte; 0 means the call drew nothing.
int ChangedPixels(const TBitmap &bitmap, std::uint32_t background)
{
    int changed = 0;
    for (std::uint32_t pixel : PixelsOf(bitmap))
        changed += pixel != background ? 1 : 0;
    return changed;
}

// The smooth drawing written out step by step, with a temporary bitmap for the whole text.
QPoint ReferenceSmoothText(TBitmap &bitmap, int x, int y, const TTextFont &font, const QString &text)
{
    TTextFont doubled = font;
    // The temporary is drawn at DoubledFontHeight, so each bitmap pixel later averages a 2x2 block
    // of it.
    doubled.Height = DoubledFontHeight(font.Height);
    const QFont big = MakeQFont(doubled);
    const QSize extent = TextExtent(doubled, text);
    // Halves are truncated, so an odd extent loses its last column or row: an extent of 25 by 17
    // gives hw 12 and hh 8.
    int hw = extent.width() / 2;
    int hh = extent.height() / 2;
    // One extra column and row over 2*hw by 2*hh, because rows are sampled from 1: with hh 8, j
    // runs to 7 and reads rows 15 and 16, the last row of a 17-row image.
    QImage temporary(2 * hw + 1, 2 * hh + 1, QImage::Format_RGB32);
    // Black on white makes the blue channel a coverage measure: 255 where nothing is drawn, lower
    // under a glyph.
    temporary.fill(Qt::white);
    {
        QPainter painter(&temporary);
        painter.setFont(big);
        painter.setPen(Qt::black);
        // The baseline sits at the ascent, so the top of the text cell is row 0 of the temporary
        // and lands at y in the bitmap.
        painter.drawText(QPoint(0, QFontMetrics(big, &temporary).ascent()), text);
    }
    // Only the right and bottom edges shrink the loops; left and top are skipped pixel by pixel
    // below, so the returned x is cut at the right edge but not at the left.
    if (x + hw > bitmap.Width())
        hw = bitmap.Width() - x;
    if (y + hh > bitmap.Height())
        hh = bitmap.Height() - y;
    const auto colour = static_cast<std::uint32_t>(font.Color);
    // Byte c of a pixel takes colour byte 2 - c: colour 0x00336699 puts 0x33 in pixel byte 0 and
    // 0x99 in pixel byte 2.
    const int textByte[3] = {int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF};
    for (int j = 0; j < hh; ++j) {
        for (int i = 0; i < hw; ++i) {
            if (x + i < 0 || y + j < 0)
                continue;
            const int sum = qBlue(temporary.pixel(2 * i, 1 + 2 * j)) + qBlue(temporary.pixel(2 * i + 1, 1 + 2 * j)) +
                            qBlue(temporary.pixel(2 * i, 2 + 2 * j)) + qBlue(temporary.pixel(2 * i + 1, 2 + 2 * j));
            // Adding 1 makes g run from 1 to 256: untouched white gives 256 and leaves the pixel
            // as it was, while full coverage gives 1, so white text on black comes out (0 * 1 +
            // 255 * 255) >> 8 = 254.
            const int g = (sum >> 2) + 1;
            std::uint32_t &pixel = bitmap.ScanLine(y + j)[x + i];
            // The top byte is kept; only the three colour bytes are blended.
            std::uint32_t result = pixel & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                result |= std::uint32_t((Channel(pixel, c) * g + textByte[c] * (256 - g)) >> 8) << (8 * c);
            pixel = result;
        }
    }
    // The pen moves by the clipped half width; y does not change.
    return QPoint(x + hw, y);
}

} // namespace

TEST(TextFontTest, DoubledHeightRoundsThroughWholePoints)
{
    // Cases cover even and odd heights, negatives mirroring positives, 0 staying 0, and both int
    // extremes coming back unchanged instead of overflowing.
    const struct {
        std::int32_t Height, Doubled;
    } cases[] = {{12, 24},   {13, 27}, {14, 29}, {15, 29},           {-12, -24},
                 {-13, -27}, {0, 0},   {1, 3},   {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const auto &c : cases)
        EXPECT_EQ(DoubledFontHeight(c.Height), c.Doubled) << c.Height;
}

TEST(TextFontTest, JapaneseFacesAreDrawnWithTheirSubstitutes)
{
    // Each face is given in full-width and in ASCII spelling and both must give the same family;
    // unknown and empty names fall back to the family of the first face, and an installed face
    // keeps its own name.
    const struct {
        const char16_t *Name;
        const char *Family;
    } cases[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"MS PGothic", "IPAPGothic"},
        {u"ＭＳ ゴシック", "IPAGothic"},    {u"MS Gothic", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},        {u"MS Mincho", "IPAMincho"},
        {u"ＭＳ Ｐ明朝", "IPAPMincho"},     {u"MS PMincho", "IPAPMincho"},
        {u"No Such Face 42", "IPAPGothic"}, {u"", "IPAPGothic"},
        {u"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf16(c.Name);
        EXPECT_EQ(QFontInfo(MakeQFont(FontOf(name, 12))).family(), QString::fromLatin1(c.Family)) << name.toStdString();
    }
}

// A positive height is the cell height: the largest pixel size whose ascent + descent does not pass
// it (exactly it where the face has such a size); a negative one is the pixel size itself.
TEST(TextFontTest, HeightsPickThePixelSize)
{
    for (const QString &face : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝")}) {
        SCOPED_TRACE(face.toStdString());
        // Heights the face can fill exactly must come out as exactly that cell height.
        for (int height : {12, 16, 20, 22, 25, 26})
            EXPECT_EQ(CellHeight(MakeQFont(FontOf(face, height))), height) << height;
        for (int height : {1, 2, 7, 13, 31, 100, 333}) {
            QFont font = MakeQFont(FontOf(face, height));
            EXPECT_LE(CellHeight(font), height) << height;
            // One pixel more must exceed the height, so the chosen size is the largest that fits,
            // not merely one that fits.
            font.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(CellHeight(font), height) << height;
        }
        EXPECT_EQ(MakeQFont(FontOf(face, -12)).pixelSize(), 12);
        EXPECT_EQ(MakeQFont(FontOf(face, -1)).pixelSize(), 1);
        // Height 0 is taken as 12.
        EXPECT_EQ(MakeQFont(FontOf(face, 0)).pixelSize(), MakeQFont(FontOf(face, 12)).pixelSize());
        // Out-of-range heights of either sign clamp to a 4096 pixel size.
        for (int huge : {INT_MAX, INT_MIN, -100000, 100000})
            EXPECT_EQ(MakeQFont(FontOf(face, huge)).pixelSize(), 4096) << huge;
    }
}

TEST(TextFontTest, StylesAreTakenAndTextIsAliased)
{
    TTextFont font = DefaultFont(12, 0);
    font.Bold = true;
    font.Underline = true;
    QFont qfont = MakeQFont(font);
    EXPECT_TRUE(qfont.bold() && qfont.underline() && !qfont.italic() && !qfont.strikeOut());
    // Text must be aliased, which the plain drawing test relies on when it expects every touched
    // pixel to be exactly the font colour.
    EXPECT_EQ(qfont.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    font = DefaultFont(12, 0);
    font.Italic = true;
    font.StrikeOut = true;
    qfont = MakeQFont(font);
    EXPECT_TRUE(!qfont.bold() && !qfont.underline() && qfont.italic() && qfont.strikeOut());
}

// Sizes are worked out and text measured without a Qt font per size; the results must be what Qt's
// own font metrics give for the same font, for every face, style and size a document may ask for.
TEST(TextFontTest, MeasuresAsQtFontMetricsDo)
{
    // Latin text with kerning pairs, CJK punctuation, a combining accent, a character outside the
    // 16-bit range, a tab, half-width kana and circled digits.
    const QString texts[] = {QStringLiteral("Wave office fluffy, AVA 1234."),
                             QStringLiteral("旅人へ、丘の上で「赤い」実を探しなさい。"),
                             QStringLiteral("e\u0301 \U0001F600 a\tb"), QStringLiteral("ｶﾀｶﾅ ①②③ ～")};
    for (const QString &face : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ 明朝"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("NoSuchFace")}) {
        // Bit 0 of styles sets bold and bit 1 italic, covering all four combinations.
        for (int styles = 0; styles < 4; ++styles) {
            // Negative heights run down to -4096, the clamp limit, and 333 exercises a positive
            // height with no exact fit.
            for (int height : {1, 9, 12, 13, 27, 64, 333, -7, -100, -4096}) {
                TTextFont font = FontOf(face, height);
                font.Bold = styles & 1;
                font.Italic = styles & 2;
                SCOPED_TRACE(testing::Message() << face.toStdString() << " styles " << styles << " height " << height);
                const QImage device(1, 1, QImage::Format_RGB32);
                const QFontMetrics metrics(MakeQFont(font), &device);
                for (const QString &text : texts)
                    EXPECT_EQ(TextExtent(font, text),
                              QSize(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()))
                        << text.toStdString();
            }
        }
    }
}

// Runs of one line are measured one after another by the layout, so advances must add up.
TEST(TextFontTest, AdvancesAddUpWithoutKerning)
{
    const TTextFont font = FontOf(QStringLiteral("DejaVu Sans"), 24);
    // A and V form a kerned pair, so any kerning would make the joined width differ from the sum.
    const int apart = TextExtent(font, u"A").width() + TextExtent(font, u"V").width() + TextExtent(font, u"o").width();
    EXPECT_EQ(TextExtent(font, u"AVo").width(), apart);
    // Empty text has no width but still the full cell height.
    EXPECT_EQ(TextExtent(font, u""), QSize(0, CellHeight(MakeQFont(font))));
}

TEST(PlainTextTest, DrawsOnlyGlyphsInTheFontColourInsideTheirCell)
{
    // The non-zero top byte lets the test tell the drawn pixels apart only by their colour bytes.
    constexpr std::uint32_t background = 0x5A123456u;
    TBitmap bitmap = Uniform(120, 40, background);
    const TTextFont font = DefaultFont(12, 0x00336699); // red 0x99, green 0x66, blue 0x33
    const QString text = QStringLiteral("Ag漢字");
    const QSize extent = TextExtent(font, text);
    EXPECT_EQ(DrawPlainText(bitmap, 10, 5, font, text), QPoint(10 + extent.width(), 5));

    int glyphPixels = 0, upperHalf = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t pixel = bitmap.ScanLine(y)[x];
            if (pixel == background)
                continue;
            ++glyphPixels;
            // Counts drawn pixels in the upper half of the text cell.
            upperHalf += y < 5 + extent.height() / 2 ? 1 : 0;
            // Only the colour bytes must equal the font colour, since aliased text leaves no
            // partial pixels.
            EXPECT_EQ(pixel & 0x00FFFFFFu, Rgb(0x99, 0x66, 0x33)) << x << "," << y;
            // Nothing may be drawn outside the cell from (10, 5) spanning the measured extent.
            EXPECT_TRUE(x >= 10 && x < 10 + extent.width() && y >= 5 && y < 5 + extent.height()) << x << "," << y;
        }
    }
    EXPECT_GT(glyphPixels, 40);
    EXPECT_GT(upperHalf, 10); // the cell's top is at y, not the baseline
}

TEST(PlainTextTest, PositionsOffThePictureClip)
{
    const TTextFont font = DefaultFont(12, 0x00FFFFFF);
    const QString text = QStringLiteral("Wy字");
    const int width = TextExtent(font, text).width();

    // Drawn at (-7, -4), the picture shows what a larger one shows from (7, 4) on.
    TBitmap clipped = Uniform(30, 10, 0);
    // The larger picture is bigger by exactly the offsets, so it holds the whole region that the
    // clipped one shows.
    TBitmap whole = Uniform(37, 14, 0);
    EXPECT_EQ(DrawPlainText(clipped, -7, -4, font, text), QPoint(-7 + width, -4));
    DrawPlainText(whole, 0, 0, font, text);
    for (int y = 0; y < clipped.Height(); ++y)
        for (int x = 0; x < clipped.Width(); ++x)
            ASSERT_EQ(clipped.ScanLine(y)[x], whole.ScanLine(y + 4)[x + 7]) << x << "," << y;
    EXPECT_GT(ChangedPixels(clipped, 0), 0);

    // Text wholly right of, below, left of or above the picture changes nothing, yet the returned
    // point still advances by the full width.
    const struct {
        int X, Y;
        QPoint End;
    } outside[] = {{30, 0, {30 + width, 0}},
                   {0, 10, {width, 10}},
                   {-width - 20, 0, {-20, 0}},
                   {0, -40, {width, -40}},
                   {INT_MAX, INT_MAX, {INT_MAX, INT_MAX}},
                   {INT_MIN, INT_MIN, {INT_MIN + width, INT_MIN}}};
    for (const auto &c : outside) {
        TBitmap bitmap = Uniform(30, 10, 0);
        EXPECT_EQ(DrawPlainText(bitmap, c.X, c.Y, font, text), c.End) << c.X << "," << c.Y;
        EXPECT_EQ(ChangedPixels(bitmap, 0), 0) << c.X << "," << c.Y;
    }
    TBitmap bitmap = Uniform(30, 10, 0);
    // Empty text returns the start point from both drawing calls.
    EXPECT_EQ(DrawPlainText(bitmap, 3, 2, font, u""), QPoint(3, 2));
    EXPECT_EQ(DrawSmoothText(bitmap, 3, 2, font, u""), QPoint(3, 2));
    EXPECT_EQ(ChangedPixels(bitmap, 0), 0);
}

TEST(TextDrawTest, JapaneseTextDrawsGlyphs)
{
    const QString text = QStringLiteral("日本語のテキスト");
    const TTextFont font = DefaultFont(16, 0x00FFFFFF);
    // Eight characters at height 16 must measure at least 12 pixels each.
    EXPECT_GE(TextExtent(font, text).width(), 8 * 12);
    TBitmap plain = Uniform(200, 24, 0);
    TBitmap smooth = Uniform(200, 24, 0);
    DrawPlainText(plain, 0, 1, font, text);
    DrawSmoothText(smooth, 0, 1, font, text);
    // More than 15 changed pixels per character in each mode shows that real glyphs were drawn,
    // not empty boxes.
    EXPECT_GT(ChangedPixels(plain, 0), 8 * 15);
    EXPECT_GT(ChangedPixels(smooth, 0), 8 * 15);
}

// The scratch rendering that covers only the visible part gives exactly what the whole temporary
// gives, wherever the text lies.
TEST(SmoothTextTest, MatchesTheFullSizeTemporary)
{
    TTextFont styled = FontOf(QStringLiteral("ＭＳ 明朝"), 16, 0x0030A0F0);
    // A second font with every style switched on, in another face and colour, checks that styles
    // reach the doubled rendering.
    styled.Bold = styled.Italic = styled.Underline = true;
    const TTextFont fonts[] = {DefaultFont(12, 0x00FFFFFF), styled};
    const QString text = QStringLiteral("Ag漢字テスト_|");
    // Positions place the text inside, partly off each edge and wholly outside the 80 by 30
    // picture.
    const QPoint positions[] = {{0, 1},    {5, 3},  {-4, 0}, {-33, -5}, {77, 2},  {10, 27},
                                {-200, 0}, {90, 0}, {0, 40}, {0, -40},  {79, -3}, {-1, 29}};
    for (const TTextFont &font : fonts) {
        for (const QPoint &at : positions) {
            SCOPED_TRACE(testing::Message() << font.Height << " at " << at.x() << "," << at.y());
            // Both pictures start from the same FilledPicture, so any difference comes from the
            // drawing alone.
            TBitmap actual = FilledPicture(80, 30, 3);
            TBitmap expected = FilledPicture(80, 30, 3);
            // Returned points must match too, which checks the right-edge cut of the pen position.
            EXPECT_EQ(DrawSmoothText(actual, at.x(), at.y(), font, text),
                      ReferenceSmoothText(expected, at.x(), at.y(), font, text));
            EXPECT_EQ(PixelsOf(actual), PixelsOf(expected));
        }
    }
}

// A glyph larger than the scratch image allows at once is drawn band by band.
TEST(SmoothTextTest, HugeGlyphsMatchTheFullSizeTemporary)
{
    // Height 600 is doubled before rendering, giving a glyph too large for the scratch image in
    // one piece.
    const TTextFont font = DefaultFont(600, 0x00FFFFFF);
    for (const QPoint &at : {QPoint(0, 0), QPoint(-100, -50)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        TBitmap actual = Uniform(632, 420, 0x11223344u);
        TBitmap expected = Uniform(632, 420, 0x11223344u);
        EXPECT_EQ(DrawSmoothText(actual, at.x(), at.y(), font, u"■■"),
                  ReferenceSmoothText(expected, at.x(), at.y(), font, QStringLiteral("■■")));
        EXPECT_EQ(PixelsOf(actual), PixelsOf(expected));
        // More than 100 full rows of changed pixels shows that the bands cover the glyph and not
        // just a strip of it.
        EXPECT_GT(ChangedPixels(actual, 0x11223344u), 632 * 100);
    }
}

TEST(SmoothTextTest, FullCoverageBlendsTheFontColour)
{
    const struct {
        std::uint32_t Background;
        TColorRef Color;
        std::uint32_t Covered; // (t + 255 * text) shr 8 per byte
    } cases[] = {
        {0x00000000u, 0x00FFFFFF, Rgb(254, 254, 254)},
        {0x00000000u, 0x00C08040, Rgb(0x40 * 255 >> 8, 0x80 * 255 >> 8, 0xC0 * 255 >> 8)},
        {0x00FFFFFFu, 0x000000FF, Rgb(255, 0, 0)},
        {0x00FFFFFFu, 0x00000000, Rgb(0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Color);
        TBitmap bitmap = Uniform(40, 30, c.Background);
        DrawSmoothText(bitmap, 2, 2, DefaultFont(24, c.Color), u"■");
        int covered = 0;
        for (std::uint32_t pixel : PixelsOf(bitmap)) {
            covered += pixel == c.Covered ? 1 : 0;
            // With g at least 1, white text on black never reaches 255 in any byte.
            if (c.Color == 0x00FFFFFF) {
                EXPECT_TRUE(Channel(pixel, 0) <= 254 && Channel(pixel, 1) <= 254 && Channel(pixel, 2) <= 254);
            }
        }
        // A filled square at height 24 must give at least 16 pixels of full coverage.
        EXPECT_GE(covered, 16);
    }
}

TEST(SmoothTextTest, PixelsAwayFromGlyphsKeepAllFourBytes)
{
    const TBitmap before = FilledPicture(60, 24, 7);
    TBitmap bitmap = before;
    const TTextFont font = DefaultFont(12, 0x00FFFFFF);
    const QPoint end = DrawSmoothText(bitmap, 4, 3, font, u"A  B");
    int changed = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t was = before.ScanLine(y)[x];
            const std::uint32_t now = bitmap.ScanLine(y)[x];
            // The top byte survives everywhere, drawn pixels included.
            EXPECT_EQ(now >> 24, was >> 24);
            // The box is the text cell, taken as 12 rows for height 12, from x 4 to the returned
            // x.
            const bool inBox = x >= 4 && x < end.x() && y >= 3 && y < 3 + 12;
            if (!inBox) {
                EXPECT_EQ(now, was) << x << "," << y;
            }
            changed += now != was ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 10);
    // The gap between the two letters stays as it was.
    const int gapLeft = 4 + TextExtent(font, u"A").width() + 1;
    for (int y = 0; y < bitmap.Height(); ++y)
        EXPECT_EQ(bitmap.ScanLine(y)[gapLeft], before.ScanLine(y)[gapLeft]) << y;
}

TEST(SmoothTextTest, RightEdgeCutsTheDrawnWidth)
{
    TBitmap bitmap = Uniform(40, 20, 0);
    // From x 37 only 3 columns fit, so the returned x is cut to the picture width of 40.
    EXPECT_EQ(DrawSmoothText(bitmap, 37, 2, DefaultFont(12, 0x00FFFFFF), u"■■■"), QPoint(40, 2));
    int lastColumns = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < 37; ++x)
            EXPECT_EQ(bitmap.ScanLine(y)[x], 0u) << x << "," << y;
        for (int x = 37; x < 40; ++x)
            lastColumns += bitmap.ScanLine(y)[x] != 0 ? 1 : 0;
    }
    EXPECT_GT(lastColumns, 0);
}

// Text starting left of or above the picture is the same text with its first columns or rows cut
// off; the returned x still counts the full width.
TEST(SmoothTextTest, LeftAndTopEdgesCutColumnsAndRows)
{
    const TTextFont font = DefaultFont(12, 0x0040C0FF);
    const QString text = QStringLiteral("Wg字");
    for (const QPoint &shift : {QPoint(-4, 0), QPoint(0, -2), QPoint(-4, -2)}) {
        SCOPED_TRACE(testing::Message() << shift.x() << "," << shift.y());
        TBitmap cut = Uniform(50, 16, 0x00203040u);
        // The whole picture is larger by the shift, so drawing it at (0, 0) shows everything the
        // cut one shows.
        TBitmap whole = Uniform(50 - shift.x(), 16 - shift.y(), 0x00203040u);
        const QPoint cutEnd = DrawSmoothText(cut, shift.x(), shift.y(), font, text);
        const QPoint wholeEnd = DrawSmoothText(whole, 0, 0, font, text);
        // The cut drawing's x still ends where the full text ends, moved by the shift.
        EXPECT_EQ(cutEnd, QPoint(wholeEnd.x() + shift.x(), shift.y()));
        for (int y = 0; y < cut.Height(); ++y)
            for (int x = 0; x < cut.Width(); ++x)
                ASSERT_EQ(cut.ScanLine(y)[x], whole.ScanLine(y - shift.y())[x - shift.x()]) << x << "," << y;
        EXPECT_GT(ChangedPixels(cut, 0x00203040u), 0);
    }
}

// Height 0 means 12 for plain text, so the smooth drawing doubles 12 rather than 0.
TEST(SmoothTextTest, HeightZeroDrawsAsTwelve)
{
    TBitmap zero = Uniform(60, 20, 0);
    TBitmap twelve = Uniform(60, 20, 0);
    // Both the returned points and the pixels must match, so height 0 is mapped to 12 before it is
    // doubled.
    EXPECT_EQ(DrawSmoothText(zero, 1, 1, DefaultFont(0, 0x00FFFFFF), u"Abc"),
              DrawSmoothText(twelve, 1, 1, DefaultFont(12, 0x00FFFFFF), u"Abc"));
    EXPECT_EQ(PixelsOf(zero), PixelsOf(twelve));
    EXPECT_GT(ChangedPixels(zero, 0), 0);
}

// Positions at the ends of the int range and a font far larger than the picture draw nothing
// outside it and overflow nothing.
TEST(SmoothTextTest, ExtremePositionsAndSizesStayInside)
{
    const TTextFont font = DefaultFont(12, 0x00FFFFFF);
    // Half the doubled extent is the hw that the smooth drawing steps by.
    const int halfWidth = TextExtent(TTextFont{font.Name, DoubledFontHeight(12)}, u"Abc").width() / 2;
    const struct {
        int X, Y;
        QPoint End;
    } cases[] = {{INT_MAX, 0, {40, 0}},
                 {INT_MIN, 0, {INT_MIN + halfWidth, 0}},
                 {0, INT_MAX, {halfWidth, INT_MAX}},
                 {0, INT_MIN, {halfWidth, INT_MIN}}};
    for (const auto &c : cases) {
        TBitmap bitmap = Uniform(40, 20, 0);
        EXPECT_EQ(DrawSmoothText(bitmap, c.X, c.Y, font, u"Abc"), c.End) << c.X << "," << c.Y;
        EXPECT_EQ(ChangedPixels(bitmap, 0), 0) << c.X << "," << c.Y;
    }
    TBitmap bitmap = Uniform(40, 20, 0);
    // The picture sees a part of the square from deep inside it.
    EXPECT_EQ(DrawSmoothText(bitmap, -500, -1000, DefaultFont(INT_MAX, 0x00FFFFFF), u"■"), QPoint(40, -1000));
    for (std::uint32_t pixel : PixelsOf(bitmap))
        ASSERT_EQ(pixel, Rgb(254, 254, 254));
}
