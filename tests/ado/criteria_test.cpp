// Filter, Sort and Find: every criterion form the windows use, table-tested.
#include <gtest/gtest.h>

#include "platform/ado/criteria.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/case_names.h"

using namespace adotest;
using ado::RecordsetPtr;
namespace err = vb::err;
using Ids = std::vector<long long>;

// Rows of the fixture (流水号 客户编号 日期 品名 单价 数量 折扣 次数):
// 1 C1 2004-02-01 Apple       2.5 10 '100' 1
// 2 C2 2004-11-21 O'Brien tea 3    5 ' 90' 2
// 3 c1 2005-01-01 apple pie   10   1 '100' 3
// 4 C3 2004-02-01 50%折扣     1   -1 '0'   4
// 5 (订单号 1005, everything else Null)
// 6 C2 2004-12-31 a_b*c[d]    7    2 '100' 6

struct FilterCase {
    // Also used to build the name of the test case.
    const char* criteria;
    // The 流水号 values in the order of the view, not just as a set.
    Ids expected;
};

// AdoTest is already a test class, so only the parameter interface is mixed in; TestWithParam
// would bring in a second Test base.
class FilterTable : public AdoTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTable, KeepsTheRowsThatPass) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter(GetParam().criteria);
    EXPECT_EQ(ids(rs), GetParam().expected) << GetParam().criteria;
    EXPECT_EQ(rs->RecordCount(), static_cast<long>(GetParam().expected.size()));
    // Filter returns the text exactly as it was set, including the surplus spaces that one of the
    // cases carries.
    EXPECT_EQ(rs->Filter(), GetParam().criteria);
    if (!GetParam().expected.empty()) {
        EXPECT_EQ(rs->AbsolutePosition(), 1);
        EXPECT_EQ(rs->Fields(0).Value().integer(), GetParam().expected.front());
    } else {
        // BOF and EOF both true is how a view without rows shows itself.
        EXPECT_TRUE(rs->BOF());
        EXPECT_TRUE(rs->EOF_());
    }
}

// Row 5 is the check on Null: "数量 <= 2" gives 3, 4 and 6 without it, and even "品名 Like '%%'"
// leaves it out. Brackets make one character literal, so '%[a]%' finds the rows with an a in 品名:
// 1, 2, 3 and 6, but not 4.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FilterTable,
    ::testing::Values(
        // keys for equality, case-insensitive; Null never matches, also not <>
        FilterCase{"客户编号 = 'C1'", {1, 3}}, FilterCase{"客户编号 = 'c1'", {1, 3}},
        FilterCase{"客户编号 <> 'C1'", {2, 4, 6}}, FilterCase{"客户编号 = 'nobody'", {}},
        FilterCase{"客户编号='C3'", {4}}, FilterCase{"  客户编号   =   'C3'  ", {4}},
        // a quote inside the value, doubled
        FilterCase{"品名 = 'O''Brien tea'", {2}}, FilterCase{"品名 Like '%''%'", {2}},
        // Like with % and *, anywhere, case-insensitive
        FilterCase{"品名 Like '%apple%'", {1, 3}}, FilterCase{"品名 Like '*APPLE*'", {1, 3}},
        FilterCase{"品名 like 'apple%'", {1, 3}}, FilterCase{"品名 LIKE 'apple'", {1}},
        FilterCase{"品名 Like '%折扣'", {4}}, FilterCase{"品名 Like '%%'", {1, 2, 3, 4, 6}},
        FilterCase{"订单号 Like '%12%'", {6}}, FilterCase{"品名 Like '%b_c%'", {6}},
        // typed wildcards matched literally through [x]
        FilterCase{"品名 Like '%[%]%'", {4}}, FilterCase{"品名 Like '%[_]%'", {6}},
        FilterCase{"品名 Like '%[*]%'", {6}}, FilterCase{"品名 Like '%[[]d]%'", {6}},
        FilterCase{"品名 Like '%[a]%'", {1, 2, 3, 6}},
        // numbers, negative numbers, decimals, numeric texts
        FilterCase{"数量 <= 2", {3, 4, 6}}, FilterCase{"数量 <= -1", {4}}, FilterCase{"数量 > 2.5", {1, 2}},
        FilterCase{"单价 >= 3 And 单价 < 10", {2, 6}}, FilterCase{"单价 = '3'", {2}},
        FilterCase{"次数 >= 4", {4, 6}}, FilterCase{"次数 <> 1", {2, 3, 4, 6}},
        // a number against a text field compares its text
        FilterCase{"订单号 = 1001", {1}},
        // dates, as #y-m-d#, #y/m/d# or a quoted date text
        FilterCase{"日期 = #2004-2-1#", {1, 4}}, FilterCase{"日期 = '2004-02-01'", {1, 4}},
        FilterCase{"日期 >= #2004-2-1# And 日期 < #2004-12-1#", {1, 2, 4}},
        FilterCase{"(日期 >= #2004-4-1#) And (日期 < #2005-1-1#)", {2, 6}},
        FilterCase{"日期 > #2004/12/30#", {3, 6}}, FilterCase{"日期 >= #2004-1-1# And 日期 <= #2004-12-31#", {1, 2, 4, 6}},
        FilterCase{"日期 < #2004-1-1#", {}},
        // Or, And, parentheses; And binds tighter than Or
        FilterCase{"订单号 = '1001' Or 订单号 = '1003' Or 订单号 = '1012'", {1, 3, 6}},
        FilterCase{"(客户编号 = 'C2' Or 客户编号 = 'C3') And 数量 > 0", {2, 6}},
        FilterCase{"客户编号 = 'C2' Or 客户编号 = 'C3' And 数量 > 0", {2, 6}},
        FilterCase{"((客户编号 = 'C2'))", {2, 6}},
        // the windows' search forms
        FilterCase{"订单号 = 'tea' Or 客户编号 = 'tea' Or 品名 Like '%tea%' Or 折扣 Like '%tea%'", {2}},
        FilterCase{"折扣 = ' 90'", {2}}, FilterCase{"[品名] = 'apple'", {1}}, FilterCase{"品名 = Null", {}},
        FilterCase{"品名 = \"apple\"", {1}}),
    [](const ::testing::TestParamInfo<FilterCase>& i) { return testsupport::caseName(i.index, i.param.criteria); });

TEST_F(AdoTest, FilterNamingAMissingFieldRaisesAndKeepsTheView) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("客户编号 = 'C2'");
    // Moves to position 2 of the two-row view. Had a failed setFilter reset the view, the position
    // at the end would read 1.
    rs->MoveLast();
    EXPECT_EQ(errorOf([&] { rs->setFilter("不存在 = 'x'"); }), err::ItemNotFound);
    EXPECT_NE(descriptionOf([&] { rs->setFilter("不存在 = 'x'"); }).find("不存在"), std::string::npos);
    EXPECT_EQ(rs->Filter(), "客户编号 = 'C2'");
    EXPECT_EQ(ids(rs), (Ids{2, 6}));
    EXPECT_EQ(rs->AbsolutePosition(), 2);
}

class MalformedFilter : public AdoTest, public ::testing::WithParamInterface<const char*> {};

// Starts from a valid filter that keeps rows 1 and 2, so a refused text that cleared or half
// applied the filter would show in the ids.
TEST_P(MalformedFilter, RaisesAClearErrorAndChangesNothing) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("数量 > 2");
    std::string description;
    int number = 0;
    try {
        rs->setFilter(GetParam());
    } catch (const vb::VbError& e) {
        number = e.number();
        description = e.description();
    }
    // BadFilter is for text that cannot be understood. A well-formed criterion with an unknown
    // field gives ItemNotFound instead.
    EXPECT_EQ(number, err::BadFilter) << GetParam();
    EXPECT_NE(description.find(GetParam()), std::string::npos) << description;
    EXPECT_EQ(rs->Filter(), "数量 > 2");
    EXPECT_EQ(ids(rs), (Ids{1, 2}));
    // Find refuses the same texts.
    EXPECT_EQ(errorOf([&] { rs->Find(GetParam()); }), err::BadFilter) << GetParam();
}

// Some of these are well-formed but have an impossible value: 2004-2-30 is no day, and 'abc' or ''
// cannot be a number for 数量, although "单价 = '3'" is accepted. A bracket must hold exactly one
// character, so [ab] is refused.
INSTANTIATE_TEST_SUITE_P(Criteria, MalformedFilter,
                         ::testing::Values("客户编号 = 'C1", "客户编号 'C1'", "客户编号 =", "(客户编号 = 'C1'",
                                           "客户编号 = 'C1')", "客户编号 = 'C1' And", "客户编号 = 'C1' Or Or",
                                           "日期 = #2004-2-30#", "日期 = #2004-13-1#", "日期 = #2004-2-1",
                                           "数量 = 'abc'", "数量 = ''", "日期 = 'abc'", "品名 Like '%[%'",
                                           "品名 Like '%[ab]%'", "客户编号 = C1", "= 'x'", "客户编号 = 'C1' 'C2'",
                                           "客户编号 == 'C1'", "数量 > 1x", "()", "[品名 = 'x'"),
    [](const ::testing::TestParamInfo<const char*>& i) { return testsupport::caseName(i.index, i.param); });

TEST_F(AdoTest, FilterSetOrClearedMakesTheFirstRowCurrent) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->MoveLast();
    rs->setFilter("客户编号 = 'C2'");
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), 2);
    // Moves on to row 6, so that clearing the filter has a position to reset. Row 1 becomes
    // current afterwards, not the row that was current before.
    rs->MoveNext();
    rs->setFilter("");
    EXPECT_EQ(rs->Filter(), "");
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Fields(0).Value().integer(), 1);
    // A filter of blanks counts as no filter, not as a malformed one.
    rs->setFilter("   ");
    EXPECT_EQ(rs->RecordCount(), 6);
}

TEST_F(AdoTest, FilterWithNoMatchLeavesAnEmptyView) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("客户编号 = 'nobody'");
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->BOF());
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(rs->AbsolutePosition(), ado::adPosUnknown);
    // Moving to the first row of an empty view raises just as reading a field does, so callers
    // have to test for rows before either.
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), err::BofOrEof);
    EXPECT_EQ(errorOf([&] { rs->Fields("品名").Value(); }), err::BofOrEof);
}

// Typed text has to be found literally. "50%" becomes '%50[%]%' and finds 50%折扣; "*c[d" becomes
// '%[*]c[[]d%' and finds a_b*c[d].
TEST_F(AdoTest, FilterOnTypedTextBuiltWithTheHelpers) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("品名 Like " + ado::likeContains("50%"));
    EXPECT_EQ(ids(rs), (Ids{4}));
    rs->setFilter("品名 Like " + ado::likeContains("%"));
    EXPECT_EQ(ids(rs), (Ids{4}));
    rs->setFilter("品名 Like " + ado::likeContains("_"));
    EXPECT_EQ(ids(rs), (Ids{6}));
    rs->setFilter("品名 Like " + ado::likeContains("*c[d"));
    EXPECT_EQ(ids(rs), (Ids{6}));
    // Two rules at once: the quote is doubled to '%''b%', and the small b matches the capital in
    // O'Brien.
    rs->setFilter("品名 Like " + ado::likeContains("'b"));
    EXPECT_EQ(ids(rs), (Ids{2}));
    rs->setFilter("品名 = " + ado::quote("O'Brien tea"));
    EXPECT_EQ(ids(rs), (Ids{2}));
    // Empty text gives '%%', which keeps the rows whose 品名 is not Null. Row 5 is therefore missing
    // even for an empty search.
    rs->setFilter("品名 Like " + ado::likeContains(""));
    EXPECT_EQ(ids(rs), (Ids{1, 2, 3, 4, 6}));
}

TEST(AdoHelpers, QuoteAndLikeEscape) {
    EXPECT_EQ(ado::quote("abc"), "'abc'");
    EXPECT_EQ(ado::quote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(ado::quote(""), "''");
    // Two quotes are doubled to four, and the enclosing pair makes six.
    EXPECT_EQ(ado::quote("''"), "''''''");
    // The closing bracket needs no escape, since it has a meaning only after an opening one.
    EXPECT_EQ(ado::likeEscape("50%_a*[b]"), "50[%][_]a[*][[]b]");
    EXPECT_EQ(ado::likeEscape("中文'"), "中文'");
    EXPECT_EQ(ado::likeContains("a'%"), "'%a''[%]%'");
    // Fixes the order of the steps: escape the text, add the outer wildcards, then quote. Escaping
    // last would turn the outer % signs into literals.
    EXPECT_EQ(ado::likeContains("x"), ado::quote("%" + ado::likeEscape("x") + "%"));
}

struct LikeCase {
    const char* pattern;
    const char* text;
    bool matches;
};

// Needs no database, so it does without AdoTest and its fixture file.
class LikeTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeTable, Matches) {
    ado::detail::LikePattern p(GetParam().pattern);
    EXPECT_EQ(p.matches(GetParam().text), GetParam().matches) << GetParam().pattern << " / " << GetParam().text;
}

// "%ab" against "aab" makes the matcher go back: after taking the first a it fails on the second a
// and must let % grow by one. An underscore takes a whole character, so it matches the three bytes
// of 中. ABC matches abc, but Ä does not match ä.
INSTANTIATE_TEST_SUITE_P(
    Like, LikeTable,
    ::testing::Values(LikeCase{"%", "", true}, LikeCase{"%", "abc", true}, LikeCase{"", "", true},
                      LikeCase{"", "a", false}, LikeCase{"abc", "ABC", true}, LikeCase{"a%c", "abbbc", true},
                      LikeCase{"a%c", "abbb", false}, LikeCase{"%b%", "abc", true}, LikeCase{"*b*", "abc", true},
                      LikeCase{"a_c", "abc", true}, LikeCase{"a_c", "ac", false}, LikeCase{"_", "中", true},
                      LikeCase{"中_", "中文", true}, LikeCase{"%文", "中文", true}, LikeCase{"%文%", "中文字", true},
                      LikeCase{"%字", "中文", false}, LikeCase{"%a%a%", "banana", true}, LikeCase{"%x%", "banana", false},
                      LikeCase{"[%]", "%", true}, LikeCase{"[%]", "a", false}, LikeCase{"[[]", "[", true},
                      LikeCase{"[中]文", "中文", true}, LikeCase{"%ab", "aab", true}, LikeCase{"a%%b", "ab", true},
                      LikeCase{"Ä%", "ä", false}),
    [](const ::testing::TestParamInfo<LikeCase>& i) {
        // Several cases share a pattern, so the text goes into the name as well. gtest accepts
        // only unique names of ASCII letters, digits and underscores, which raw patterns are not.
        return testsupport::caseName(i.index, std::string(i.param.pattern) + " " + i.param.text);
    });

// A text that ends inside a character (its first byte promises more than
// are left) ends with that character: no step reads beyond the text, even
// when the bytes after it in memory would make a match.
TEST(LikePatternCutText, StepsStayWithinTheText) {
    // The literal is split because a hex escape takes in all hex digits that follow, and "\x80a"
    // would be read as one escape.
    const char memory[] = "\xE5\x80\x80"
                          "a";
    // E5 announces a character of three bytes, but the view holds one. A matcher that stepped
    // three bytes ahead would land on the a behind the view and wrongly accept "_a".
    const std::string_view cut(memory, 1);  // E5 alone
    struct Case {
        const char* pattern;
        bool matches;
    };
    // The cut byte counts as exactly one character: "_" and "%_" match it, while "__" asks for a
    // second one and fails.
    const Case cases[] = {{"_a", false}, {"%a", false}, {"_", true}, {"%", true}, {"_%", true},
                          {"__", false}, {"%_", true}, {"a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ado::detail::LikePattern(c.pattern).matches(cut), c.matches) << c.pattern;
    // Cut after a whole character: the one before counts whole.
    const std::string_view tail(memory + 0, 2);  // E5 80: one character cut short
    // Two of the three bytes are there, and they still count as one character and not as two.
    EXPECT_TRUE(ado::detail::LikePattern("_").matches(tail));
    EXPECT_FALSE(ado::detail::LikePattern("_%a").matches(tail));
    const std::string text = "中\xE5";
    EXPECT_TRUE(ado::detail::LikePattern("中_").matches(text));
    EXPECT_FALSE(ado::detail::LikePattern("%_a").matches(std::string_view(text)));
}

// The constructor raises, before any text is matched. A bad pattern is therefore reported even for
// a recordset without rows.
TEST(LikePatternErrors, UnclosedBracketRaises) {
    EXPECT_EQ(errorOf([] { ado::detail::LikePattern("a["); }), err::BadFilter);
    EXPECT_EQ(errorOf([] { ado::detail::LikePattern("a[bc]"); }), err::BadFilter);
    EXPECT_EQ(errorOf([] { ado::detail::LikePattern("a[]"); }), err::BadFilter);
}

// ---- Sort ----------------------------------------------------------------------

struct SortCase {
    const char* sort;
    Ids expected;
};

class SortTable : public AdoTest, public ::testing::WithParamInterface<SortCase> {};

// A newly set sort also makes the first row current, and Sort returns the text as given, spaces
// included.
TEST_P(SortTable, OrdersStably) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort(GetParam().sort);
    EXPECT_EQ(ids(rs), GetParam().expected) << GetParam().sort;
    EXPECT_EQ(rs->Sort(), GetParam().sort);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

// Null comes first ascending and last descending. Rows 1 and 4 share a date and stay 1, 4 both
// ways, so descending is not the reverse of ascending. 折扣 is ordered as text: ' 90' before '0'
// before '100', where numbers would put 0 first.
INSTANTIATE_TEST_SUITE_P(
    Sorts, SortTable,
    ::testing::Values(SortCase{"日期", {5, 1, 4, 2, 6, 3}}, SortCase{"日期 Asc", {5, 1, 4, 2, 6, 3}},
                      SortCase{"日期 desc", {3, 6, 2, 1, 4, 5}}, SortCase{"日期 Desc", {3, 6, 2, 1, 4, 5}},
                      SortCase{"日期 DESC", {3, 6, 2, 1, 4, 5}}, SortCase{"  日期   desc ", {3, 6, 2, 1, 4, 5}},
                      SortCase{"客户编号, 数量 desc", {5, 1, 3, 2, 6, 4}}, SortCase{"品名", {5, 4, 6, 1, 3, 2}},
                      SortCase{"数量", {5, 4, 3, 6, 2, 1}}, SortCase{"次数 desc", {6, 4, 3, 2, 1, 5}},
                      SortCase{"[品名] desc", {2, 3, 1, 6, 4, 5}}, SortCase{"折扣", {5, 2, 4, 1, 3, 6}}),
    [](const ::testing::TestParamInfo<SortCase>& i) { return testsupport::caseName(i.index, i.param.sort); });

// Ties stand in the stored order, as a sort of the rows just read puts them,
// whatever the sort before.
TEST_F(AdoTest, SortPutsTiesInTheStoredOrderAndEmptyRestores) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("日期 desc");
    // The date sort leaves the order 3, 6, 2, 1, 4, 5. A stable sort of that order would put 3
    // before 1 and 6 before 2; the expected 1, 3 and 2, 6 show that ties go back to the stored
    // order.
    rs->setSort("客户编号");
    EXPECT_EQ(ids(rs), (Ids{5, 1, 3, 2, 6, 4}));
    rs->setSort("");
    EXPECT_EQ(rs->Sort(), "");
    EXPECT_EQ(ids(rs), (Ids{1, 2, 3, 4, 5, 6}));
}

// A sort by one key gives what the same sort with its ties settled by the
// stored order gives, over many rows with ties, Nulls, integers, numbers
// and integers in one column, an infinity, a text among numbers, rows that
// already stand in the order asked for (or all but one), and a grid's
// pending edit of the key.
TEST_F(AdoTest, ASortByOneKeyIsTheSortWithTiesInStoredOrder) {
    // 1e999 overflows to infinity. Column m mixes integers in even rows with fractions in odd
    // ones, and t has one text in row 77. Column up already stands in ascending order and down in
    // descending order, Nulls included, while most is ascending except for row 2000.
    rawExec(path, R"SQL(
CREATE TABLE nums ("流水号" INTEGER PRIMARY KEY, r DOUBLE, i INTEGER, m, t, up DOUBLE, down INTEGER, most DOUBLE);
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000)
INSERT INTO nums SELECT k,
  CASE WHEN k % 11 = 0 THEN NULL WHEN k = 17 THEN 1e999 WHEN k = 18 THEN -1e999 ELSE (k * 7919 % 101) / 4.0 - 9 END,
  CASE WHEN k % 13 = 0 THEN NULL ELSE k * 104729 % 97 - 40 END,
  CASE WHEN k % 2 = 0 THEN k % 50 ELSE (k % 50) + 0.5 END,
  CASE WHEN k = 77 THEN 'x' ELSE k % 30 END,
  CASE WHEN k <= 5 THEN NULL ELSE k / 7 + 0.5 END,
  CASE WHEN k > 2990 THEN NULL ELSE -(k / 5) END,
  CASE WHEN k = 2000 THEN 1 ELSE k / 3 END
FROM n;
)SQL");
    RecordsetPtr rs = open("Select * From nums");
    // Row and column count from 0 here. The stored r of row 5 is 3 / 4.0 - 9 = -8.25, so a sort
    // that looked at the stored value instead of the pending 2.0 would place the row elsewhere.
    rs->setGridCell(4, 1, vb::Variant(2.0));  // row 5's r as the grid shows it, before the batch is written
    for (const char* column : {"r", "i", "m", "t", "up", "down", "most"})
        for (const char* direction : {"", " Desc"}) {
            const std::string key = std::string(column) + direction;
            // 流水号 is unique, so adding it leaves no ties and gives one possible order. It stays
            // ascending when the first key descends, which is what stored order means in both
            // directions.
            rs->setSort(key + ", 流水号");
            const Ids settled = ids(rs);
            rs->setSort(key);
            EXPECT_EQ(ids(rs), settled) << key;
        }
}

TEST_F(AdoTest, SortAndFilterCombine) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter("客户编号 = 'C2' Or 客户编号 = 'C1'");
    rs->setSort("日期 desc");
    EXPECT_EQ(ids(rs), (Ids{3, 6, 2, 1}));
    EXPECT_EQ(rs->Filter(), "客户编号 = 'C2' Or 客户编号 = 'C1'");
    // Clearing the filter leaves the sort in force: rows 4 and 5 come back in their sorted places,
    // not at their stored positions.
    rs->setFilter("");
    EXPECT_EQ(ids(rs), (Ids{3, 6, 2, 1, 4, 5}));
}

TEST_F(AdoTest, SortNamingAMissingFieldRaises) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("日期");
    EXPECT_EQ(errorOf([&] { rs->setSort("nope desc"); }), err::ItemNotFound);
    // A word that is neither Asc nor Desc is reported as a missing field, while the empty key
    // after a comma is a syntax error. Both leave the earlier sort and its order as they were.
    EXPECT_EQ(errorOf([&] { rs->setSort("日期 down"); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->setSort("日期,"); }), err::BadFilter);
    EXPECT_EQ(rs->Sort(), "日期");
    EXPECT_EQ(ids(rs), (Ids{5, 1, 4, 2, 6, 3}));
}

// ---- Find -----------------------------------------------------------------------

TEST_F(AdoTest, FindSearchesForwardFromTheCurrentRow) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->Find("客户编号 = 'C2'");
    EXPECT_EQ(rs->Fields(0).Value().integer(), 2);
    rs->Find("客户编号 = 'C2'");  // the current row is included
    EXPECT_EQ(rs->Fields(0).Value().integer(), 2);
    // The second argument is the number of rows to skip before looking. Without it a loop over the
    // matches would stay on the same row for ever.
    rs->Find("客户编号 = 'C2'", 1);
    EXPECT_EQ(rs->Fields(0).Value().integer(), 6);
    rs->Find("客户编号 = 'C2'", 1);
    EXPECT_TRUE(rs->EOF_());
    rs->Find("客户编号 = 'C1'");  // started at EOF: not found
    EXPECT_TRUE(rs->EOF_());
    rs->MoveFirst();
    rs->MoveNext();
    rs->Find("客户编号 = 'c1'");
    EXPECT_EQ(rs->Fields(0).Value().integer(), 3);
    // The search starts at row 3 and the match is row 2. Find does not wrap round, so it ends at
    // EOF, and the caller has to move back first.
    rs->Find("品名 Like '%tea%'");
    EXPECT_TRUE(rs->EOF_());
    rs->MoveFirst();
    rs->Find("品名 Like '%tea%'");
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveFirst();
    // Steps before the first row. From BOF the search begins with row 1, whereas from EOF, as
    // above, nothing is found.
    rs->MovePrevious();
    ASSERT_TRUE(rs->BOF());
    rs->Find("订单号 = '1001'");
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

TEST_F(AdoTest, FindWithinFilterAndSortAndErrors) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("日期 desc");
    rs->setFilter("数量 > 0");
    // Sorted and filtered, the view is 3, 6, 2, 1. Rows 3 and 6 are dated 2004-12-31 or later, so
    // the first hit is row 2.
    rs->Find("日期 < #2004-12-1#");
    EXPECT_EQ(rs->Fields(0).Value().integer(), 2);
    const long pos = rs->AbsolutePosition();
    EXPECT_EQ(errorOf([&] { rs->Find("nope = 1"); }), err::ItemNotFound);
    // An unknown field is an error and leaves the position alone, unlike a search without a match,
    // which moves to EOF.
    EXPECT_EQ(rs->AbsolutePosition(), pos);
    RecordsetPtr empty = open("Select * From emptyTable");
    // With no rows to search, Find ends at EOF quietly, where MoveFirst on an empty view raises.
    empty->Find("名 = 'x'");
    EXPECT_TRUE(empty->EOF_());
}

// Integers beyond 2^53 are compared as integers, not as the doubles nearest
// them: a criterion names one row of neighbours.
TEST_F(AdoTest, CriteriaCompareLargeIntegersExactly) {
    // 9007199254740992 is 2^53, and the next integer has no double of its own. Compared as doubles
    // the two ids would be equal, and "id = 9007199254740992" would keep both rows. The n values
    // are neighbours at the top of the 64-bit range.
    rawExec(path, "CREATE TABLE big (id INTEGER PRIMARY KEY, n INTEGER, x DOUBLE);"
                  "INSERT INTO big VALUES (9007199254740993, 9223372036854775807, 0.5),"
                  " (9007199254740992, 9223372036854775806, 1.5), (1, -9223372036854775807, 2.5);");
    const struct {
        const char* criterion;
        const char* ids;  // of the rows that pass, in the set's order
    } cases[] = {
        {"id = 9007199254740992", "9007199254740992"},
        {"id > 9007199254740992", "9007199254740993"},
        {"id <= 9007199254740992", "1,9007199254740992"},
        {"n = 9223372036854775806", "9007199254740992"},
        {"n = '9223372036854775806'", "9007199254740992"},
        {"n >= 9223372036854775807", "9007199254740993"},
        {"n < -9223372036854775806", "1"},
        {"n > 9.2e18", "9007199254740992,9007199254740993"},
        {"x = 1.5", "9007199254740992"},
        {"x > 1", "1,9007199254740992"},
    };
    ado::RecordsetPtr rs = open("Select * From big Order By id");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criterion);
        rs->setFilter(c.criterion);
        std::string ids;
        // No MoveFirst is needed, because setting a filter makes its first row current.
        for (; !rs->EOF_(); rs->MoveNext()) ids += (ids.empty() ? "" : ",") + text(rs->Fields("id").Value());
        EXPECT_EQ(ids, c.ids);
    }
    rs->setFilter("");
    // Clearing the filter puts the position on id 1, and Find goes forward from there, so it meets
    // 2^53 before its neighbour.
    rs->Find("id = 9007199254740992");
    EXPECT_EQ(text(rs->Fields("id").Value()), "9007199254740992");
}

// A criterion as deep in parentheses as is taken selects its rows; one level
// deeper, or far deeper, is refused with a message, as a filter and as a
// Find, and the filter before it holds.
TEST_F(AdoTest, ACriterionNestedPastTheLimitIsRefused) {
    auto nested = [](int depth) {
        // The text inside has a parenthesised part of its own, which adds one level: nested(999)
        // is 1000 deep and accepted, nested(1000) is 1001 deep and refused.
        return std::string(static_cast<std::size_t>(depth), '(') + "订单号 = '1002' Or (品名 = 'Apple')" +
               std::string(static_cast<std::size_t>(depth), ')');
    };
    RecordsetPtr rs = open("Select * From buyList");
    rs->setFilter(nested(999));
    EXPECT_EQ(ids(rs), (Ids{1, 2}));
    // The first depth is just past the limit. The second is far past it, where a parser recursing
    // at each parenthesis without a limit could exhaust the stack.
    for (int depth : {1000, 20000}) {
        SCOPED_TRACE(depth);
        // The message has to name the nesting as the cause, since BadFilter alone would look like
        // an ordinary syntax error.
        EXPECT_NE(descriptionOf([&] { rs->setFilter(nested(depth)); }).find("嵌套"), std::string::npos);
        EXPECT_EQ(errorOf([&] { rs->setFilter(nested(depth)); }), err::BadFilter);
        EXPECT_EQ(errorOf([&] { rs->Find(nested(depth)); }), err::BadFilter);
    }
    EXPECT_EQ(rs->Filter(), nested(999));
}
