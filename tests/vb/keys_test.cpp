// Numbers that name a row: the blanks nobody sees trimmed off their ends, and
// the key by which two numbers are one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vb/keys.h"
#include "platform/vb/utf8.h"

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

// Bytes that are no UTF-8: an overlong form, a surrogate, a cut-off or a
// stray byte. Such a text is only trimmed and folded, so that no byte of it
// reads as a blank or joins another into a character.
TEST(NumberKey, ATextThatIsNoUtf8IsOnlyTrimmedAndFolded) {
    const struct {
        std::string text, key;
    } cases[] = {
        {"\xC0\xA0" "A001", "\xC0\xA0" "A001"},            // an overlong space is no space
        {"A001\xE0\x80\xA0", "A001\xE0\x80\xA0"},        // nor in three bytes
        {"a\xED\xA0\x80" "1", "A\xED\xA0\x80" "1"},       // a surrogate
        {" \xC2 a1\u3000", "\xC2 A1"},                  // the ends trimmed, the inside as it is
        {"X\xC2\u200B\xA0Y", "X\xC2\u200B\xA0Y"},        // no byte joined to a no-break space
        {"\uFF21\xFF", "\uFF21\xFF"},                     // no full-width form read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::numberKey(c.text), c.key);
    }
}

// Whatever a cell holds, its key is its key again: a key names the rows the
// text did.
TEST(NumberKey, TheKeyOfAKeyIsTheKey) {
    std::vector<std::string> texts = {"X\xC2\u200B\xA0Y", "\xC2\xC2\xA0", "a\u200B\u3000b", "\u3000\xE3\x80"};
    for (int b = 0; b < 256; ++b)
        for (const char* around : {"", "\u200B", "\xC2", "\xE3\x80", " "}) {
            texts.push_back(std::string(around) + char(b) + "1");
            texts.push_back("1" + std::string(around) + char(b));
        }
    for (const std::string& t : texts) {
        const std::string key = vb::numberKey(t);
        EXPECT_EQ(vb::numberKey(key), key) << ::testing::PrintToString(t);
    }
}

TEST(Utf8At, ReadsTheShortestFormsOfUnicodesScalarValuesOnly) {
    const struct {
        std::string bytes;
        std::size_t length;
        char32_t cp;
    } cases[] = {
        {"A", 1, 'A'},
        {"\xC2\xA0", 2, 0xA0},
        {"\xE3\x80\x80", 3, 0x3000},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\xA0", 0, 0},               // overlong
        {"\xC1\xBF", 0, 0},
        {"\xE0\x9F\xBF", 0, 0},
        {"\xF0\x8F\xBF\xBF", 0, 0},
        {"\xED\xA0\x80", 0, 0},           // surrogates
        {"\xED\xBF\xBF", 0, 0},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xF4\x90\x80\x80", 0, 0},       // beyond Unicode
        {"\x80", 0, 0},                   // a continuation alone
        {"\xE3\x80", 0, 0},               // cut off
        {"\xC2" "A", 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        char32_t cp = 0;
        EXPECT_EQ(vb::utf8At(c.bytes, 0, cp), c.length);
        if (c.length) {
            EXPECT_EQ(cp, c.cp);
        }
        EXPECT_EQ(vb::isUtf8(c.bytes), c.length == c.bytes.size());
    }
}

// A view that ends inside a sequence ends it, whatever bytes lie past the
// view: they are no part of its text.
TEST(Utf8At, ASequenceCutByTheEndOfAViewIsNone) {
    const std::string whole = "a\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a中😀
    for (std::size_t end = 1; end <= whole.size(); ++end) {
        const std::string_view view(whole.data(), end);
        const bool atCharacter = end == 1 || end == 4 || end == 8;
        EXPECT_EQ(vb::isUtf8(view), atCharacter) << end;
        char32_t cp = 0;
        const std::size_t last = end > 4 ? 4 : 1;
        if (end > last) {
            EXPECT_EQ(vb::utf8At(view, last, cp), atCharacter ? end - last : 0u) << end;
        }
    }
}

}  // namespace

namespace {

// What shows nothing, as the rule of trimBlanks says it.
bool showsNothingForTest(char32_t cp) {
    return cp == ' ' || (cp >= '\t' && cp <= '\r') || cp == 0x85 || cp == 0x2028 || cp == 0x2029 || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
           (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF;
}

// trimBlanks the long way: every character read from the first byte on, the
// text kept from the first that shows to the last that shows.
std::string trimmedTheLongWay(const std::string& s) {
    std::size_t begin = 0, end = 0;
    bool seen = false;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        std::size_t len = vb::utf8At(s, i, cp);
        if (len == 0) len = 1, cp = 0xFFFFFFFF;
        if (!showsNothingForTest(cp)) {
            if (!seen) begin = i;
            seen = true;
            end = i + len;
        }
        i += len;
    }
    return s.substr(begin, end - begin);
}

}  // namespace

// The text of every string of up to four pieces (ASCII that shows, ASCII
// blanks, blanks and zero-width characters beyond ASCII, a hanzi, bytes that
// are no UTF-8, a cut sequence, a lead byte before ASCII) is trimmed as the
// long way trims it: the quick end of a text ending in ASCII changes nothing.
TEST(TrimBlanks, EveryTextIsTrimmedAsReadingItWholeTrimsIt) {
    const std::vector<std::string> pieces = {"7", "C", " ", "\t", "\r", "\u00A0", "\u3000", "\u200B", "\uFEFF",
                                             "号", "\x80", "\xC2", "\xE5\x8F", "\xF0\x9F\x98", "\xC0\xA0", "~"};
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts)
            for (const std::string& p : pieces) longer.push_back(t + p);
        for (const std::string& t : longer) {
            SCOPED_TRACE(t);
            ASSERT_EQ(vb::trimBlanks(t), trimmedTheLongWay(t));
            ASSERT_EQ(vb::trimmedBlanks(t), trimmedTheLongWay(t));
        }
        texts = std::move(longer);
    }
}
