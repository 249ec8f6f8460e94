// The customer evaluation with numbers that a card and its lines spell
// differently (a blank at an end, full-width forms, another letter case):
// the buyers' tables, the customer search, one customer's lines and totals,
// and the older window's totals of a line's customer.
#include <algorithm>

#include "data/shared_rs.h"
#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

namespace {

class EvaluationSpellings : public EvaluationTest {
protected:
    // The cards spell 1001 with a blank after it, 1002 in full-width forms;
    // 1003 as its line does; 1004 has no line.
    void seed() {
        addCustomer({"1001 ", 0, 0, 0, "", "", "", false});
        addCustomer({"１００２", 0, 0, 0, "", "", "", false});
        addCustomer({"1003", 30, 3, 3});
        addCustomer({"1004", 0, 0, 0, "", "", "", false});
        addLine("1001", "2004-6-1", 20, 2, 1, "100001");
        addLine("１００１", "2004-6-2", 10, 1, 2, "100002");
        addLine("1002 ", "2004-6-3", 40, 4, 4, "100003");
    }
    // clientRs on the card whose number is spelled so.
    static void onCard(const std::string& number) {
        clientRs->setFilter("");
        clientRs->MoveFirst();
        clientRs->Find("客户编号 = " + ado::quote(number));
        ASSERT_FALSE(clientRs->EOF_()) << number;
    }
};

TEST_F(EvaluationSpellings, TheBuyersTablesHoldEveryCustomerALineNames) {
    seed();
    statisticFm1& w = openEvaluation();
    w.rs7_setup_clientTable();
    EXPECT_EQ(numbers(clientPeriodRs), (std::vector<std::string>{"1001 ", "１００２", "1003"}));
    EXPECT_EQ(db.count("clientTable3"), 1);
}

TEST_F(EvaluationSpellings, TheSearchFindsTheNumberHoweverTheCardSpellsIt) {
    seed();
    statisticFm1& w = openEvaluation();
    const struct {
        const char* typed;
        std::vector<std::string> found;
    } cases[] = {
        {"1001", {"1001 "}},
        {"１００１", {"1001 "}},
        {"1002", {"１００２"}},
        {"1003 ", {"1003"}},
        {"1005", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w.client_search(c.typed);
        std::vector<std::string> found = numbers(clientRs);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
        w.search_reset();
    }
}

TEST_F(EvaluationSpellings, OneCustomersLinesAndTotalsAreEveryLineThatNamesIt) {
    seed();
    db.exec("CREATE TABLE costSummary (客户编号 TEXT(20), 联系人 TEXT(50), 单位名称 TEXT(50), 消费合计 DOUBLE, 购买物品数 INTEGER)");
    statisticFm1& w = openEvaluation();
    reopen_rs(costSummaryRs, "Select * From costSummary");
    const struct {
        const char* card;
        long lines;
        double spend;
    } cases[] = {
        {"1001 ", 2, 30},
        {"１００２", 1, 40},
        {"1003", 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        onCard(c.card);
        w.rs2_Search("");
        EXPECT_EQ(buyRs->RecordCount(), c.lines);
        w.costTotal();
        EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = " + sq(c.card)), c.spend);
    }
    EXPECT_EQ(db.count("costSummary"), 3);
}

TEST_F(EvaluationSpellings, TheOlderWindowWritesALinesTotalsToItsCustomer) {
    seed();
    dataStatisticFm1& w = openOlder();
    // The line of 1002, as it spells the number, changed since start-up.
    db.exec("UPDATE buyList SET 实付 = 50, 数量 = 5 WHERE 订单号 = '100003'");
    reopen_rs(buyRs, "Select * From buyList Where 订单号 = '100003'");
    w.cost_profit_num();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '１００２'"), 50);
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = '１００２'"), 5);
    // Another customer's card is left as it was.
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1003'"), 30);
}

}  // namespace
