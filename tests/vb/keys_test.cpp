// Numbers that name a row: the blanks nobody sees trimmed off their ends, and
// the key by which two numbers are one.
#include <gtest/gtest.h>

#include <string>

#include "platform/vb/keys.h"

namespace {

TEST(TrimBlanks, TakesWhatShowsNothingOffBothEndsOnly) {
    const struct {
        std::string text, trimmed;
    } cases[] = {
        {"C002", "C002"},
        {"C002\u00A0", "C002"},
        {"\tC002\t", "C002"},
        {"\u3000C002\u3000", "C002"},
        {" \r\n C002 \v\f", "C002"},
        {"C002\u200B", "C002"},
        {"\uFEFFC002", "C002"},
        {"\u2007C002\u202F\u205F\u2060", "C002"},
        {"C 0\u00A00\u300002", "C 0\u00A00\u300002"},  // inside, they stay
        {"\u3000\u00A0\t ", ""},
        {"", ""},
        {"客户\u3000", "客户"},
        {"Ｃ００２\u3000", "Ｃ００２"},
        {"C002\xA0", "C002\xA0"},  // a byte that is no UTF-8 is a character that shows
        {"\xE3\x80", "\xE3\x80"},  // a cut-off sequence too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::trimBlanks(c.text), c.trimmed);
    }
}

TEST(NumberKey, NumbersThatLookTheSameAreOneKey) {
    const std::string key = vb::numberKey("C001");
    EXPECT_EQ(key, "C001");
    for (const char* same : {"c001", " C001 ", "C001\u00A0", "C001\u3000", "\tC001", "C001\u200B", "C0\u200B01",
                             "C\u200D001", "Ｃ００１", "ｃ００１", "Ｃ0０1", "\u3000Ｃ００１\u00A0"}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(vb::numberKey(same), key);
    }
    for (const char* other : {"C0010", "C01", "C 001", "C-001", "Ｃ－００１", "客001", "C001\xA0"}) {
        SCOPED_TRACE(other);
        EXPECT_NE(vb::numberKey(other), key);
    }
    // Spaces inside: one plain space whatever their kind; full-width signs as ASCII ones.
    EXPECT_EQ(vb::numberKey("C\u3000001"), vb::numberKey("C 001"));
    EXPECT_EQ(vb::numberKey("C\u00A0001"), vb::numberKey("C 001"));
    EXPECT_EQ(vb::numberKey("Ｃ－００１"), vb::numberKey("C-001"));
    EXPECT_EQ(vb::numberKey("北京\u3000１号"), "北京 1号");
    // Blanks and zero-width characters alone are no number.
    for (const char* none : {"", " ", "\u3000", "\u200B", "\t\u00A0\uFEFF"}) EXPECT_EQ(vb::numberKey(none), "") << none;
}

// The ends of the ranges read as blanks and as full-width forms: the first and
// the last character inside each, and the character just outside it.
TEST(NumberKey, TheRangesOfSpacesAndFullWidthFormsEndWhereTheyShould) {
    const struct {
        const char* text;
        const char* key;
        const char* trimmed;
    } cases[] = {
        {"C\u2000001", "C 001", "C\u2000001"},           // en quad: the first typeset space
        {"C\u200A001", "C 001", "C\u200A001"},           // hair space: the last
        {"C\u1FFE001", "C\u1FFE001", "C\u1FFE001"},      // before them: a letter
        {"\u2000C001\u200A", "C001", "C001"},
        {"\u1FFEC001", "\u1FFEC001", "\u1FFEC001"},
        {"C001\uFF01", "C001!", "C001\uFF01"},           // the first full-width form
        {"C001\uFF5E", "C001~", "C001\uFF5E"},           // the last
        {"C001\uFF00", "C001\uFF00", "C001\uFF00"},      // just before the forms
        {"C001\uFF5F", "C001\uFF5F", "C001\uFF5F"},      // just after: a bracket of its own
        {"\uFF41\uFF5A", "AZ", "\uFF41\uFF5A"},         // full-width small letters, folded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::numberKey(c.text), c.key);
        EXPECT_EQ(vb::trimBlanks(c.text), c.trimmed);
    }
}

}  // namespace
