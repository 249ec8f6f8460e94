// The command "购买频率", the buying-frequency window and its drill-down into
// the customers of one interval, driven from the main menu.
#include "analysis/buy_FrequenceFm1.h"
#include "analysis/userInfoFm3.h"
#include "tests/analysis/turnover_fixture.h"

using namespace turnovertest;

namespace {

class TurnoverFrequencyTest : public TurnoverWindowTest {
protected:
    // Three customers in interval 1 (one of them no longer a customer), one in
    // interval 2, one who buys this month for the first time.
    void seedFourCounted() {
        for (const char* c : {"1001", "1002", "1004", "1005"}) seed.customer(c);
        for (const char* c : {"1001", "1002", "1003"}) {
            seed.line(c, monthsBack(0));
            seed.line(c, monthsBack(1));
        }
        seed.line("1001", monthsBack(1));  // a second line of an earlier month changes nothing
        seed.line("1004", monthsBack(0));
        seed.line("1004", monthsBack(2));
        seed.line("1005", monthsBack(0));
        seed.line("1006", monthsBack(1));  // not this month: not counted
        seed.line("1001", "2003-1-5");
    }
    buy_FrequenceFm1& openFrequency() {
        if (!mainWindow) start();
        choose("buy_frequence");
        return window<buy_FrequenceFm1>();
    }
};

}  // namespace

TEST_F(TurnoverFrequencyTest, TheWindowShowsTheCountsSharesAndBarsOfThisMonthsCustomers) {
    seedFourCounted();
    start();
    buy_FrequenceFm1& w = openFrequency();
    EXPECT_EQ(w.Caption(), "购买频率统计");
    EXPECT_EQ(w.Label2.Caption(), "时间间隔（按月）");
    EXPECT_EQ(w.Label1.Caption(), "时间起点：");
    EXPECT_EQ(w.Label3.Caption(), vb::textOf(vb::Variant::date(vb::CDate(vb::Variant(monthsBack(0))))));
    EXPECT_EQ(mainWindow->activeChildName(), "buy_FrequenceFm1");
    EXPECT_EQ(forms::find("dataInputFm1"), nullptr);
    EXPECT_TRUE(maximised("buy_FrequenceFm1"));
    EXPECT_EQ(currentWindowName, "buy_FrequenceFm1");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    // month_Table and the grid over it.
    EXPECT_EQ(seed.month(0, 1), " 3");
    EXPECT_EQ(seed.month(0, 2), " 1");
    EXPECT_EQ(seed.month(0, 24), "0");
    EXPECT_EQ(seed.month(1, 1), " 75%");
    EXPECT_EQ(seed.month(1, 2), " 25%");
    EXPECT_EQ(seed.month(1, 3), " 0%");
    EXPECT_EQ(w.DataGrid3.DataSource(), monthTableRs);
    EXPECT_FALSE(w.DataGrid3.columnVisible(0));
    EXPECT_TRUE(w.DataGrid3.columnVisible(25));
    EXPECT_EQ(w.DataGrid3.model()->rowCount(), 2);
    EXPECT_EQ(monthTableRs->AbsolutePosition(), 1);
    // The bars: "1" to "24", the counts of the first row.
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(w.MSChart1.label(i).toStdString(), std::to_string(i));
    EXPECT_DOUBLE_EQ(w.MSChart1.value(1), 3);
    EXPECT_DOUBLE_EQ(w.MSChart1.value(2), 1);
    EXPECT_DOUBLE_EQ(w.MSChart1.value(24), 0);
    EXPECT_EQ(intervalClientLists[1], "'1001', '1002', '1003'");
    EXPECT_EQ(intervalClientLists[2], "'1004'");
    EXPECT_EQ(intervalClientLists[25], "");
    EXPECT_EQ(buyRs->Sort(), "日期");
    EXPECT_TRUE(buyRs->EOF_() == false && buyRs->AbsolutePosition() == buyRs->RecordCount());

    // Chosen again while the window is active: nothing is recomputed.
    seed.line("1005", monthsBack(3));
    choose("buy_frequence");
    EXPECT_EQ(&window<buy_FrequenceFm1>(), &w);
    EXPECT_EQ(seed.month(0, 3), "0");
    EXPECT_EQ(intervalClientLists[3], "");
}

TEST_F(TurnoverFrequencyTest, NobodyBuyingThisMonthOpensNothing) {
    seed.line("1001", monthsBack(1));
    seed.line("1001", monthsBack(2));
    db.exec("UPDATE month_Table SET \"1个月\" = ' 7'");
    start();
    intervalClientLists[4] = "'old'";
    choose("buy_frequence");
    EXPECT_EQ(forms::find("buy_FrequenceFm1"), nullptr);
    EXPECT_EQ(mainWindow->activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_EQ(seed.month(0, 1), "0");
    EXPECT_EQ(seed.month(1, 1), "0");
    EXPECT_EQ(intervalClientLists[4], "");
    EXPECT_EQ(db.count("buy_Frequence_Table"), 2);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(TurnoverFrequencyTest, AFailedAnalysisLeavesTheTablesAndSaysWhy) {
    seedFourCounted();
    db.exec("CREATE TRIGGER no_counts BEFORE UPDATE ON month_Table BEGIN SELECT RAISE(ABORT, 'locked table'); END");
    start();
    RecordingAnswers answers;
    choose("buy_frequence");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("locked table"), std::string::npos);
    EXPECT_EQ(answers.titles[0], "信息提示");
    EXPECT_EQ(forms::find("buy_FrequenceFm1"), nullptr);
    EXPECT_EQ(db.count("buy_Frequence_Table"), 0);
    EXPECT_EQ(intervalClientLists[1], "");
}

TEST_F(TurnoverFrequencyTest, AClickOnAnIntervalListsItsCustomersInTheWindowsPlace) {
    seedFourCounted();
    start();
    buy_FrequenceFm1& w = openFrequency();
    // Interval 24 (always empty) and an interval without customers change nothing.
    clickCell(w.DataGrid3, 0, 24);
    clickCell(w.DataGrid3, 1, 3);
    EXPECT_EQ(mainWindow->activeChildName(), "buy_FrequenceFm1");
    EXPECT_FALSE(db.value("SELECT name FROM sqlite_master WHERE name = 'clientTable3'").hasRow());
    // The shares row of interval 1 does what its counts row does.
    clickCell(w.DataGrid3, 1, 1);
    EXPECT_EQ(forms::find("buy_FrequenceFm1"), nullptr);
    auto& list = window<userInfoFm3>();
    EXPECT_EQ(list.Caption(), "客户资料显示（购买频率）");
    EXPECT_EQ(mainWindow->activeChildName(), "userInfoFm3");
    EXPECT_TRUE(maximised("userInfoFm3"));
    EXPECT_EQ(currentWindowName, "userInfoFm3");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(db.count("clientTable3"), 2);  // 1003 is no longer a customer
    EXPECT_EQ(clientRs->source(), "Select * From clientTable3 ");
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(list.DataGrid1.DataSource(), clientRs);
    EXPECT_EQ(list.Text1.Text(), "1/2");
}

TEST_F(TurnoverFrequencyTest, AnIntervalWhoseCustomersAreGoneOpensNothingAndKeepsTheOldCopy) {
    seedFourCounted();
    start();
    buy_FrequenceFm1& w = openFrequency();
    clickCell(w.DataGrid3, 0, 1);
    choose("buy_frequence");  // back to the counts (the list closes, clientRs on all customers)
    buy_FrequenceFm1& again = window<buy_FrequenceFm1>();
    EXPECT_EQ(clientRs->source(), "Select * From clientTable");
    db.exec("DELETE FROM clientTable WHERE 客户编号 = '1004'");
    clientRs->setFilter("客户编号 = '1001'");
    clickCell(again.DataGrid3, 0, 2);
    EXPECT_EQ(mainWindow->activeChildName(), "buy_FrequenceFm1");
    EXPECT_EQ(db.count("clientTable3"), 2);
    EXPECT_EQ(clientRs->State(), ado::adStateOpen);
    EXPECT_EQ(clientRs->source(), "Select * From clientTable");
    EXPECT_EQ(clientRs->RecordCount(), 3);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(TurnoverFrequencyTest, AFailedCopyKeepsClientTable3AndClientRsAndSaysSo) {
    seedFourCounted();
    start();
    buy_FrequenceFm1& w = openFrequency();
    // clientTable3 as something "Drop Table" cannot drop.
    db.exec("CREATE VIEW clientTable3 AS SELECT * FROM clientTable WHERE 客户编号 = '1005'");
    auto customers = clientRs;
    RecordingAnswers answers;
    clickCell(w.DataGrid3, 0, 1);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.titles.size() ? answers.titles[0] : "", "信息提示");
    EXPECT_EQ(mainWindow->activeChildName(), "buy_FrequenceFm1");
    EXPECT_EQ(clientRs, customers);
    EXPECT_EQ(db.count("clientTable3"), 1);
}

TEST_F(TurnoverFrequencyTest, IntervalTwentyFiveHasNoBarButListsItsCustomers) {
    seed.customer("1001");
    seed.line("1001", monthsBack(0));
    seed.line("1001", monthsBack(40));
    start();
    buy_FrequenceFm1& w = openFrequency();
    EXPECT_EQ(seed.month(0, 25), " 1");
    EXPECT_EQ(seed.month(1, 25), " 100%");
    for (int i = 1; i <= 24; ++i) EXPECT_DOUBLE_EQ(w.MSChart1.value(i), 0);
    clickCell(w.DataGrid3, 0, 25);
    EXPECT_EQ(mainWindow->activeChildName(), "userInfoFm3");
    EXPECT_EQ(clientRs->RecordCount(), 1);
}

TEST_F(TurnoverFrequencyTest, ACustomerIsOneCustomerHoweverItsCardAndLinesSpellItsNumber) {
    // The cards spell 1001 with a blank after it and A002 in full-width
    // forms; each customer's lines spell it two ways, A002's even within
    // this month.
    seed.customer("1001 ");
    seed.customer("Ａ００２");
    seed.line("1001", monthsBack(0));
    seed.line("１００１", monthsBack(1));
    seed.line("A002", monthsBack(0));
    seed.line("ａ００２", monthsBack(0));
    seed.line("ａ００２ ", monthsBack(2));
    start();
    buy_FrequenceFm1& w = openFrequency();
    EXPECT_EQ(seed.month(0, 1), " 1");
    EXPECT_EQ(seed.month(0, 2), " 1");
    EXPECT_EQ(intervalClientLists[1], "'1001'");
    EXPECT_EQ(intervalClientLists[2], "'A002'");
    // An interval's customers are the cards its lines name.
    clickCell(w.DataGrid3, 0, 1);
    window<userInfoFm3>();
    EXPECT_EQ(db.text("Select Group_Concat(客户编号) From clientTable3"), "1001 ");
    // Closing the list finds the current customer as a line names it.
    currentClientNo = "１００１";
    forms::find("userInfoFm3")->Unload();
    settle();
    EXPECT_EQ(currentClientNo, "1001");  // the card's number, trimmed
}

TEST_F(TurnoverFrequencyTest, LinesWithoutANumberAreNoCustomer) {
    // An older file's lines with an empty number, or blanks alone, bought in
    // both months; they are nobody's, so the interval holds 1001 alone.
    seed.customer("1001");
    seed.customer("");
    for (const char* c : {"", "   ", "\t"}) {
        seed.line(c, monthsBack(0));
        seed.line(c, monthsBack(1));
    }
    seed.line("1001", monthsBack(0));
    seed.line("1001", monthsBack(1));
    start();
    buy_FrequenceFm1& w = openFrequency();
    EXPECT_EQ(seed.month(0, 1), " 1");
    EXPECT_EQ(seed.month(1, 1), " 100%");
    EXPECT_EQ(intervalClientLists[1], "'1001'");
    clickCell(w.DataGrid3, 0, 1);
    window<userInfoFm3>();
    EXPECT_EQ(db.text("Select Group_Concat(客户编号) From clientTable3"), "1001");
}
