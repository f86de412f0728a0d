// Tagged-text documents through both command-line renderers: the text tool's view of a document
// (letterwright-render) and the composer's (layerwright-render, as a file and as a cell).

#include "textfile/Cp932.h"

#include "cli/RunRenderer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TextRender : public ::testing::Test {
protected:
    QString P(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }

    QString WriteDocument(const char *name, const QString &text) const
    {
        const QString path = P(name);
        WriteFile(path, TCp932::Encode(text).value());
        return path;
    }

    static TRun Letterwright(const QStringList &args)
    {
        return RunProgram(QStringLiteral(QM_LETTERWRIGHT_RENDER), args);
    }
    static TRun Layerwright(const QStringList &args) { return RunProgram(QStringLiteral(QM_LAYERWRIGHT_RENDER), args); }

    // The colour of the first pixel, row by row, that is not `background`.
    static QRgb FirstInk(const QImage &image, QRgb background)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                    return image.pixel(x, y) & 0xFFFFFF;
        return background & 0xFFFFFF;
    }

    QTemporaryDir Dir;
};

// Every key given, both renderers draw the same picture: the two readers and entry points agree
// wherever the document decides.
TEST_F(TextRender, ACompleteDocumentLooksTheSameInBothPrograms)
{
    for (const char *smooth : {"0", "1"}) {
        const QString doc = WriteDocument(
            "full.scrb", QStringLiteral("[scrb:init]\r\nbackwidth=0\r\nbackheight=0\r\nlineheight=120\r\n"
                                        "backcolor=$203040\r\nautoline=1\r\nantialias=%1\r\nfonttransparent=0\r\n"
                                        "fontpixels=16\r\nfontface=ＭＳ Ｐゴシック\r\nfontcolor=$F0E0D0\r\n"
                                        "[scrb:begin]\r\n日本語の<b>文字</b>と<font color=\"red\" pixels=\"20\">"
                                        "赤</font>\r\n～ 二行目 ～<br>三行目\r\n[scrb:end]\r\n")
                             .arg(QLatin1String(smooth)));
        ASSERT_EQ(Letterwright({doc, P("lw.png")}).ExitCode, 0);
        ASSERT_EQ(Layerwright({doc, P("ly.png")}).ExitCode, 0);
        const QImage text(P("lw.png"));
        const QImage cell(P("ly.png"));
        ASSERT_FALSE(text.isNull());
        EXPECT_EQ(text.size(), cell.size()) << smooth;
        EXPECT_EQ(text.convertToFormat(QImage::Format_RGB32), cell.convertToFormat(QImage::Format_RGB32)) << smooth;
        // Three lines: 1 + 20 (the red run's height, after which the font is 16 again) ...
        EXPECT_EQ(text.height(), 1 + 19 + 19 + 16); // advances of 16 x 120 % = 19.2 -> 19
        EXPECT_EQ(text.pixel(0, 0) & 0xFFFFFF, 0x203040u);
    }
}

TEST_F(TextRender, DefaultsDifferBetweenTheTwoReaders)
{
    // Without a fontcolor the text tool draws black, the composer white; both on black.
    const QString doc = WriteDocument("bare.scrb", QStringLiteral("[scrb:init]\r\n[scrb:begin]\r\nMW\r\n"));
    ASSERT_EQ(Letterwright({doc, P("lw.png")}).ExitCode, 0);
    EXPECT_EQ(FirstInk(QImage(P("lw.png")), 0), 0u) << "black text on black: nothing shows";
    ASSERT_EQ(Layerwright({doc, P("ly.png")}).ExitCode, 0);
    EXPECT_EQ(FirstInk(QImage(P("ly.png")), 0), 0xFFFFFFu);

    const QString white =
        WriteDocument("white.scrb", QStringLiteral("[scrb:init]\r\nbackcolor=$FFFFFF\r\n[scrb:begin]\r\nMW\r\n"));
    ASSERT_EQ(Letterwright({white, P("lw.png")}).ExitCode, 0);
    EXPECT_EQ(FirstInk(QImage(P("lw.png")), 0xFFFFFF), 0u);

    // A .txt without header is all body for the composer: three lines of white text on black.
    const QString txt = WriteDocument("memo.txt", QStringLiteral("一行目\r\n二行目\r\n三行目\r\n"));
    ASSERT_EQ(Layerwright({txt, P("txt.png")}).ExitCode, 0);
    const QImage memo(P("txt.png"));
    EXPECT_EQ(memo.height(), 1 + 12 + 12 + 12);
    EXPECT_EQ(FirstInk(memo, 0), 0xFFFFFFu);
}

TEST_F(TextRender, ATextCellIsDrawnWithItsBackgroundAsTheTransparentColour)
{
    WriteDocument("label.scrb", QStringLiteral("[scrb:init]\r\nbackcolor=$000000\r\nfontcolor=$FFFF00\r\n"
                                               "fontpixels=20\r\n[scrb:begin]\r\n■■\r\n"));
    WriteFile(P("c.lyr1"), "[init]\r\nbackwidth=80\r\nbackheight=40\r\nbackcolor=$0000FF\r\n"
                           "[t]\r\nfileName=label.scrb\r\ndirtype=1\r\nposition=10,5\r\n");
    ASSERT_EQ(Layerwright({P("c.lyr1"), P("c.png")}).ExitCode, 0);
    const QImage picture(P("c.png"));
    EXPECT_EQ(picture.pixel(10, 5) & 0xFFFFFF, 0x0000FFu) << "the cell's black background is see-through";
    EXPECT_EQ(FirstInk(picture, 0x0000FF), 0xFFFF00u) << "the glyphs are painted";
}

TEST_F(TextRender, LetterwrightExitCodes)
{
    const QString empty = WriteDocument("empty.scrb", QStringLiteral("[scrb:init]\r\n[scrb:begin]\r\n[scrb:end]\r\n"));
    const QString ok = WriteDocument("ok.scrb", QStringLiteral("[scrb:init]\r\nbackwidth=4\r\nbackheight=3\r\n"
                                                               "[scrb:begin]\r\n"));
    struct Case {
        QStringList Args;
        int Exit;
    };
    const QList<Case> cases = {
        {{P("missing.scrb"), P("o.png")}, 1},
        {{empty, P("o.png")}, 1},
        {{ok, P("o.bmp")}, 0},
        {{ok}, 2},
        {{ok, P("o.gif")}, 2},
        {{ok, P("no/such/folder/o.png")}, 2},
    };
    for (const Case &c : cases) {
        const TRun run = Letterwright(c.Args);
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Args.join(QLatin1Char(' ')).toStdString();
        if (c.Exit != 0) {
            EXPECT_FALSE(run.Errors.isEmpty());
        }
    }
    EXPECT_EQ(QImage(P("o.bmp")).size(), QSize(4, 3));
}

} // namespace
