// The evaluation window's procedures that nothing of the program calls: the
// launchers of other windows, one customer's statistics, the customer search,
// the spare launchers and set-ups, the buyers' tables, the spend total, and
// the turnover and buying-frequency procedures.
#include "analysis/saleroom_statistic.h"
#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

TEST_F(EvaluationTest, OneCustomersPurchaseStatisticsOpenWithTheCustomersLines) {
    // The launcher opens this form by name, so the name has to be registered before
    // one_client_statistic() is called.
    registerProbe("tempTable3Fm3", forms::FormKind::Child);
    addCustomer({"O'Neil", 300, 30, 3});
    addLine("O'Neil", "2004-6-1", 20, 2, 1, "100002");
    // The last argument, false, makes a customer without a purchase line, which the second half of
    // the test needs.
    addCustomer({"1002", 0, 0, 0, "", "", "", false});
    statisticFm1& w = openEvaluation();
    // Customer 1002 is first in spend order? No: O'Neil leads with 320.
    clientRs->MoveFirst();
    // Everything below depends on the current row of clientRs, because one_client_statistic()
    // takes its customer from there. The test stops here if the spend order puts another customer
    // first.
    ASSERT_EQ(vb::textOf(clientRs->Fields("客户编号").Value()), "O'Neil");
    w.one_client_statistic();
    settle();
    EXPECT_EQ(db.count("tempTable2"), 2);
    EXPECT_EQ(oneClientStatRs->RecordCount(), 2);
    EXPECT_EQ(currentCompany, "公司O'Neil");
    forms::Form* f = forms::find("tempTable3Fm3");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "公司O'Neil  联系人O'Neil购物统计");
    EXPECT_FALSE(w.Visible());
    // A customer without lines: the table is rebuilt empty and nothing opens.
    f->Unload();
    settle();
    // The first run hid the evaluation window. It is shown again so that the last check can tell
    // whether the second run left it visible.
    w.Show();
    clientRs->MoveLast();
    w.one_client_statistic();
    settle();
    // The two lines of O'Neil are gone from the work table, so it does not carry over from one
    // customer to the next. currentCompany also changes, even though no window opens for it.
    EXPECT_EQ(db.count("tempTable2"), 0);
    EXPECT_EQ(currentCompany, "公司1002");
    EXPECT_EQ(forms::find("tempTable3Fm3"), nullptr);
    EXPECT_TRUE(w.Visible());
}

TEST_F(EvaluationTest, TheCustomerSearchMatchesTheNumberWholeAndTheOtherFieldsAnywhere) {
    addCustomer({"12", 500, 1, 1});
    addCustomer({"120", 400, 1, 1});
    addCustomer({"7", 300, 1, 1});
    addCustomer({"50%", 200, 1, 1});
    // Customers get a company name made from their number, such as 公司1002. Left like that, a
    // search for 12 would also find 120 through its company name, so names without digits are put
    // in.
    db.exec("UPDATE clientTable SET 单位名称 = '甲', 联系人 = '乙'");
    db.exec("UPDATE clientTable SET 地址 = '中山路12号' WHERE 客户编号 = '7'");
    db.exec("UPDATE clientTable SET 单位名称 = '百分之50%' WHERE 客户编号 = '50%'");
    statisticFm1& w = openEvaluation();
    // The message is expected before the call because the empty search asks for input instead of
    // running.
    script.expectMsgBox("请输入查询内容！").title("信息提示");
    w.client_search("");
    w.client_search("12");
    // Customer 12 is found by its number and 7 by the address 中山路12号. Customer 120 stays out
    // because a number has to match as a whole. The result keeps the spend order, 500 before 300.
    EXPECT_EQ(numbers(clientRs), (std::vector<std::string>{"12", "7"}));
    EXPECT_EQ(w.Text1.Text(), "1/2");
    // A typed wildcard is matched as itself.
    w.client_search("%");
    EXPECT_EQ(numbers(clientRs), (std::vector<std::string>{"50%"}));
    // A lone apostrophe must not end the quoted text of the criterion early. It is searched for
    // like other text, matches nobody and gives 0/0.
    w.client_search("'");
    EXPECT_EQ(w.Text1.Text(), "0/0");
    w.search_reset();
    EXPECT_EQ(clientRs->RecordCount(), 4);
    EXPECT_EQ(w.Text1.Text(), "1/4");
}

TEST_F(EvaluationTest, TheLaunchersOfOtherWindowsShowThemBesideTheEvaluationWindow) {
    registerProbe("statisticFm2", forms::FormKind::Child);
    registerProbe("statisticFm3", forms::FormKind::Child);
    addCustomers({500});
    statisticFm1& w = openEvaluation();
    w.show_sales_window();
    settle();
    EXPECT_TRUE(wasShown("statisticFm2"));
    EXPECT_TRUE(w.Visible());
    // Nothing is registered or stored for a stock window here; with no products the call has to
    // return before it opens one.
    w.show_stock_statistic();  // no products: nothing
    w.show_salesman_performance();
    settle();
    EXPECT_TRUE(wasShown("statisticFm3"));
    // Unlike the sales window above, the salesman window replaces the evaluation window, and
    // currentWindowName keeps statisticFm1 while it is hidden.
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(currentWindowName, "statisticFm1");
    // The guard is set to 2 first so that the 1 found afterwards can be put down to
    // region_distribution().
    activateGuard = 2;
    w.region_distribution();
    settle();
    EXPECT_EQ(activateGuard, 1);
    EXPECT_NE(forms::find("clientPlaceFm1"), nullptr);
    w.industry_distribution();
    settle();
    EXPECT_NE(forms::find("clientlineFm1"), nullptr);
}

TEST_F(EvaluationTest, TheSpendTotalSavesItsSumAndItsSummaryRow) {
    addCustomer({"1001", 100, 10, 2});
    addLine("1001", "2004-6-1", 20, 2, 1, "100002");
    addCustomer({"1002", 0, 0, 0, "", "", "", false});
    statisticFm1& w = openEvaluation();
    // The spend order puts 1001 with 120 ahead of 1002 with 0. The first row has to be current
    // before rs2_Search(), which opens the lines of the current customer.
    clientRs->MoveFirst();
    w.rs2_Search("");
    // While the summary recordset is closed nothing is written.
    EXPECT_THROW(w.costTotal(), vb::VbError);
    db.exec("CREATE TABLE costSummary (客户编号 TEXT(20), 联系人 TEXT(50), 单位名称 TEXT(50), 消费合计 DOUBLE, 购买物品数 INTEGER)");
    reopen_rs(costSummaryRs, "Select * From costSummary");
    // The second line rises from 20 to 60, so the sum is now 160 while the card still holds 120.
    // The lines are read again below, because buyRs was opened before this change.
    db.exec("UPDATE buyList SET 实付 = 60 WHERE 订单号 = '100002'");
    w.rs2_Search("");
    w.costTotal();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1001'"), 160);
    EXPECT_EQ(db.count("costSummary"), 1);
    // The summary counts purchase lines, which are 2, and not units, which would be 2 + 1 = 3.
    EXPECT_EQ(db.integer("Select 购买物品数 From costSummary"), 2);
    EXPECT_EQ(db.number("Select 消费合计 From costSummary"), 160);
    EXPECT_EQ(db.text("Select 单位名称 From costSummary"), "公司1001");
    // Without lines the zero is saved too, and no row is added.
    w.rs2_Search("订单号 = 'none'");
    // The sum over no lines is 0 and overwrites the 160 on the card. The summary keeps its single
    // row from the call before.
    w.costTotal();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1001'"), 0);
    EXPECT_EQ(db.count("costSummary"), 1);
}

TEST_F(EvaluationTest, ASpendTotalWhoseSummaryRowIsRefusedSavesNothing) {
    addCustomer({"1001", 100, 10, 2});
    addLine("1001", "2004-6-1", 20, 2, 1, "100002");
    openEvaluation();
    clientRs->MoveFirst();
    // The lines changed since the window summed them: the new sum would differ.
    db.exec("UPDATE buyList SET 实付 = 60 WHERE 订单号 = '100002'");
    // The lines have to be opened again after the update, or the save would add up the old amounts
    // and the unchanged total below would prove nothing.
    evaluation::reopenCustomerLines("");
    db.exec("CREATE TABLE costSummary (客户编号 TEXT(20), 联系人 TEXT(50), 单位名称 TEXT(50), 消费合计 DOUBLE, 购买物品数 INTEGER)");
    // SQLite's ABORT undoes the failing statement but leaves an open transaction standing. The
    // total written to the card therefore has to be rolled back by the save itself.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON costSummary BEGIN SELECT RAISE(ABORT, 'refused'); END");
    reopen_rs(costSummaryRs, "Select * From costSummary");
    // The card holds 100 + 20 = 120 and the new sum would be 160, so a total that slipped through
    // would be seen.
    const double before = db.number("Select 消费合计 From clientTable Where 客户编号 = '1001'");
    try {
        evaluation::saveCustomerCostTotal(dbConnection, *clientRs, *buyRs, *costSummaryRs);
        ADD_FAILURE() << "the total was saved";
    } catch (const vb::VbError& e) {
        // The caller gets the database's own reason in the error, which is why the description is
        // examined and not just the type.
        EXPECT_NE(e.description().find("refused"), std::string::npos) << e.description();
    }
    // A transaction left open here would swallow whatever the program writes next on this one
    // connection.
    EXPECT_FALSE(dbConnection.inTransaction());
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1001'"), before);
    EXPECT_EQ(db.count("costSummary"), 0);
}

TEST_F(EvaluationTest, TheBuyersTablesHoldTheCustomersWithLines) {
    addCustomers({500, 300});
    addCustomer({"1003", 0, 0, 0, "", "", "", false});
    statisticFm1& w = openEvaluation();
    w.rs7_setup_clientTable();
    // Customer 1003 has no line and is left out, which gives 2 buyers. clientTable3 is remade in
    // the same call with a single row, although two customers bought.
    EXPECT_EQ(db.count("clientTable2"), 2);
    EXPECT_EQ(db.count("clientTable3"), 1);
    EXPECT_EQ(clientPeriodRs->RecordCount(), 2);
    EXPECT_EQ(analysisRs->RecordCount(), 1);
    // A missing table fails the rebuild as a whole and says why.
    run_sql("Drop Table clientTable2");
    RecordingAnswers answers;
    w.rs7_setup_clientTable();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.titles[0], "信息提示");
    // clientTable3 keeps the row from the successful call, so the rebuild does not stop halfway
    // with one table changed. The next check shows that the dropped table was not created by the
    // failed attempt either.
    EXPECT_EQ(db.count("clientTable3"), 1);
    EXPECT_EQ(db.value("Select Count(*) From sqlite_master Where name = 'clientTable2'").integer, 0);
    // With no purchase lines both tables exist and are empty.
    run_sql("Select * Into clientTable2 From clientTable");
    // clientTable2 had to be made again first, since the rebuild fails without it. Emptying
    // buyList then leaves nobody to copy.
    run_sql("Delete * From buyList");
    w.rs7_setup_clientTable();
    EXPECT_EQ(db.count("clientTable2"), 0);
    EXPECT_EQ(db.count("clientTable3"), 0);
}

TEST_F(EvaluationTest, TheOlderSetUpHonoursTheGuardAndEndsAtAFailingStep) {
    addCustomers({500, 300});
    statisticFm1& w = openEvaluation();
    // At 2 the guard makes begin_setup() return before it touches the window. The caption x would
    // be overwritten by the total if it went on.
    activateGuard = 2;
    w.Label6.setCaption("x");
    w.begin_setup();
    EXPECT_EQ(w.Label6.Caption(), "x");
    activateGuard = 1;
    clientRs->setFilter("客户编号 = '1002'");
    w.begin_setup();
    // The position is written while the filter holds; the totals are the table's.
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_EQ(w.Label6.Caption(), "800");
    EXPECT_EQ(w.Label18.Caption(), "2");
    EXPECT_EQ(analysisCaption, "全库数据");
    // No purchase lines: the set-up ends with the error at the period boxes.
    reopen_rs(buyRs, "Select * From buyList Where 1 = 0");
    EXPECT_THROW(w.begin_setup(), vb::VbError);
    // The recount needs lines: without them nothing runs, the guard is 1.
    activateGuard = 2;
    w.recount_setup();
    EXPECT_EQ(activateGuard, 1);
    reopen_rs(buyRs, "Select * From buyList ");
    // The first customer rises from 500 to 1000, so a true recount shows 1000 + 300 = 1300, while
    // the old totals would still give 800.
    db.exec("UPDATE buyList SET 实付 = 1000 WHERE 客户编号 = '1001'");
    reopen_rs(buyRs, "Select * From buyList ");
    w.recount_setup();
    EXPECT_EQ(w.Label6.Caption(), "1300");
    EXPECT_TRUE(savedClientScope == vb::Variant(1));
}

TEST_F(EvaluationTest, TheSpareRatioPromptsAskTheirOwnQuestions) {
    addCustomers({500, 300, 200});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("请输入占总销售额的百分比数", "").title("输入小于100的数");
    // An empty answer ends the prompt before any analysis, so the scope stays at 1, the full
    // customer list.
    w.ratio_spend_prompt();
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    script.expectInputBox("请输入占总利润的百分比数", "150").title("输入小于100的数");
    w.ratio_profit_prompt();
    // The answer 150 is above the range the title asks for and is still accepted: no share can
    // reach it, so all three customers are kept.
    EXPECT_EQ(kept().size(), 3u);
    EXPECT_EQ(analysisCaption, "占总差额利润百分率");
    script.expectInputBox("请输入占总销售量的百分比数", "30").title("输入小于100的数");
    w.ratio_quantity_prompt();
    EXPECT_EQ(analysisCaption, "占总销售量百分率");
    // addCustomers() gives each customer a quantity of 1, so the first of three already holds
    // 33.3% of the total and covers the 30% asked for.
    EXPECT_EQ(kept().size(), 1u);
    script.expectInputBox("最高购买量客户数，请输入1到100的整数！", "2");
    w.ranking_quantity_launch();
    // The two launchers end differently: after the ranking the guard is 2, after the ratio it is
    // 1. Code that refreshes the window depends on that value.
    EXPECT_EQ(activateGuard, 2);
    EXPECT_EQ(kept().size(), 2u);
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "50");
    w.ratio_spend_launch();
    EXPECT_EQ(activateGuard, 1);
    // Without the opening test a closed customer list ends with an error.
    clientRs = ado::Recordset::create();
    // The scope goes back to the saved one, so the prompt turns to the newly created clientRs,
    // which has never been opened.
    scopeCode = savedClientScope;
    script.expectInputBox("请输入占总销售额的百分比数", "50");
    EXPECT_THROW(w.ratio_spend_prompt(), vb::VbError);
}

TEST_F(EvaluationTest, TheTurnoverProceduresShowTheRefreshedTurnoverWindow) {
    // The lines fall in February and November 2004. That makes two months, two quarters (1 and 4)
    // and two half-years, but one year, which are the key counts expected in the table below.
    addCustomer({"1001", 100, 1, 1, "", "", "2004-2-1"});
    addLine("1001", "2004-11-21", 50, 1, 1);
    addLine("1001", "2004-11-03", 25, 1, 1);
    statisticFm1& w = openEvaluation();
    struct Case {
        // A pointer to a member function lets one loop run all four launchers; the title
        // identifies the period in the trace and in the checks.
        void (statisticFm1::*launch)();
        const char* title;
        long keys;
    };
    for (const Case& c : {Case{&statisticFm1::month_launch, "营 业 额 统 计(按月)", 2},
                          Case{&statisticFm1::season_launch, "营 业 额 统 计(按季度)", 2},
                          Case{&statisticFm1::half_year_launch, "营 业 额 统 计(按半年)", 2},
                          Case{&statisticFm1::year_launch, "营 业 额 统 计(按年)", 1}}) {
        SCOPED_TRACE(c.title);
        // Each launcher hides the evaluation window, so it is shown again before the next one, or
        // the check for a hidden window would hold without the launcher doing anything.
        w.Show();
        (w.*c.launch)();
        settle();
        auto* t = forms::find<saleroom_statistic>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Label1.Caption(), c.title);
        EXPECT_EQ(reportTitle, c.title);
        EXPECT_EQ(saleRs->RecordCount(), c.keys);
        // Refreshed: the grid shows the new sums, on the last key.
        EXPECT_EQ(t->DataGrid1.DataSource(), saleRs);
        EXPECT_EQ(t->Text1.Text(), std::to_string(c.keys) + "/" + std::to_string(c.keys));
        EXPECT_FALSE(w.Visible());
        EXPECT_EQ(currentWindowName, "statisticFm1");
    }
    // saleRs still holds the keys of the last case, so the yearly launcher has to stay last in the
    // table. Its one row adds up 100 + 50 + 25 = 175.
    saleRs->MoveFirst();
    EXPECT_EQ(vb::textOf(saleRs->Fields("日期").Value()), "2004年");
    EXPECT_EQ(saleRs->Fields("营业额").Value().toDouble(), 175);
}

TEST_F(EvaluationTest, ALineWithLeadingZerosTakesThePreviousLinesQuarter) {
    addCustomer({"1001", 10, 1, 1, "", "", "2004-2-1"});
    statisticFm1& w = openEvaluation();
    // A date text of another form: its month part names no month.
    run_sql("Update buyList Set 日期 = '2004-2-1'");
    // The update went to the table, so buyRs is opened again before the quarters are taken from
    // its dates.
    reopen_rs(buyRs, "Select * From buyList ");
    w.statistic_seasonB();
    settle();
    saleRs->MoveFirst();
    // This is the first and only line, so there is no earlier one to take a quarter from, and the
    // key still reads as the first quarter.
    EXPECT_EQ(vb::textOf(saleRs->Fields("日期").Value()), "2004-1季度");
}

TEST_F(EvaluationTest, TheTurnoverLaunchersDoNothingWithoutLines) {
    statisticFm1& w = openEvaluation();
    w.month_launch();
    settle();
    EXPECT_EQ(forms::find<saleroom_statistic>(), nullptr);
    EXPECT_TRUE(w.Visible());
}

TEST_F(EvaluationTest, TheBuyingFrequencyCountsTheLatestMonthsCustomers) {
    // The latest line is in February 2005.
    addCustomer({"A", 10, 1, 1, "", "", "2005-2-10"});
    // The distance counts from the latest month back to the customer's previous one. For A that is
    // 2005-2 back to 2004-11, three months, so it belongs in entry 3. B and E bought in January
    // and belong in entry 1.
    addLine("A", "2004-11-5", 1, 1, 1);
    addCustomer({"B", 10, 1, 1, "", "", "2005-2-11"});
    addLine("B", "2005-1-5", 1, 1, 1);
    addCustomer({"C", 10, 1, 1, "", "", "2005-2-12"});
    addLine("C", "2003-12-5", 1, 1, 1);
    addCustomer({"D", 10, 1, 1, "", "", "2005-2-13"});
    addCustomer({"E", 10, 1, 1, "", "", "2005-2-14"});
    addLine("E", "2005-1-20", 1, 1, 1);
    // Entries 0 and 25 lie just outside the 24 months and must survive the run. Entry 7 lies
    // inside and has no customer this time, so its old list has to go.
    intervalClientLists[0] = "'kept0'";
    intervalClientLists[25] = "'kept25'";
    intervalClientLists[7] = "'old'";
    statisticFm1& w = openEvaluation();
    w.buying_frequency();
    settle();
    ASSERT_NE(forms::find("buy_FrequenceFm1"), nullptr);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(intervalClientLists[1], "'B', 'E'");
    EXPECT_EQ(intervalClientLists[3], "'A'");
    EXPECT_EQ(intervalClientLists[7], "");
    EXPECT_EQ(intervalClientLists[0], "'kept0'");
    EXPECT_EQ(intervalClientLists[25], "'kept25'");
    monthTableRs->MoveFirst();
    // A count is written with a blank in front, as Visual Basic's Str does, while a month without
    // customers holds a bare 0. Code that compares these texts has to allow for both.
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(1).Value()), " 2");
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(3).Value()), " 1");
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(2).Value()), "0");
    monthTableRs->MoveLast();
    // The first row holds counts, the last one shares. 66.6% is 2 of 3, cut and not rounded, so
    // the base is A, B and E. C, whose previous month lies 14 back, and D, without one, are not
    // part of it.
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(1).Value()), " 66.6%");
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(3).Value()), " 33.3%");
    EXPECT_EQ(vb::textOf(monthTableRs->Fields(2).Value()), " 0%");
    EXPECT_EQ(frequenceRs->Filter(), "");
}

TEST_F(EvaluationTest, TheBuyingFrequencyEndsQuietlyOnAMonthTableWithoutRows) {
    addCustomer({"A", 10, 1, 1, "", "", "2005-2-10"});
    addLine("A", "2004-11-5", 1, 1, 1);
    // The rows go before the window opens, so the procedure meets a table that exists but offers
    // no row to write its counts into.
    db.exec("DELETE FROM month_Table");
    intervalClientLists[0] = "'kept0'";
    intervalClientLists[3] = "'old'";
    intervalClientLists[25] = "'kept25'";
    currentClientNo = "before";
    statisticFm1& w = openEvaluation();
    // The number is read after the window has opened, because loading may change it. The
    // comparison at the end then covers buying_frequency() alone.
    const std::string customer = currentClientNo;
    w.buying_frequency();  // any message fails the test
    settle();
    EXPECT_EQ(forms::find("buy_FrequenceFm1"), nullptr);
    EXPECT_TRUE(w.Visible());
    // The steps before the table ran: the month keys of the lines, the lists emptied.
    EXPECT_EQ(db.text("Select Group_Concat(日期) From (Select 日期 From buy_Frequence_Table Order By 日期)"),
              "2004-11,2005-2");
    EXPECT_EQ(intervalClientLists[3], "");
    EXPECT_EQ(intervalClientLists[0], "'kept0'");
    EXPECT_EQ(intervalClientLists[25], "'kept25'");
    // Nobody was counted, and the table is as it was.
    EXPECT_EQ(currentClientNo, customer);
    EXPECT_EQ(db.count("month_Table"), 0);
    // The test stops here if the recordset is closed, since asking a closed one for its record
    // count is an error.
    ASSERT_EQ(monthTableRs->State(), ado::adStateOpen);
    EXPECT_EQ(monthTableRs->RecordCount(), 0);
}

TEST_F(EvaluationTest, ACustomerWithoutAnEarlierMonthIsCountedNowhere) {
    addCustomer({"A", 10, 1, 1, "", "", "2005-2-10"});
    intervalClientLists[3] = "'before'";
    // An old count is left in the table, so the zeros below show that the row was rewritten and
    // not just skipped.
    db.exec("UPDATE month_Table SET \"1个月\" = ' 9'");
    statisticFm1& w = openEvaluation();
    w.buying_frequency();
    settle();
    EXPECT_EQ(intervalClientLists[3], "");  // entries 1 to 24 are cleared
    // The loop did visit A, although A went into no list: its one purchase lies in the latest
    // month itself, with nothing before it to measure from.
    EXPECT_EQ(currentClientNo, "A");
    EXPECT_EQ(db.text("Select \"1个月\" From month_Table Limit 1"), "0");
    // With nobody counted there is no total to divide by. The share row holds a bare 0 here, not
    // the 0 with a percent sign seen when others were counted.
    EXPECT_EQ(db.text("Select \"1个月\" From month_Table Limit 1 Offset 1"), "0");
    EXPECT_NE(forms::find("buy_FrequenceFm1"), nullptr);
}
