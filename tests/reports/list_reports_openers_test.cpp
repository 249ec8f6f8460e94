// The stock windows open their reports from the toolbar's "打印": the
// one-product sales list, the low-stock list and the stock report, with the
// main window hidden while the report is open.
#include "reports/forms/report_forms.h"
#include "reports/engine/report_preview.h"
#include "tests/stock/stock_fixture.h"

using namespace stocktest;
using reports::ReportPreview;

namespace {

// Drives the stock windows as a user does: rows go into the database, the main window starts, a
// menu choice opens a window and toolbar button 6 opens its report. The tests check that the main
// window is hidden, find the drawn texts by position or wording, then close the report and expect
// its window to be the active child again. Rows are added before start(), and the report and its
// recording are read before the close, not after it.
class ListReportOpenerTest : public StockTest {
protected:
    std::shared_ptr<draw::RecordingPrinter> printer = std::make_shared<draw::RecordingPrinter>();

    void SetUp() override {
        StockTest::SetUp();
        reports::registerForms();
        // The lambda holds its own shared pointer, so it needs no access to the fixture and keeps
        // the printer alive while it is installed.
        auto p = printer;
        reports::setPrinterProvider([p] { return p; });
    }
    void TearDown() override {
        reports::setPrinterProvider(nullptr);
        StockTest::TearDown();
    }
    // "打印" on the toolbar over the active window; the report it shows.
    ReportPreview& print(const std::string& report) {
        toolbar(6);
        auto* r = dynamic_cast<ReportPreview*>(forms::find(report));
        // The cast gives null both for a report that is not open and for a form of another type.
        // It throws because gtest's ASSERT macros need a void function.
        if (!r) throw std::runtime_error("the report is not open");
        return *r;
    }
    void closeReport(ReportPreview& r, const std::string& item) {
        QAction* a = r.menuItem(item);
        ASSERT_NE(a, nullptr);
        a->trigger();
        settle();
        EXPECT_FALSE(mainWindow->isHidden());
    }
};

TEST_F(ListReportOpenerTest, TheStockWindowOpensTheStockReportWithItsDatesAndTotals) {
    addProduct({"P1", "铅笔", 3, 1.5, 2, "2004-01-05"});
    addProduct({"P2", "钢笔", 10, 20, 30, "2003-12-01"});
    start();
    choose("show_stock");
    ReportPreview& r = print("print_rs3");
    EXPECT_TRUE(mainWindow->isHidden());
    const draw::Recording& rec = r.Picture2.recording();
    ASSERT_NE(rec.textAt(20, 20), nullptr);
    // The period runs from the earliest to the latest product date, whatever the order of
    // insertion, and drops leading zeros. The totals follow from the rows: 3 × 1.5 + 10 × 20 =
    // 204.5 and 3 + 10 = 13.
    EXPECT_EQ(rec.textAt(20, 20)->text, "时间：2003-12-1/2004-1-5");
    EXPECT_EQ(rec.textAt(100, 20)->text, "库存资金：204.5");
    EXPECT_EQ(rec.textAt(150, 20)->text, "库存量：13");
    closeReport(r, "exit");
    EXPECT_EQ(mainWindow->activeChildName(), "stockFm1");
    EXPECT_EQ(productRs->PageSize(), 40);
}

TEST_F(ListReportOpenerTest, TheLowStockListOpensTheStockListUnderItsTitle) {
    addProduct({"P1", "一", 1});
    addProduct({"P2", "二", 2});
    addProduct({"P3", "三", 9});
    start();
    choose("show_stock3");
    ReportPreview& r = print("showprint_rs3");
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(r.Caption(), "库存打印");
    EXPECT_NE(r.Picture2.recording().findText("需 补 充 库 存 产 品 清 单 "), nullptr);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：1");
    EXPECT_EQ(r.Picture2.recording().findText("P3"), nullptr);  // the list's filter stays
    r.close();  // the close box
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
    EXPECT_EQ(mainWindow->activeChildName(), "StockFm2");
}

TEST_F(ListReportOpenerTest, TheOneProductSalesWindowOpensItsSalesList) {
    addProduct({"P1", "纸", 9, 1, 2, "2004-01-01"});
    addLine("P1", "2004-02-01", 2, 10);
    addLine("P1", "2004-03-05", 3, 15);
    start();
    choose("show_stock");
    choose("show_one_sale_product");
    ReportPreview& r = print("showprint_rs_temp");
    EXPECT_TRUE(mainWindow->isHidden());
    const draw::Recording& rec = r.Picture2.recording();
    EXPECT_NE(rec.findText("纸--产品销售清单"), nullptr);
    ASSERT_NE(rec.textAt(20, 30), nullptr);
    EXPECT_EQ(rec.textAt(20, 30)->text, "时间：2004-2-1/2004-3-5");
    EXPECT_EQ(rec.textAt(170, 30)->text, "合计件数：5");
    // The first sale line stands one heading line, measured in the heading's font, below Y 34.
    const double row1 = 34 + draw::lineHeightMm({"黑体", 10});
    EXPECT_EQ(rec.textAt(r.tableX, row1)->text, "2004-3-5");  // newest line first
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    closeReport(r, "return");
    EXPECT_EQ(mainWindow->activeChildName(), "goodsSalesFm2");
}

}  // namespace
