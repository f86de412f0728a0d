/*
 * Checks the tag splitter and the tag applier. SplitTag cuts a line at its first tag, and its
 * result says whether the line held no tag (0), a closed tag (2) or a tag still open at the line's
 * end (1). That result is passed back as the state for the next line, so an open tag is continued
 * from PendingTag. ApplyTag changes the font and pen state in the TTextInf it is given, and the
 * TTagText keeps a font stack that saves and restores font settings.
 */
#include "support/Utf8.h"
#include "text/TagText.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One SplitTag call and everything it leaves behind.
struct TSplitStep {
    // The state passed in, which is the result of the previous step in the same case.
    int State;
    const char *Line;
    int Result;
    const char *Lead;
    // The text between < and >, trimmed of blanks and without the brackets.
    const char *Tag;
    const char *Rest;
    // Everything collected since an unclosed <, carried across lines until a > arrives.
    const char *Pending;
};

struct TSplitCase {
    const char *Name;
    std::vector<TSplitStep> Steps;
};

} // namespace

TEST(SplitTag, CutsLinesAtTagsAcrossLineSequences)
{
    // A line read in state 2 without a tag is plain text. A second < inside a tag is part of the
    // tag, and the tag ends at the first >. An empty line leaves an open tag as it was.
    const std::vector<TSplitCase> cases = {
        {"plain line", {{0, "abc", 0, "abc", "", "", ""}}},
        {"a > outside a tag is text", {{0, "a>b", 0, "a>b", "", "", ""}, {2, "a>b", 0, "a>b", "", "", ""}}},
        {"tags one after another",
         {{0, "x< B >y</b>z", 2, "x", "B", "y</b>z", ""},
          {2, "y</b>z", 2, "y", "/b", "z", ""},
          {2, "z", 0, "z", "", "", ""}}},
        {"double-byte text around a tag", {{0, "日本<b>語", 2, "日本", "b", "語", ""}}},
        {"empty tag and a second <", {{0, "<\t>", 2, "", "", "", ""}, {0, "<<a>>", 2, "", "<a", ">", ""}}},
        {"tag spanning two lines, joined without a separator",
         {{0, "abc<fo", 1, "abc", "", "", "<fo"}, {1, "nt>def", 2, "", "font", "def", ""}}},
        {"tag spanning three lines",
         {{0, "<font", 1, "", "", "", "<font"},
          {1, " pixels=\"18\"", 1, "", "", "", "<font pixels=\"18\""},
          {1, " >x<b>", 2, "", "font pixels=\"18\"", "x<b>", ""},
          {2, "x<b>", 2, "x", "b", "", ""}}},
        {"never closed tag keeps collecting",
         {{0, "a<b", 1, "a", "", "", "<b"}, {1, "c", 1, "", "", "", "<bc"}, {1, "", 1, "", "", "", "<bc"}}},
    };
    for (const TSplitCase &c : cases) {
        TTagText tags;
        // The steps of a case share one TTagText, so what one step leaves, above all PendingTag,
        // is what the next step sees.
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            const TSplitStep &s = c.Steps[i];
            SCOPED_TRACE(testing::Message() << c.Name << ", step " << i);
            const QString line = U(s.Line);
            EXPECT_EQ(tags.SplitTag(line, s.State), s.Result);
            EXPECT_EQ(tags.LeadText.toString(), U(s.Lead));
            EXPECT_EQ(tags.TagText, U(s.Tag));
            EXPECT_EQ(tags.RestText.toString(), U(s.Rest));
            EXPECT_EQ(tags.PendingTag, U(s.Pending));
        }
    }
}

namespace {

// The state a run of tags leaves. The defaults are the starting state of every case.
struct TTagOutcome {
    // These defaults equal the values set up before each case, so an empty outcome means the tags
    // left no trace.
    const char *Face = "Start";
    std::int32_t Height = 12;
    TColorRef Color = 0x123456;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::int32_t PosX = 10;
    std::int32_t PosY = 1;
    std::int32_t LineHeight = 100;
    bool BreakPending = false;
    // Entries on the font stack: each tag starting with "font" pushes one, and each /font pops one
    // while any remain.
    size_t StackDepth = 0;
};

struct TTagCase {
    std::vector<const char *> Tags;
    TTagOutcome Expected;
};

} // namespace

TEST(ApplyTag, AppliesEachTagToTheRunningState)
{
    const char *gothic = "ＭＳ ゴシック";
    // Tag names match in any case. A closing style tag clears the style outright, so <b><b></b>
    // ends plain, and /font restores face, height and colour but not bold. A break needs exactly
    // "br" or "br /", and lineheight needs "=" with no blanks. shiftx adds its signed amount, as
    // 10 - 8 = 2, then 2 + 3 = 5. A quoted colour "255" becomes 0xFF0000, with red moving to the
    // low byte.
    const std::vector<TTagCase> cases = {
        {{"B"}, {.Bold = true}},
        {{"b"}, {.Bold = true}},
        {{" b "}, {.Bold = true}},
        {{"b", "b", "/b"}, {}}, // styles do not nest
        {{"i", "u", "s"}, {.Italic = true, .Underline = true, .StrikeOut = true}},
        {{"I", "U", "S", "/i", "/U", "/s"}, {}},
        {{"br"}, {.BreakPending = true}},
        {{"BR"}, {.BreakPending = true}},
        {{"br /"}, {.BreakPending = true}},
        {{"br/"}, {}},
        {{"br  /"}, {}},
        {{""}, {}},
        {{"p"}, {}},
        // The font stack saves colour, height and face, nothing else.
        {{"font pixels=\"18\" color=\"#FFFF00\" face=\"ＭＳ ゴシック\""},
         {.Face = gothic, .Height = 18, .Color = 0x00FFFF, .StackDepth = 1}},
        {{"font pixels=\"18\" color=\"#FFFF00\" face=\"ＭＳ ゴシック\"", "/font"}, {}},
        {{"font", "b", "/font"}, {.Bold = true}},
        {{"font pixels=\"20\"", "font pixels=\"30\"", "/font"}, {.Height = 20, .StackDepth = 1}},
        {{"font pixels=\"20\"", "/font", "/font"}, {}},
        {{"/font"}, {}},
        {{"FONT Pixels=\"18\" FACE=\"Abc\""}, {.Face = "Abc", .Height = 18, .StackDepth = 1}},
        {{"fonts"}, {.StackDepth = 1}},
        // Colour values: unquoted is never applied, numbers are 0xRRGGBB, -1 is no colour.
        {{"font color=red"}, {.StackDepth = 1}},
        {{"font color=\"red\""}, {.Color = 0x0000FF, .StackDepth = 1}},
        {{"font color=\"255\""}, {.Color = 0xFF0000, .StackDepth = 1}},
        {{"font color=\"-1\""}, {.StackDepth = 1}},
        {{"font pixels=\"abc\""}, {.StackDepth = 1}},
        // The value starts two characters after "=", whatever stands there.
        {{"font face= \"Abc\""}, {.Face = "\"Abc", .StackDepth = 1}},
        // An unquoted value runs on to the next quotes and swallows the attribute after it.
        {{"font pixels=\"18\" color=red face=\"Abc\""}, {.Height = 18, .StackDepth = 1}},
        {{"lineheight=150"}, {.LineHeight = 150}},
        {{"LineHeight=abc"}, {}},
        {{"lineheight = 150"}, {}},
        {{"shiftx=-8"}, {.PosX = 2}},
        {{"shiftx=-8", "shiftx=+3"}, {.PosX = 5}},
        {{"shifty=20"}, {.PosY = 21}},
        {{"shiftx="}, {}},
    };
    for (const TTagCase &c : cases) {
        TTextFont font;
        font.Name = U("Start");
        font.Height = 12;
        font.Color = 0x123456;
        TTextInf info;
        info.PosX = 10;
        info.PosY = 1;
        info.Font = &font;
        TTagText tags;
        QString trace;
        for (const char *tag : c.Tags) {
            trace += U("<") + U(tag) + U(">");
            // The reference ApplyTag returns is the TTextInf passed in.
            EXPECT_EQ(&tags.ApplyTag(info, U(tag)), &info);
        }
        // The trace lists every tag as written, so a failing case shows which run of tags it was.
        SCOPED_TRACE(trace.toStdString());
        const TTagOutcome &e = c.Expected;
        EXPECT_EQ(font.Name, U(e.Face));
        EXPECT_EQ(font.Height, e.Height);
        EXPECT_EQ(font.Color, e.Color);
        EXPECT_EQ(font.Bold, e.Bold);
        EXPECT_EQ(font.Italic, e.Italic);
        EXPECT_EQ(font.Underline, e.Underline);
        EXPECT_EQ(font.StrikeOut, e.StrikeOut);
        EXPECT_EQ(info.PosX, e.PosX);
        EXPECT_EQ(info.PosY, e.PosY);
        EXPECT_EQ(info.LineHeight, e.LineHeight);
        EXPECT_EQ(info.BreakPending, e.BreakPending);
        EXPECT_EQ(tags.FontStack.size(), e.StackDepth);
    }
}

TEST(ApplyTag, PenShiftsWrapAt32Bits)
{
    TTextFont font;
    TTextInf info;
    info.Font = &font;
    info.PosX = INT_MAX;
    info.PosY = INT_MIN;
    TTagText tags;
    // Shifts add in 32-bit arithmetic that wraps rather than saturates: INT_MAX + 1 gives INT_MIN,
    // and INT_MIN - 1 gives INT_MAX.
    tags.ApplyTag(info, u"shiftx=1");
    tags.ApplyTag(info, u"shifty=-1");
    EXPECT_EQ(info.PosX, INT_MIN);
    EXPECT_EQ(info.PosY, INT_MAX);
}
