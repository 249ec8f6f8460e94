// The customer report print_rs1 on the customer layout: loading, paging, rows
// per page, moves, box widths, fonts, title, printing and its failures.
#include <QTest>
#include <cmath>

#include "reports/forms/print_rs1.h"
#include "tests/reports/report_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

class CustomerReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        evaluationWindow();
    }
    // n customers C001... with a contact, phone and totals; the k-th (from 1)
    // has no mobile number when k is a multiple of 7.
    void customers(int n) {
        std::string sql = "BEGIN;";
        for (int i = 1; i <= n; ++i) {
            char no[16];
            std::snprintf(no, sizeof no, "C%04d", i);
            sql += "INSERT INTO clientTable (客户编号, 单位名称, 联系人, 电话, 手机, Email, 消费合计, 差额利润, 购买数) "
                   "VALUES (" +
                   sqlText(no) + ", '公司" + std::to_string(i) + "', ' 联系" + std::to_string(i) + " ', '010-" +
                   std::to_string(i) + "', " + (i % 7 == 0 ? std::string("NULL") : "'139" + std::to_string(i) + "'") +
                   ", 'a@b.c', " + std::to_string(i * 10) + ", " + std::to_string(i) + ", 2);";
        }
        db.exec(sql + "COMMIT;");
        reopen_rs(clientRs, "Select * From clientTable");
    }
    print_rs1& report() { return open<print_rs1>("print_rs1"); }
};

TEST_F(CustomerReportTest, LoadsOnPageOneWithItsHeaderAndColumns) {
    customers(41);
    clientRs->MoveLast();  // the evaluation window's current row
    print_rs1& r = report();
    EXPECT_EQ(r.Caption(), "打印客户资料");
    EXPECT_EQ(r.charWidth, 3);  // 宋体 9 pt
    EXPECT_EQ(clientRs->PageSize(), 40);
    EXPECT_EQ(r.Text5.Text(), "40");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：2");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");  // the page drawn, wherever the current row was
    EXPECT_EQ(vb::CLng(currentPage), 1);
    EXPECT_EQ(vb::CLng(lastPage), 2);
    EXPECT_EQ(firstPage, 1);
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(r.Combo1.Text(), "联系人方框");
    EXPECT_EQ(r.Combo1.ListCount(), 7);
    EXPECT_EQ(r.Combo1.List(6), "差额利润");
    const draw::Recording& rec = canvas(r);
    const double c = 3;
    // Title, header line, top rule.
    const draw::Op* title = rec.findText(" 客 户 资 料");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, c + 115);
    EXPECT_DOUBLE_EQ(title->y1, 10);
    EXPECT_EQ(title->font.name, "黑体");
    EXPECT_TRUE(title->font.bold);
    EXPECT_NE(rec.textAt(20, 27), nullptr);
    EXPECT_EQ(rec.textAt(20, 27)->text, "时间：2004-1-1/2004-12-31");
    EXPECT_EQ(rec.textAt(120, 27)->text, "消费总合：1200");
    EXPECT_EQ(rec.textAt(170, 27)->text, "差额利润总合：300");
    EXPECT_EQ(rec.textAt(220, 27)->text, "购买数总合：45");
    EXPECT_NE(rec.findLine(c + 15, 32, c + 265, 32), nullptr);
    // Heading row: box 1's heading 1 mm right of tableX, the others 2 mm right of their bar.
    const double tx = c + 15;
    EXPECT_EQ(rec.textAt(tx + 1, 32)->text, "联系人");
    EXPECT_EQ(rec.textAt(tx + 17, 32)->text, "电话");
    EXPECT_EQ(rec.textAt(tx + 225, 32)->text, "购买数");
    EXPECT_EQ(rec.textAt(tx - 1, 32)->text, "|");
    EXPECT_EQ(rec.textAt(tx + 249, 32)->text, "|");
    // The first row: trimmed cells, box 1 at tableX itself.
    const double row1 = 32 + draw::lineHeightMm({"黑体", 10});
    EXPECT_EQ(rec.textAt(tx, row1)->text, "联系1");
    EXPECT_EQ(rec.textAt(tx + 39, row1)->text, "1391");
    // A full page has no empty boxed row: 40 rows of 9 bars plus the heading row.
    EXPECT_EQ(countText(rec, "|"), 41 * 9);
    // The footer is centred on the text it prints.
    const draw::Op* footer = rec.findText(" 第 1 页");
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR((footer->x1 + footer->x2) / 2, 288.09 / 2, 1e-9);
    EXPECT_EQ(clientRs->AbsolutePosition(), 40);
}

TEST_F(CustomerReportTest, TheLastPageIsFilledWithEmptyBoxesAndAMissingMobileStaysEmpty) {
    customers(41);
    print_rs1& r = report();
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.findText("联系41")->text, "联系41");
    EXPECT_EQ(countText(rec, "|"), 41 * 9);  // heading, one row, 39 empty rows
    EXPECT_EQ(rec.findText("联系1"), nullptr);
    EXPECT_NE(rec.findText(" 第 2 页"), nullptr);
    EXPECT_EQ(clientRs->AbsolutePosition(), 41);  // rows ran out: on the last row drawn
    // Customer 35 has no mobile: its box stays empty, its bars are drawn.
    click(r.Command4[0]);
    const draw::Recording& p1 = canvas(r);
    const draw::Op* c35 = p1.findText("联系35");
    ASSERT_NE(c35, nullptr);
    EXPECT_EQ(p1.textsOnRow(c35->y1).size(), 8u + 9u - 1u);  // 8 cells less the mobile, 9 bars
}

TEST_F(CustomerReportTest, PagingStaysWithinTheFirstAndLastPage) {
    customers(100);
    print_rs1& r = report();
    click(r.Command4[1]);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    click(r.Command4[3]);
    EXPECT_EQ(r.Text1[2].Text(), "第 3 页");
    EXPECT_EQ(pageIndex, 2);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 3 页");
    click(r.Command4[1]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
    EXPECT_NE(canvas(r).findText("联系41"), nullptr);
}

TEST_F(CustomerReportTest, RowsPerPageGoBackToPageOneAndStayWithinBounds) {
    customers(100);
    print_rs1& r = report();
    click(r.Command4[3]);
    click(r.Command10[0]);
    EXPECT_EQ(clientRs->PageSize(), 41);
    EXPECT_EQ(r.Text5.Text(), "41");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(pageIndex, 0);
    EXPECT_NE(canvas(r).findText("联系1"), nullptr);  // page 1 under the footer of page 1
    EXPECT_NE(canvas(r).findText(" 第 1 页"), nullptr);
    // Down to one row a page; a further 减 changes nothing.
    for (int i = 0; i < 45; ++i) click(r.Command10[1]);
    EXPECT_EQ(clientRs->PageSize(), 1);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：100");
    click(r.Command10[1]);
    EXPECT_EQ(clientRs->PageSize(), 1);
    EXPECT_EQ(r.Text5.Text(), "1");
    script.verify();
}

TEST_F(CustomerReportTest, MovesBoxWidthsAndTheTitle) {
    customers(5);
    print_rs1& r = report();
    const double tx = 18;
    // No option chosen: nothing moves, nothing is redrawn.
    r.Picture2.print(QStringLiteral("marker"));
    click(r.Command5);
    EXPECT_DOUBLE_EQ(r.tableX, tx);
    EXPECT_NE(canvas(r).findText("marker"), nullptr);
    r.Option2.setValue(true);
    click(r.Command5);
    EXPECT_DOUBLE_EQ(r.titleX, 2);
    EXPECT_NE(canvas(r).findText(" 客 户 资 料"), nullptr);
    EXPECT_DOUBLE_EQ(canvas(r).findText(" 客 户 资 料")->x1, 117);
    r.Option3.setValue(true);
    click(r.Command7);
    EXPECT_EQ(canvas(r).textAt(20, 26)->text, "时间：2004-1-1/2004-12-31");
    r.Option1.setValue(true);
    click(r.Command11);
    EXPECT_NE(canvas(r).findLine(tx, 33, tx + 250, 33), nullptr);
    // 增宽 three times on 差额利润: its right bar 3 mm right; the right bar stays.
    r.Combo1.setListIndex(6);
    EXPECT_EQ(r.selectedBox, 7);
    for (int i = 0; i < 3; ++i) click(r.Command9);
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.textAt(tx + 226, 33)->text, "|");
    EXPECT_EQ(rec.textAt(tx + 228, 33)->text, "购买数");
    EXPECT_EQ(rec.textAt(tx + 205, 33)->text, "|");
    EXPECT_EQ(rec.textAt(tx + 249, 33)->text, "|");
    // 变窄 has no bound: box 1's bar can pass the first bar.
    r.Combo1.setListIndex(0);
    for (int i = 0; i < 20; ++i) click(r.Command8);
    EXPECT_EQ(canvas(r).textAt(tx - 5, 33)->text, "|");
}

TEST_F(CustomerReportTest, FontsTitleAndTheirCancels) {
    customers(3);
    print_rs1& r = report();
    forms::FontChoice red;
    red.name = "黑体";
    red.size = 14;
    red.italic = true;
    red.color = forms::RGB(255, 0, 0);
    script.expectFont(red);
    trigger(r, "wContent");
    const draw::Op* cell = canvas(r).findText("联系1");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->font.size, 14);
    EXPECT_TRUE(cell->font.italic);
    EXPECT_FALSE(cell->font.bold);
    EXPECT_EQ(cell->color, QColor(255, 0, 0));
    // Rules under content rows take the cell colour.
    const auto lines = canvas(r).lines();
    EXPECT_EQ(lines.back().color, QColor(255, 0, 0));
    // Cancel in 内容字符 redraws unchanged; in 标题字符 leaves the canvas alone.
    r.Picture2.print(QStringLiteral("marker"));
    script.expectFontCancel();
    trigger(r, "wContent");
    EXPECT_EQ(canvas(r).findText("联系1")->font.size, 14);
    EXPECT_EQ(canvas(r).findText("marker"), nullptr);
    r.Picture2.print(QStringLiteral("marker"));
    script.expectFontCancel();
    trigger(r, "sTitle");
    EXPECT_NE(canvas(r).findText("marker"), nullptr);
    // The first OK in the title dialog gives a regular title (the dialog is preset with name and size only).
    forms::FontChoice asPreset;
    asPreset.name = "黑体";
    asPreset.size = 20;
    script.expectFont(asPreset);
    trigger(r, "sTitle");
    EXPECT_FALSE(canvas(r).findText(" 客 户 资 料")->font.bold);
    EXPECT_EQ(script.shown().back().font.name, "黑体");
    EXPECT_EQ(script.shown().back().flags, 259);
    // 标题 with Cancel gives an empty title.
    script.expectInputBox("请输入标题：", "").title("标题输入");
    trigger(r, "tName2");
    EXPECT_EQ(r.titleText, "");
    EXPECT_EQ(canvas(r).findText(" 客 户 资 料"), nullptr);
    script.expectInputBox("请输入标题：", "新标题");
    trigger(r, "tName2");
    EXPECT_NE(canvas(r).findText("新标题"), nullptr);
}

TEST_F(CustomerReportTest, AnOpeningStartsFromTheLoadValues) {
    customers(3);
    {
        print_rs1& r = report();
        forms::FontChoice f;
        f.name = "宋体";
        f.size = 30;
        f.bold = true;
        f.underline = true;
        f.color = forms::RGB(0, 0, 255);
        script.expectFont(f);
        trigger(r, "wContent");
        r.Option1.setValue(true);
        click(r.Command6);
        trigger(r, "return");
        settle();
    }
    EXPECT_EQ(forms::find("print_rs1"), nullptr);
    print_rs1& again = report();
    EXPECT_EQ(again.contentFont(), (reports::FontSlot{false, false, "宋体", 10, false, false, 0}));
    EXPECT_DOUBLE_EQ(again.tableX, 18);
    EXPECT_FALSE(again.Option1.Value());
    const draw::Op* cell = canvas(again).findText("联系1");
    EXPECT_FALSE(cell->font.underline);
    EXPECT_EQ(cell->color, QColor(0, 0, 0));
}

TEST_F(CustomerReportTest, PrintingFromTheShownPageAndBackToIt) {
    customers(200);  // five pages
    print_rs1& r = report();
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{5});
    EXPECT_EQ(footerOf(1), " 第 1 页");
    EXPECT_EQ(footerOf(5), " 第 5 页");
    EXPECT_DOUBLE_EQ(footerOpOf(3)->x1, 145);
    EXPECT_EQ(printer->sheetOrientations().front(), draw::Printer::Landscape);
    // Back on page 1: its box, its index and the current row.
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(clientRs->AbsolutePage(), 1);
    EXPECT_FALSE(r.noDropPointer());
    // The next move or font change redraws page 1; ">" goes on to page 2.
    r.Option1.setValue(true);
    click(r.Command6);
    EXPECT_NE(canvas(r).findText("联系1"), nullptr);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    // 打印测试 on page 2 prints page 2 alone and keeps lastPage.
    click(r.Command3);
    EXPECT_EQ(printer->jobs(), (std::vector<int>{5, 1}));
    EXPECT_EQ(footerOf(6), " 第 2 页");
    EXPECT_EQ(vb::CLng(lastPage), 5);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
}

TEST_F(CustomerReportTest, AFailingPrinterAbortsTheJobRestoresThePointerAndReports) {
    customers(200);
    print_rs1& r = report();
    printer->failOnSheet(3, "打印机缺纸");
    script.expectMsgBox("打印机缺纸").title("提示信息");
    click(r.Command2);
    EXPECT_TRUE(printer->jobs().empty());
    EXPECT_EQ(printer->abortedJobs(), std::vector<int>{2});
    EXPECT_FALSE(printer->jobOpen());
    EXPECT_FALSE(r.noDropPointer());
    EXPECT_EQ(pageIndex, 0);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    // 打印测试 reports too, and lastPage comes back.
    click(r.Command4[2]);
    printer->failOnSheet(3, "打印机出错");
    script.expectMsgBox("打印机出错").title("提示信息");
    click(r.Command3);
    EXPECT_EQ(vb::CLng(lastPage), 5);
    EXPECT_EQ(printer->abortedJobs().size(), 1u);  // its first sheet never started
    EXPECT_FALSE(printer->jobOpen());
    EXPECT_FALSE(r.noDropPointer());
}

}  // namespace
