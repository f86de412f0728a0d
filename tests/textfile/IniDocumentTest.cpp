/*
 * Tests for the INI document, checked through its parsed view and its bytes. A document is built
 * with FromBytes or FromLines; it is read with Sections, Keys, ReadString, ReadInteger, ReadBool
 * and ValueExists; it is edited with the Write, DeleteKey, EraseSection and ReorderSections calls;
 * and it is written back with ToBytes, ToLines or Save. The free functions SplitLines, JoinLines
 * and ReorderSections work on the same line pairs, and the tests use them as references for the
 * document's own parsing and output. Lines that an edit does not touch must come out byte for byte
 * as they came in, including bytes that are not valid CP932.
 */
#include "textfile/IniDocument.h"
#include "textfile/Cp932.h"
#include "support/Utf8.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Builds a document from a NUL-terminated literal: QByteArray(const char *) stops at the first
// NUL, so no case here can hold a zero byte.
TIniDocument Doc(const char *bytes)
{
    return TIniDocument::FromBytes(QByteArray(bytes));
}

} // namespace

TEST(IniDocument, ReadsTheSyntax)
{
    // Each line probes one rule: an orphan key before any section, a comment, a padded header,
    // padded key and value (inner blank kept), a commented-out key, an LF-only line end, a
    // case-only duplicate, a line without '=', an empty key, an empty value, a value holding '=',
    // a repeated section, an unclosed header and a last line without a terminator.
    const TIniDocument doc = Doc("orphan=1\r\n"
                                 "; comment\r\n"
                                 "  [ Init ]  \r\n"
                                 "  FileName =  a b.bmp  \r\n"
                                 ";dirtype=9\r\n"
                                 "dirtype=2\n"
                                 "DIRTYPE=3\r\n"
                                 "novalue\r\n"
                                 " = 5\r\n"
                                 "empty=\r\n"
                                 "eq=a=b\r\n"
                                 "[init]\r\n"
                                 "backwidth=100\r\n"
                                 "[Part1\r\n"
                                 "x=1");
    EXPECT_EQ(doc.Sections(), QStringList({U("Init"), U("Part1")}));
    // Only named key lines count as keys: "novalue", " = 5", the commented line and the second
    // spelling of dirtype are all absent.
    EXPECT_EQ(doc.Keys(U("INIT")), QStringList({U("FileName"), U("dirtype"), U("empty"), U("eq")}));
    EXPECT_EQ(doc.ReadString(U("init"), U("filename"), U("?")), U("a b.bmp"));
    // The earlier dirtype=2 wins over DIRTYPE=3, because names match without regard to case and
    // the first match is read.
    EXPECT_EQ(doc.ReadInteger(U("iNiT"), U("DirType"), 0), 2);
    // An empty value is a present value, so the default is not used; ValueExists below draws the
    // same line.
    EXPECT_EQ(doc.ReadString(U("init"), U("empty"), U("default")), QString());
    EXPECT_EQ(doc.ReadString(U("init"), U("missing"), U("default")), U("default"));
    EXPECT_EQ(doc.ReadString(U("init"), U("eq"), QString()), U("a=b"));
    EXPECT_FALSE(doc.ValueExists(U("init"), U("novalue")));
    EXPECT_TRUE(doc.ValueExists(U("init"), U("empty")));
    // Only the first of two sections with one name is read.
    EXPECT_FALSE(doc.ValueExists(U("init"), U("backwidth")));
    // Lines before the first section belong to none.
    EXPECT_FALSE(doc.ValueExists(QString(), U("orphan")));
    // A header without its closing bracket still opens a section.
    EXPECT_EQ(doc.ReadInteger(U("part1"), U("x"), 0), 1);
    EXPECT_FALSE(doc.SectionExists(U("missing")));
}

TEST(IniDocument, FoldsOnlyLatinLettersAndParsesDecodedText)
{
    // "Ａ" (U+FF21) and "ａ" (U+FF41) are different names; "[ゾ" ends in the byte 0x5D (its trail
    // byte), yet it is a header without a closing bracket, named "ゾ".
    const TIniDocument doc = TIniDocument::FromBytes(TCp932::Encode(U("[Ａ]\r\nKey=upper\r\n"
                                                                      "[ａ]\r\nkey=lower\r\n"
                                                                      "[ゾ\r\nゾ=1\r\n"))
                                                         .value());
    // The full-width letters stay two separate sections, which shows that case folding is limited
    // to Latin letters.
    EXPECT_EQ(doc.Sections(), QStringList({U("Ａ"), U("ａ"), U("ゾ")}));
    EXPECT_EQ(doc.ReadString(U("Ａ"), U("KEY"), QString()), U("upper"));
    EXPECT_EQ(doc.ReadString(U("ａ"), U("kEy"), QString()), U("lower"));
    EXPECT_EQ(doc.ReadInteger(U("ゾ"), U("ゾ"), 0), 1);
}

// The loader finds line ends eight bytes at a time: every terminator, at every place within and
// across those steps, must split the file as SplitLines does, and a line read from the whole file
// must read as the same line given alone (CP932 lines, lines without terminator included).
TEST(IniDocument, SplitsAndReadsLinesAsGivenOneByOne)
{
    // The three terminators test the splitting. The ソ=表 line has 0x5C trail bytes that must not be
    // taken for backslashes. The nine-letter piece is longer than one eight-byte step, and the
    // last piece is a CP932 header.
    const char *pieces[] = {"\r", "\n", "\r\n", "[s]", "k=v", "\x83\x5C=\x95\x5C", "abcdefghi", "[\x83\x5C]"};
    // Every sequence of up to four pieces.
    std::vector<QByteArray> files = {QByteArray()};
    std::vector<QByteArray> level = files;
    for (int count = 1; count <= 4; ++count) {
        std::vector<QByteArray> longer;
        for (const QByteArray &file : level)
            for (const char *piece : pieces)
                longer.push_back(file + piece);
        files.insert(files.end(), longer.begin(), longer.end());
        level = std::move(longer);
    }
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.toHex(' ').toStdString());
        // "doc" comes from the byte loader and "alone" from the reference line split, so any
        // difference lies in FromBytes' own splitting or decoding.
        const TIniDocument doc = TIniDocument::FromBytes(file);
        const TIniDocument alone = TIniDocument::FromLines(SplitLines(file));
        // Both the line view and the joined bytes must round-trip exactly, terminators included.
        ASSERT_EQ(doc.ToLines(), SplitLines(file));
        ASSERT_EQ(doc.ToBytes(), file);
        ASSERT_EQ(doc.Sections(), alone.Sections());
        for (const QString &section : doc.Sections()) {
            ASSERT_EQ(doc.Keys(section), alone.Keys(section));
            for (const QString &key : doc.Keys(section))
                ASSERT_EQ(doc.ReadString(section, key, QString()), alone.ReadString(section, key, QString()));
        }
    }
}

TEST(IniDocument, ReadsIntegersInEveryFormAndFallsBackOnAnythingElse)
{
    struct Case {
        const char *value;
        int expected;
    };
    const int def = 99;
    // ReadInteger accepts a whole value only, with blanks around it trimmed. It takes decimal, "$"
    // or "0x"/"0X" hex after an optional sign, and eight hex digits as a 32-bit pattern. A
    // trailing letter, an inner blank, a sign after "$" or a value beyond 32 bits falls back to
    // the default.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"+7", 7},
        {"-15", -15},
        {"-0", 0},
        {"  8  ", 8},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$10", 16},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"+0x10", 16},
        {"$FFFFFFFF", -1},
        {"$7fffffff", INT_MAX},
        {"-$80000000", INT_MIN},
        {"$000000010", 16},
        {"2147483648", def},
        {"-2147483649", def},
        {"$100000000", def},
        {"$", def},
        {"0x", def},
        {"$-5", def},
        {"- 5", def},
        {"12abc", def},
        {"1 2", def},
        {"$fg", def},
        {"abc", def},
        {"", def},
        {"\xef\xbc\x91\xef\xbc\x92", def}, // fullwidth "１２"
    };
    // The cases become keys k0, k1, … of one section. The text is encoded to CP932 first so that
    // the full-width case is stored as real CP932 bytes; value() would throw if any case could not
    // be encoded.
    QString text = U("[n]\r\n");
    for (size_t i = 0; i < std::size(cases); ++i)
        text += U("k%1=%2\r\n").arg(i).arg(U(cases[i].value));
    const TIniDocument doc = TIniDocument::FromBytes(TCp932::Encode(text).value());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(doc.ReadInteger(U("n"), U("k%1").arg(i), def), cases[i].expected) << cases[i].value;
    EXPECT_EQ(doc.ReadInteger(U("n"), U("absent"), -3), -3);
}

TEST(IniDocument, ReadsBooleansAsIntegers)
{
    // ReadBool reads the value as an integer: any nonzero value is true, and "yes" is no number,
    // so the default is returned both times.
    const TIniDocument doc = Doc("[b]\r\none=1\r\nzero=0\r\ntwo=2\r\nminus=-1\r\nword=yes\r\n");
    EXPECT_TRUE(doc.ReadBool(U("b"), U("one"), false));
    EXPECT_FALSE(doc.ReadBool(U("b"), U("zero"), true));
    EXPECT_TRUE(doc.ReadBool(U("b"), U("two"), false));
    EXPECT_TRUE(doc.ReadBool(U("b"), U("minus"), false));
    EXPECT_TRUE(doc.ReadBool(U("b"), U("word"), true));
    EXPECT_FALSE(doc.ReadBool(U("b"), U("word"), false));
    EXPECT_TRUE(doc.ReadBool(U("b"), U("absent"), true));
}

TEST(IniDocument, WritesInPlaceAppendsToSectionsAndAddsSections)
{
    // The padded key ends in LF, and the last line "a=1" has no terminator; both details show up
    // in the expected bytes.
    TIniDocument doc = Doc("[Init]\r\n"
                           "  ColorExchange = 2\n"
                           "dirtype=1\r\n"
                           "\r\n"
                           "[Cell]\r\n"
                           "a=1");
    // The key matches "ColorExchange" without regard to case, and its line is rewritten in place,
    // keeping the original spelling, blanks and LF.
    EXPECT_TRUE(doc.WriteInteger(U("init"), U("colorExchange"), 5));
    // A new key goes after the section's last key line and before its trailing blank line. DIRTYPE
    // is deleted below, so filter=3 ends up directly under ColorExchange.
    EXPECT_TRUE(doc.WriteString(U("init"), U("filter"), U("3")));
    // Appending after the unterminated a=1 gives that line a CRLF first, so the two lines do not
    // merge.
    EXPECT_TRUE(doc.WriteString(U("CELL"), U("b"), U("2")));
    EXPECT_TRUE(doc.WriteString(U("new"), U("k"), U("v")));
    EXPECT_TRUE(doc.WriteBool(U("new"), U("flag"), true));
    EXPECT_TRUE(doc.WriteInteger(U("new"), U("n"), -5));
    // The second write to flag replaces the same line in place, so flag keeps its place before n
    // and only its value changes to 0.
    EXPECT_TRUE(doc.WriteBool(U("new"), U("flag"), false));
    // Deletion also matches without regard to case, and it reports false once the key is gone or
    // the section is missing.
    EXPECT_TRUE(doc.DeleteKey(U("init"), U("DIRTYPE")));
    EXPECT_FALSE(doc.DeleteKey(U("init"), U("dirtype")));
    EXPECT_FALSE(doc.DeleteKey(U("nothere"), U("a")));
    // A key written again keeps the spelling and spacing of its line.
    EXPECT_EQ(doc.ToBytes(), QByteArray("[Init]\r\n"
                                        "  ColorExchange = 5\n"
                                        "filter=3\r\n"
                                        "\r\n"
                                        "[Cell]\r\n"
                                        "a=1\r\n"
                                        "b=2\r\n"
                                        "[new]\r\n"
                                        "k=v\r\n"
                                        "flag=0\r\n"
                                        "n=-5\r\n"));
    EXPECT_EQ(doc.ReadInteger(U("init"), U("colorexchange"), 0), 5);
}

TEST(IniDocument, PlacesNewLinesAsAFileWriterWould)
{
    struct Case {
        const char *before;
        const char *after; // after writing k=v into [a]
    };
    // New lines are always CRLF, and an unterminated last line is given one. A key goes right
    // after the section's last non-blank line, comments included, so blank and whitespace-only
    // lines stay after it.
    const Case cases[] = {
        {"", "[a]\r\nk=v\r\n"},
        {"; only a note", "; only a note\r\n[a]\r\nk=v\r\n"},
        {"[b]\nx=1\n", "[b]\nx=1\n[a]\r\nk=v\r\n"},
        {"[a]", "[a]\r\nk=v\r\n"},
        {"[a]\r\n\r\n\r\n[b]\r\n", "[a]\r\nk=v\r\n\r\n\r\n[b]\r\n"},
        {"[a]\nx=1\n; note\n  \n[b]\n", "[a]\nx=1\n; note\nk=v\r\n  \n[b]\n"},
        {"[a]\r\nx=1\r\n  ", "[a]\r\nx=1\r\nk=v\r\n  "},
    };
    for (const Case &c : cases) {
        TIniDocument doc = Doc(c.before);
        ASSERT_TRUE(doc.WriteString(U("a"), U("k"), U("v")));
        EXPECT_EQ(doc.ToBytes(), QByteArray(c.after)) << c.before;
    }
}

TEST(IniDocument, DuplicatesAreReadAndWrittenAtTheirFirstOccurrence)
{
    // Both the key k and the section a/A are duplicated, so only the first of each is visible: j
    // in [A] is hidden, and Keys lists k once.
    TIniDocument doc = Doc("[a]\r\nk=1\r\nk=2\r\n[A]\r\nj=3\r\n");
    EXPECT_EQ(doc.Sections(), QStringList({U("a")}));
    EXPECT_EQ(doc.Keys(U("a")), QStringList({U("k")}));
    EXPECT_EQ(doc.ReadString(U("a"), U("k"), QString()), U("1"));
    EXPECT_FALSE(doc.ValueExists(U("a"), U("j")));
    // The write goes into the first [a], because a section is found at its first occurrence.
    ASSERT_TRUE(doc.WriteString(U("a"), U("j"), U("4")));
    ASSERT_TRUE(doc.DeleteKey(U("a"), U("k")));
    // Deleting the first k uncovers the second one, which now reads 2.
    EXPECT_EQ(doc.ReadString(U("a"), U("k"), QString()), U("2"));
    EXPECT_EQ(doc.ToBytes(), QByteArray("[a]\r\nk=2\r\nj=4\r\n[A]\r\nj=3\r\n"));
    // Once the first is gone, the second one is the section.
    ASSERT_TRUE(doc.EraseSection(U("A")));
    EXPECT_EQ(doc.Sections(), QStringList({U("A")}));
    EXPECT_EQ(doc.ReadInteger(U("a"), U("j"), 0), 3);
    EXPECT_EQ(doc.ToBytes(), QByteArray("[A]\r\nj=3\r\n"));
}

TEST(IniDocument, RefusesWhatCannotBeWrittenAndStaysUnchanged)
{
    struct Case {
        const char *section;
        const char *key;
        const char *value;
        const char *errorNames; // a part of the expected error, or nullptr
    };
    // Each case is refused for a different reason. Some hold a character CP932 cannot encode (the
    // error names it as U+ code point), some hold a line break in the value or section, and others
    // have an empty key, a key with a leading blank or '=', or a key or section that would read
    // back as a comment, a header or a padded name.
    const Case cases[] = {
        {"a", "k", "price \xe2\x82\xac", "U+20AC"},
        {"a", "\xe2\x82\xac", "1", "U+20AC"},
        {"\xf0\x9f\x98\x80", "k", "1", "U+1F600"},
        {"a", "k", "two\r\nlines", nullptr},
        {"a\nb", "k", "1", nullptr},
        {"a", "", "1", nullptr},
        {"a", " k", "1", nullptr},
        {"a", "k=j", "1", nullptr},
        {"a", ";k", "1", nullptr},
        {"a", "[k", "1", nullptr},
        {" a", "k", "1", nullptr},
    };
    // One document takes every refused write in turn, so the final check proves that no refusal
    // left part of an edit behind.
    const QByteArray before("[a]\r\nk=0");
    TIniDocument doc = TIniDocument::FromBytes(before);
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(doc.WriteString(U(c.section), U(c.key), U(c.value), &error)) << c.section << c.key << c.value;
        EXPECT_FALSE(error.isEmpty());
        if (c.errorNames) {
            EXPECT_TRUE(error.contains(U(c.errorNames))) << error.toStdString();
        }
    }
    EXPECT_EQ(doc.ToBytes(), before);
}

TEST(IniDocument, LinesGivenAsLinesDecodeOnTheirOwn)
{
    // Joined, "\x83" and "\x5C" would be the one character ソ; as lines of their own, the first ends
    // in a lead byte without its trail and the second is the key "\".
    const TIniDocument unfinished =
        TIniDocument::FromLines({{"[s]", "\r\n"}, {"a=x\x83", ""}, {"\x5C=1", "\r\n"}, {"\x83\x5C=2", "\r\n"}});
    EXPECT_EQ(unfinished.Keys(U("s")), QStringList({U("a"), U("\\"), U("ソ")}));
    EXPECT_EQ(unfinished.ReadInteger(U("s"), U("\\"), 0), 1);
    EXPECT_EQ(unfinished.ReadInteger(U("s"), U("ソ"), 0), 2);
    // ToBytes joins the contents and terminators as given, so the lone lead byte and the next
    // line's 0x5C sit side by side in the output.
    EXPECT_EQ(unfinished.ToBytes(), QByteArray("[s]\r\na=x\x83\x5C=1\r\n\x83\x5C=2\r\n"));

    // A line given with an LF inside keeps it in its value, and the next line is its own.
    const TIniDocument inner =
        TIniDocument::FromLines({{"[s]", "\r\n"}, {"b=\x83\x5C\n\x95\x5C", "\r\n"}, {"c=\x95\x5C", "\r\n"}});
    EXPECT_EQ(inner.ReadString(U("s"), U("b"), QString()), U("ソ\n表"));
    EXPECT_EQ(inner.ReadString(U("s"), U("c"), QString()), U("表"));
}

TEST(IniDocument, RewriteKeepsUntouchedBytesIncludingInvalidAndTrailByteBackslash)
{
    // ソ is 0x83 0x5C and 表 is 0x95 0x5C: both end in a backslash byte. 0x81 0x20 and 0xFF are not
    // CP932.
    const QByteArray original("; \x83\x5C\r\n"
                              "[\x83\x5C]\r\n"
                              "\x83\x5C=\x95\x5C\r\n"
                              "bad=\x81\x20x\xFF\r\n"
                              "k=1\n"
                              "\r\n"
                              "[b]\n"
                              "x=\x83\x5C]\n");
    TIniDocument doc = TIniDocument::FromBytes(original);
    // The header's 0x5C is a trail byte, so it reads as the name ソ and is not taken for a closing
    // bracket. Likewise x's value keeps its final ']' after ソ.
    EXPECT_EQ(doc.Sections(), QStringList({U("ソ"), U("b")}));
    EXPECT_EQ(doc.ReadString(U("ソ"), U("ソ"), QString()), U("表"));
    EXPECT_EQ(doc.ReadString(U("b"), U("x"), QString()), U("ソ]"));

    // k=1 is rewritten in place with its LF. The new key 新 is appended with CRLF before the blank
    // line, and x is written with its old value, which gives identical bytes.
    ASSERT_TRUE(doc.WriteInteger(U("ソ"), U("k"), 2));
    ASSERT_TRUE(doc.WriteString(U("ソ"), U("新"), U("ソ")));
    ASSERT_TRUE(doc.WriteString(U("b"), U("x"), U("ソ]")));
    // The "bad=" line with invalid bytes and the comment both survive untouched, because only the
    // edited lines are encoded again.
    const QByteArray expected("; \x83\x5C\r\n"
                              "[\x83\x5C]\r\n"
                              "\x83\x5C=\x95\x5C\r\n"
                              "bad=\x81\x20x\xFF\r\n"
                              "k=2\n"
                              "\x90\x56=\x83\x5C\r\n"
                              "\r\n"
                              "[b]\n"
                              "x=\x83\x5C]\n");
    EXPECT_EQ(doc.ToBytes(), expected);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + U("\\Card.lyr1");
    QString error;
    // Save followed by Load must give back the same bytes and the same decoded values.
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();
    TIniDocument loaded;
    ASSERT_TRUE(loaded.Load(path, &error)) << error.toStdString();
    EXPECT_EQ(loaded.ToBytes(), expected);
    EXPECT_EQ(loaded.ReadString(U("ソ"), U("新"), QString()), U("ソ"));
    EXPECT_EQ(loaded.ReadString(U("ソ"), U("ソ"), QString()), U("表"));
}

TEST(IniDocument, LoadTreatsAMissingFileAsEmptyAndAFolderAsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TIniDocument doc = Doc("[x]\r\n");
    QString error;
    // A missing file loads as success and clears the earlier [x] content, whereas a directory path
    // fails with a message.
    EXPECT_TRUE(doc.Load(dir.path() + U("/none.ini"), &error));
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_FALSE(doc.Load(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniReorderSections, KeepsNamedSectionsInListOrder)
{
    // The part "old" was renamed to "new": the writer added [new] at the end; the list order puts
    // it first.
    const QByteArray file("; written by hand\r\n"
                          "[init]\r\n"
                          "w=1\r\n"
                          "[old]\r\n"
                          "fileName=a.bmp\r\n"
                          "  [Part2]  \r\n"
                          "x=2\r\n"
                          "\r\n"
                          "[init]\r\n"
                          "w=9\r\n"
                          "[new]\r\n"
                          "fileName=a.bmp");
    // The list repeats init in two spellings and names "ghost", which has no section.
    const QStringList names({U("INIT"), U("new"), U("ghost"), U("part2"), U("init")});
    // The output has the listed sections only, each once, in list order. The leading comment,
    // [old] and the second [init] with w=9 are gone, "ghost" adds nothing, and the header "
    // [Part2]  " keeps its blanks. The unterminated last line gains a CRLF.
    const QByteArray expected("[init]\r\n"
                              "w=1\r\n"
                              "[new]\r\n"
                              "fileName=a.bmp\r\n"
                              "  [Part2]  \r\n"
                              "x=2\r\n"
                              "\r\n");
    EXPECT_EQ(JoinLines(ReorderSections(SplitLines(file), names)), expected);

    // The member form must give the same bytes as the free function on split lines.
    TIniDocument doc = TIniDocument::FromBytes(file);
    doc.ReorderSections(names);
    EXPECT_EQ(doc.ToBytes(), expected);
    // Sections reports the names as the headers spell them, in their new order.
    EXPECT_EQ(doc.Sections(), QStringList({U("init"), U("new"), U("Part2")}));
    EXPECT_FALSE(doc.SectionExists(U("old")));
    // The document stays writable after the move.
    ASSERT_TRUE(doc.WriteString(U("new"), U("width"), U("10")));
    // After the reorder, a new key still goes at the end of the moved [new] section, before the
    // next header.
    EXPECT_TRUE(doc.ToBytes().contains("fileName=a.bmp\r\nwidth=10\r\n  [Part2]"));
}

TEST(IniReorderSections, FindsHeadersByTheirDecodedName)
{
    // A header spelled with blanks inside its brackets names the same section the reader and the
    // writer use, so it must survive; a byte-level search would also stumble on ソ's trail byte.
    const QByteArray file("[ a ]\r\nk=1\r\n[\x83\x5C]\r\nk=2\r\n");
    // "[ a ]" is matched by its trimmed, decoded name against "A" without regard to case, and ソ is
    // matched by its decoded name; the output follows the list order.
    EXPECT_EQ(JoinLines(ReorderSections(SplitLines(file), {U("ソ"), U("A")})),
              QByteArray("[\x83\x5C]\r\nk=2\r\n[ a ]\r\nk=1\r\n"));
}
