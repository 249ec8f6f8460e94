// The period condition, its refusals and the rebuild of the period copies,
// read back from the database.
#include <gtest/gtest.h>

#include "data/totals.h"
#include "tests/tools/tools_fixture.h"
#include "tools/period.h"

using tools::Comparison;
using tools::PeriodSide;

namespace {

// The values stand in the order year, month, quarter, day, and then the flag that makes the
// quarter count. These helpers fill just the parts a user would have chosen and leave the others
// as empty texts.
PeriodSide year(const std::string& y) { return {y, "", "", "", false}; }
PeriodSide month(const std::string& y, const std::string& m) { return {y, m, "", "", false}; }
PeriodSide quarter(const std::string& y, const std::string& q) { return {y, "", q, "", true}; }
PeriodSide day(const std::string& y, const std::string& m, const std::string& d) { return {y, m, "", d, false}; }

// One choice of period and the answer expected for it. An end given as {} is an untouched second
// side, as it is for comparisons that are no range.
struct Refusal {
    const char* what;
    Comparison comparison;
    PeriodSide start, end;
    std::string message;  // "" when allowed
};

TEST(PeriodRefusal, ImpossibleDatesAndEndsWithoutTheirOwnYearAreRefused) {
    // The leap years cover the whole rule: 2004 divides by 4, 1900 by 100 but not by 400, and 2000
    // by 400. The two sides of a range may be of different kinds, such as a month up to a year,
    // and an end without its year is refused just when the comparison is a range.
    const Refusal cases[] = {
        {"2004-2-30", Comparison::Equal, day("2004", "2", "30"), {}, "该日期不存在！"},
        {"2005-2-29", Comparison::After, day("2005", "2", "29"), {}, "该日期不存在！"},
        {"2004-2-29 (leap year)", Comparison::Equal, day("2004", "2", "29"), {}, ""},
        {"1900-2-29 (no leap year)", Comparison::Equal, day("1900", "2", "29"), {}, "该日期不存在！"},
        {"2000-2-29 (leap year)", Comparison::Equal, day("2000", "2", "29"), {}, ""},
        {"2004-4-31", Comparison::Before, day("2004", "4", "31"), {}, "该日期不存在！"},
        {"end day 2005-2-29", Comparison::Range, year("2004"), day("2005", "2", "29"), "该日期不存在！"},
        {"end month without year", Comparison::Range, year("2004"), month("", "5"), "请选择终止年份！"},
        {"end quarter without year", Comparison::Range, year("2004"), quarter("", "3"), "请选择终止年份！"},
        {"end day without year", Comparison::Range, month("2004", "5"), day("", "5", "3"), "请选择终止年份！"},
        {"end day without month", Comparison::Range, month("2004", "5"), day("2005", "", "3"), "请选择终止月份！"},
        {"end year only", Comparison::Range, month("2004", "5"), year("2005"), ""},
        {"end quarter", Comparison::Range, month("2004", "5"), quarter("2005", "4"), ""},
        {"a year that is no number", Comparison::Equal, year("20x4"), {}, "该日期不存在！"},
        {"a month out of the list", Comparison::Equal, month("2004", "13"), {}, "该日期不存在！"},
        {"the end is not read without a range", Comparison::Equal, year("2004"), month("", "5"), ""},
    };
    // periodRefusal() and periodCondition() must agree on each case: an empty message means that
    // the condition can be built, and a message means that building it throws. A rule changed in
    // one of them and not in the other fails here.
    for (const Refusal& c : cases) {
        EXPECT_EQ(tools::periodRefusal(c.comparison, c.start, c.end), c.message) << c.what;
        if (c.message.empty())
            EXPECT_NO_THROW(tools::periodCondition(c.comparison, c.start, c.end)) << c.what;
        else
            EXPECT_THROW(tools::periodCondition(c.comparison, c.start, c.end), vb::VbError) << c.what;
    }
}

// The finest part filled in decides: a side with both month and day is a Day, one with a month
// alone is a Month, and one with neither is a Year unless the quarter flag is set.
TEST(PeriodKind, TheSideIsReadByItsFields) {
    EXPECT_EQ(tools::periodKind(day("2004", "5", "3")), tools::PeriodKind::Day);
    EXPECT_EQ(tools::periodKind(month("2004", "5")), tools::PeriodKind::Month);
    EXPECT_EQ(tools::periodKind(quarter("2004", "2")), tools::PeriodKind::Quarter);
    EXPECT_EQ(tools::periodKind(year("2004")), tools::PeriodKind::Year);
    // A quarter text left from an earlier choice counts only with the flag.
    EXPECT_EQ(tools::periodKind({"2004", "", "3", "", false}), tools::PeriodKind::Year);
}

TEST(PeriodScope, BaseCodesMapToTheirPeriodTwins) {
    // Codes that are already period codes (7, 9) and codes without a twin (23, 17, 0) map to
    // themselves, so choosing another period while one is shown keeps the code.
    const std::pair<int, int> cases[] = {{1, 7},   {2, 9},   {3, 4},   {11, 12}, {15, 16}, {18, 19},
                                         {20, 21}, {23, 23}, {7, 7},   {9, 9},   {17, 17}, {0, 0}};
    for (auto [before, after] : cases) EXPECT_EQ(tools::periodScope(before), after) << before;
}

class PeriodRebuild : public toolstest::ToolsTest {};

// Selection by the statement and by the filter agree, on the days around the
// quarter and year boundaries.
TEST_F(PeriodRebuild, StatementAndFilterSelectTheSameRows) {
    addClient("C1");
    // The last day of the third quarter, the first and last days of the fourth, and the first day
    // of the next year: a bound that is one day off moves at least one of these rows in or out.
    const char* dates[] = {"2004-09-30", "2004-10-01", "2004-12-31", "2005-01-01"};
    for (int i = 0; i < 4; ++i) addLine("O" + std::to_string(i), "C1", "P1", dates[i], 1, 10, 1);
    openShared();
    // Serials 1..4 in the order of dates above.
    struct Case {
        const char* what;
        Comparison comparison;
        PeriodSide start, end;
        std::set<long long> rows;
    };
    // After a year, quarter or month starts behind its last day, so "> quarter 3" begins with
    // 2004-10-01, while after a day includes that day. A range includes both its ends, and an end
    // given as a year, quarter or month reaches to its last day: month 2004-10 to 2004 takes row 3
    // of 12-31. An end before its start is no error and selects nothing.
    const Case cases[] = {
        {"= quarter 4 of 2004", Comparison::Equal, quarter("2004", "4"), {}, {2, 3}},
        {"> quarter 3 of 2004", Comparison::After, quarter("2004", "3"), {}, {2, 3, 4}},
        {"> quarter 4 of 2004", Comparison::After, quarter("2004", "4"), {}, {4}},
        {"< quarter 4 of 2004", Comparison::Before, quarter("2004", "4"), {}, {1}},
        {"= 2004", Comparison::Equal, year("2004"), {}, {1, 2, 3}},
        {"> 2004", Comparison::After, year("2004"), {}, {4}},
        {"< 2005", Comparison::Before, year("2005"), {}, {1, 2, 3}},
        {"= month 2004-12", Comparison::Equal, month("2004", "12"), {}, {3}},
        {"> month 2004-12", Comparison::After, month("2004", "12"), {}, {4}},
        {"> month 2004-9", Comparison::After, month("2004", "9"), {}, {2, 3, 4}},
        {"< month 2004-10", Comparison::Before, month("2004", "10"), {}, {1}},
        {"> day 2004-12-31 (the day included)", Comparison::After, day("2004", "12", "31"), {}, {3, 4}},
        {"= day 2004-10-1", Comparison::Equal, day("2004", "10", "1"), {}, {2}},
        {"< day 2004-10-1", Comparison::Before, day("2004", "10", "1"), {}, {1}},
        {"2004-9-30 to month 2004-12", Comparison::Range, day("2004", "9", "30"), month("2004", "12"), {1, 2, 3}},
        {"quarter 4 of 2004 to day 2005-1-1", Comparison::Range, quarter("2004", "4"), day("2005", "1", "1"),
         {2, 3, 4}},
        {"month 2004-10 to 2004", Comparison::Range, month("2004", "10"), year("2004"), {2, 3}},
        {"an end before its start", Comparison::Range, year("2005"), quarter("2004", "4"), {}},
    };
    // The same condition text is read by two evaluators, SQL when the copy is made and the
    // recordset's filter on buyRs, so both results are compared with the expected serials. The
    // passes share one database, and each rebuild has to replace the copies left by the pass
    // before.
    for (const Case& c : cases) {
        const std::string condition = tools::periodCondition(c.comparison, c.start, c.end);
        tools::rebuildPeriodTables(condition);
        EXPECT_EQ(serials("Select 流水号 From buyList2"), c.rows) << c.what << ": " << condition;
        EXPECT_EQ(buyRs->Filter(), condition) << c.what;
        EXPECT_EQ(serials(*buyRs), c.rows) << c.what << ": " << condition;
        EXPECT_EQ(serials(*buyPeriodRs), c.rows) << c.what;
    }
}

TEST_F(PeriodRebuild, PeriodTotalsCountOnlyTheLinesInsideThePeriod) {
    addClient("C1");
    addClient("C2");
    addClient("C3");
    addLine("O1", "C1", "P1", "2003-12-31", 1, 100, 10);  // before
    addLine("O2", "C1", "P1", "2004-03-01", 2, 200, 50);  // inside
    addLine("O3", "C1", "P2", "2004-12-31", 3, 300, 30);  // inside
    addLine("O4", "C1", "P2", "2005-01-01", 4, 400, 40);  // after
    addLine("O5", "C2", "P1", "2003-06-01", 1, 50, 5);    // C2 bought outside only
    addLine("O6", "c3", "P1", "2004-07-01", 1, 80, 8);    // a number in another case
    openShared();
    // Gives the customer table totals over all dates, so that the checks further down can tell
    // whether the rebuild wrote its period totals into the wrong table.
    clientSum_Count(clientRs, buyRs);  // the all-time totals, as start-up leaves them

    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2004"), {}));

    // C1 and C3 have lines inside 2004 and C2 has none, so two customers remain. The three lines
    // are O2, O3 and O6, the last one naming C3 in lower case.
    EXPECT_EQ(db.count("clientTable2"), 2);
    EXPECT_EQ(db.count("buyList2"), 3);
    EXPECT_EQ(db.integer("Select Count(*) From clientTable2 Where 客户编号 = 'C2'"), 0);
    // O2 and O3 alone count for C1: 200 + 300 = 500 spent, 50 + 30 = 80 margin and 2 + 3 = 5
    // pieces. O1 and O4 lie one day outside the year on either side.
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable2 Where 客户编号 = 'C1'"), 500);
    EXPECT_DOUBLE_EQ(db.number("Select 差额利润 From clientTable2 Where 客户编号 = 'C1'"), 80);
    EXPECT_DOUBLE_EQ(db.number("Select 购买数 From clientTable2 Where 客户编号 = 'C1'"), 5);
    EXPECT_EQ(db.text("Select 差额利润率 From clientTable2 Where 客户编号 = 'C1'"), marginRateText(500, 80));
    // The 80 of O6 must reach card C3 although the line spells it c3, so the totals have to match
    // numbers by the same rule that chose the cards.
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable2 Where 客户编号 = 'C3'"), 80);
    // The customer table keeps the all-time totals.
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'C1'"), 1000);
    // All four lines of C1 count here: 1 + 2 + 3 + 4 = 10 pieces.
    EXPECT_DOUBLE_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'C1'"), 10);
    // The period recordset shows the written totals, and the line copy is unfiltered.
    ASSERT_EQ(clientPeriodRs->State(), ado::adStateOpen);
    EXPECT_EQ(clientPeriodRs->RecordCount(), 2);
    EXPECT_EQ(buyPeriodRs->Filter(), "");
    EXPECT_EQ(buyPeriodRs->RecordCount(), 3);
}

// Cards of an older file without a number are named by no line, even by a
// line of the period without a number; a respelled number is its card's.
TEST_F(PeriodRebuild, ThePeriodsCustomersAreTheNumberedCardsItsLinesName) {
    // Two cards without a usable number, one empty and one of blanks. Compared as plain trimmed
    // texts they would match the lines O1 and O2 and slip into the period's customers.
    addClient("");
    addClient("   ");
    addClient("C1");
    addLine("O1", "", "P1", "2004-03-01", 1, 100, 10);
    addLine("O2", "  ", "P1", "2004-03-01", 1, 100, 10);
    addLine("O3", "\xEF\xBC\xA3\xEF\xBC\x91 ", "P1", "2004-03-01", 1, 30, 3);  // Ｃ１
    openShared();
    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2004"), {}));
    EXPECT_EQ(db.text("Select Group_Concat(客户编号) From clientTable2"), "C1");
    // Only O3 belongs to C1; a total above 30 would mean that the lines without a number had been
    // added to it.
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable2 Where 客户编号 = 'C1'"), 30);
}

TEST_F(PeriodRebuild, EveryPeriodRecordsetIsHandedOverOnItsFirstRow) {
    addClient("C1");
    addClient("C2");
    addClient("C3");
    // Two customers, two products and two rows in each of the two journals fall in 2004. With more
    // than one row, a cursor left at the end differs from one on the first row.
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    addLine("O2", "C2", "P1", "2004-06-01", 1, 10, 1);
    addLine("O3", "C3", "P1", "2005-06-01", 1, 10, 1);
    addProduct("P1", "2004-01-01");
    addProduct("P2", "2004-02-01");
    for (const char* journal : {"product_Bank", "return_Bank"}) {
        addJournal(journal, "P1", "2004-03-03");
        addJournal(journal, "P2", "2004-04-04");
    }
    addJournal("no_use_Bank", "P1", "2005-03-03");  // nothing of it in the period
    openShared();
    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2004"), {}));

    // The customers' copy is where the period totals were written: it still
    // stands on its first customer, whose number can be read.
    ASSERT_EQ(clientPeriodRs->RecordCount(), 2);
    EXPECT_EQ(clientPeriodRs->AbsolutePosition(), 1);
    EXPECT_EQ(vb::trimmedText(clientPeriodRs->Fields("客户编号").Value()), "C1");
    // Holds pointers to the shared variables, so the loop looks at the recordsets they name after
    // the rebuild. The count is asserted first because a position means little in a copy with the
    // wrong rows.
    for (const ado::RecordsetPtr* rs : {&buyPeriodRs, &productPeriodRs, &productBankPeriodRs, &returnPeriodRs}) {
        ASSERT_EQ((*rs)->RecordCount(), 2);
        EXPECT_EQ((*rs)->AbsolutePosition(), 1);
        EXPECT_FALSE((*rs)->EOF_());
    }
    // An empty recordset has no first row to stand on; it reports BOF and EOF together, and
    // handing it over must not fail on a move.
    EXPECT_EQ(noUsePeriodRs->RecordCount(), 0);
    EXPECT_TRUE(noUsePeriodRs->EOF_());
    EXPECT_TRUE(noUsePeriodRs->BOF());
}

TEST_F(PeriodRebuild, EveryCopyFollowsItsOwnDatesAndTransfersHaveNone) {
    addClient("C1");
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    addProduct("P1", "2003-01-01");  // registered before the period, sold inside it
    addProduct("P2", "2004-02-01");
    // Each journal gets one row on the last day before 2004 and one inside it, so a copy made
    // without the condition, or by the product's date instead of the journal's, would not hold P2
    // alone.
    for (const char* journal : {"product_Bank", "return_Bank", "no_use_Bank", "out_of_Bank"}) {
        addJournal(journal, "P1", "2003-12-31");
        addJournal(journal, "P2", "2004-08-08");
    }
    openShared();
    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2004"), {}));

    // P1 is left out although it was sold in 2004: the product copy goes by the product's own date
    // and not by the lines that name it.
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From productTable2"), "P2");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From product_Bank2"), "P2");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From return_Bank2"), "P2");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From no_use_Bank2"), "P2");
    // Transfers get neither a copy table nor an open period recordset, even though a row of theirs
    // lies in the period.
    EXPECT_FALSE(dbConnection.tableExists("out_of_Bank2"));
    EXPECT_EQ(productPeriodRs->RecordCount(), 1);
    EXPECT_EQ(productBankPeriodRs->RecordCount(), 1);
    EXPECT_EQ(returnPeriodRs->RecordCount(), 1);
    EXPECT_EQ(noUsePeriodRs->RecordCount(), 1);
    EXPECT_EQ(outOfBankPeriodRs->State(), ado::adStateClosed);
    // productRs is filtered by the same condition.
    EXPECT_EQ(column(*productRs, "产品编号"), std::vector<std::string>{"P2"});
    // The cart keeps buyList's columns in their order.
    const std::vector<ado::FieldInfo> cart = dbConnection.tableFields("buyList2");
    const std::vector<ado::FieldInfo> lines = dbConnection.tableFields("buyList");
    // The sizes are asserted before the loop because it indexes both lists by the length of the
    // first.
    ASSERT_EQ(cart.size(), lines.size());
    for (size_t i = 0; i < cart.size(); ++i) EXPECT_EQ(cart[i].name, lines[i].name);
}

// The rows of 2004 and 2005 have nothing in common, so anything left over from the first period
// would show up as a second entry in one of the joined texts.
TEST_F(PeriodRebuild, ASecondPeriodReplacesTheFirstInEveryCopy) {
    addClient("C1");
    addClient("C2");
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    addLine("O2", "C2", "P2", "2005-05-01", 1, 20, 2);
    addProduct("P1", "2004-01-01");
    addProduct("P2", "2005-01-01");
    addJournal("return_Bank", "P1", "2004-03-03");
    addJournal("return_Bank", "P2", "2005-03-03");
    openShared();
    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2004"), {}));
    tools::rebuildPeriodTables(tools::periodCondition(Comparison::Equal, year("2005"), {}));
    EXPECT_EQ(db.text("Select Group_Concat(客户编号) From clientTable2"), "C2");
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O2");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From productTable2"), "P2");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From return_Bank2"), "P2");
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable2"), 20);
}

TEST_F(PeriodRebuild, ScopeCodeSwitchesToItsPeriodTwin) {
    addClient("C1");
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    openShared();
    const std::string condition = tools::periodCondition(Comparison::Equal, year("2004"), {});
    struct Case {
        int before, after;
        int client, sales, stock;  // the saved copies afterwards (0: left empty)
    };
    // The lists of codes 1, 2 and 3 each remember the new code in their own saved copy: 1 gives 7
    // for the customers, 2 gives 9 for the sales and 3 gives 4 for the stock. The other codes
    // shown here change scopeCode at most and save nothing, not even 7, which is the customers'
    // period code already.
    const Case cases[] = {{1, 7, 7, 0, 0},    {2, 9, 0, 9, 0},    {3, 4, 0, 0, 4},    {11, 12, 0, 0, 0},
                          {15, 16, 0, 0, 0},  {18, 19, 0, 0, 0},  {20, 21, 0, 0, 0},  {23, 23, 0, 0, 0},
                          {7, 7, 0, 0, 0},    {17, 17, 0, 0, 0}};
    for (const Case& c : cases) {
        // Emptied on each pass, or a code saved by an earlier case would be taken for one saved by
        // this case.
        savedClientScope = savedSalesScope = savedStockScope = vb::Variant();
        scopeCode = vb::Variant(std::int16_t(c.before));
        tools::rebuildPeriodTables(condition);
        EXPECT_EQ(vb::textOf(scopeCode), std::to_string(c.after)) << c.before;
        // Reads an empty copy as 0, which cannot be confused with a saved code because the codes
        // expected here are 4, 7 and 9.
        auto saved = [](const vb::Variant& v) { return v.isEmpty() ? 0 : int(v.number()); };
        EXPECT_EQ(saved(savedClientScope), c.client) << c.before;
        EXPECT_EQ(saved(savedSalesScope), c.sales) << c.before;
        EXPECT_EQ(saved(savedStockScope), c.stock) << c.before;
    }
}

// The sales window's period loads no customer list and keeps the filter it set.
TEST_F(PeriodRebuild, ThePeriodOfTheSalesLinesTouchesNothingOfTheCustomerList) {
    // Registered but not loaded, so that a rebuild that asks for the customer window would create
    // it and be noticed by the find() below.
    toolstest::registerListWindow("userInfoFm1");
    addClient("C1");
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    addLine("O2", "C1", "P1", "2005-05-01", 1, 10, 1);
    openShared();
    // This filter, the range texts and the saved customer code are marks set before the rebuild;
    // each must read the same afterwards, while the sales side moves on to code 9.
    clientRs->setFilter("客户编号 = 'C1'");
    rangeStart = vb::Variant(std::string("2004"));
    rangeEnd = "";
    savedClientScope = vb::Variant(std::int16_t(1));
    scopeCode = vb::Variant(std::int16_t(2));
    const std::string condition = tools::periodCondition(Comparison::Equal, year("2004"), {});
    tools::rebuildPeriodTables(condition);
    EXPECT_EQ(forms::find("userInfoFm1"), nullptr);
    EXPECT_TRUE(toolstest::events().empty());
    EXPECT_EQ(buyRs->Filter(), condition);
    EXPECT_EQ(buyRs->RecordCount(), 1);
    EXPECT_EQ(clientRs->Filter(), "客户编号 = 'C1'");
    EXPECT_EQ(vb::textOf(savedClientScope), "1");
    EXPECT_EQ(vb::textOf(rangeStart), "2004");
    EXPECT_EQ(vb::textOf(scopeCode), "9");
    EXPECT_EQ(vb::textOf(savedSalesScope), "9");
}

// A rebuild that fails part-way leaves the previous period whole.
TEST_F(PeriodRebuild, AFailedRebuildLeavesThePreviousPeriodAsItWas) {
    addClient("C1");
    addClient("C2");
    addLine("O1", "C1", "P1", "2004-05-01", 1, 10, 1);
    addLine("O2", "C2", "P2", "2005-05-01", 1, 20, 2);
    addProduct("P1", "2004-01-01");
    addJournal("no_use_Bank", "P1", "2004-02-02");
    openShared();
    const std::string first = tools::periodCondition(Comparison::Equal, year("2004"), {});
    tools::rebuildPeriodTables(first);
    // The shared variables are remembered as pointers, so the later comparisons show that they
    // still name the same recordset objects and not new ones with equal rows.
    const ado::RecordsetPtr clients = clientPeriodRs, lines = buyPeriodRs, products = productPeriodRs,
                            bank = productBankPeriodRs, returns = returnPeriodRs, noUse = noUsePeriodRs;
    const ado::RecordsetPtr shownLines = buyRs, shownProducts = productRs;
    // Code 2 has a twin, so a switch made before the failure would show as 9 in scopeCode and in
    // savedSalesScope.
    scopeCode = vb::Variant(std::int16_t(2));

    // The scrap journal, copied last, is gone: the five copies before it are
    // made again inside the transaction and then rolled back.
    db.exec("Drop Table no_use_Bank");
    const std::string second = tools::periodCondition(Comparison::Equal, year("2005"), {});
    // The year 2005 would select O2 of C2 and no product, so each copy that kept rows of the
    // second period would differ from the values expected below.
    EXPECT_THROW(tools::rebuildPeriodTables(second), vb::VbError);

    // The error leaves the function, yet the transaction must already be closed; otherwise later
    // work on the connection would run inside it.
    EXPECT_FALSE(dbConnection.inTransaction());
    EXPECT_EQ(db.text("Select Group_Concat(客户编号) From clientTable2"), "C1");
    EXPECT_EQ(db.text("Select Group_Concat(订单号) From buyList2"), "O1");
    EXPECT_EQ(db.text("Select Group_Concat(产品编号) From productTable2"), "P1");
    EXPECT_EQ(db.count("no_use_Bank2"), 1);
    EXPECT_DOUBLE_EQ(db.number("Select 消费合计 From clientTable2"), 10);
    EXPECT_EQ(clientPeriodRs, clients);
    EXPECT_EQ(buyPeriodRs, lines);
    EXPECT_EQ(productPeriodRs, products);
    EXPECT_EQ(productBankPeriodRs, bank);
    EXPECT_EQ(returnPeriodRs, returns);
    EXPECT_EQ(noUsePeriodRs, noUse);
    EXPECT_EQ(buyRs, shownLines);
    EXPECT_EQ(productRs, shownProducts);
    // The filters are changed just for a rebuild that succeeded, so the lists on screen and the
    // copies still show the same period.
    EXPECT_EQ(buyRs->Filter(), first);
    EXPECT_EQ(productRs->Filter(), first);
    EXPECT_EQ(column(*buyRs, "订单号"), std::vector<std::string>{"O1"});
    EXPECT_EQ(vb::textOf(scopeCode), "2");
    EXPECT_TRUE(savedSalesScope.isEmpty());
}

}  // namespace
