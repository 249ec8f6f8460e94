// The older evaluation window and the customer-count and percentage dialogs.
#include <QToolBar>
#include <fstream>

#include "analysis/clientNumFm1.h"
#include "data/shared_rs.h"
#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

using OlderWindowTest = EvaluationTest;

// addCustomers() numbers its customers from 1001, so 1002 starts with 300 and the later line of 50
// must bring it to 350. The line is added after startProgram(), so the sum has to be taken when
// the window opens, not at start-up.
TEST_F(OlderWindowTest, ItListsTheCustomersRecountsTheirTotalsAndShowsTheStripWhenItCloses) {
    addCustomers({500, 300});
    // Two different numbers go into the counter table before start-up, so the checks below can
    // tell which column feeds nextClientNo (1077) and which feeds nextProductNo (2001).
    db.exec("UPDATE counterCode SET counterNum = 1077, counterNum3 = 2001");
    startProgram();
    EXPECT_TRUE(mainWindow->Picture1->isHidden());
    // A line added since start-up counts once the window is active.
    addLine("1002", "2004-5-1", 50, 5, 1);
    dataStatisticFm1& w = openOlder();
    EXPECT_EQ(w.Caption(), "客户评估");
    EXPECT_EQ(w.DataGrid1.DataSource(), clientRs);
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1002'"), 350);
    EXPECT_EQ(w.Text1.Text(), "2/2");  // on the last customer
    EXPECT_TRUE(nextClientNo == vb::Variant(1077));
    EXPECT_EQ(nextProductNo, 2001);
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(dbConnection.path(), db.path());  // the run's one connection
    w.Command1[0].click();
    EXPECT_EQ(w.Text1.Text(), "1/2");
    // The list already stands on its first row here, so this button has to leave the position at
    // 1/2 instead of stepping in front of the first record.
    w.Command1[1].click();
    EXPECT_EQ(w.Text1.Text(), "1/2");
    w.return0->trigger();
    settle();
    EXPECT_EQ(forms::find("dataStatisticFm1"), nullptr);
    EXPECT_FALSE(mainWindow->Picture1->isHidden());
}

TEST_F(OlderWindowTest, WithoutCustomersThePositionReadsZeroAndTheMenusShowNothing) {
    startProgram();
    // A wrong directory is put in first, so the next check can pass only if opening the window
    // sets appPath again. The user guide further down is written into that same database
    // directory.
    appPath = "/nowhere";
    dataStatisticFm1& w = openOlder();
    EXPECT_EQ(appPath, db.dir().string());
    // An empty list has two spellings of its position: a plain 0 after opening, and 0/0 once a
    // navigation button has been pressed.
    EXPECT_EQ(w.Text1.Text(), "0");
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "0/0");
    w.client_consumption->trigger();
    w.handler_statistic->trigger();
    settle();
    EXPECT_EQ(forms::find("statisticFm1"), nullptr);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the help menu looks for it.
    std::ofstream(db.dir() / "用户指南(Tolvix).txt") << "指南";
    w.helpA->trigger();
    settle();
    EXPECT_NE(forms::find("manualFm1"), nullptr);
}

TEST_F(OlderWindowTest, TheMenuOpensTheEvaluationWindowWithAPlainShow) {
    addCustomers({500});
    dataStatisticFm1& w = openOlder();
    w.client_consumption->trigger();
    settle();
    EXPECT_NE(forms::find("statisticFm1"), nullptr);
    // After openEvaluation() the window test finds statisticFm1 in this variable. The menu of the
    // older window shows the same form and leaves dataInputFm1 there, so code that reads the name
    // sees a difference between the two ways in.
    EXPECT_EQ(currentWindowName, "dataInputFm1");
}

TEST_F(OlderWindowTest, OneCustomersTotalsFromItsLinesAndTheProcedureThatCannotRead) {
    // Two customers are needed: the procedures write to one row of clientTable, and 1001 shows at
    // the end that a neighbour was not touched. The apostrophe in O'Neil has to be doubled
    // wherever the number goes into a criterion.
    addCustomer({"1001", 100, 10, 2});
    addCustomer({"O'Neil", 300, 30, 3});
    addLine("O'Neil", "2004-6-1", 20, 2, 1, "100002");
    dataStatisticFm1& w = openOlder();
    // Find looks through the rows that the filter lets pass, so the filter is cleared before the
    // customer is looked up.
    clientRs->setFilter("");
    clientRs->Find("客户编号 = 'O''Neil'");
    // An empty condition opens every line of the customer clientRs stands on: the one made with
    // the customer and the one added after it. A condition is applied on top of that, so order
    // 100002 alone leaves 1.
    w.rs2_Search("");
    EXPECT_EQ(buyRs->RecordCount(), 2);
    w.rs2_Search("订单号 = '100002'");
    EXPECT_EQ(buyRs->RecordCount(), 1);
    // The sums are taken over buyRs as it is open now, not over all the customer's purchases. With
    // order 100002 alone the stored 300, 30 and 3 become 20, 2 and 1.
    w.cost_profit_num();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = 'O''Neil'"), 20);
    EXPECT_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'O''Neil'"), 2);
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'O''Neil'"), 1);
    w.goodsNum();
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'O''Neil'"), 1);
    // The lines have no 价差: with lines the procedure raises, writing nothing.
    EXPECT_THROW(w.profit(), vb::VbError);
    // The 2 is what cost_profit_num() stored above. It is still there because profit() raised
    // before reaching its write.
    EXPECT_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'O''Neil'"), 2);
    // Without lines it writes 0; so does the items total.
    w.rs2_Search("订单号 = 'none'");
    // With no line to read, the missing column is never asked for, so this call does not raise as
    // the one above did.
    w.profit();
    w.goodsNum();
    EXPECT_EQ(db.number("Select 差额利润 From clientTable Where 客户编号 = 'O''Neil'"), 0);
    EXPECT_EQ(db.number("Select 购买数 From clientTable Where 客户编号 = 'O''Neil'"), 0);
    // A number of the lines found in no customer changes nothing.
    reopen_rs(buyRs, "Select * From buyList ");
    // The customer is looked up by the number in the lines, so giving all of them 9999 leaves no
    // row to write to. buyRs is opened again afterwards because it still holds the numbers read
    // before this update.
    db.exec("UPDATE buyList SET 客户编号 = '9999'");
    reopen_rs(buyRs, "Select * From buyList ");
    w.cost_profit_num();
    EXPECT_EQ(db.number("Select 消费合计 From clientTable Where 客户编号 = '1001'"), 100);
}

TEST_F(OlderWindowTest, TheNextCustomerNumberIsAskedFor) {
    dataStatisticFm1& w = openOlder();
    // The second argument is the answer given to the prompt. An empty one ends with the number
    // 1001, while the typed 2050 below is compared as text, so nextClientNo can hold either kind.
    script.expectInputBox("请输入整数值", "").title("输入数值");
    w.next_client_number();
    EXPECT_TRUE(nextClientNo == vb::Variant(1001));
    script.expectInputBox("请输入整数值", "2050").title("输入数值");
    w.next_client_number();
    EXPECT_TRUE(nextClientNo == vb::Variant("2050"));
    // The typed number also reaches the counter recordset, not just the variable in memory.
    EXPECT_EQ(vb::textOf(counterRs->Fields("counterNum").Value()), "2050");
}

// ---- the dialogs ----

TEST_F(EvaluationTest, TheCustomerCountDialogRanksByTheChosenOption) {
    // The three orders differ on purpose: spend ranks 1001 first, profit 1002, quantity 1003. A
    // dialog that ranked by the wrong column would therefore keep other customers.
    addCustomer({"1001", 500, 5, 1});
    addCustomer({"1002", 300, 50, 2});
    addCustomer({"1003", 200, 20, 3});
    statisticFm1& w = openEvaluation();
    auto& d = forms::load<clientNumFm1>();
    EXPECT_EQ(d.Caption(), "选取客户数");
    EXPECT_FALSE(d.Text1.isEnabled());
    // Each option belongs to a text box of its own. Choosing the second enables Text2 and leaves
    // Text1 disabled, so a count can be typed just for the ranking that will run.
    d.Option2.setValue(true);
    EXPECT_TRUE(d.Text2.isEnabled());
    EXPECT_FALSE(d.Text1.isEnabled());
    d.Text2.setText("2");
    d.Command1.click();
    settle();
    EXPECT_EQ(kept(), (std::vector<std::string>{"1002", "1003"}));
    EXPECT_EQ(numbers(analysisRs), (std::vector<std::string>{"1002", "1003"}));
    EXPECT_EQ(analysisCaption, "最高差额利润客户数");
    EXPECT_EQ(w.Label18.Caption(), "2");
    EXPECT_EQ(w.Text1.Text(), "1/2");
    EXPECT_EQ(w.DataGrid1.DataSource(), analysisRs);
    EXPECT_EQ(activateGuard, 2);
    EXPECT_EQ(forms::find<clientNumFm1>(), nullptr);
    // An empty box keeps the top one; no option keeps the source's first row.
    auto& again = forms::load<clientNumFm1>();
    again.Option3.setValue(true);
    again.Command1.click();
    settle();
    EXPECT_EQ(kept(), (std::vector<std::string>{"1003"}));
    auto& none = forms::load<clientNumFm1>();
    scopeCode = vb::Variant(std::int16_t(1));
    none.Command1.click();
    settle();
    // Without a ranking, the customer that stays depends on the row order of the source, so the
    // count is checked and not the number.
    EXPECT_EQ(kept().size(), 1u);
    EXPECT_EQ(analysisCaption, "最高购买量客户数");
}

TEST_F(EvaluationTest, TheCountDialogWithoutAPeriodRanksAllCustomersAndLoadsTheWindowItWritesInto) {
    addCustomers({500, 300, 200});
    startProgram();
    scopeCode = vb::Variant(std::int16_t(8));
    // This is a precondition: the evaluation window must not exist yet, so that finding it
    // afterwards proves the dialog loaded it.
    ASSERT_EQ(forms::find<statisticFm1>(), nullptr);
    auto& d = forms::load<clientNumFm1>();
    d.Option1.setValue(true);
    d.Text1.setText("2");
    d.Command1.click();
    settle();
    auto* w = forms::find<statisticFm1>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001", "1002"}));
    // The label shows the total of the two customers kept, 500 + 300, and not the 1000 of all
    // three.
    EXPECT_EQ(w->Label6.Caption(), "800");
}

TEST_F(EvaluationTest, ThePercentageDialogRunsTheRatioOfTheChosenRow) {
    // The profits add up to 100, so a share can be read off directly: 1003 with 50 reaches the
    // requested 50% alone, although it has the lowest spend.
    addCustomer({"1001", 500, 10, 1});
    addCustomer({"1002", 300, 40, 2});
    addCustomer({"1003", 200, 50, 3});
    statisticFm1& w = openEvaluation();
    auto& d = forms::load<clientPercentFm1>();
    EXPECT_EQ(d.Caption(), "选择百分率");
    EXPECT_EQ(d.Option2.Caption(), "占总利润百分率");
    EXPECT_EQ(d.Label1.Caption(), "输入小于100的数");
    d.Option2.setValue(true);
    // Blanks count as no number. The message appears and the dialog stays loaded, so the same
    // dialog can be given 50 and run again below.
    d.Text2.setText("   ");
    script.expectMsgBox("无数字，请输入").title("信息提示");
    d.Command1.click();
    settle();
    EXPECT_NE(forms::find<clientPercentFm1>(), nullptr);
    d.Text2.setText("50");
    d.Command1.click();
    settle();
    EXPECT_EQ(kept(), (std::vector<std::string>{"1003"}));
    EXPECT_EQ(analysisCaption, "占总差额利润百分率");
    EXPECT_EQ(w.Label11.Caption(), "50%");
    EXPECT_EQ(activateGuard, 2);
    EXPECT_EQ(forms::find<clientPercentFm1>(), nullptr);
    // No option: nothing runs, the guard is set and it closes; "返回" sets 1.
    auto& none = forms::load<clientPercentFm1>();
    none.Command1.click();
    settle();
    EXPECT_EQ(forms::find<clientPercentFm1>(), nullptr);
    auto& back = forms::load<clientPercentFm1>();
    back.Command2.click();
    settle();
    EXPECT_EQ(activateGuard, 1);
    // An empty period data set keeps the dialog open without a message.
    run_sql("Delete * From clientTable2");
    // The recordset is opened again after the delete, so it is open but has no rows. Scope 7 then
    // makes it the source for the dialog.
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    scopeCode = vb::Variant(std::int16_t(7));
    auto& empty = forms::load<clientPercentFm1>();
    empty.Option1.setValue(true);
    empty.Text1.setText("50");
    empty.Command1.click();
    settle();
    EXPECT_NE(forms::find<clientPercentFm1>(), nullptr);
    // The result of the earlier run is still there: a run that finds no source rows leaves the
    // kept customers as they were.
    EXPECT_EQ(kept(), (std::vector<std::string>{"1003"}));
}
