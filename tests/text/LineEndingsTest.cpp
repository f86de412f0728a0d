// Saving keeps the line endings authors' files have: untouched lines keep their bytes and ending,
// new and edited lines take the ending most lines of the file have, and no final line break is
// added where there was none.

#include "text/ADTextImage.h"
#include "text/LineMatch.h"

#include "support/Utf8.h"

#include <gtest/gtest.h>

namespace {

// A document whose header is already as the writer writes it, with `eol` after each line listed
// (a document line is a text and its ending).
struct TDocLine {
    const char *Text;
    const char *Eol;
};

QByteArray Document(std::initializer_list<TDocLine> body, const char *headerEol, const char *lastEol)
{
    QByteArray out;
    for (const char *line : {"[scrb:init]", "backwidth=632", "backheight=420", "lineheight=100", "backcolor=$000000",
                             "autoline=1", "antialias=0", "fonttransparent=0", "fontpixels=12", "fontface=IPAGothic",
                             "fontcolor=$000000", "[scrb:begin]"})
        out += QByteArray(line) + headerEol;
    for (const TDocLine &line : body)
        out += QByteArray(line.Text) + line.Eol;
    return out + "[scrb:end]" + lastEol;
}

// What the text tool saves when the author's text is `lines` and the file holds `base`.
QByteArray Saved(const QByteArray &base, const QStringList &lines)
{
    TADTextImage doc;
    doc.Settings = TADTextImage::SettingsFromBytes(base);
    doc.Lines = lines;
    QString error;
    const std::optional<QByteArray> bytes = doc.ToBytes(base, &error);
    EXPECT_TRUE(bytes) << error.toStdString();
    return bytes.value_or(QByteArray());
}

TEST(LineEndings, UntouchedLinesKeepTheirBytesAndEditedOnesTakeTheUsualEnding)
{
    struct TCase {
        const char *Name;
        QByteArray Base;
        QStringList Edited;  // the body after the author's edit
        QByteArray Expected; // the file saved with that body
    } const cases[] = {
        {"LF only", Document({{"one", "\n"}, {"two", "\n"}, {"three", "\n"}}, "\n", "\n"), Lines({"one", "2", "three"}),
         Document({{"one", "\n"}, {"2", "\n"}, {"three", "\n"}}, "\n", "\n")},
        {"CR LF", Document({{"one", "\r\n"}, {"two", "\r\n"}}, "\r\n", "\r\n"), Lines({"one", "2"}),
         Document({{"one", "\r\n"}, {"2", "\r\n"}}, "\r\n", "\r\n")},
        {"one LF line in a CR LF file", Document({{"one", "\r\n"}, {"two", "\n"}, {"three", "\r\n"}}, "\r\n", "\r\n"),
         Lines({"one", "two", "3"}), Document({{"one", "\r\n"}, {"two", "\n"}, {"3", "\r\n"}}, "\r\n", "\r\n")},
        {"no final line break", Document({{"one", "\r\n"}}, "\r\n", ""), Lines({"1"}),
         Document({{"1", "\r\n"}}, "\r\n", "")},
        {"lines added above and between keep the others",
         Document({{"a", "\n"}, {"", "\r\n"}, {"b", "\n"}, {"", "\n"}}, "\n", "\n"),
         Lines({"", "a", "", "new", "b", ""}),
         Document({{"", "\n"}, {"a", "\n"}, {"", "\r\n"}, {"new", "\n"}, {"b", "\n"}, {"", "\n"}}, "\n", "\n")},
        {"a line removed", Document({{"a", "\r"}, {"b", "\n"}, {"c", "\r"}}, "\r", "\r"), Lines({"a", "c"}),
         Document({{"a", "\r"}, {"c", "\r"}}, "\r", "\r")},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Saved(c.Base, TADTextImage::BodyFromBytes(c.Base)), c.Base) << c.Name << ": saved unchanged";
        EXPECT_EQ(Saved(c.Base, c.Edited), c.Expected) << c.Name << ": one line edited";
    }
}

TEST(LineEndings, HeaderLinesWrittenAnewEndAsTheFileDoes)
{
    // An LF file without a final line break: the changed key and the keys added end with LF, the
    // last line still has no break.
    const QByteArray base = "[scrb:init]\nbackwidth=100\n; note\r\n[scrb:begin]\nbody\n[scrb:end]";
    TADTextImage doc;
    doc.Settings = TADTextImage::SettingsFromBytes(base);
    doc.Settings.BackWidth = 200;
    doc.Lines = Lines({"body"});
    const QByteArray saved = doc.ToBytes(base).value();
    EXPECT_TRUE(saved.startsWith("[scrb:init]\nbackwidth=200\n; note\r\nbackheight=-1\nlineheight=100\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.endsWith("fontcolor=$000000\n[scrb:begin]\nbody\n[scrb:end]")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\r\n[scrb:begin]"));
}

TEST(LineMatch, KeepsTheLongestRunOfUntouchedLines)
{
    struct TCase {
        QStringList Original;
        QStringList Edited;
        QList<qsizetype> Expected;
    } const cases[] = {
        {Lines({"a", "b", "c"}), Lines({"a", "x", "c"}), {0, -1, 2}},
        {Lines({"", "a", "", "b"}), Lines({"", "", "a", "", "b"}), {0, -1, 1, 2, 3}},
        {Lines({"a", "b"}), Lines({"b", "a"}), {1, -1}},
        {Lines({"a", "b", "a", "c"}), Lines({"x", "b", "y", "a", "c", "z"}), {-1, 1, -1, 2, 3, -1}},
        {{}, Lines({"a"}), {-1}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MatchLines(c.Original, c.Edited), c.Expected) << c.Edited.join(u'|').toStdString();

    // Beyond the table's size the middle is split at lines that occur once on each side: what it
    // keeps is the same text, in rising order, and the lines left in place (every seventh) are found.
    QStringList original;
    QStringList edited;
    for (int i = 0; i < 2500; ++i) {
        original.append(QString::number(i));
        edited.append(QString::number(i % 7 == 0 ? i : 2499 - i));
    }
    const QList<qsizetype> match = MatchLines(original, edited);
    qsizetype last = -1;
    qsizetype kept = 0;
    for (qsizetype j = 0; j < edited.size(); ++j) {
        if (match[j] < 0)
            continue;
        EXPECT_EQ(original[match[j]], edited[j]);
        EXPECT_GT(match[j], last);
        last = match[j];
        ++kept;
    }
    EXPECT_GT(kept, 300);
}

} // namespace
