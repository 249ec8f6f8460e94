// The evaluation window: its load, refresh and drawn panel, navigation, the
// toolbar's operations and what the report forms read of it.
#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

TEST_F(EvaluationTest, LoadingShowsAllCustomersWithTheirTotalsAndRemakesTheWorkTables) {
    addCustomer({"1001", 1500, 100, 3, "", "", "2004-02-01"});
    // The second customer has the earlier purchase, the higher spend and a loss. The period, the
    // order of the list and the signed profit sum can therefore not come out right by following
    // the order of entry.
    addCustomer({"1002", 12345.5, -20.25, 7, "", "", "2003-11-21"});
    addCustomer({"1003", 0, 0, 0, "", "", "", false});
    db.exec("CREATE TABLE clientTable3 (x INTEGER)");  // whatever it held before
    statisticFm1& w = openEvaluation();
    EXPECT_EQ(w.Caption(), "客户资料统计");
    EXPECT_EQ(currentWindowName, "statisticFm1");
    EXPECT_EQ(w.Text2.Text(), "2003-11-21");
    // Dates are shown without leading zeros, so 2004-02-01 appears as 2004-2-1. The first box
    // takes the earliest line and the second the latest.
    EXPECT_EQ(w.Text3.Text(), "2004-2-1");
    EXPECT_EQ(vb::textOf(shownStart), "2003-11-21");
    EXPECT_EQ(shownEnd, "2004-2-1");
    // The sums are 1500 + 12345.5 = 13845.5, 100 - 20.25 = 79.75 and 3 + 7 = 10. Customer 1003
    // adds nothing to them but is still counted among the 3.
    EXPECT_EQ(panel(w), (std::vector<std::string>{"13845.5", "100%", "79.75", "100%", "10", "100%", "3", "100%"}));
    EXPECT_EQ(analysisCaption, "全库数据");
    EXPECT_EQ(w.Text1.Text(), "1/3");
    EXPECT_EQ(w.DataGrid1.DataSource(), clientRs);
    // The column is part of the recordset and merely hidden in the grid, so code can go on reading
    // it.
    EXPECT_FALSE(w.DataGrid1.columnVisible(clientRs->fieldIndex("流水号")));
    EXPECT_EQ(numbers(clientRs), (std::vector<std::string>{"1002", "1001", "1003"}));
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_TRUE(savedClientScope == vb::Variant(1));
    EXPECT_EQ(db.count("clientTable2"), 1);
    EXPECT_EQ(db.count("clientTable3"), 1);
    // The table made above had one column. Twenty now show that it was replaced, not just emptied.
    EXPECT_EQ(db.integer("Select Count(*) From pragma_table_info('clientTable3')"), 20);
    // Loading remakes both work tables but leaves their recordsets closed; they have to be opened
    // before a period or an analysis can be shown.
    EXPECT_EQ(clientPeriodRs->State(), ado::adStateClosed);
    EXPECT_EQ(analysisRs->State(), ado::adStateClosed);
    // The report forms read the period and the totals without loading anything.
    EXPECT_EQ(app::controlText("statisticFm1", "Label6"), "13845.5");
    EXPECT_EQ(app::controlText("statisticFm1", "Label10"), "79.75");
    EXPECT_EQ(app::controlText("statisticFm1", "Label14"), "10");
    EXPECT_EQ(app::controlText("statisticFm1", "Text2"), "2003-11-21");
    EXPECT_EQ(app::controlText("statisticFm1", "Text3"), "2004-2-1");
    EXPECT_EQ(app::controlText("statisticFm1", "Label7"), "");
}

TEST_F(EvaluationTest, ThePanelIsDrawnAtItsPlaces) {
    addCustomers({500, 300});
    statisticFm1& w = openEvaluation();
    const draw::Recording& r = w.Picture1.recording();
    struct Item {
        double x, y;
        const char* text;
    };
    // Rows are 5 units apart and the list follows the drawing order, since the loop compares by
    // index. The left column has three texts and the right block four rows of three, 15 in all.
    // Each customer brings a profit and a quantity of 1, hence the 2 in those rows.
    const Item items[] = {{5, 2, "2004-3-1/2004-3-1"}, {70, 2, "购买金额："}, {90, 2, "800"}, {130, 2, "100%"},
                          {5, 7, "分析显示(按指标)："}, {70, 7, "差额利润："}, {90, 7, "2"},   {130, 7, "100%"},
                          {5, 12, "全库数据"},          {70, 12, "购买数："},   {90, 12, "2"},  {130, 12, "100%"},
                          {70, 17, "客户数："},         {90, 17, "2"},          {130, 17, "100%"}};
    const std::vector<draw::Op> texts = r.texts();
    // The loop below indexes by the expected items, so a shorter recording has to stop the test
    // here.
    ASSERT_EQ(texts.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        const draw::Op& op = texts[i];
        EXPECT_EQ(op.text.toStdString(), items[i].text) << i;
        EXPECT_DOUBLE_EQ(op.x1, items[i].x) << i;
        EXPECT_DOUBLE_EQ(op.y1, items[i].y) << i;
    }
    ASSERT_EQ(r.lines().size(), 4u);
    // Each rule lies 4 units under the text of its row: 2 gives 6, 7 gives 11, and so on.
    for (double y : {6.0, 11.0, 16.0, 21.0}) EXPECT_NE(r.findLine(70, y, 140, y), nullptr) << y;
    // A refresh clears the panel before it draws again.
    w.Fm_Activate_statisticFm1();
    EXPECT_EQ(r.texts().size(), std::size(items));
}

TEST_F(EvaluationTest, AnEmptyCustomerTableShowsZerosAndTheToolbarDoesNothing) {
    RecordingAnswers answers;
    statisticFm1& w = openEvaluation();
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text2.Text(), "");
    EXPECT_EQ(panel(w), (std::vector<std::string>{"0", "0%", "0", "0%", "0", "0%", "0", "0%"}));
    EXPECT_EQ(analysisCaption, "空库");
    EXPECT_NE(w.Picture1.recording().findText("空库"), nullptr);
    // The report is registered so that it could open; its absence below is then the toolbar's
    // doing.
    registerProbe("print_rs1");
    toolbar(1);
    toolbar(4);
    toolbar(6);
    EXPECT_EQ(forms::find("timeDefineFm2"), nullptr);
    EXPECT_EQ(forms::find("orderFm1"), nullptr);
    EXPECT_FALSE(wasShown("print_rs1"));
    EXPECT_TRUE(answers.texts.empty());
    // The work table is made even without customers and simply has no rows.
    EXPECT_EQ(db.count("clientTable3"), 0);
}

TEST_F(EvaluationTest, NavigationStopsAtBothEndsAndTheGridFollowsOnlyAfterAClick) {
    // The spends fall from 10 to 1, so the spend order equals the order of entry and a position
    // can be read as a row.
    addCustomers({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    statisticFm1& w = openEvaluation();
    EXPECT_EQ(w.Text1.Text(), "1/10");
    // The first two buttons are tried on the first row and the next two at the last, so a step
    // past either end would show in the box.
    w.Command1[1].click();
    EXPECT_EQ(w.Text1.Text(), "1/10");
    w.Command1[3].click();
    EXPECT_EQ(w.Text1.Text(), "10/10");
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "10/10");
    w.Command1[0].click();
    EXPECT_EQ(w.Text1.Text(), "1/10");
    // A row change that no click preceded leaves the box as it was.
    clientRs->setAbsolutePosition(5);
    EXPECT_EQ(w.Text1.Text(), "1/10");
    // The click marks the next row change as the user's. Without the mark, moving the recordset in
    // code would also rewrite the position box.
    w.DataGrid1_Click();
    clientRs->setAbsolutePosition(4);
    EXPECT_EQ(w.Text1.Text(), "4/10");
    // The mark is back at 0 after the row change, so a later one needs a click of its own.
    EXPECT_EQ(gridTouched, 0);
}

TEST_F(EvaluationTest, APeriodShowsItsCustomersAndAnEmptyPeriodShowsZeros) {
    addCustomer({"1001", 500, 50, 5, "", "", "2004-03-01"});
    addCustomer({"1002", 300, 30, 3, "", "", "2005-03-01"});
    statisticFm1& w = openEvaluation();
    run_sql("Drop Table clientTable2");
    run_sql("Select * Into clientTable2 From clientTable Where 客户编号 = '1002'");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    // The scope is put into the saved variable and not into scopeCode. The refresh copies it over,
    // which the next check confirms, so a value set just in scopeCode would not decide what is
    // shown.
    savedClientScope = vb::Variant(std::int16_t(7));
    rangeStart = vb::Variant("2005");
    rangeEnd = "2005";
    app::refreshWindow("statisticFm1");
    EXPECT_TRUE(scopeCode == vb::Variant(7));
    EXPECT_EQ(w.DataGrid1.DataSource(), clientPeriodRs);
    // Shares are taken within the period: 300 is 100% here, although all customers together spent
    // 800.
    EXPECT_EQ(panel(w), (std::vector<std::string>{"300", "100%", "30", "100%", "3", "100%", "1", "100%"}));
    EXPECT_EQ(w.Text2.Text(), "2005");
    EXPECT_EQ(w.Text1.Text(), "1/1");
    // Nobody bought in the period.
    run_sql("Delete * From clientTable2");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    rangeStart = vb::Variant("2010");
    w.Fm_Activate_statisticFm1();
    EXPECT_EQ(panel(w), (std::vector<std::string>{"0", "0%", "0", "0%", "0", "0%", "0", "0%"}));
    EXPECT_EQ(w.Text1.Text(), "0/0");
    // The start box shows the requested 2010 even though no customer falls in the period; it is
    // filled from rangeStart and not from the rows found.
    EXPECT_EQ(w.Text2.Text(), "2010");
    // An empty period is not an empty database: the caption 空库 appears when clientTable itself has
    // no customers.
    EXPECT_EQ(analysisCaption, "全库数据");
    // "全库显示" comes back to all customers.
    toolbar(3);
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(w.Label6.Caption(), "800");
}

TEST_F(EvaluationTest, TheTotalsAreThoseOfTheWholeTableAndOpenStateCloseSkipsOneRefresh) {
    addCustomers({500, 300, 200});
    statisticFm1& w = openEvaluation();
    // The filter leaves one row of three. It serves both halves: the skipped refresh must leave it
    // in place, and the full one must remove it and still total 500 + 300 + 200.
    clientRs->setFilter("客户编号 = '1001'");
    openState = "Close";
    w.Fm_Activate_statisticFm1();
    // The value Close is used up by the refresh it skips and turns back to Open, so the call after
    // it runs in full.
    EXPECT_EQ(openState, "Open");
    EXPECT_EQ(clientRs->RecordCount(), 1);  // nothing else changed
    w.Fm_Activate_statisticFm1();
    EXPECT_EQ(w.Label6.Caption(), "1000");
    EXPECT_EQ(w.Label18.Caption(), "3");
    EXPECT_EQ(clientRs->Filter(), "");
}

TEST_F(EvaluationTest, PrintOpensTheReportOfTheShownDataSetAndHidesTheMainWindowOnlyThen) {
    addCustomers({500, 300});
    statisticFm1& w = openEvaluation();
    registerProbe("print_rs1");
    registerProbe("print_rs8");
    scopeCode = vb::Variant(std::int16_t(5));
    toolbar(6);  // no report for that data set: nothing opens, the main window stays
    // The main window may be hidden only once a report really opens, or a scope without one would
    // leave the user with no window at all.
    EXPECT_FALSE(mainWindow->isHidden());
    EXPECT_TRUE(shownWindows().empty());
    scopeCode = vb::Variant(std::int16_t(1));
    toolbar(6);
    EXPECT_TRUE(wasShown("print_rs1"));
    EXPECT_TRUE(mainWindow->isHidden());
    // Printing hid the main window, so it is shown again before the next round.
    mainWindow->Show();
    // After an analysis the report prints the result.
    script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "1").title("按购买金额确定客户数");
    choose("proporation_analysis2");
    // The analysis changed the data set shown, so the same button now opens print_rs8 where it
    // opened print_rs1 before.
    toolbar(6);
    EXPECT_TRUE(wasShown("print_rs8"));
    EXPECT_EQ(activateGuard, 1);
    // The spare report launcher leaves the main window visible.
    mainWindow->Show();
    // The report of the toolbar is unloaded and the record of shown windows cleared, or the check
    // below would be met by the earlier showing.
    forms::find("print_rs8")->Unload();
    settle();
    shownWindows().clear();
    w.report_open();
    EXPECT_TRUE(wasShown("print_rs8"));
    EXPECT_FALSE(mainWindow->isHidden());
}

TEST_F(EvaluationTest, ThePeriodAndSortDialogsAreHandedTheWindowsDataSet) {
    addCustomers({500, 300});
    openEvaluation();
    // With the guard at 2 beforehand, the 1 found after the period dialog opens shows that the
    // toolbar resets it.
    activateGuard = 2;
    toolbar(1);
    EXPECT_NE(forms::find("timeDefineFm2"), nullptr);
    EXPECT_EQ(activateGuard, 1);
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    forms::find("timeDefineFm2")->Unload();
    settle();
    // Scope 8 differs from the value so far, so finding it in sortScope shows that the sort dialog
    // receives the current data set and not a fixed one.
    scopeCode = vb::Variant(std::int16_t(8));
    toolbar(5);
    EXPECT_EQ(sortScope, 8);
    EXPECT_EQ(sortDirection, 2);
    EXPECT_NE(forms::find("orderFm1"), nullptr);
}
