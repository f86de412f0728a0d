// The key table: which keys each kind of section reads, and which values their rules refuse.
#include "check/KeyTable.h"

#include <gtest/gtest.h>

// FindKeyRule returns null for a key that its section kind does not read, so one name can be known
// in one kind and unknown in another.
TEST(KeyTable, KnowsEachKeyInItsKindOfSectionOnly)
{
    EXPECT_NE(FindKeyRule(TSectionKind::CompositionInit, u"backwidth"), nullptr);
    EXPECT_EQ(FindKeyRule(TSectionKind::CompositionCell, u"backwidth"), nullptr);
    EXPECT_NE(FindKeyRule(TSectionKind::CompositionCell, u"savecache"), nullptr);
    EXPECT_EQ(FindKeyRule(TSectionKind::CompositionInit, u"savecache"), nullptr);
    // Letter case does not matter, as in the engine's reader.
    EXPECT_NE(FindKeyRule(TSectionKind::CompositionCell, u"FILENAME"), nullptr);
    // Case is ignored here too, for mixed-case spellings and in the text header and capture kinds.
    EXPECT_NE(FindKeyRule(TSectionKind::CompositionInit, u"colorexchange"), nullptr);
    EXPECT_NE(FindKeyRule(TSectionKind::TextHeader, u"FontPixels"), nullptr);
    EXPECT_EQ(FindKeyRule(TSectionKind::TextHeader, u"fileName"), nullptr);
    EXPECT_NE(FindKeyRule(TSectionKind::Capture, u"savecomment"), nullptr);
}

TEST(KeyTable, RefusesWhatTheRulesDoNotTake)
{
    struct Case {
        TSectionKind Kind;
        const char16_t *Key;
        const char16_t *Value;
        bool Good;
    };
    // Good means CheckValue reports nothing. backwidth accepts 16384 but not 16385, so 16384 is
    // the top of its range, and it refuses a trailing unit such as "12px". The text header instead
    // skips a leading "px" yet refuses 5000. A colour takes a name or a # form but not an empty
    // value.
    const Case cases[] = {
        {TSectionKind::CompositionInit, u"backwidth", u"-1", true},
        {TSectionKind::CompositionInit, u"backwidth", u"16384", true},
        {TSectionKind::CompositionInit, u"backwidth", u"16385", false},
        {TSectionKind::CompositionInit, u"backwidth", u"$10", true},
        {TSectionKind::CompositionInit, u"backwidth", u"12px", false},
        {TSectionKind::CompositionInit, u"backwidth", u"", true}, // empty reads as the default
        {TSectionKind::CompositionCell, u"alpha", u"255", true},
        {TSectionKind::CompositionCell, u"alpha", u"256", false},
        {TSectionKind::CompositionCell, u"dirtype", u"8", false},
        {TSectionKind::CompositionCell, u"transparent", u"yes", false},
        {TSectionKind::CompositionCell, u"position", u"10", true},
        {TSectionKind::CompositionCell, u"position", u"10,20,30", false},
        {TSectionKind::CompositionCell, u"clip", u"0,0,x,4", false},
        {TSectionKind::CompositionCell, u"color", u"blue", true},
        {TSectionKind::CompositionCell, u"color", u"#0000FF", true},
        {TSectionKind::CompositionCell, u"color", u"", false}, // an empty colour fills white
        {TSectionKind::CompositionInit, u"backcolor", u"nonsense", false},
        // The text header reads numbers leniently, skipping what stands before them.
        {TSectionKind::TextHeader, u"fontpixels", u"px20", true},
        {TSectionKind::TextHeader, u"fontpixels", u"none", false},
        {TSectionKind::TextHeader, u"fontpixels", u"5000", false},
        {TSectionKind::TextHeader, u"backwidth", u"0", true},
        {TSectionKind::Capture, u"copymode", u"3", true},
        {TSectionKind::Capture, u"copymode", u"4", false},
    };
    for (const Case &c : cases) {
        const TKeyRule *rule = FindKeyRule(c.Kind, QStringView(c.Key));
        // Asserting first stops the test on a key missing from the table before *rule is read.
        ASSERT_NE(rule, nullptr) << QString::fromUtf16(c.Key).toStdString();
        EXPECT_EQ(!CheckValue(c.Kind, *rule, QStringView(c.Value)).has_value(), c.Good)
            << QString::fromUtf16(c.Key).toStdString() << "=" << QString::fromUtf16(c.Value).toStdString();
    }
}
