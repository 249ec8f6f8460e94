// What each sales-list, stock-list, stock-in and statistics report does of
// its own: its style of set-up, its guards, its header and its title.
#include "tests/reports/list_reports_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

// A redraw reads the header values afresh: a changed value shows whether the
// page was drawn again.
bool redrawnWith(ReportPreview& r, const QString& text) { return r.Picture2.recording().findText(text) != nullptr; }

TEST_F(ListReportsTest, TheOneProductListSetsUpPageOneAtEachActivationAndKeepsItsTitle) {
    fillLines(95);
    reopen_rs(workRs, "Select * From buyList");
    reportTitle = "纸--产品销售清单";
    ReportPreview& r = open<ReportPreview>("showprint_rs_temp");
    script.expectInputBox("请输入标题：", "我的清单");
    trigger(r, "tName2");
    click(r.Command10[0]);
    click(r.Command4[2]);
    r.Option2.setValue(true);
    click(r.Command6);  // the title steps by charWidth
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    leaveAndComeBack(r);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(r.Text5.Text(), "40");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    const draw::Op* title = canvas(r).findText("我的清单");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->x1, 2.0 * r.charWidth + 115);
    // No option chosen: nothing moves and nothing is drawn again.
    r.Option2.setAutoExclusive(false);
    r.Option2.setValue(false);
    shownEnd = "2004-12-31";
    click(r.Command11);
    EXPECT_FALSE(redrawnWith(r, "时间：2004-1-5/2004-12-31"));
    r.Option3.setValue(true);
    click(r.Command11);
    EXPECT_EQ(canvas(r).textAt(20, 31)->text, "时间：2004-1-5/2004-12-31");
    EXPECT_NE(canvas(r).findLine(r.tableX, 34, r.tableX + 250, 34), nullptr);  // the table stays
    // Without rows the moves do nothing, while rows per page still change.
    run_sql("Delete * From buyList");
    reopen_rs(workRs, "Select * From buyList");
    shownEnd = "2005-1-1";
    click(r.Command11);
    EXPECT_FALSE(redrawnWith(r, "时间：2004-1-5/2005-1-1"));
    EXPECT_EQ(canvas(r).textAt(20, 31)->text, "时间：2004-1-5/2004-12-31");
    const long size = workRs->PageSize();
    click(r.Command10[0]);
    EXPECT_EQ(workRs->PageSize(), size + 1);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
}

TEST_F(ListReportsTest, TheSalesListsTableFollowsItsHeaderLine) {
    fillLines(10);
    reopen_rs(buyRs, "Select * From buyList");
    ReportPreview& r = open<ReportPreview>("showprint_rs2");
    const double tx = r.tableX;
    const double top = 30 + draw::lineHeightMm({"黑体", 12}) + 2;
    r.Option3.setValue(true);
    for (int i = 0; i < 5; ++i) click(r.Command11);
    EXPECT_EQ(canvas(r).textAt(20, 35)->text, "时间：2004-1-5/2004-9-8");
    EXPECT_NE(canvas(r).findLine(tx, top + 5, tx + 250, top + 5), nullptr);
    // A larger header font moves the table down by the growth of its line.
    forms::FontChoice big;
    big.name = "黑体";
    big.size = 24;
    big.bold = true;
    script.expectFont(big);
    trigger(r, "sTitle2");
    EXPECT_EQ(r.menuItem("sTitle2")->text(), "副标题字符");
    const double bigTop = 35 + draw::lineHeightMm({"黑体", 24}) + 2;
    EXPECT_NE(canvas(r).findLine(tx, bigTop, tx + 250, bigTop), nullptr);
    // "表位移" with "上移" narrows the gap only: the table then overlaps the header.
    r.Option1.setValue(true);
    for (int i = 0; i < 3; ++i) click(r.Command7);
    EXPECT_NE(canvas(r).findLine(tx, bigTop - 3, tx + 250, bigTop - 3), nullptr);
    EXPECT_EQ(canvas(r).textAt(20, 35)->text, "时间：2004-1-5/2004-9-8");
    // The printed sheet follows the same header line.
    click(r.Command2);
    EXPECT_EQ(sheetRow(1, bigTop - 3).value(1), "日期");
}

TEST_F(ListReportsTest, ThePeriodSalesListsPrinterSetUpCancelsSilently) {
    fillLines(3);
    reopen_rs(buyPeriodRs, "Select * From buyList");
    ReportPreview& r = open<ReportPreview>("showprint_rs9");
    EXPECT_EQ(r.menuItem("pSetup")->text(), "打印机设置");
    script.expectPrinterSetup(false);
    trigger(r, "pSetup2");
    script.expectPrinterSetup(true);
    trigger(r, "pSetup2");
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
}

TEST_F(ListReportsTest, TheShoppingListPrintsItsAmountAsANumberAndADesignTextAsZero) {
    fillLines(45);
    reopen_rs(oneClientRs, "Select * From buyList");
    auto& purchase = *dynamic_cast<ControlSource*>(forms::find("tempTable2Fm2"));
    purchase.controls["Label2"] = "Label2";  // all customers' spend sums to 0
    ReportPreview& r = open<ReportPreview>("showprint_rs6");
    EXPECT_EQ(canvas(r).textAt(220, 27)->text, "合计金额：0");
    click(r.Command3);
    EXPECT_EQ(sheetTextAt(1, 220, 27), "合计金额：0");
    purchase.controls["Label2"] = "880.00";
    click(r.Command4[2]);
    EXPECT_EQ(canvas(r).textAt(220, 27)->text, "合计金额：880");
    // The paging is set up at load only: coming back keeps page 2.
    leaveAndComeBack(r);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    EXPECT_NE(canvas(r).findText(" 第 2 页"), nullptr);
}

TEST_F(ListReportsTest, StockListsMoveAndRedrawWithoutRowsAndAnEmptyJournalOpensBlank) {
    reopen_rs(productRs, "Select * From productTable");
    reportTitle = "需 补 充 库 存 产 品 清 单 ";
    ReportPreview& r = open<ReportPreview>("showprint_rs3");
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(r.Text5.Text(), "0");
    r.Option1.setValue(true);
    click(r.Command11);
    EXPECT_DOUBLE_EQ(r.tableY, 26);
    EXPECT_TRUE(canvas(r).ops.empty());
    click(r.Command9);
    EXPECT_EQ(r.boxAdjust[1], 0);
    trigger(r, "exit");
    settle();
    // The stock-in journal opens on an empty journal; its header moves without rows too.
    reopen_rs(productBankRs, "Select * From product_Bank");
    reportTitle = "产 品 入 库 清 单";
    ReportPreview& j = open<ReportPreview>("showprint_rs15");
    EXPECT_EQ(j.Text1[0].Text(), "终止页：0");
    j.Option3.setValue(true);
    click(j.Command5);
    EXPECT_DOUBLE_EQ(j.headerItemX[0], 19);
    click(j.Command2);
    click(j.Command3);
    EXPECT_TRUE(printer->jobs().empty());
    // With rows, no option chosen still redraws; the title steps by charWidth.
    fillProducts(3);
    reopen_rs(productBankRs, "Select * From product_Bank");
    click(j.Command10[0]);
    j.Option3.setAutoExclusive(false);
    j.Option3.setValue(false);
    journalEnd = "2004-7-1";
    click(j.Command7);
    EXPECT_TRUE(redrawnWith(j, "时间：2004-1-1/2004-7-1"));
    j.Option2.setValue(true);
    click(j.Command5);
    EXPECT_DOUBLE_EQ(j.titleX, 0);
    // Cancelling the cell font redraws; cancelling the title font does not.
    journalEnd = "2004-8-1";
    script.expectFontCancel();
    trigger(j, "sTitle");
    EXPECT_FALSE(redrawnWith(j, "时间：2004-1-1/2004-8-1"));
    script.expectFontCancel();
    trigger(j, "wContent");
    EXPECT_TRUE(redrawnWith(j, "时间：2004-1-1/2004-8-1"));
}

TEST_F(ListReportsTest, ThePeriodJournalsReturnShowsTheJournalWindowAndItsCloseBoxDoesNot) {
    fillProducts(3);
    reopen_rs(productBankPeriodRs, "Select * From product_Bank");
    auto& journalWindow = controlSource("stock_BankFm1", {});
    journalWindow.hide();
    ReportPreview& r = open<ReportPreview>("showprint_rs16");
    r.close();
    settle();
    EXPECT_EQ(forms::find("showprint_rs16"), nullptr);
    EXPECT_TRUE(journalWindow.isHidden());
    ReportPreview& again = open<ReportPreview>("showprint_rs16");
    trigger(again, "exit");
    settle();
    EXPECT_EQ(forms::find("showprint_rs16"), nullptr);
    EXPECT_FALSE(journalWindow.isHidden());
    // A journal window that is not loaded is not loaded by "返回".
    journalWindow.Unload();
    settle();
    ReportPreview& third = open<ReportPreview>("showprint_rs16");
    trigger(third, "exit");
    settle();
    EXPECT_EQ(forms::find("stock_BankFm1"), nullptr);
}

TEST_F(ListReportsTest, TheStockReportPrintsItsTwoTotalsInTheSpareFont) {
    fillProducts(5);
    reopen_rs(productRs, "Select * From productTable");
    ReportPreview& r = open<ReportPreview>("print_rs3");
    forms::FontChoice f;
    f.name = "宋体";
    f.size = 14;
    script.expectFont(f);
    trigger(r, "time_font");
    const draw::FontSpec chosen{"宋体", 14, false};
    EXPECT_EQ(canvas(r).textAt(100, 20)->font, chosen);
    EXPECT_EQ(canvas(r).textAt(150, 20)->font, chosen);
    click(r.Command2);
    const draw::FontSpec spare{"黑体", 12, true};
    for (const draw::Op& op : sheetTexts(1)) {
        const bool total = op.text.startsWith("库存资金：") || op.text.startsWith("库存量：");
        if (total || op.text.startsWith("时间：")) {
            EXPECT_EQ(op.font, total ? spare : chosen) << op.text.toStdString();
        }
    }
    EXPECT_EQ(sheetTextAt(1, 150, 20), "库存量：1035");
    // The title steps by 1 mm.
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(canvas(r).findText("销 售 库 存 ")->x1, r.charWidth + 1 + 115);
}

TEST_F(ListReportsTest, AnEmptySalesmanListMovesExceptDownwards) {
    reopen_rs(clerkCountRs, "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable "
                            "Group By 业务员编号");
    ReportPreview& r = open<ReportPreview>("print_rs_sum");
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_TRUE(canvas(r).ops.empty());
    r.Option1.setValue(true);
    click(r.Command11);
    EXPECT_DOUBLE_EQ(r.tableY, 25);
    click(r.Command7);
    click(r.Command5);
    EXPECT_DOUBLE_EQ(r.tableY, 24);
    EXPECT_DOUBLE_EQ(r.tableX, r.charWidth + 14);
    click(r.Command10[0]);
    click(r.Command2);
    EXPECT_TRUE(printer->jobs().empty());
    // With salesmen, 下移 moves; the title steps by 1 mm; the second box widens.
    fillSalesmen(3);
    reopen_rs(clerkCountRs, "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable "
                            "Group By 业务员编号 Order By Sum(消费合计) desc");
    click(r.Command11);
    EXPECT_DOUBLE_EQ(r.tableY, 25);
    r.Combo1.setListIndex(1);
    click(r.Command9);
    const double tx = r.tableX;
    EXPECT_EQ(canvas(r).textAt(tx + 103, 25)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 105, 25)->text, "客户数");
    EXPECT_EQ(canvas(r).textAt(tx + 40, 25)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 159, 25)->text, "|");
}

TEST_F(ListReportsTest, TheCustomerStatisticsTitleComesFromItsWindowsCaption) {
    fillLines(5);
    reopen_rs(oneClientStatRs, "Select * From buyList");
    ReportPreview& r = open<ReportPreview>("print_rs_single");
    EXPECT_EQ(r.titleText, "华联  张三购物清单");
    // Its opener gives it the statistics window's caption.
    r.setCaption("华联  张三购物统计");
    // No option chosen: no move and no redraw; the title steps by 1 mm.
    dynamic_cast<ControlSource*>(forms::find("tempTable3Fm3"))->controls["Label2"] = "301";
    click(r.Command6);
    EXPECT_FALSE(redrawnWith(r, "消费合计：301"));
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_TRUE(redrawnWith(r, "消费合计：301"));
    EXPECT_DOUBLE_EQ(canvas(r).findText("华联  张三购物清单")->x1, r.charWidth + 1 + 90);
    click(r.Command3);
    EXPECT_EQ(sheetTextAt(1, r.charWidth + 1 + 115, 10), "华联  张三购物清单");
    trigger(r, "exit");
    settle();
    // A caption too short to cut.
    dynamic_cast<ControlSource*>(forms::find("tempTable3Fm3"))->controls["Caption"] = "统";
    EXPECT_EQ(open<ReportPreview>("print_rs_single").titleText, "清单");
}

}  // namespace
