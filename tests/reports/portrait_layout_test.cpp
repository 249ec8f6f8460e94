// The turnover report print_rs_statistic on the portrait layout.
#include "reports/forms/print_rs_statistic.h"
#include "tests/reports/report_fixture.h"

using namespace reporttest;

namespace {

// Checks the turnover report's paging, drawing, layout buttons and printing against generated
// periods. periods() fills the sales table, reopens the shared recordset grouped by date and sets
// the shared title; it must run before report(), which opens the form on that state. A page holds
// 65 rows under one heading, so the number of periods decides how many pages a test gets. The
// canvas is fetched again after clicks that redraw it.
class TurnoverReportTest : public ReportTest {
protected:
    // n periods 2001-01 ... with the turnover 100 × k.
    void periods(int n) {
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i) {
            char key[16];
            // Keys are distinct, so grouping leaves one row for each i: i = 1 gives 2000-02, i =
            // 11 gives 2000-12 and i = 12 gives 2001-01.
            std::snprintf(key, sizeof key, "%04d-%02d", 2000 + i / 12, i % 12 + 1);
            sql += "INSERT INTO saleTable (日期, 实收) VALUES ('" + std::string(key) + "', " + std::to_string(i * 100) +
                   ");";
        }
        db.exec(sql + "COMMIT;");
        reopen_rs(saleRs, "Select 日期, Sum(实收) As 营业额 From saleTable Group By 日期");
        reportTitle = "营 业 额 统 计(按月)";
    }
    print_rs_statistic& report() { return open<print_rs_statistic>("print_rs_statistic"); }
};

TEST_F(TurnoverReportTest, APortraitPageWithTwoAlwaysEmptyBoxes) {
    // One row more than a page holds, which forces a second page.
    periods(66);
    print_rs_statistic& r = report();
    EXPECT_EQ(r.Caption(), "打印营业额统计");
    EXPECT_EQ(saleRs->PageSize(), 65);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：2");
    EXPECT_DOUBLE_EQ(r.Picture2.scaleWidth(), 203.7);
    EXPECT_DOUBLE_EQ(r.Picture2.scaleHeight(), 288.09);
    EXPECT_EQ(r.HScroll1.Max(), 297);  // the ranges of the load stay
    EXPECT_EQ(r.VScroll1.Max(), 200);
    const draw::Recording& rec = canvas(r);
    const draw::Op* title = rec.findText("营 业 额 统 计(按月)");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, 3 + 55);
    const double tx = 18;
    EXPECT_NE(rec.findLine(tx, 37, tx + 160, 37), nullptr);
    EXPECT_EQ(rec.textsOnRow(37), (QStringList{"|", "日期", "|", "营业额", "|", "|", "|"}));
    EXPECT_EQ(rec.textAt(tx + 32, 37)->text, "营业额");
    EXPECT_EQ(countText(rec, "|"), 66 * 5);  // heading and 65 rows, 5 bars each
    EXPECT_EQ(r.menuItem("time_font"), nullptr);  // no header line
    EXPECT_NE(r.menuItem("exit"), nullptr);
    EXPECT_FALSE(r.Option3.isVisibleTo(&r));
    // Page 2: one row and 64 empty boxed rows, on the canvas and on paper.
    click(r.Command4[2]);
    EXPECT_EQ(countText(canvas(r), "|"), 66 * 5);
    click(r.Command3);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    // Sheets are numbered within the print job and the footer within the report, so page 2 printed
    // alone is sheet 1 with the footer of page 2.
    EXPECT_EQ(countOnSheet(1, "|"), 66 * 5);
    EXPECT_EQ(footerOf(1), " 第 2 页");
    EXPECT_DOUBLE_EQ(footerOpOf(1)->x1, 98);
    EXPECT_EQ(printer->sheetOrientations(), std::vector<int>{draw::Printer::Portrait});
}

TEST_F(TurnoverReportTest, ThePageBoxShowsThePageDrawnWhereverTheCurrentRowStood) {
    periods(70);
    saleRs->MoveLast();  // where the turnover window leaves it
    print_rs_statistic& r = report();
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    // 100 is the turnover of the first period, so finding it shows that page 1 was drawn although
    // record 70 belongs to page 2.
    EXPECT_NE(canvas(r).findText("100"), nullptr);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
}

TEST_F(TurnoverReportTest, EmptyBoxesWidenAndTheTitleStepsByCharWidth) {
    periods(3);
    print_rs_statistic& r = report();
    const double tx = 18;
    r.Combo1.setListIndex(2);
    for (int i = 0; i < 5; ++i) click(r.Command9);
    const draw::Recording& rec = canvas(r);
    // The bar in front of box 4 moved on every line, the closing bar stayed.
    int moved = 0;
    for (const draw::Op& op : rec.texts())
        if (op.text == "|" && std::abs(op.x1 - (tx + 99)) < 1e-9) ++moved;
    // The heading and 65 rows: with three periods the empty rows are still boxed, and their bars
    // move too.
    EXPECT_EQ(moved, 66);
    EXPECT_NE(rec.findLine(tx, 37, tx + 160, 37), nullptr);
    // 变窄 on 日期方框 can pass the first bar.
    r.Combo1.setListIndex(0);
    for (int i = 0; i < 35; ++i) click(r.Command8);
    // This is 5 mm left of where the rules start, so narrowing does not stop at the table's edge.
    EXPECT_EQ(canvas(r).textAt(tx - 5, 37)->text, "|");
    r.Option2.setValue(true);
    for (int i = 0; i < 30; ++i) click(r.Command5);
    // Each click moves the title 3 mm left, and 30 clicks take it from 3 to -87; the text is drawn
    // 55 mm further right, at -32.
    EXPECT_DOUBLE_EQ(r.titleX, 3 - 90);
    EXPECT_DOUBLE_EQ(canvas(r).findText("营 业 额 统 计(按月)")->x1, 3 - 90 + 55);
}

TEST_F(TurnoverReportTest, AFailingPrinterIsReportedAndThePointerComesBack) {
    periods(200);
    print_rs_statistic& r = report();
    printer->failOnSheet(2, "打印机脱机");
    // The answer is queued before the click because the message box opens while the click is being
    // handled.
    script.expectMsgBox("打印机脱机").title("信息提示");
    click(r.Command2);
    EXPECT_FALSE(r.noDropPointer());
    EXPECT_FALSE(printer->jobOpen());
    // 200 periods need four sheets. The second fails, so the aborted job counts one finished sheet
    // and no job is listed as printed.
    EXPECT_EQ(printer->abortedJobs(), std::vector<int>{1});
    EXPECT_EQ(printer->jobs(), std::vector<int>{});
}

}  // namespace
