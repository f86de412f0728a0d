// The text tool's document: its readers, and the writer's bytes.

#include "text/ADTextImage.h"
#include "textfile/Cp932.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The header of a new document with the tool's usual settings, as the format fixes it. The face is
// "ＭＳ Ｐゴシック" in CP932.
const QByteArray kNewHeader = QByteArray("[scrb:init]\r\n"
                                         "backwidth=632\r\n"
                                         "backheight=420\r\n"
                                         "lineheight=100\r\n"
                                         "backcolor=$000000\r\n"
                                         "autoline=1\r\n"
                                         "antialias=0\r\n"
                                         "fonttransparent=0\r\n"
                                         "fontpixels=12\r\n"
                                         "fontface=\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"
                                         "fontcolor=$000000\r\n");

// Two body lines, the second holding "赤" (0x90 0xD4), and the document they make.
const QByteArray kNewBody = QByteArray("first\r\n<font color=\"red\">\x90\xd4</font>\r\n");
const QByteArray kNewDocument = kNewHeader + "[scrb:begin]\r\n" + kNewBody + "[scrb:end]\r\n";

TSCXInf NewSettings()
{
    TSCXInf s;
    s.BackWidth = 632;
    s.BackHeight = 420;
    return s;
}

QStringList NewLines()
{
    return Lines({"first", "<font color=\"red\">赤</font>"});
}

class TextDocumentFile : public ::testing::Test {
protected:
    QString Path(const char *name) const { return FDir.filePath(U(name)); }

    QString Write(const char *name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    QByteArray Read(const QString &path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QTemporaryDir FDir;
};

} // namespace

TEST(TextToolReader, SettingsWithIniRules)
{
    struct Case {
        const char *bytes;
        std::function<void(TSCXInf &)> expect; // applied to the defaults
    };
    const std::vector<Case> cases = {
        {"", [](TSCXInf &) {}},
        {"[scrb:init]\r\nfontpixels = 20\r\nfontpixels=30\r\nbackcolor=#0000FF\r\nfontcolor=blue\r\n[scrb:begin]\r\n",
         [](TSCXInf &s) {
             s.FontPixels = 20; // blanks around "=" are INI syntax; the first occurrence counts
             s.BackColor = 0xFF0000;
             s.FontColor = 0xFF0000;
         }},
        {"; note\r\n[SCRB:Init]\r\nBackWidth=$10\r\nbackheight=abc\r\nlineheight=-20\r\nautoline=0\r\n"
         "antialias=2\r\nfonttransparent=-1\r\nfontface=\r\nfontcolor=nonsense\r\nbackcolor=\r\n",
         [](TSCXInf &s) {
             s.BackWidth = 16;
             s.LineHeight = -20;
             s.AutoLine = false;
             s.Antialias = true;
             s.FontTransparent = true;
             s.FontFace.clear();
             s.FontColor = -1; // no colour read: -1 stays
             s.BackColor = -1;
         }},
        // Integers follow INI syntax; the font size goes through the lenient number reader.
        {"[scrb:init]\nbackwidth=16px\nfontpixels=16px\n", [](TSCXInf &s) { s.FontPixels = 16; }},
        // The section is found wherever it stands; keys of other sections are not read.
        {"[scrb:begin]\r\nbody\r\n[scrb:end]\r\n[scrb:init]\r\nfontpixels=14\r\n",
         [](TSCXInf &s) { s.FontPixels = 14; }},
        {"[other]\r\nfontpixels=14\r\n[scrb:init]\r\n", [](TSCXInf &) {}},
    };
    for (const Case &c : cases) {
        TSCXInf expected;
        c.expect(expected);
        EXPECT_EQ(TADTextImage::SettingsFromBytes(QByteArray(c.bytes)), expected) << c.bytes;
    }
}

TEST(TextToolReader, BodyBetweenTheMarkers)
{
    struct Case {
        const char *bytes;
        QStringList body;
    };
    for (const Case &c : {
             Case{"[scrb:init]\r\nk=1\r\n [scrb:begin] \r\n  a  \r\n\r\n<b>x\r\n[scrb:end]\r\nafter",
                  Lines({"  a  ", "", "<b>x"})},
             Case{"line1\r\n\t[scrb:end]\r\nline3", Lines({"line1"})}, // no begin: from the first line
             Case{"[scrb:init]\r\nfontpixels=3\r\ntext", Lines({"[scrb:init]", "fontpixels=3", "text"})},
             Case{"[scrb:begin]\na\rb", Lines({"a", "b"})}, // no end marker
             Case{"x\r\n[SCRB:BEGIN]\r\ny", Lines({"x", "[SCRB:BEGIN]", "y"})},
             Case{"[scrb:end]\r\n[scrb:begin]\r\na\r\n[scrb:end]\r\n", Lines({"a"})},
             Case{"", QStringList()},
         }) {
        EXPECT_EQ(TADTextImage::BodyFromBytes(QByteArray(c.bytes)), c.body) << c.bytes;
    }
}

TEST_F(TextDocumentFile, LoadsAndRendersOnlyExistingFiles)
{
    TADTextImage doc;
    ASSERT_NE(doc.Bitmap, nullptr);
    EXPECT_FALSE(doc.LoadFromFile(Path("missing.scrb")));
    EXPECT_TRUE(doc.SourceFile.isEmpty());
    EXPECT_TRUE(doc.Lines.isEmpty());
    EXPECT_EQ(doc.Settings, TSCXInf());
    EXPECT_EQ(TADTextImage::ReadSettings(Path("missing.scrb")), TSCXInf());
    EXPECT_TRUE(TADTextImage::ReadBody(Path("missing.scrb")).isEmpty());

    const QString file = Write("story.scrb", "[scrb:init]\r\nbackwidth=40\r\nbackheight=30\r\n[scrb:begin]\r\nab\r\n");
    EXPECT_EQ(TADTextImage::ReadBody(file), Lines({"ab"}));
    ASSERT_TRUE(doc.LoadFromFile(file));
    EXPECT_EQ(doc.SourceFile, file);
    EXPECT_EQ(doc.Lines, Lines({"ab"}));
    EXPECT_EQ(doc.Settings.BackWidth, 40);
    EXPECT_EQ(doc.Settings, TADTextImage::ReadSettings(file));
    ASSERT_NE(doc.Bitmap, nullptr);
    EXPECT_EQ(doc.Bitmap->Width(), 40);
    EXPECT_EQ(doc.Bitmap->Height(), 30);

    TSCXInf other;
    other.BackWidth = 7;
    other.BackHeight = 5;
    doc.Render(Lines({"x", "y"}), other);
    EXPECT_EQ(doc.Lines, Lines({"x", "y"}));
    EXPECT_EQ(doc.Settings, other);
    EXPECT_EQ(doc.SourceFile, file);
    ASSERT_NE(doc.Bitmap, nullptr);
    EXPECT_EQ(doc.Bitmap->Width(), 7);
    EXPECT_EQ(doc.Bitmap->Height(), 5);
}

TEST_F(TextDocumentFile, NewDocumentIsTheFixedLayout)
{
    TADTextImage doc;
    doc.Render(NewLines(), NewSettings());
    QString error;
    ASSERT_TRUE(doc.SaveToFile(Path("new.txt"), &error)) << error.toStdString();
    EXPECT_EQ(Read(Path("new.txt")), kNewDocument);
    EXPECT_TRUE(doc.SourceFile.isEmpty());
}

TEST_F(TextDocumentFile, WritesEverySettingAndReadsItBack)
{
    TSCXInf s;
    s.BackWidth = -1;
    s.BackHeight = 0;
    s.LineHeight = -150;
    s.FontPixels = 20;
    s.FontFace = U("IPAGothic");
    s.BackColor = 0x0A0B0C; // red 0x0C, green 0x0B, blue 0x0A
    s.FontColor = 0x00FFAA01;
    s.Antialias = true;
    s.AutoLine = false;
    s.FontTransparent = true;
    TADTextImage doc;
    doc.Settings = s;
    const QByteArray bytes = doc.ToBytes(QByteArray()).value();
    EXPECT_EQ(bytes, QByteArray("[scrb:init]\r\nbackwidth=-1\r\nbackheight=0\r\nlineheight=-150\r\n"
                                "backcolor=$0C0B0A\r\nautoline=0\r\nantialias=1\r\nfonttransparent=1\r\n"
                                "fontpixels=20\r\nfontface=IPAGothic\r\nfontcolor=$01AAFF\r\n"
                                "[scrb:begin]\r\n[scrb:end]\r\n"));
    EXPECT_EQ(TADTextImage::SettingsFromBytes(bytes), s);

    // A colour with bits above the 24 (the readers' "no colour") loses them.
    doc.Settings.FontColor = -1;
    EXPECT_TRUE(doc.ToBytes(QByteArray()).value().contains("\r\nfontcolor=$FFFFFF\r\n"));
}

TEST_F(TextDocumentFile, SavingKeepsWhatTheSourceHeldAroundTheBody)
{
    const QByteArray source = "[scrb:init]\r\n"
                              "; comment\r\n"
                              "backwidth = 100\r\n"
                              "unknown=keep\r\n"
                              "fontpixels=20\n"
                              "\r\n"
                              " [scrb:begin] \r\n"
                              "old body\r\n"
                              "[scrb:end]\r\n"
                              "after the end\r\n"
                              "last line";
    const QString sourcePath = Write("source.scrb", source);
    TADTextImage doc;
    ASSERT_TRUE(doc.LoadFromFile(sourcePath));
    EXPECT_EQ(doc.Settings.BackWidth, 100);
    EXPECT_EQ(doc.Settings.FontPixels, 20);
    doc.Lines = Lines({"new body", "second"});
    doc.Settings.FontPixels = 14;

    QString error;
    ASSERT_TRUE(doc.SaveToFile(Path("copy.scrb"), &error)) << error.toStdString();
    // Keys are written in place (as the file spells and spaces them), missing ones after the
    // section's last non-blank line; the lines written end as most of the file's lines do. The file keeps its missing final line break.
    EXPECT_EQ(Read(Path("copy.scrb")),
              QByteArray("[scrb:init]\r\n"
                         "; comment\r\n"
                         "backwidth = 100\r\n"
                         "unknown=keep\r\n"
                         "fontpixels=14\r\n"
                         "backheight=-1\r\n"
                         "lineheight=100\r\n"
                         "backcolor=$000000\r\n"
                         "autoline=1\r\n"
                         "antialias=0\r\n"
                         "fonttransparent=0\r\n"
                         "fontface=\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"
                         "fontcolor=$000000\r\n"
                         "\r\n"
                         " [scrb:begin] \r\n"
                         "new body\r\n"
                         "second\r\n"
                         "[scrb:end]\r\n"
                         "after the end\r\n"
                         "last line"));
    EXPECT_EQ(Read(sourcePath), source);
    EXPECT_EQ(doc.SourceFile, sourcePath);
}

TEST_F(TextDocumentFile, WithoutSourceTheTargetIsTheStartingPoint)
{
    const QString target =
        Write("target.scrb", "[scrb:init]\r\n; keep me\r\n[scrb:begin]\r\nold\r\n[scrb:end]\r\n; and me\r\n");
    TADTextImage doc;
    doc.Render(NewLines(), NewSettings());
    doc.SourceFile = Path("gone.scrb");
    ASSERT_TRUE(doc.SaveToFile(target));
    EXPECT_EQ(Read(target), QByteArray("[scrb:init]\r\n; keep me\r\n") + kNewHeader.mid(13) + "[scrb:begin]\r\n" +
                                kNewBody + "[scrb:end]\r\n; and me\r\n");
}

TEST(TextToolWriter, BodyMarkersOfTheStartingContent)
{
    struct Case {
        const char *name;
        QByteArray base;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), kNewDocument},
        // A base without a begin marker was read as body throughout: the new body replaces it. A
        // base without a final line break gives a file without one.
        {"no begin marker", "old text\r\nmore", kNewDocument.chopped(2)},
        {"no end marker", "[scrb:init]\r\nbackwidth=1\r\n[scrb:begin]\r\nold", kNewDocument.chopped(2)},
        // Keys go before the body even when a section of that name only follows the end marker.
        {"header section after the end", "[scrb:begin]\r\nold\r\n[scrb:end]\r\n[scrb:init]\r\nbackwidth=5\r\n",
         kNewDocument + "[scrb:init]\r\nbackwidth=5\r\n"},
        {"header section in the body", "[scrb:begin]\r\n[scrb:init]\r\n[scrb:end]\r\n", kNewDocument},
    };
    for (const Case &c : cases) {
        TADTextImage doc;
        doc.Settings = NewSettings();
        doc.Lines = NewLines();
        QString error;
        const std::optional<QByteArray> bytes = doc.ToBytes(c.base, &error);
        ASSERT_TRUE(bytes) << c.name << ": " << error.toStdString();
        EXPECT_EQ(*bytes, c.expected) << c.name;
    }
}

TEST_F(TextDocumentFile, RefusesCharactersCp932CannotHold)
{
    const QByteArray old = "[scrb:init]\r\n[scrb:begin]\r\nold\r\n[scrb:end]\r\n";
    const QString target = Write("target.scrb", old);
    struct Case {
        const char *face;
        QStringList lines;
    };
    for (const Case &c : {
             Case{"IPAGothic", Lines({"fine", "smile \xF0\x9F\x98\x80"})},
             Case{"face \xF0\x9F\x98\x80", Lines({"fine"})},
         }) {
        TADTextImage doc;
        doc.Settings.FontFace = U(c.face);
        doc.Lines = c.lines;
        QString error;
        EXPECT_FALSE(doc.SaveToFile(target, &error));
        EXPECT_TRUE(error.contains(U("U+1F600"))) << error.toStdString();
        EXPECT_EQ(Read(target), old);
    }
}

TEST_F(TextDocumentFile, UnchangedLinesOfInvalidBytesRoundTrip)
{
    // Two lines of different invalid bytes that decode alike, a valid line whose code the encoder
    // spells differently (0x87 0x90 is also 0x81 0xE0), and a control byte (0x1A, the old end-of-file
    // mark).
    const QByteArray badA = "x\xff y";
    const QByteArray badB = "x\xfd y";
    const QByteArray twin = "\x87\x90";
    const QByteArray eof = "end\x1a";
    ASSERT_FALSE(TCp932::IsValid(badA));
    ASSERT_FALSE(TCp932::IsValid(badB));
    ASSERT_EQ(TCp932::Decode(badA), TCp932::Decode(badB));
    ASSERT_NE(TCp932::Encode(TCp932::Decode(twin)), std::optional<QByteArray>(twin));

    const QByteArray source = kNewHeader + "[scrb:begin]\r\n" + badA + "\r\nplain\r\n" + badB + "\r\n" + twin + "\r\n" +
                              eof + "\r\n[scrb:end]\r\n";
    const QString sourcePath = Write("source.scrb", source);

    TADTextImage loaded;
    ASSERT_TRUE(loaded.LoadFromFile(sourcePath));
    QString error;
    ASSERT_TRUE(loaded.SaveToFile(Path("same.scrb"), &error)) << error.toStdString();
    EXPECT_EQ(Read(Path("same.scrb")), source);

    // The text tool saves through a fresh document that only knows its source file.
    TADTextImage fresh;
    fresh.SourceFile = sourcePath;
    QStringList edited = loaded.Lines;
    edited.prepend(U("new"));
    fresh.Render(edited, loaded.Settings);
    ASSERT_TRUE(fresh.SaveToFile(Path("edited.scrb"), &error)) << error.toStdString();
    EXPECT_EQ(Read(Path("edited.scrb")), kNewHeader + "[scrb:begin]\r\nnew\r\n" + badA + "\r\nplain\r\n" + badB +
                                             "\r\n" + twin + "\r\n" + eof + "\r\n[scrb:end]\r\n");

    // A line holding a character that could not be read, once edited, cannot be written; the
    // refusal says so in words and where, without naming a code point.
    fresh.Lines.append(U("typed \xEF\xBF\xBD"));
    EXPECT_FALSE(fresh.SaveToFile(Path("typed.scrb"), &error));
    EXPECT_TRUE(error.contains(U("ファイルから読み取れなかった文字"))) << error.toStdString();
    EXPECT_TRUE(error.contains(U("テキストの 7 行目の 7 文字目"))) << error.toStdString();
    EXPECT_FALSE(error.contains(U("U+FFFD"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(Path("typed.scrb")));
}
