// The menu commands that prepare data before they open a window.
#include <QMdiSubWindow>

#include "tests/app/app_fixture.h"

using namespace apptest;

namespace {
// Rows for the tests that need stock on hand: over an empty productTable the transfer and scrap
// commands open no window.
const char* twoProducts =
    "INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价, 计量单位) "
    "VALUES ('2004-02-01', 'P1', '螺丝', 5, 1.5, '90', 10, '个');"
    "INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价, 计量单位) "
    "VALUES ('2004-02-03', 'P2', '螺母', 7, 2, '100', 20, '个');";
// One saved line counted at 9 against a stock of 1, hence the surplus '8'. No product P0 is
// inserted, so a record found later can only come from the saved sheet.
const char* oldSheet =
    "INSERT INTO stock_Count_Bank (产品编号, 品名, 数量, 实物数, 亏_盈) VALUES ('P0', '旧', 1, 9, '8')";
}  // namespace

TEST_F(AppTest, ContinueStocktakingOpensTheSavedSheet) {
    registerTestWindow("stock_CountFm1");
    db.exec(oldSheet);
    app::MDIForm1& w = start();
    choose(w, "count_stock2");  // "继续盘点"
    ASSERT_EQ(stockCountRs->State(), ado::adStateOpen);
    EXPECT_EQ(stockCountRs->RecordCount(), 1);
    EXPECT_EQ(w.activeChildName(), "stock_CountFm1");
    events().clear();
    // Holding the old pointer lets the last check tell an untouched recordset from one reopened
    // with the same single row.
    ado::RecordsetPtr same = stockCountRs;
    choose(w, "count_stock2");  // active: nothing at all
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(stockCountRs, same);
}

TEST_F(AppTest, ReturnsOpenOverAnEmptyProductTableTransfersAndScrapDoNot) {
    registerTestWindow("stock_ReturnFm1");
    registerTestWindow("stock_out_of_BankFm1");
    registerTestWindow("stock_no_use_BankFm1");
    app::MDIForm1& w = start();
    // Both refused commands run before the return command, while the start window dataInputFm1 is
    // still active. One check of the active child therefore covers both.
    choose(w, "no_Sales_stock2");
    choose(w, "no_Sales_stock3");
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    // The refusal comes before the journal is opened, so nothing is left open behind it.
    EXPECT_EQ(outOfBankRs->State(), ado::adStateClosed);
    choose(w, "no_Sales_stock1");
    EXPECT_EQ(w.activeChildName(), "stock_ReturnFm1");
    EXPECT_EQ(returnRs->State(), ado::adStateOpen);
    // One flag per button in the order enabledButtons gives them: here the first three and the
    // sixth are off.
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, false, true, true, false, true, true}));
}

TEST_F(AppTest, TransferAndScrapOpenTheirJournalsAndWindows) {
    registerTestWindow("stock_out_of_BankFm1");
    registerTestWindow("stock_no_use_BankFm1");
    db.exec(twoProducts);
    app::MDIForm1& w = start();
    choose(w, "no_Sales_stock2");
    EXPECT_EQ(w.activeChildName(), "stock_out_of_BankFm1");
    EXPECT_EQ(outOfBankRs->State(), ado::adStateOpen);
    EXPECT_EQ(currentWindowName, "stock_out_of_BankFm1");
    // Already active: only the product filter is cleared.
    productRs->setFilter("产品编号 = 'P1'");
    // A marker that is no window's name. Had the command gone through its opening path again, it
    // would have put stock_out_of_BankFm1 back here.
    currentWindowName = "elsewhere";
    events().clear();
    choose(w, "no_Sales_stock2");
    EXPECT_EQ(productRs->Filter(), "");
    EXPECT_EQ(currentWindowName, "elsewhere");
    EXPECT_TRUE(events().empty());
    choose(w, "no_Sales_stock3");
    EXPECT_EQ(w.activeChildName(), "stock_no_use_BankFm1");
    EXPECT_EQ(noUseRs->State(), ado::adStateOpen);
    EXPECT_TRUE(forms::find("stock_no_use_BankFm1")->subWindow()->isMaximized());
    // Opening the scrap window unloaded the transfer window; the one child takes the place of the
    // other.
    EXPECT_EQ(forms::find("stock_out_of_BankFm1"), nullptr);
}

TEST_F(AppTest, CustomerEvaluationAndItsAnalyses) {
    forms::registerForm<TestEvaluation>("statisticFm1");
    registerTestWindow("stockFm1");
    // Two customers, so the filter on C1 set further down really hides one.
    db.exec("INSERT INTO clientTable (客户编号) VALUES ('C1');"
            "INSERT INTO clientTable (客户编号) VALUES ('C2')");
    app::MDIForm1& w = start();
    choose(w, "data_statistic1");  // "客户评估"
    EXPECT_EQ(w.activeChildName(), "statisticFm1");
    EXPECT_EQ(enabledButtons(w), (std::vector<bool>{true, false, true, true, true, true, true, true}));
    events().clear();
    choose(w, "data_statistic1");  // active: back to the whole table
    // The comparison includes the order: the whole table is restored first, then the window
    // refreshes from it.
    EXPECT_EQ(events(), (std::vector<std::string>{"statisticFm1.data_whole_show", "statisticFm1.refresh"}));

    // "营业额" › "比率分析" keeps the filter of clientRs; the others clear it.
    clientRs->setFilter("客户编号 = 'C1'");
    events().clear();
    choose(w, "proporation_analysis1");
    EXPECT_EQ(clientRs->Filter(), "客户编号 = 'C1'");
    // The filter on C1 is still set from the previous choice, so the empty filter checked next is
    // this command's own work.
    choose(w, "proporation_analysis4");
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(events(), (std::vector<std::string>{"statisticFm1.proporation_analysis1", "statisticFm1.statistic_percent2"}));

    // From another window the evaluation window loads first, then the analysis runs.
    choose(w, "show_stock");
    // Drops the events of the switch to stockFm1, leaving only those of the way back.
    events().clear();
    choose(w, "proporation_analysis5");
    // The new child loads before the old one unloads, and the analysis runs after both. It
    // therefore works on the shared recordsets as the old window's unload left them.
    EXPECT_EQ(events(), (std::vector<std::string>{"statisticFm1.load", "stockFm1.unload",
                                                  "statisticFm1.proportion_analysis3"}));
    EXPECT_EQ(w.activeChildName(), "statisticFm1");
    EXPECT_EQ(currentWindowName, "statisticFm1");
    EXPECT_TRUE(forms::find("statisticFm1")->subWindow()->isMaximized());
    events().clear();
    choose(w, "proporation_analysis2");
    choose(w, "proporation_analysis3");
    choose(w, "proporation_analysis6");
    // Odd menu items run the analyses and even ones the percentages, each numbered by its pair:
    // items 3 and 4 reach number 2, items 5 and 6 number 3.
    EXPECT_EQ(events(), (std::vector<std::string>{"statisticFm1.statistic_percent1", "statisticFm1.proportion_analysis2",
                                                  "statisticFm1.statistic_percent3"}));
}

TEST_F(AppTest, DistributionWindowsStandBesideTheActiveChild) {
    // Registered as a top-level window, so showing it replaces no child of the main window.
    registerTestWindow("clientPlaceFm1", forms::FormKind::TopLevel);
    app::MDIForm1& w = start();
    choose(w, "distribution_analysis1");  // no customer: nothing
    EXPECT_EQ(forms::find("clientPlaceFm1"), nullptr);
    db.exec("INSERT INTO clientTable (客户编号, 地区) VALUES ('C1', '北京')");
    // The customer was inserted after the start, so clientRs is read again before it is filtered
    // and the command looks at it.
    reopen_rs(clientRs, "Select * From clientTable");
    clientRs->setFilter("客户编号 = 'C1'");
    // Starts at 2 so that the 1 expected below must come from the command.
    activateGuard = 2;
    choose(w, "distribution_analysis1");
    forms::Form* place = forms::find("clientPlaceFm1");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->Visible());
    EXPECT_EQ(activateGuard, 1);
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
    EXPECT_EQ(currentWindowName, "dataInputFm1");
}

TEST_F(AppTest, ImportItemsChooseTheTargetAndCaption) {
    registerTestWindow("FileInputFm2", forms::FormKind::TopLevel);
    app::MDIForm1& w = start();
    choose(w, "Input_Data2");
    forms::Form* wizard = forms::find("FileInputFm2");
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(importTargetCode, 2);
    EXPECT_EQ(wizard->Caption(), "数据导入--> 购物明细表(buyList)");
    EXPECT_TRUE(wizard->Visible());
    choose(w, "Input_Data3");
    // The same pointer shows that the open wizard is reused: a further choice only changes its
    // target code and caption.
    EXPECT_EQ(forms::find("FileInputFm2"), wizard);
    EXPECT_EQ(importTargetCode, 3);
    EXPECT_EQ(wizard->Caption(), "数据导入--> 销售库存表(productTable)");
    choose(w, "Input_Data1");
    EXPECT_EQ(wizard->Caption(), "数据导入--> 客户资料表(clientTable)");
    EXPECT_EQ(importTargetCode, 1);
    EXPECT_EQ(w.activeChildName(), "dataInputFm1");
}
