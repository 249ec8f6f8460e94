// The engine's forms opened by the windows that open them in the program:
// the sales-line window's print_rs2 (its date boxes and totals in the header),
// the order-lines window's showprint_rs22 (the chosen order) and the turnover
// window's print_rs_statistic (the title its statistics set); and the
// evaluation window's spare report launcher, which leaves the main window
// shown with the customer reports.
#include "analysis/analysis_forms.h"
#include "analysis/saleroom_statistic.h"
#include "analysis/statisticFm1.h"
#include "analysis/statisticFm2.h"
#include "analysis/tempTable2Fm22.h"
#include "analysis/userInfoFm1.h"
#include "reports/forms/print_rs2.h"
#include "reports/forms/print_rs_statistic.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs22.h"
#include "tests/analysis/views_fixture.h"

namespace {

// Opens each report the way a user does and reads back what it drew. A test fills the database,
// starts the program, chooses a menu item, and in most cases presses toolbar button 6 to open the
// report. It then finds the report by type or name and checks the texts recorded by its Picture2.
// Leaving the report goes through its own menu, with settle() before the checks on what is shown
// afterwards. The windows and reports share recordsets such as buyRs, clientRs and saleRs, so
// paging in a report can move the list behind it.
class ReportsFromTheirWindows : public viewstest::ViewsTest {
protected:
    std::shared_ptr<draw::RecordingPrinter> printer = std::make_shared<draw::RecordingPrinter>();
    void SetUp() override {
        ViewsTest::SetUp();
        registerTurnoverForms();
        reports::registerForms();
        auto p = printer;
        // The provider captures a copy of the shared pointer, not the fixture, so the recorder
        // lives as long as the provider does.
        reports::setPrinterProvider([p] { return p; });
    }
    void TearDown() override {
        // The provider is set for the whole program, so it is cleared here; otherwise a later test
        // could still print to this test's recorder.
        reports::setPrinterProvider(nullptr);
        ViewsTest::TearDown();
    }
    // C1 gets 45 lines, 43 on O1 and 2 on O2, and C2 gets one. Both the full list of 46 and order
    // O1 alone run past a page of 40 rows. The day is i % 9 + 1, which stays within 1 to 9, so the
    // "0" before it always gives a valid date: i = 8 gives 09 and i = 9 gives 01.
    void seed() {
        addClient("C1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        for (int i = 1; i <= 45; ++i)
            addLine({i <= 43 ? "O1" : "O2", "C1", "P" + std::to_string(i), "2004-05-0" + std::to_string(i % 9 + 1),
                     2, 20, 4});
        addLine({"O3", "C2", "P1", "2004-01-02", 1, 7.5, 1.5});
    }
};

TEST_F(ReportsFromTheirWindows, TheSalesLineWindowsReportReadsItsBoxesAndTotals) {
    seed();
    start();
    choose("show_sales");
    statisticFm2& w = window<statisticFm2>();
    toolbar(6);
    auto* r = forms::find<print_rs2>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(mainWindow->isHidden());
    const draw::Recording& rec = r->Picture2.recording();
    ASSERT_NE(rec.textAt(20, 20), nullptr);
    // The expected header is built from the window's own boxes and labels, so the test holds for
    // whatever period and totals the window shows.
    EXPECT_EQ(rec.textAt(20, 20)->text.toStdString(), "时间：" + w.Text2.Text() + "/" + w.Text3.Text());
    EXPECT_EQ(rec.textAt(90, 20)->text.toStdString(), "营业额：" + w.Label5.Caption());
    EXPECT_EQ(rec.textAt(230, 20)->text.toStdString(), "客户数：" + w.Label11.Caption());
    // 46 lines at 40 a page make two pages, the second with 6 lines.
    EXPECT_EQ(r->Text1[0].Text(), "终止页：2");
    r->menuItem("return")->trigger();
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
    EXPECT_EQ(active(), "statisticFm2");
    EXPECT_EQ(buyRs->PageSize(), 40);  // the page size stays on the recordset
}

TEST_F(ReportsFromTheirWindows, TheOrderLinesWindowsReportShowsTheChosenOrder) {
    seed();
    start();
    choose("show_whole_client");
    // The order chooser works on the current record of clientRs, so the first customer is made
    // current before the command; the heading checked below names that customer.
    clientRs->MoveFirst();
    choose("show_one_client2");
    auto& chooser = dialog<order_Form_NumFm1>();
    ASSERT_GE(chooser.List1.ListCount(), 1);
    chooser.List1.setListIndex(0);
    chooser.Command1.click();
    settle();
    ASSERT_EQ(active(), "tempTable2Fm22");
    // Copied before the report opens, so the title is compared with the order that was chosen even
    // if the global changes later.
    const std::string order = currentOrderNo;
    toolbar(6);
    auto* r = forms::find<showprint_rs22>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->titleText, "订单号：" + order);
    const draw::Recording& rec = r->Picture2.recording();
    ASSERT_NE(rec.textAt(80, 25), nullptr);
    EXPECT_EQ(rec.textAt(80, 25)->text.toStdString(), "单位名称：甲公司");
    EXPECT_EQ(rec.textAt(170, 25)->text.toStdString(), "合计件数：" + vb::numText(printQuantity));
    EXPECT_EQ(r->Text5.Text(), "40");
    // PageCount depends on the page size, so it is read only now, with the report open and its 40
    // rows a page set on buyRs.
    EXPECT_EQ(r->Text1[0].Text(), "终止页：" + std::to_string(buyRs->PageCount()));
    r->Command2.click();
    // The recorder is new for each test, so one job means that this click printed exactly once.
    EXPECT_EQ(printer->jobs().size(), 1u);
    r->menuItem("return")->trigger();
    settle();
    EXPECT_EQ(openState, "Close");
    EXPECT_FALSE(mainWindow->isHidden());
    EXPECT_EQ(active(), "tempTable2Fm22");
}

TEST_F(ReportsFromTheirWindows, AfterAReportTheCustomerListStaysOnTheChosenCustomer) {
    // Customers 1001 to 1045 each get one order named after them, so grid row n must be customer
    // 1001 + n and its order can be told from all others.
    for (int i = 1; i <= 45; ++i) {
        const std::string number = std::to_string(1000 + i);
        addClient(number, "公司" + std::to_string(i));
        addLine({"O" + number, number, "P1", "2004-05-01"});
    }
    start();
    choose("show_whole_client");
    ASSERT_EQ(active(), "userInfoFm1");
    auto& w = window<userInfoFm1>();
    // The first customer, and one on the report's second page.
    for (const int row : {0, 42}) {
        // Row 42 is customer 1043 at position "43/45", beyond the 40 rows of the report's first
        // page.
        const std::string number = std::to_string(1001 + row);
        SCOPED_TRACE(number);
        clickRow(w.DataGrid1, row);
        // Checks that the click moved the shared recordset too; without that the later comparison
        // would prove nothing.
        ASSERT_EQ(vb::trimmedText(clientRs->Fields("客户编号").Value()), number);
        const std::string position = std::to_string(row + 1) + "/45";
        ASSERT_EQ(w.Text1.Text(), position);
        toolbar(6);
        auto* r = dynamic_cast<reports::ReportPreview*>(forms::find("showprint_rs1"));
        ASSERT_NE(r, nullptr);
        // The report pages the list's own recordset: page 1 ends on its 40th row.
        EXPECT_EQ(vb::trimmedText(clientRs->Fields("客户编号").Value()), "1040");
        // The menu name comes from the report's own specification, as this report is held only as
        // a ReportPreview.
        r->menuItem(r->reportSpec().returnMenuName)->trigger();
        settle();
        ASSERT_EQ(active(), "userInfoFm1");
        // The list, its grid and its position box are where the user left them.
        EXPECT_EQ(vb::trimmedText(clientRs->Fields("客户编号").Value()), number);
        EXPECT_EQ(w.DataGrid1.currentRow(), row);
        EXPECT_EQ(w.Text1.Text(), position);
        // The next command acts on that customer.
        choose("show_one_client2");
        auto& chooser = dialog<order_Form_NumFm1>();
        ASSERT_EQ(chooser.List1.ListCount(), 1);
        EXPECT_EQ(chooser.List1.List(0), "O" + number);
        // The chooser is closed without choosing an order, so the next pass starts again from the
        // customer list.
        chooser.Unload();
        settle();
    }
}

TEST_F(ReportsFromTheirWindows, TheTurnoverReportPrintsTheMonthsInTimeOrder) {
    // The dates are added out of order and without leading zeros. Sorted as text, "2005-10" would
    // come before "2005-2", so only an order by time passes.
    for (const char* d : {"2005-10-3", "2005-2-7", "2004-12-1", "2005-1-9"}) addLine({"O1", "C1", "P1", d});
    start();
    choose("count_Month");
    toolbar(6);
    auto* r = forms::find<print_rs_statistic>();
    ASSERT_NE(r, nullptr);
    const draw::Recording& rec = r->Picture2.recording();
    // Starts above the page, so the first month passes at any y from 0 down; each later month must
    // then stand strictly lower than the one before.
    double above = -1;
    for (const char* key : {"2004-12", "2005-1", "2005-2", "2005-10"}) {
        const auto* t = rec.findText(QString::fromUtf8(key));
        ASSERT_NE(t, nullptr) << key;
        EXPECT_GT(t->y1, above) << key;
        above = t->y1;
    }
    r->menuItem("exit")->trigger();
    settle();
}

TEST_F(ReportsFromTheirWindows, TheTurnoverWindowsReportCarriesTheTitleOfItsStatistics) {
    seed();
    start();
    choose("count_Month");
    toolbar(6);
    auto* r = forms::find<print_rs_statistic>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->titleText, "营 业 额 统 计(按月)");
    EXPECT_NE(r->Picture2.recording().findText("营 业 额 统 计(按月)"), nullptr);
    // The first month is taken from the recordset behind the grid, which ties the page to the
    // window's data without fixing a month here.
    const std::string firstKey = vb::trimmedText(saleRs->cell(0, saleRs->fieldIndex("日期")));
    EXPECT_NE(r->Picture2.recording().findText(QString::fromStdString(firstKey)), nullptr) << firstKey;
    EXPECT_TRUE(mainWindow->isHidden());
    r->menuItem("exit")->trigger();
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
}

// A month of a hundred lines of 0.1 turned over 10, in the turnover
// window's grid and on its report's page: nothing the additions rounded away.
TEST_F(ReportsFromTheirWindows, TheTurnoverOfManySmallLinesIsTheirSumInTheGridAndOnThePage) {
    addClient("C1", "甲公司", "张三");
    // The recursive query counts from 1 to 100 and inserts one line for each number. 0.1 has no
    // exact binary form: adding it a hundred times in plain doubles gives about 9.99999999999998,
    // not 10.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
            "SELECT 'O1', 'C1', 'P1', '2004-05-03', '纸', 0.1, 1, 0.1, '100', 0.1, 0, 0.1 FROM n");
    start();
    choose("count_Month");
    saleroom_statistic& w = window<saleroom_statistic>();
    const int column = saleRs->fieldIndex("营业额");
    ASSERT_GE(column, 0);
    EXPECT_EQ(w.DataGrid1.model()->index(0, column).data().toString().toStdString(), "10");
    toolbar(6);
    auto* r = forms::find<print_rs_statistic>();
    ASSERT_NE(r, nullptr);
    const draw::Recording& rec = r->Picture2.recording();
    const auto* key = rec.findText("2004-5");
    ASSERT_NE(key, nullptr);
    // The month's y picks out its row on the page. The list must hold a text that is exactly "10",
    // so a longer text that merely contains those digits does not pass.
    EXPECT_TRUE(rec.textsOnRow(key->y1).contains("10")) << rec.textsOnRow(key->y1).join(" | ").toStdString();
    r->menuItem("exit")->trigger();
    settle();
}

TEST_F(ReportsFromTheirWindows, TheEvaluationsSpareReportLauncherLeavesTheMainWindowShown) {
    registerEvaluationForms();
    seed();
    start();
    choose("data_statistic1");
    statisticFm1& w = window<statisticFm1>();
    // Each data set of the window with its report: all customers, a period, an analysis result.
    struct Step {
        const char* report;
        // Takes the window from the data set of the step before to this one. The steps share one
        // window, so their order matters.
        std::function<void()> reach;
    };
    const Step steps[] = {
        {"print_rs1", [] {}},
        {"print_rs7",
         [&] {
             toolbar(1);
             choosePeriodYear("2004");
         }},
        {"print_rs8",
         [&] {
             // The answer is queued before the command, because the input box opens while the
             // command runs.
             script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "1").title("按购买金额确定客户数");
             choose("proporation_analysis2");
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.report);
        s.reach();
        // Calls the launcher directly instead of pressing the toolbar button, since the two differ
        // in whether the main window stays shown.
        w.report_open();
        settle();
        auto* r = dynamic_cast<reports::ReportPreview*>(forms::find(s.report));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isVisible());
        EXPECT_FALSE(mainWindow->isHidden());
        EXPECT_TRUE(w.isVisible());
        r->menuItem("return")->trigger();
        settle();
        // The report must be gone, not just hidden, before the next step opens another one over
        // the same window.
        EXPECT_EQ(forms::find(s.report), nullptr);
        EXPECT_FALSE(mainWindow->isHidden());
    }
    // The toolbar's print of the same window hides it.
    toolbar(6);
    // The last step left the window on its analysis result, so the toolbar opens print_rs8 as
    // well.
    ASSERT_NE(forms::find("print_rs8"), nullptr);
    EXPECT_TRUE(mainWindow->isHidden());
    forms::find("print_rs8")->Unload();
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
}

}  // namespace
