/*
 * Checks that the composer reader turns decoded lines into settings and a body, and that the byte
 * decoder splits lines. Keys between the init and begin markers apply one by one in file order, so
 * a later key wins and an unreadable or out-of-range value keeps what came before; the body runs
 * from the begin marker to the end marker.
 */
#include "text/TextDocument.h"

#include "support/Utf8.h"

#include <gtest/gtest.h>

TEST(ComposerReader, AppliesTheHeaderInFileOrder)
{
    // Markers are found with blanks trimmed, while body lines keep theirs; the comment, unknown
    // and stray lines change nothing.
    const TComposerTextDocument doc = ReadComposerTextDocument(Lines({
        "  [scrb:init]\t",
        "; fontpixels=99",
        "fontpixels = 20", // blanks before "=": no key line
        "FontColor=#FF0000",
        "backcolor=#0000FF",
        "lineheight=150",
        "lineheight=abc", // unreadable: keeps the value so far
        "fontface= ＭＳ ゴシック",
        "backwidth=100",
        "backwidth=0", // not above 0: the earlier size stays
        "backheight=-5",
        "unknown=1",
        "stray line",
        " [scrb:begin] ",
        "  a  ",
        "<b>",
        "\t[scrb:end]",
        "after the end",
    }));
    const TTextSetup &s = doc.Setup;
    EXPECT_EQ(s.Font.Height, 12);
    // Hex colours written red first land with red in the low byte: #FF0000 reads as 0x0000FF.
    EXPECT_EQ(s.Font.Color, 0x0000FF);
    EXPECT_EQ(s.BackColor, 0xFF0000);
    EXPECT_EQ(s.LineHeight, 150);
    EXPECT_EQ(s.Font.Name, U(" ＭＳ ゴシック"));
    EXPECT_EQ(s.FixedWidth, 100);
    // -5 is not above 0, so the default 0 stays.
    EXPECT_EQ(s.FixedHeight, 0);
    EXPECT_TRUE(doc.HasBody);
    EXPECT_EQ(doc.Body, Lines({"  a  ", "<b>"}));
}

TEST(ComposerReader, DefaultsAndRepeatedKeys)
{
    // Without a header every line, the empty one too, is body.
    const TComposerTextDocument plain = ReadComposerTextDocument(Lines({"A", "", "B"}));
    EXPECT_EQ(plain.Setup.Font.Color, kWhite);
    EXPECT_EQ(plain.Setup.Font.Height, 12);
    EXPECT_EQ(plain.Setup.Font.Name, DefaultFontFace());
    EXPECT_EQ(plain.Setup.BackColor, 0);
    EXPECT_EQ(plain.Setup.LineHeight, 100);
    EXPECT_TRUE(plain.Setup.AutoLine);
    EXPECT_FALSE(plain.Setup.Smooth);
    EXPECT_FALSE(plain.Setup.FontTransparent);
    EXPECT_EQ(plain.Setup.FixedWidth, 0);
    EXPECT_EQ(plain.Setup.FixedHeight, 0);
    EXPECT_EQ(plain.Body, Lines({"A", "", "B"}));

    const TComposerTextDocument repeated = ReadComposerTextDocument(
        Lines({"[scrb:init]", "fontpixels=20", "FONTPIXELS=30", "backcolor=blue", "[scrb:begin]", "x"}));
    // Keys match in any case, and 20 followed by 30 leaves 30.
    EXPECT_EQ(repeated.Setup.Font.Height, 30);
    EXPECT_EQ(repeated.Setup.BackColor, 0xFF0000);
    EXPECT_EQ(repeated.Body, Lines({"x"}));
}

TEST(ComposerReader, MarkersAreExactCase)
{
    // The init marker in capitals is no header: every line is body, the settings stay.
    const TComposerTextDocument capitals =
        ReadComposerTextDocument(Lines({"[SCRB:INIT]", "fontpixels=20", "[scrb:begin]", "x", "[scrb:end]"}));
    EXPECT_TRUE(capitals.HasBody);
    EXPECT_EQ(capitals.Setup.Font.Height, 12);
    // Without a header the begin marker is plain body text, yet the end marker still stops the
    // body.
    EXPECT_EQ(capitals.Body, Lines({"[SCRB:INIT]", "fontpixels=20", "[scrb:begin]", "x"}));

    // A header that never reaches the begin marker: no body, though its keys were read.
    const TComposerTextDocument noBegin =
        ReadComposerTextDocument(Lines({"[scrb:init]", "backcolor=red", "[SCRB:BEGIN]", "text", "[scrb:end]"}));
    // The capitalised begin marker never closes the header, so no body is read.
    EXPECT_FALSE(noBegin.HasBody);
    EXPECT_TRUE(noBegin.Body.isEmpty());
    EXPECT_EQ(noBegin.Setup.BackColor, 0x0000FF);

    const TComposerTextDocument empty = ReadComposerTextDocument({});
    EXPECT_TRUE(empty.HasBody);
    EXPECT_TRUE(empty.Body.isEmpty());
}

TEST(ComposerReader, SwitchesReadAsNumbers)
{
    struct Case {
        const char *line;
        bool autoLine;
        bool smooth;
        bool transparent;
    };
    for (const Case &c : {
             Case{"autoline=0", false, false, false},
             Case{"autoline=abc", true, false, false}, // unreadable: on
             Case{"autoline=-1", false, false, false},
             Case{"antialias=2", true, true, false},
             Case{"antialias=-1", true, false, false},
             Case{"antialias=yes", true, false, false},
             Case{"fonttransparent=-1", true, false, true}, // any value but 0
             Case{"fonttransparent=x", true, false, false},
             Case{"AutoLine=$0", false, false, false},
         }) {
        // autoline and antialias turn on only for a value above 0, fonttransparent for any value
        // but 0; an unreadable value keeps the default.
        const TTextSetup s = ReadComposerTextDocument(Lines({"[scrb:init]", c.line, "[scrb:begin]"})).Setup;
        EXPECT_EQ(s.AutoLine, c.autoLine) << c.line;
        EXPECT_EQ(s.Smooth, c.smooth) << c.line;
        EXPECT_EQ(s.FontTransparent, c.transparent) << c.line;
    }
}

TEST(DecodeTextLines, SplitsAtEveryLineEndAndDecodesCp932)
{
    // CR LF, LF and a lone CR each end a line, and a final break adds no line after it, so the
    // doubled break at the end yields one empty line.
    EXPECT_EQ(DecodeTextLines(QByteArray("a\r\n\x82\xa0\nc\rd\r\n\r\n")), Lines({"a", "あ", "c", "d", ""}));
    EXPECT_TRUE(DecodeTextLines(QByteArray()).isEmpty());
}
