// Customer totals and the margin profit of the lines, read back from the database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shared_rs.h"
#include "data/totals.h"
#include "tests/support/temp_db.h"

namespace {

TEST(MarginRateText, CutsTheRateByItsSize) {
    EXPECT_EQ(marginRateText(100, 12.3456), "12.34%");
    EXPECT_EQ(marginRateText(200, 11), "5.5%");
    EXPECT_EQ(marginRateText(3, 1), "33.33%");
    EXPECT_EQ(marginRateText(100, 0.123), "0.12%");
    EXPECT_EQ(marginRateText(100, 0.5), "0.5%");
    EXPECT_EQ(marginRateText(100, 150.789), "150.78%");
    EXPECT_EQ(marginRateText(100, 1234.5), "1234.5%");
    EXPECT_EQ(marginRateText(100, -3.25), "-3.2%");
    EXPECT_EQ(marginRateText(100, -25.5), "-25.%");
    EXPECT_EQ(marginRateText(100, -150.7), "-150%");
    EXPECT_EQ(marginRateText(100, 0), "0%");
    EXPECT_EQ(marginRateText(0, 5), "0");
    EXPECT_EQ(marginRateText(0, 0), "0");
}

TEST(MarginRateText, ATinyRateKeepsItsDecimalForm) {
    EXPECT_EQ(marginRateText(1e9, 1), "0.00%");   // 1E-07 as a number's text
    EXPECT_EQ(marginRateText(1e9, -1), "-0.0%");
    EXPECT_EQ(marginRateText(1, 1), "100%");
}

class Totals : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedRecordsets();
        dbConnection.Open(db.path());
    }
    void TearDown() override { resetSharedRecordsets(); }

    void customer(const std::string& number, double spend = -9, const std::string& rate = "x") {
        db.exec("INSERT INTO clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) VALUES ('" + number +
                "', " + std::to_string(spend) + ", -9, -9, '" + rate + "')");
    }
    // A purchase line; "NULL" leaves a value empty.
    void line(const std::string& number, const std::string& paid, const std::string& profit,
              const std::string& quantity, const std::string& cost = "0", const std::string& date = "2004-01-01") {
        db.exec("INSERT INTO buyList (订单号, 客户编号, 日期, 实付, 差额利润, 数量, 成本) VALUES ('100001', '" + number +
                "', '" + date + "', " + paid + ", " + profit + ", " + quantity + ", " + cost + ")");
    }
    void openBoth() {
        reopen_rs(clientRs, "Select * From clientTable");
        reopen_rs(buyRs, "Select * From buyList ");
    }
    // The stored totals of the customer row with the given serial number.
    std::string stored(int serial) const {
        const std::string where = " FROM clientTable WHERE 流水号 = " + std::to_string(serial);
        return db.text("SELECT 消费合计" + where) + " " + db.text("SELECT 差额利润" + where) + " " +
               db.text("SELECT 购买数" + where) + " " + db.text("SELECT 差额利润率" + where);
    }

    testsupport::TempDb db;
};

TEST_F(Totals, SumsEachCustomersLines) {
    customer("1001");
    customer("1002");
    line("1001", "27", "6", "3");
    line("1002", "100", "12.3456", "1");
    line("1001", "73", "5", "2");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "100.0 11.0 5.0 11%");
    EXPECT_EQ(stored(2), "100.0 12.3456 1.0 12.34%");
}

TEST_F(Totals, ACustomerWithoutLinesGetsZeros) {
    customer("1001", 55, "7%");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "0.0 0.0 0.0 0");
}

TEST_F(Totals, ASpendOfZeroGivesZerosEvenWithAProfit) {
    customer("1001");
    line("1001", "10", "5", "1");
    line("1001", "-10", "2", "4");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "0.0 0.0 0.0 0");
}

TEST_F(Totals, NoProfitGivesZeroPercent) {
    customer("1001");
    line("1001", "200", "0", "2");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "200.0 0.0 2.0 0%");
}

TEST_F(Totals, EmptyValuesCountAsZero) {
    customer("1001");
    customer("1002");
    line("1001", "NULL", "3", "1");
    line("1001", "50", "NULL", "NULL");
    line("1001", "50", "7", "2");
    line("1002", "20", "2", "1");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "100.0 10.0 3.0 10%");
    EXPECT_EQ(stored(2), "20.0 2.0 1.0 10%");
}

TEST_F(Totals, NumbersMatchWithoutRegardToCaseAndBlanksAtEitherEnd) {
    customer("ab1");
    customer(" CD2 ");
    line("AB1", "10", "1", "1");
    line("ab1", "10", "1", "1");
    line("cd2", "30", "3", "3");
    line("cd2 ", "1000", "1", "1");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "20.0 2.0 2.0 10%");
    EXPECT_EQ(stored(2), "1030.0 4.0 4.0 0.38%");
}

// A line written by an older file or another program spells the customer's
// number otherwise; it is still the customer's line, as the card reads it.
TEST_F(Totals, ALineSpellingTheNumberOtherwiseCountsForItsCustomer) {
    const struct {
        const char* customer;
        const char* line;
    } cases[] = {
        {"1001", "1001 "},
        {"1001", "\t1001"},
        {"1001", "\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91"},  // full-width digits
        {"1001 ", "1001"},
        {"a7", "\xEF\xBC\xA1" "7\xE2\x80\x8B"},  // full-width A, a zero-width space after
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.customer) + " / " + c.line);
        db.exec("DELETE FROM clientTable");
        db.exec("DELETE FROM buyList");
        db.exec("DELETE FROM sqlite_sequence WHERE name = 'clientTable'");
        customer(c.customer);
        line(c.line, "45", "9", "5");
        openBoth();
        clientSum_Count(clientRs, buyRs);
        EXPECT_EQ(stored(1), "45.0 9.0 5.0 20%");
    }
}

// An older file's cards may hold no number at all; the unnumbered lines are
// nobody's, so no card gets them and none gets them twice.
TEST_F(Totals, AnEmptyOrBlankNumberNamesNobody) {
    customer("");
    customer("   ");
    customer("\xE3\x80\x80");  // a full-width space alone
    customer("1001");
    line("", "10", "1", "1");
    line("  ", "20", "2", "2");
    line("\t", "40", "4", "4");
    line("1001", "5", "1", "1");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    for (int serial : {1, 2, 3}) EXPECT_EQ(stored(serial), "0.0 0.0 0.0 0") << serial;
    EXPECT_EQ(stored(4), "5.0 1.0 1.0 20%");
    // Σ 消费合计 stays within Σ 实付 of the numbered lines.
    EXPECT_EQ(db.text("SELECT Sum(消费合计) FROM clientTable"),
              db.text("SELECT Sum(实付) FROM buyList WHERE Trim(客户编号, ' ' || char(9)) <> ''"));
}

TEST_F(Totals, AQuoteInTheNumberStillSelectsTheLines) {
    customer("O''Brien");
    line("O''Brien", "40", "4", "4");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "40.0 4.0 4.0 10%");
}

TEST_F(Totals, EveryRowOfADuplicatedNumberGetsTheSums) {
    customer("1001");
    customer("1001");
    line("1001", "10", "2", "1");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "10.0 2.0 1.0 20%");
    EXPECT_EQ(stored(2), "10.0 2.0 1.0 20%");
}

// A total is the same whatever order the lines stand in, and carries no
// digit below the fifteenth of its largest amount.
TEST_F(Totals, SumsTheSameInEveryOrderTheLinesStand) {
    customer("1001");
    // 差额利润 only orders the lines here: 1e16, -1e16, 1 when sorted by it.
    line("1001", "1e16", "1", "0");
    line("1001", "1", "3", "0");
    line("1001", "-1e16", "2", "0");
    line("1001", "0.1", "4", "0");
    line("1001", "0.2", "5", "0");
    line("1001", "-0.3", "6", "0");
    openBoth();
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(db.number("SELECT 消费合计 FROM clientTable"), 0);  // 1 and 2.8E-17 lie below 1e16's digits

    buyRs->setSort("差额利润");
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(db.number("SELECT 消费合计 FROM clientTable"), 0);
}

TEST_F(Totals, OnlyTheCustomersOfAFilteredViewAreRecomputed) {
    customer("1001");
    customer("1002");
    line("1001", "10", "1", "1");
    line("1002", "10", "1", "1");
    openBoth();
    clientRs->setFilter("客户编号 = '1002'");
    clientSum_Count(clientRs, buyRs);
    EXPECT_EQ(stored(1), "-9.0 -9.0 -9.0 x");
    EXPECT_EQ(stored(2), "10.0 1.0 1.0 10%");
    EXPECT_EQ(clientRs->Filter(), "客户编号 = '1002'");
}

TEST_F(Totals, LeavesTheCustomersAtTheirEndAndTheLinesRequeriedWithoutFilter) {
    customer("1001");
    customer("1002");
    line("1001", "10", "1", "1");
    openBoth();
    // Every line read, as the start-up's totals read them: a set that leaves
    // its rows to be read when first asked for would take in what another
    // program wrote before that.
    ASSERT_EQ(buyRs->RecordCount(), 1);
    buyRs->setFilter("客户编号 = '1002'");
    line("1002", "20", "2", "2");  // written past buyRs: seen after the requery
    clientSum_Count(clientRs, buyRs);
    EXPECT_TRUE(clientRs->EOF_());
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(buyRs->RecordCount(), 2);
    EXPECT_EQ(buyRs->AbsolutePosition(), 1);
    // The line that buyRs had not read yet was not summed.
    EXPECT_EQ(stored(2), "0.0 0.0 0.0 0");
}

TEST_F(Totals, AClosedOrEmptyCustomerRecordsetChangesNothing) {
    line("1001", "10", "1", "1");
    reopen_rs(buyRs, "Select * From buyList ");
    buyRs->setFilter("客户编号 = '9'");
    clientSum_Count(clientRs, buyRs);  // clientRs never opened
    EXPECT_EQ(buyRs->Filter(), "客户编号 = '9'");
    reopen_rs(clientRs, "Select * From clientTable");
    clientSum_Count(clientRs, buyRs);  // no customers
    EXPECT_EQ(buyRs->Filter(), "客户编号 = '9'");
}

TEST_F(Totals, AClosedLineRecordsetFailsBeforeAnythingIsWritten) {
    customer("1001");
    reopen_rs(clientRs, "Select * From clientTable");
    EXPECT_THROW(clientSum_Count(clientRs, buyRs), vb::VbError);
    EXPECT_EQ(stored(1), "-9.0 -9.0 -9.0 x");
}

TEST_F(Totals, AFailedWriteLeavesEveryCustomerAsItWas) {
    // A copy whose rate field is too narrow for "12.34%".
    db.exec("CREATE TABLE narrowClients (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, 客户编号 TEXT(20) COLLATE NOCASE,"
            " 消费合计 DOUBLE, 购买数 DOUBLE, 差额利润 DOUBLE, 差额利润率 TEXT(3) COLLATE NOCASE)");
    db.exec("INSERT INTO narrowClients (客户编号, 消费合计, 购买数, 差额利润, 差额利润率)"
            " VALUES ('1001', -9, -9, -9, 'x'), ('1002', -9, -9, -9, 'x')");
    line("1002", "100", "12.3456", "1");
    reopen_rs(clientRs, "Select * From narrowClients");
    reopen_rs(buyRs, "Select * From buyList ");
    EXPECT_THROW(clientSum_Count(clientRs, buyRs), vb::VbError);
    EXPECT_EQ(db.number("SELECT 消费合计 FROM narrowClients WHERE 客户编号 = '1001'"), -9);
    EXPECT_EQ(db.text("SELECT 差额利润率 FROM narrowClients WHERE 客户编号 = '1001'"), "x");
    // The recordset shows what the database holds.
    clientRs->MoveFirst();
    EXPECT_EQ(clientRs->Fields("消费合计").Value().toDouble(), -9);
}

TEST_F(Totals, ProfitOfEveryLineFromPaidQuantityAndCost) {
    line("1001", "27", "0", "3", "7");
    line("1001", "NULL", "0", "2", "5");
    line("1001", "30", "0", "NULL", "5");
    line("1001", "30", "0", "2", "NULL");
    reopen_rs(buyRs, "Select * From buyList ");
    buyRs->MoveNext();
    const auto current = buyRs->getBookmark();
    profit_Count();
    EXPECT_EQ(buyRs->getBookmark(), current);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 1"), 6);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 2"), -10);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 3"), 30);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 4"), 30);
}

TEST_F(Totals, ProfitOfTheFilteredLinesOnly) {
    line("1001", "27", "0", "3", "7");
    line("1002", "27", "0", "3", "7");
    reopen_rs(buyRs, "Select * From buyList ");
    buyRs->setFilter("客户编号 = '1002'");
    profit_Count();
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 1"), 0);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 2"), 6);
    EXPECT_EQ(buyRs->Filter(), "客户编号 = '1002'");
    EXPECT_EQ(buyRs->AbsolutePosition(), 1);
}

// Every customer's four totals against one Group By pass over the same
// lines: numbers in other cases, blanks around a customer's number or a
// line's, empty values, lines of nobody (no number, or an empty one), a card
// without a number, a customer without lines, one whose
// spend adds up to 0, a quote in a number. The amounts are quarters, so the
// sums do not depend on the order they are taken in.
TEST_F(Totals, EveryCustomersTotalsAreThoseOfOneGroupByPass) {
    for (const char* number : {"A1", "a2 ", " B3", "c4", "D5", "   ", "E''6", "f7"}) customer(number);
    const char* numbers[] = {"A1", "a1", "A2", "B3", "b3 ", "D5", "", "E''6", "e''6", "F7", "NULL"};
    for (int i = 0; i < 60; ++i) {
        const std::string n = numbers[i % 11];
        const std::string number = n == "NULL" ? "NULL" : n;
        auto amount = [i](int k) { return (i * 7 + k) % 13 == 0 ? std::string("NULL") : std::to_string((i * k % 37 - 9) * 0.25); };
        const std::string paid = n == "D5" ? "0" : amount(3);
        if (number == "NULL")
            db.exec("INSERT INTO buyList (订单号, 客户编号, 实付, 差额利润, 数量) VALUES ('1', NULL, " + paid + ", " +
                    amount(5) + ", " + amount(2) + ")");
        else
            line(number, paid, amount(5), amount(2));
    }
    openBoth();
    clientSum_Count(clientRs, buyRs);

    const std::string byGroup =
        "SELECT c.流水号, total(l.实付), total(l.差额利润), total(l.数量) FROM clientTable c LEFT JOIN buyList l "
        "ON trim(l.客户编号) = trim(c.客户编号) COLLATE NOCASE AND trim(c.客户编号) <> '' "
        "GROUP BY c.流水号 ORDER BY c.流水号";
    ado::RecordsetPtr expected = ado::Recordset::open(dbConnection, byGroup);
    ado::RecordsetPtr written = ado::Recordset::open(
        dbConnection, "Select 流水号, 消费合计, 差额利润, 购买数, 差额利润率 From clientTable Order By 流水号");
    ASSERT_EQ(expected->RecordCount(), 8);
    ASSERT_EQ(written->RecordCount(), 8);
    int zeros = 0;
    for (long r = 0; r < 8; ++r) {
        const double spend = expected->cell(r, 1).toDouble();
        const double profit = spend == 0 ? 0 : expected->cell(r, 2).toDouble();
        const double quantity = spend == 0 ? 0 : expected->cell(r, 3).toDouble();
        SCOPED_TRACE("customer " + std::to_string(r + 1));
        EXPECT_EQ(written->cell(r, 1).toDouble(), spend);
        EXPECT_EQ(written->cell(r, 2).toDouble(), profit);
        EXPECT_EQ(written->cell(r, 3).toDouble(), quantity);
        EXPECT_EQ(vb::textOf(written->cell(r, 4)), marginRateText(spend, profit));
        zeros += spend == 0;
    }
    EXPECT_EQ(zeros, 3);  // c4 has no lines, D5 spends 0 (with a profit), "   " is no number
}

// Thousands of customers, their lines mixed so that the number changes from
// line to line, written in either case: each customer's sums are those of a
// Group By, also once the sums of many numbers have been gathered.
TEST_F(Totals, ManyCustomersWithMixedLinesGetTheirOwnSums) {
    const int customers = 3000;
    db.exec("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < 3000) "
            "INSERT INTO clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) SELECT 'K' || c, -9, -9, -9, 'x' FROM n");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8999) "
            "INSERT INTO buyList (订单号, 客户编号, 日期, 实付, 差额利润, 数量, 成本) "
            "SELECT '100001', (CASE WHEN i % 2 THEN 'k' ELSE 'K' END) || (1 + i * 7919 % 3000), '2004-01-01', "
            "(i * 31 % 17 + 1) * 0.25, (i * 13 % 11 - 5) * 0.5, i % 4 + 1, 0 FROM n");
    openBoth();
    clientSum_Count(clientRs, buyRs);

    ado::RecordsetPtr differing = ado::Recordset::open(
        dbConnection,
        "SELECT c.流水号 FROM clientTable c LEFT JOIN (SELECT 客户编号 COLLATE NOCASE AS k, total(实付) AS s, "
        "total(差额利润) AS p, total(数量) AS q FROM buyList GROUP BY 1) g ON g.k = c.客户编号 "
        "WHERE c.消费合计 IS NOT g.s OR c.差额利润 IS NOT g.p OR c.购买数 IS NOT g.q");
    EXPECT_EQ(differing->RecordCount(), 0) << "customer 流水号 " << (differing->RecordCount() ? vb::textOf(differing->cell(0, 0)) : "");
    EXPECT_EQ(db.text("SELECT count(*) FROM clientTable WHERE 消费合计 > 0"), std::to_string(customers));
}

// A line's 差额利润 is the same whether the lines are written in one
// statement (every line shown, numbers only) or one by one (a filter shown).
TEST_F(Totals, ProfitWrittenAtOnceIsProfitWrittenLineByLine) {
    const char* values[] = {"27", "NULL", "0.1", "-3.75", "1e15", "0.3333333333333333", "7", "-0.0001"};
    for (int i = 0; i < 40; ++i)
        line("1001", values[i % 8], "99", values[(i + 3) % 8], values[(i * 5 + 1) % 8]);
    std::vector<double> atOnce, byLine;
    reopen_rs(buyRs, "Select * From buyList ");
    profit_Count();
    EXPECT_EQ(buyRs->AbsolutePosition(), 1);
    for (int id = 1; id <= 40; ++id) {
        atOnce.push_back(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = " + std::to_string(id)));
        buyRs->MoveFirst();
        buyRs->Find("流水号 = " + std::to_string(id));
        EXPECT_EQ(buyRs->Fields("差额利润").Value().toDouble(), atOnce.back()) << id;  // the set holds what was written
    }
    db.exec("UPDATE buyList SET 差额利润 = -1");
    reopen_rs(buyRs, "Select * From buyList ");
    buyRs->setFilter("流水号 > 0");
    profit_Count();
    for (int id = 1; id <= 40; ++id)
        byLine.push_back(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = " + std::to_string(id)));
    EXPECT_EQ(atOnce, byLine);
    EXPECT_EQ(atOnce[0], 27);  // no cost
    EXPECT_EQ(atOnce[2], 0.1 - 0.3333333333333333 * -3.75);
}

// With 实付, 数量 and 成本 declared as integers SQLite would multiply them
// exactly; every line's profit is the walk's number in doubles all the same.
TEST_F(Totals, ProfitOfIntegerFieldsIsTheRowByRowWalksNumber) {
    db.exec("DROP TABLE buyList; CREATE TABLE buyList (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, 订单号 TEXT(20), "
            "客户编号 TEXT(20), 日期 DATE, 实付 INTEGER, 数量 INTEGER, 成本 INTEGER, 差额利润 DOUBLE);"
            "INSERT INTO buyList (实付, 数量, 成本) VALUES (873421, 1674216078, 1858720391), (5, 2, 3)");
    dbConnection.Close();
    dbConnection.Open(db.path());
    reopen_rs(buyRs, "Select * From buyList ");
    profit_Count();
    const double walk = 873421.0 - 1674216078.0 * 1858720391.0;
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 1"), walk);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 2"), -1);
    buyRs->MoveFirst();
    EXPECT_EQ(buyRs->Fields("差额利润").Value().toDouble(), walk);
}

// Infinite amounts give a profit that is not a number, which SQLite stores as
// Null: the line holds what is stored, written at once or line by line.
TEST_F(Totals, AProfitThatIsNotANumberIsHeldAsStored) {
    line("1001", "9e999", "7", "9e999", "1");
    line("1001", "5", "7", "2", "3");
    for (const char* filter : {"", "流水号 > 0"}) {
        SCOPED_TRACE(filter);
        db.exec("UPDATE buyList SET 差额利润 = 7");
        reopen_rs(buyRs, "Select * From buyList ");
        buyRs->setFilter(filter);
        profit_Count();
        EXPECT_TRUE(db.value("SELECT 差额利润 FROM buyList WHERE 流水号 = 1").isNull());
        buyRs->MoveFirst();
        EXPECT_TRUE(buyRs->Fields("差额利润").Value().isNull()) << vb::textOf(buyRs->Fields("差额利润").Value());
        buyRs->MoveNext();
        EXPECT_EQ(buyRs->Fields("差额利润").Value().toDouble(), -1);
    }
}

TEST_F(Totals, ALineWhosePaidIsNoNumberStopsTheProfitWithNothingWritten) {
    line("1001", "27", "5", "3", "7");
    line("1001", "'abc'", "5", "3", "7");
    reopen_rs(buyRs, "Select * From buyList ");
    EXPECT_THROW(profit_Count(), vb::VbError);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 1"), 5);
    EXPECT_EQ(db.number("SELECT 差额利润 FROM buyList WHERE 流水号 = 2"), 5);
}

TEST_F(Totals, ProfitOfNoLinesDoesNothing) {
    reopen_rs(buyRs, "Select * From buyList ");
    profit_Count();
    EXPECT_TRUE(buyRs->EOF_());
}

}  // namespace
