// Character-counted text functions over Chinese text (UTF-8 inside), Trim of
// ASCII blanks only, Latin-only case, and the text order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vb/variant.h"

namespace {

// Lengths are characters, not bytes: "产品登录（入库）" takes 24 bytes in UTF-8 but counts 8, and the
// four-byte "😀" counts 1, so "😀x" is 2. Blanks, ASCII or full-width, count like any other
// character.
TEST(Len, CountsCharacters) {
    struct Case {
        const char* text;
        long long len;
    };
    const Case cases[] = {
        {"", 0},           {"abc", 3},          {"客户编号", 4},      {"信息提示", 4},
        {"2004-2-1", 8},   {"产品登录（入库）", 8}, {"A客1户", 4},     {"\u3000", 1},
        {"€", 1},          {"😀x", 2},          {" 客 户 资 料", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::Len(c.text), c.len);
    }
}

// Counts and starts are in characters, and Mid numbers them from 1. Asking for more than there is
// gives what there is: Mid("信息提示", 4, 5) starts on the last character and returns only "示", and a
// start past the end returns "".
TEST(LeftRightMid, NeverSplitACharacter) {
    struct Case {
        std::string got, want;
    };
    // The calls run while the table is being built, so an exception from one row ends the test
    // before any row is compared.
    const Case cases[] = {
        {vb::Left("客户编号", 2), "客户"},
        {vb::Left("客户编号", 0), ""},
        {vb::Left("客户编号", 10), "客户编号"},
        {vb::Left("ab客户", 3), "ab客"},
        {vb::Right("客户编号", 2), "编号"},
        {vb::Right("客户编号", 9), "客户编号"},
        {vb::Right("ab客", 2), "b客"},
        {vb::Right("客户", 0), ""},
        {vb::Mid("信息提示", 3), "提示"},
        {vb::Mid("信息提示", 2, 2), "息提"},
        {vb::Mid("信息提示", 4, 5), "示"},
        {vb::Mid("信息提示", 5), ""},
        {vb::Mid("信息提示", 9, 1), ""},
        {vb::Mid("信息提示", 1, 0), ""},
        {vb::Mid("a客b户c", 2, 3), "客b户"},
        // The month key is the first 7 characters, a trailing "-" removed.
        {vb::Left("2004-1-15", 7), "2004-1-"},
        {vb::Left("2004-10-10", 7), "2004-10"},
        // The first 10 characters of a date text.
        {vb::Left("2004-10-10 8:30:00", 10), "2004-10-10"},
        // Texts cut to a field's defined size in characters.
        {vb::Left("北京市海淀区中关村大街1号", 6), "北京市海淀区"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // A negative count or a start of 0 is an error, unlike a count of 0 or a start past the end,
    // which the table expects to give "".
    EXPECT_THROW(vb::Left("x", -1), vb::VbError);
    EXPECT_THROW(vb::Right("x", -1), vb::VbError);
    EXPECT_THROW(vb::Mid("x", 0), vb::VbError);
    EXPECT_THROW(vb::Mid("x", 1, -1), vb::VbError);
}

// Only the outer blanks go: those between words stay, and LTrim and RTrim each leave the other
// side as it was.
TEST(Trim, AsciiBlanksOnly) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {vb::Trim("  客户  "), "客户"},
        {vb::Trim(" abc with blanks "), "abc with blanks"},
        {vb::Trim("\u3000客户\u3000"), "\u3000客户\u3000"},  // full-width blanks stay
        {vb::Trim("\t客户\t"), "\t客户\t"},                  // tabs stay
        {vb::Trim("   "), ""},
        {vb::Trim(""), ""},
        {vb::LTrim("  客户  "), "客户  "},
        {vb::RTrim("  客户  "), "  客户"},
        {vb::Trim(" 95"), "95"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Case, LatinLettersOnly) {
    EXPECT_EQ(vb::UCase("abc客户xyz"), "ABC客户XYZ");
    EXPECT_EQ(vb::LCase("ABC客户XYZ"), "abc客户xyz");
    EXPECT_EQ(vb::UCase("ａｂ"), "ａｂ");  // full-width letters unchanged
    EXPECT_EQ(vb::UCase("Email"), "EMAIL");
}

// Positions are counted from 1 in characters, and 0 means not found. With a start given, the
// result still counts from the beginning of the text: from 3 in "a客b客" the match is 4, not 2. An
// empty search text is found at the start position, except in an empty text, where the result is
// 0.
TEST(InStr, CharacterPositions) {
    struct Case {
        long long got, want;
    };
    const Case cases[] = {
        {vb::InStr("客户编号", "编号"), 3},
        {vb::InStr("客户编号", "客"), 1},
        {vb::InStr("客户编号", "x"), 0},
        {vb::InStr("a客b客", "客"), 2},
        {vb::InStr(3, "a客b客", "客"), 4},
        {vb::InStr(5, "a客b客", "客"), 0},
        {vb::InStr(9, "a客b客", "客"), 0},
        {vb::InStr("abc", ""), 1},
        {vb::InStr(3, "abc", ""), 3},
        {vb::InStr("", "a"), 0},
        {vb::InStr("", ""), 0},
        {vb::InStr("2004-1-1", "-"), 5},
        {vb::InStr("ABC", "b"), 0},  // binary comparison
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // A start below 1 is an error, while a start past the end, such as 9 above, just finds
    // nothing.
    EXPECT_THROW(vb::InStr(0, "abc", "a"), vb::VbError);
}

// Matches are taken from left to right without overlap, and the replacement is not searched again:
// "aaa" gives "b" for its first two letters and keeps the third, and a doubled quote is not
// doubled once more. An empty search text changes nothing.
TEST(Replace, AllOccurrences) {
    EXPECT_EQ(vb::Replace("O'Brien's", "'", "''"), "O''Brien''s");
    EXPECT_EQ(vb::Replace("客户客户", "客户", "顾客"), "顾客顾客");
    EXPECT_EQ(vb::Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
    EXPECT_EQ(vb::Replace("", "a", "x"), "");
    EXPECT_EQ(vb::Replace("a-b-c", "-", ""), "abc");
}

// Folding to lower case decides where letters stand against the signs between "Z" and "a": "Z"
// compares as "z" (122) and so follows "[" (91), which it would precede if folded to upper case.
// Digits compare as characters, so "10" comes before "9".
TEST(CompareText, FoldsLatinLettersOrdersByCodePoint) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},      {"Abc", "abd", -1},   {"abc", "ab", 1},      {"", "", 0},
        {"", "a", -1},          {"客户", "客户", 0},   {"客户", "客户A", -1}, {"a", "客", -1},
        {"一", "丁", -1},       {"z", "客", -1},       {"Z", "[", 1},         // NOCASE folds to lower
        {"_", "a", -1},         {"_", "A", -1},        {"\u00e9", "\u00c9", 1},  // é, É not folded
        {"€", "😀", -1},        {"C001", "c001", 0},   {"C001", "C002", -1},  {"10", "9", -1},
    };
    // Only the sign of the result is checked, since its size carries no meaning here: 5 becomes 1,
    // -5 becomes -1 and 0 stays 0.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(vb::compareText(c.a, c.b)), c.sign);
        // Swapping the texts must reverse the sign; a sort that uses this comparison relies on it.
        EXPECT_EQ(sign(vb::compareText(c.b, c.a)), -c.sign);
    }
}

TEST(CompareText, SortsChineseNamesByCodePoint) {
    std::vector<std::string> v = {"王五", "张三", "Bob", "alice", "李四", "ALAN"};
    std::stable_sort(v.begin(), v.end(),
                     [](const std::string& a, const std::string& b) { return vb::compareText(a, b) < 0; });
    // "ALAN" precedes "alice" because "al" ties after folding and "a" comes before "i". The
    // Chinese names follow the Latin ones by their first characters: 张 is U+5F20, 李 U+674E and 王
    // U+738B.
    const std::vector<std::string> want = {"ALAN", "alice", "Bob", "张三", "李四", "王五"};
    EXPECT_EQ(v, want);
}

}  // namespace
