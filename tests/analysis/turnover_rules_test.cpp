// The period keys, the refill of saleTable, the buying-frequency texts,
// intervals and count, and the drill-down's copy, on a temporary database.
#include <optional>

#include "analysis/buy_frequency.h"
#include "analysis/turnover.h"
#include "tests/analysis/turnover_fixture.h"

using namespace turnovertest;
using analysis::TurnoverPeriod;

namespace {

// Makes a missing key visible as text, so that it cannot be confused with an empty key. The month
// key of an empty date is "", whereas its quarter key is absent.
std::string keyOr(std::optional<std::string> k) { return k ? *k : "<none>"; }

// Reads a result set through its view into key and sum pairs that can be compared in one step. A
// Null sum becomes -1, which is distinct from every sum these tests seed, zero included.
std::vector<std::pair<std::string, double>> rowsOf(ado::Recordset& rs) {
    std::vector<std::pair<std::string, double>> out;
    for (long i = 0; i < rs.viewCount(); ++i) {
        const vb::Variant sum = rs.cell(i, 1);
        out.emplace_back(vb::textOf(rs.cell(i, 0)), sum.isNull() ? -1 : sum.toDouble());
    }
    return out;
}

}  // namespace

TEST(TurnoverKeys, EachPeriodCutsItsKeyFromTheDateText) {
    struct Case {
        const char* date;
        const char* month;
        const char* season;
        const char* half;
        const char* year;
    };
    // The half-year turns between June and July and the quarters after each third month, so 6
    // gives quarter 2 and 7 gives quarter 3. The padded "09" names no month here, yet the month
    // key still passes it on as "2004-09". Blanks around the date are ignored.
    const Case cases[] = {
        {"2004-1-5", "2004-1", "2004-1季度", "2004-上半年", "2004年"},
        {"2004-6-30", "2004-6", "2004-2季度", "2004-上半年", "2004年"},
        {"2004-7-1", "2004-7", "2004-3季度", "2004-下半年", "2004年"},
        {"2004-9-8", "2004-9", "2004-3季度", "2004-下半年", "2004年"},
        {"2004-10-21", "2004-10", "2004-4季度", "2004-下半年", "2004年"},
        {" 2004-12-1 ", "2004-12", "2004-4季度", "2004-下半年", "2004年"},
        // No month part that names a month: no quarter or half-year key.
        {"", "", "<none>", "<none>", "年"},
        {"2004-09-08", "2004-09", "<none>", "<none>", "2004年"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(keyOr(analysis::periodKey(TurnoverPeriod::Month, c.date)), c.month);
        EXPECT_EQ(keyOr(analysis::periodKey(TurnoverPeriod::Season, c.date)), c.season);
        EXPECT_EQ(keyOr(analysis::periodKey(TurnoverPeriod::HalfYear, c.date)), c.half);
        EXPECT_EQ(keyOr(analysis::periodKey(TurnoverPeriod::Year, c.date)), c.year);
    }
    EXPECT_EQ(analysis::monthPart("2004-11"), "11");
    EXPECT_EQ(analysis::monthPart(""), "");
    EXPECT_STREQ(analysis::turnoverTitle(TurnoverPeriod::Season), "营 业 额 统 计(按季度)");
}

TEST_F(TurnoverRoutineTest, TheMonthSumsComeInCalendarOrderOneRowPerLineInTheWorkTable) {
    // These two rows must be gone afterwards, since the work table is refilled, not appended to.
    db.exec("INSERT INTO saleTable (日期, 实收) VALUES ('old', 1), ('old', 2)");
    seed.line("1001", "2004-09-08", 100);
    seed.line("1002", "2004-09-30", 50.5);
    seed.line("1001", "2004-10-01", 20);
    auto buy = lines();
    auto sums = analysis::turnoverSums(*buy, TurnoverPeriod::Month, analysis::UnmatchedKey::Empty);
    using Rows = std::vector<std::pair<std::string, double>>;
    // The padded dates come back from the recordset as date values whose text has no zero, hence
    // "2004-9". 100 and 50.5 add up to 150.5, and September precedes October although "2004-10" is
    // smaller as text.
    EXPECT_EQ(rowsOf(*sums), (Rows{{"2004-9", 150.5}, {"2004-10", 20}}));
    EXPECT_EQ(sums->fieldInfo(0).name, "日期");
    EXPECT_EQ(sums->fieldInfo(1).name, "营业额");
    EXPECT_EQ(db.count("saleTable"), 3);
    // The routine walks the caller's set and leaves it on the last of its three lines.
    EXPECT_EQ(buy->AbsolutePosition(), 3);
}

// Far more lines than one statement writes: every line's key and amount, in
// the order of the set's current view (sorted here), Null amounts kept.
TEST_F(TurnoverRoutineTest, TheWorkTableHoldsEveryLineOfTheViewInItsOrder) {
    constexpr int kLines = 150;
    // Months and days cycle at different lengths to mix the dates; i = 83, for instance, gives
    // 2004-12-28. Every tenth line, from i = 3 on, has no amount, which makes 15 Nulls.
    for (int i = 0; i < kLines; ++i)
        seed.line("1001", "2004-" + std::to_string(i % 12 + 1) + "-" + std::to_string(i % 28 + 1),
                  i % 10 == 3 ? kNoPaid : double(i));
    auto buy = lines();
    buy->setSort("日期 Desc");
    // Built from the view before the routine runs, with the same key function, so the comparison
    // tests order, completeness and amounts rather than the key rule.
    const std::string expected = [&] {
        std::string out;
        for (long i = 0; i < buy->viewCount(); ++i) {
            const vb::Variant paid = buy->cell(i, buy->fieldIndex("实付"));
            out += *analysis::periodKey(TurnoverPeriod::Season, vb::textOf(buy->cell(i, buy->fieldIndex("日期")))) +
                   "=" + (paid.isNull() ? "null" : vb::textOf(paid)) + ";";
        }
        return out;
    }();
    analysis::turnoverSums(*buy, TurnoverPeriod::Season, analysis::UnmatchedKey::Empty);
    // Each expected entry ends in a semicolon, while group_concat only puts them between rows, so
    // one is appended. The %g format writes whole amounts without a decimal part.
    EXPECT_EQ(db.text("SELECT group_concat(日期 || '=' || CASE WHEN 实收 IS NULL THEN 'null' ELSE printf('%g', 实收) END, "
                      "';') || ';' FROM (SELECT 日期, 实收 FROM saleTable ORDER BY rowid)"),
              expected);
    EXPECT_EQ(db.count("saleTable"), kLines);
    // The keys of the first rows: 12-28 sorts first, as text of the date values.
    EXPECT_EQ(db.text("SELECT 日期 FROM saleTable ORDER BY rowid LIMIT 1"), "2004-4季度");
}

TEST_F(TurnoverRoutineTest, AnUndatedLineGetsTheEmptyKeyOrTheKeyOfTheLineBefore) {
    seed.line("1001", "2004-05-03", 10);
    seed.line("1001", "", 5);
    seed.line("1001", "2004-08-03", kNoPaid);
    using Rows = std::vector<std::pair<std::string, double>>;
    auto buy = lines();
    auto season = analysis::turnoverSums(*buy, TurnoverPeriod::Season, analysis::UnmatchedKey::Empty);
    // The August line has no amount, so the sum of its quarter is Null, shown as -1. The undated
    // line keeps its 5 under the empty key.
    EXPECT_EQ(rowsOf(*season), (Rows{{"", 5}, {"2004-2季度", 10}, {"2004-3季度", -1}}));
    auto year = analysis::turnoverSums(*buy, TurnoverPeriod::Year, analysis::UnmatchedKey::Empty);
    // Undated lines come before the dated ones in every period.
    EXPECT_EQ(rowsOf(*year), (Rows{{"年", 5}, {"2004年", 10}}));
    auto evaluation = analysis::turnoverSums(*buy, TurnoverPeriod::HalfYear, analysis::UnmatchedKey::PreviousLine);
    // The undated line follows the May line and takes its key, so the first half-year is 10 + 5 =
    // 15.
    EXPECT_EQ(rowsOf(*evaluation), (Rows{{"2004-上半年", 15}, {"2004-下半年", -1}}));
}

TEST_F(TurnoverRoutineTest, AFailedRefillLeavesTheWorkTableAsItWas) {
    db.exec("INSERT INTO saleTable (日期, 实收) VALUES ('2003-1', 7)");
    seed.line("1001", "2004-05-03", 10);
    seed.line("1001", "2004-06-03", 10);
    // The May line passes and the June line is refused. ABORT undoes only the failing statement,
    // so the old row survives only if the routine rolls back its own clearing of the table as
    // well.
    db.exec("CREATE TRIGGER no_june BEFORE INSERT ON saleTable WHEN NEW.日期 = '2004-6' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto buy = lines();
    EXPECT_THROW(analysis::turnoverSums(*buy, TurnoverPeriod::Month, analysis::UnmatchedKey::Empty), vb::VbError);
    EXPECT_EQ(db.count("saleTable"), 1);
    EXPECT_EQ(db.text("SELECT 日期 FROM saleTable"), "2003-1");
}

// A count other than zero carries a leading blank, while zero is a bare "0". Shares are cut, not
// rounded, to four characters after the blank: 2 of 3 is 66.66..., giving " 66.6%", and 1 of 7
// gives " 14.2%". A share below one has no zero before the point, as in " .5%".
TEST(TurnoverFrequencyTexts, CountsAndSharesAreCutAsMonthTableHoldsThem) {
    EXPECT_EQ(analysis::countText(0), "0");
    EXPECT_EQ(analysis::countText(3), " 3");
    EXPECT_EQ(analysis::countText(120), " 120");
    struct Case {
        long count, total;
        const char* text;
    };
    const Case cases[] = {{1, 3, " 33.3%"}, {2, 3, " 66.6%"}, {3, 3, " 100%"}, {1, 16, " 6.25%"},
                          {1, 200, " .5%"}, {0, 5, " 0%"},    {3, 4, " 75%"},  {1, 8, " 12.5%"},
                          {1, 2, " 50%"},   {1, 7, " 14.2%"}};
    for (const Case& c : cases) EXPECT_EQ(analysis::shareText(c.count, c.total), c.text) << c.count << "/" << c.total;
    EXPECT_EQ(analysis::referenceKeyOf(vb::DateSerialOf(2004, 11, 5)), "2004-11");
    EXPECT_EQ(analysis::keyYear(""), 0);
    EXPECT_EQ(analysis::keyMonth("2004-11"), 11);
}

TEST(TurnoverFrequencyIntervals, CalendarYearsDecideTheInterval) {
    using analysis::IntervalRule;
    struct Case {
        const char* reference;
        const char* latest;
        int main, evaluation;
    };
    // Within one year the interval is the difference of the months, 11 - 10 = 1; from the year
    // before, 12 is added, so 2005-2 against 2004-1 gives 12 + 2 - 1 = 13. The largest such value
    // is 12 + 12 - 1 = 23, so 24 never occurs. Two calendar years back is 25 for the main window
    // and 0 for the evaluation, even for 2005-1 against 2003-12, only 13 months apart. A latest
    // month after the reference also separates the two rules.
    const Case cases[] = {
        {"2004-11", "2004-10", 1, 1},  {"2004-11", "2004-2", 9, 9},   {"2005-1", "2004-12", 1, 1},
        {"2005-2", "2004-1", 13, 13},  {"2005-1", "2003-12", 25, 0},  {"2005-2", "2004-11", 3, 3},
        {"2004-11", "", 25, 0},        {"2004-3", "2004-5", 0, 1},    {"2004-3", "2006-1", 25, 2},
        {"2004-1", "2003-1", 12, 12},  {"2005-12", "2004-1", 23, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " / " + c.latest);
        EXPECT_EQ(analysis::buyingInterval(IntervalRule::MainWindow, c.reference, c.latest), c.main);
        EXPECT_EQ(analysis::buyingInterval(IntervalRule::Evaluation, c.reference, c.latest), c.evaluation);
    }
}

TEST_F(TurnoverRoutineTest, ThreeCustomersInIntervalOneAndOneInIntervalTwo) {
    // 1001 bought earlier in 2004-2 and 2004-10: the later month counts, though it sorts first as text.
    for (const char* d : {"2004-11-3", "2004-11-20", "2004-2-1", "2004-10-9"}) seed.line("1001", d);
    seed.line("1002", "2004-11-5");
    seed.line("1002", "2004-10-30");
    seed.line("o'k", "2004-11-5");
    seed.line(" O'K ", "2004-10-1");  // the same customer as the filter matches it
    seed.line("1004", "2004-11-30");
    seed.line("1004", "2004-9-1");
    seed.line("1005", "2004-11-1");   // the reference month only: counted nowhere
    seed.line("1006", "2004-10-1");   // not in the reference month: not counted
    seed.line("1007", "2004-11-1");
    seed.line("1007", "2004-12-1");   // later in the reference year: counted nowhere
    auto buy = lines();
    analysis::FrequencyRules rules;
    rules.referenceKey = "2004-11";
    analysis::IntervalLists before;
    // An entry left from an earlier run, which the default rules must clear.
    before[25] = "'old'";
    const analysis::FrequencyResult r = analysis::buyFrequencyAnalysis(*buy, rules, before);
    EXPECT_TRUE(r.anyCustomer);
    // One row for each seeded line, including those of customers who end up counted nowhere.
    EXPECT_EQ(db.count("buy_Frequence_Table"), 14);
    // The blanks around the number are trimmed but its capitals are kept; LIKE ignores case, so
    // both spellings qualify and the later row comes first.
    EXPECT_EQ(db.text("SELECT 客户编号 FROM buy_Frequence_Table WHERE 客户编号 LIKE 'o%' ORDER BY rowid DESC"), "O'K");
    // Both November lines carry the same order number, yet they count as two purchases.
    EXPECT_EQ(db.integer("SELECT 购买次数 FROM buy_Frequence_Table2 WHERE 客户编号 = '1001' AND 日期 = '2004-11'"), 2);
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE(k);
        const char* count = k == 1 ? " 3" : k == 2 ? " 1" : "0";
        // The shares are taken of the four customers that fell in an interval, not of the six who
        // bought in the reference month: 3 of 4 is 75%.
        const char* share = k == 1 ? " 75%" : k == 2 ? " 25%" : " 0%";
        EXPECT_EQ(seed.month(0, k), count);
        EXPECT_EQ(seed.month(1, k), share);
    }
    EXPECT_EQ(db.text("SELECT 项目 FROM month_Table ORDER BY rowid LIMIT 1"), "客户数");
    // The quote is doubled because the list is kept as quoted SQL literals. The customer's two
    // spellings give a single entry, in the form of its first line.
    EXPECT_EQ(r.counts.lists[1], "'1001', '1002', 'o''k'");
    EXPECT_EQ(r.counts.lists[2], "'1004'");
    EXPECT_EQ(r.counts.lists[25], "");
    // Customers come in the database's order; the last one examined stays.
    ASSERT_EQ(r.monthClients->RecordCount(), 6);
    EXPECT_EQ(r.counts.lastCustomer, vb::textOf(r.monthClients->cell(5, 0)));
    EXPECT_EQ(r.counts.customers, 6);
    EXPECT_EQ(r.monthTable->AbsolutePosition(), 2);
    EXPECT_EQ(vb::textOf(r.monthTable->cell(0, 1)), " 3");
}

// Far more lines than one statement writes: each line's month key, trimmed
// customer and order numbers, in the order of the view (filtered here).
TEST_F(TurnoverRoutineTest, TheFrequencyWorkTableHoldsEveryLineOfTheViewInItsOrder) {
    constexpr int kLines = 140;
    for (int i = 0; i < kLines; ++i)
        seed.line(" C" + std::to_string(i % 7) + " ", "2004-" + std::to_string(i % 12 + 1) + "-1", 1,
                  "  " + std::to_string(100000 + i));
    auto buy = lines();
    // The filter drops the 24 lines of January and February and leaves 116 of the 140.
    buy->setFilter("实付 = 1 And 日期 >= #2004-3-1#");
    std::string expected;
    for (long i = 0; i < buy->viewCount(); ++i)
        expected += analysis::monthKey(vb::textOf(buy->cell(i, buy->fieldIndex("日期")))) + "|" +
                    vb::trimmedText(buy->cell(i, buy->fieldIndex("客户编号"))) + "|" +
                    vb::trimmedText(buy->cell(i, buy->fieldIndex("订单号"))) + ";";
    ASSERT_GT(buy->viewCount(), 64);
    analysis::FrequencyRules rules;
    rules.referenceKey = "2004-12";
    analysis::buyFrequencyAnalysis(*buy, rules, {});
    EXPECT_EQ(db.text("SELECT group_concat(日期 || '|' || 客户编号 || '|' || 订单号, ';') || ';' FROM "
                      "(SELECT * FROM buy_Frequence_Table ORDER BY rowid)"),
              expected);
    // The first line in the view is i = 2, dated 2004-3-1: customer C2 followed by order number
    // 100002, both trimmed.
    EXPECT_EQ(db.text("SELECT 客户编号 || 订单号 FROM buy_Frequence_Table ORDER BY rowid LIMIT 1"), "C2100002");
}

TEST_F(TurnoverRoutineTest, WithoutBuyersInTheReferenceMonthTheRulesDiffer) {
    db.exec("UPDATE month_Table SET \"1个月\" = ' 9'");
    seed.line("1001", "2004-10-1");
    auto buy = lines();
    analysis::IntervalLists before;
    before[1] = "'x'";
    before[25] = "'y'";
    analysis::FrequencyRules evaluation;
    evaluation.referenceKey = "2004-11";
    evaluation.intervals = analysis::IntervalRule::Evaluation;
    evaluation.latest = analysis::LatestMonth::Text;
    // With this off, a run that finds no buyers leaves the earlier lists and month_Table
    // untouched, as the checks below show.
    evaluation.clearBeforeCount = false;
    auto kept = analysis::buyFrequencyAnalysis(*buy, evaluation, before);
    EXPECT_FALSE(kept.anyCustomer);
    EXPECT_EQ(kept.frequence, nullptr);
    EXPECT_EQ(kept.counts.lists, before);
    EXPECT_EQ(seed.month(0, 1), " 9");
    // The per-month purchase counts are written before the search for buyers, so they exist even
    // when the run finds none.
    EXPECT_EQ(db.count("buy_Frequence_Table2"), 1);

    analysis::FrequencyRules main;
    main.referenceKey = "2004-11";
    // The main window's rules zero both rows and all lists in the same situation, so no stale
    // counts remain.
    auto zeroed = analysis::buyFrequencyAnalysis(*buy, main, before);
    EXPECT_FALSE(zeroed.anyCustomer);
    // A quote in the reference key stays inside its quotes.
    main.referenceKey = "2004'-1";
    EXPECT_FALSE(analysis::buyFrequencyAnalysis(*buy, main, before).anyCustomer);
    main.referenceKey = "2004-11";
    EXPECT_EQ(zeroed.counts.lists, analysis::IntervalLists{});
    EXPECT_EQ(zeroed.counts.lastCustomer, "");
    for (int k = 1; k <= 25; ++k) {
        EXPECT_EQ(seed.month(0, k), "0");
        // With nobody to count there is no share to work out, so the shares row holds a bare "0"
        // instead of " 0%".
        EXPECT_EQ(seed.month(1, k), "0");
    }
}

TEST_F(TurnoverRoutineTest, TheEvaluationsRulesTakeTheLatestMonthInTextOrderAndKeepEntriesZeroAndTwentyFive) {
    seed.line("A", "2005-2-1");
    seed.line("A", "2004-11-1");  // interval 3
    seed.line("B", "2005-2-1");
    seed.line("B", "2005-1-9");   // interval 1
    seed.line("C", "2005-2-1");
    seed.line("C", "2003-12-1");  // two years back: left out
    seed.line("D", "2004-12-1");
    seed.line("D", "2004-2-1");   // not in the reference month
    seed.line("E", "2005-2-1");
    seed.line("E", "2004-10-1");
    seed.line("E", "2004-9-1");   // "2004-9" is last as text: interval 5
    auto buy = lines();
    analysis::FrequencyRules rules;
    rules.referenceKey = "2005-2";
    rules.intervals = analysis::IntervalRule::Evaluation;
    // As text "2004-9" sorts after "2004-10", so E's latest month is September and its interval 12
    // + 2 - 9 = 5; in calendar order it would be 4.
    rules.latest = analysis::LatestMonth::Text;
    rules.clearBeforeCount = false;
    // Entries 0 and 25 lie outside what the evaluation fills and must survive, whereas entry 3
    // must be replaced by the new result.
    analysis::IntervalLists before;
    before[0] = "'zero'";
    before[3] = "'gone'";
    before[25] = "'kept'";
    auto r = analysis::buyFrequencyAnalysis(*buy, rules, before);
    EXPECT_EQ(r.counts.lists[0], "'zero'");
    EXPECT_EQ(r.counts.lists[1], "'B'");
    EXPECT_EQ(r.counts.lists[3], "'A'");
    EXPECT_EQ(r.counts.lists[5], "'E'");
    EXPECT_EQ(r.counts.lists[25], "'kept'");
    EXPECT_EQ(seed.month(0, 1), " 1");
    EXPECT_EQ(seed.month(0, 3), " 1");
    EXPECT_EQ(seed.month(0, 5), " 1");
    // A, B and E are counted, C and D are not, so each share is one of three.
    EXPECT_EQ(seed.month(1, 3), " 33.3%");
    // Keeping list entry 25 does not keep its column in month_Table, which is written anew.
    EXPECT_EQ(seed.month(1, 25), " 0%");
}

TEST_F(TurnoverRoutineTest, AFailureRollsTheWholeRunBack) {
    seed.line("1001", "2004-11-1");
    seed.line("1001", "2004-10-1");
    // Rows of an earlier run in both work tables; finding them again afterwards shows that the
    // rollback reached back to before the refill.
    db.exec("INSERT INTO buy_Frequence_Table (日期, 客户编号, 订单号) VALUES ('old', 'old', 'old')");
    // A new database does not have this table, because a run creates it, so the test makes one by
    // hand. The rollback must bring back the table of before along with its row.
    db.exec("CREATE TABLE buy_Frequence_Table2 (日期 TEXT(10), 客户编号 TEXT(20), 购买次数 INTEGER)");
    db.exec("INSERT INTO buy_Frequence_Table2 VALUES ('old', 'old', 5)");
    // Lets the run fill both work tables and fail only when it writes the counts.
    db.exec("CREATE TRIGGER no_counts BEFORE UPDATE ON month_Table BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto buy = lines();
    analysis::FrequencyRules rules;
    rules.referenceKey = "2004-11";
    EXPECT_THROW(analysis::buyFrequencyAnalysis(*buy, rules, {}), vb::VbError);
    EXPECT_EQ(db.text("SELECT 日期 FROM buy_Frequence_Table"), "old");
    EXPECT_EQ(db.count("buy_Frequence_Table"), 1);
    EXPECT_EQ(db.integer("SELECT 购买次数 FROM buy_Frequence_Table2"), 5);
    EXPECT_EQ(seed.month(0, 1), "0");
}

TEST_F(TurnoverRoutineTest, TheDrillDownCopiesTheListedCustomersOrKeepsTheOldCopy) {
    // Reverses the quoting of the interval lists: a doubled quote becomes one again and '' is an
    // empty number, while an empty text holds no numbers at all.
    EXPECT_EQ(analysis::intervalNumbers("'12', 'O''Brien', ''"), (std::vector<std::string>{"12", "O'Brien", ""}));
    EXPECT_TRUE(analysis::intervalNumbers("").empty());
    seed.customer("1001");
    seed.customer("O'Brien");
    seed.customer("1003");
    // O'Brien is found despite the different case, 9999 has no card and 1003 is not asked for, so
    // two cards are copied.
    auto rs = analysis::intervalCustomerTable(dbConnection, {"1001", "o'brien", "9999"});
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(db.count("clientTable3"), 2);
    EXPECT_EQ(rs->source(), "Select * From clientTable3 ");
    // Nobody left: the copy of before stays.
    EXPECT_EQ(analysis::intervalCustomerTable(dbConnection, {"9999"}), nullptr);
    EXPECT_EQ(db.count("clientTable3"), 2);
    // A long list is copied in parts.
    std::vector<std::string> many;
    // The numbers that do have cards come after 25000 that have none, so parts that copy nobody
    // must neither end the copying nor count as an empty result.
    for (int i = 0; i < 25000; ++i) many.push_back("N" + std::to_string(i));
    many.push_back("1003");
    many.push_back("1001");
    auto all = analysis::intervalCustomerTable(dbConnection, many);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->RecordCount(), 2);
}

TEST_F(TurnoverRoutineTest, AMonthTableWithoutRowsEndsTheEvaluationsRunAndStopsTheMainOne) {
    seed.line("A", "2005-2-1");
    seed.line("A", "2005-1-1");
    db.exec("DELETE FROM month_Table");
    auto buy = lines();
    analysis::IntervalLists before;
    before[1] = "'old'";
    before[25] = "'kept'";
    analysis::FrequencyRules evaluation;
    evaluation.referenceKey = "2005-2";
    evaluation.intervals = analysis::IntervalRule::Evaluation;
    evaluation.clearBeforeCount = false;
    auto r = analysis::buyFrequencyAnalysis(*buy, evaluation, before);
    // The entry is cleared although A belongs in interval 1: without rows in month_Table the
    // evaluation ends with no customers listed, but without an error.
    EXPECT_EQ(r.counts.lists[1], "");
    EXPECT_EQ(r.counts.lists[25], "'kept'");
    // The run counts as completed, so its two work rows stay.
    EXPECT_EQ(db.count("buy_Frequence_Table"), 2);
    analysis::FrequencyRules main;
    main.referenceKey = "2005-2";
    // Emptied first, so that the zero below shows that the failed main run took its own rows back.
    db.exec("DELETE FROM buy_Frequence_Table");
    EXPECT_THROW(analysis::buyFrequencyAnalysis(*buy, main, before), vb::VbError);
    EXPECT_EQ(db.count("buy_Frequence_Table"), 0);
}
