// The seven journal previews: the stocktaking sheet and the return, scrap and
// transfer journals, on the list layout.
#include "reports/forms/showprint_rs17.h"
#include "reports/forms/showprint_rs18.h"
#include "reports/forms/showprint_rs19.h"
#include "reports/forms/showprint_rs20.h"
#include "reports/forms/showprint_rs21.h"
#include "reports/forms/showprint_rs23.h"
#include "reports/forms/showprint_rs24.h"
#include "tests/reports/report_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

// Drives the preview forms of four journal tables and checks what they draw, print and leave
// behind when closed. Before opening a form, a test normally fills its table, reopens the global
// recordset the form reads and sets reportTitle, since rows and title are taken from there. It
// then clicks buttons or triggers menu items and compares the recorded drawing, the text boxes and
// the sheets of the recording printer. Positions are in millimetres, with the table starting at x
// 18 and y 25. Expected dialogs are given to script before the click that raises them.
class JournalReportTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // Both ends of the period must be set before a preview opens, because the header prints
        // them joined as 时间：2004-1-1/2004-6-30.
        journalStart = vb::Variant(std::string("2004-1-1"));
        journalEnd = "2004-6-30";
    }
    // n rows of a journal table with an amount column, 说明 " 退回 " (blanks around).
    void journal(const std::string& table, const std::string& amount, int n) {
        // The recursive query yields its first row before it tests the limit, so n = 0 would still
        // insert one row. Returning here keeps the table empty.
        if (n == 0) return;
        // Each varying value follows from i, so a test can predict it: row 1 gets date 2004-02-02,
        // product P1, quantity 1 and amount 3. The day digit i % 9 + 1 stays within 1 to 9 and
        // wraps, so row 9 gets 2004-02-01.
        db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
                ") INSERT INTO " + table + " (日期, 产品编号, 品名, 规格, 产地, 厂家, 成本, 数量, " + amount +
                ", 说明) SELECT '2004-02-0' || (i % 9 + 1), 'P' || i, '品' || i, '规', '地', '厂', 1.5, i, 3 * i, ' 退回 ' "
                "FROM k");
    }
    // Call this before openReport. The rows go in first, then the recordset is reopened over them,
    // and the title is set last; scrap() keeps the same order for its own table.
    void returns(int n) {
        journal("return_Bank", "退货款", n);
        reopen_rs(returnRs, "Select * From return_Bank");
        reportTitle = "产 品 退 货 表";
    }
    void scrap(int n) {
        journal("no_use_Bank", "亏损金额", n);
        reopen_rs(noUseRs, "Select * From no_use_Bank");
        reportTitle = "产 品 报 废 表";
    }
    ReportPreview& openReport(const std::string& name) { return open<ReportPreview>(name); }
};

// The expectations for one form. rs points to the global recordset pointer, not to a recordset, so
// the loop can reopen the very variable that the form reads.
struct JournalForm {
    const char* form;
    const char* caption;
    ado::RecordsetPtr* rs;
    const char* table;
    const char* statement;
    const char* box9;
    const char* box10;
    const char* item9;
    const char* title;
};

TEST_F(JournalReportTest, TheSevenFormsWithTheirValues) {
    // Two forms can share a table yet read different recordsets: showprint_rs18 uses returnRs and
    // showprint_rs19 uses returnPeriodRs, both over return_Bank.
    const JournalForm forms7[] = {
        {"showprint_rs17", "库存盘点打印", &stockCountRs, "stock_Count_Bank", "Select * From stock_Count_Bank", "实物数",
         "亏_盈", "实物数方框", "库 存 盘 点"},
        {"showprint_rs18", "退货表打印", &returnRs, "return_Bank", "Select * From return_Bank", "退货款", "说明",
         "退货款方框", "产 品 退 货 表"},
        {"showprint_rs19", "退货表打印", &returnPeriodRs, "return_Bank", "Select * From return_Bank", "退货款", "说明",
         "退货款方框", "产 品 退 货 表"},
        {"showprint_rs20", "产品报废表打印", &noUseRs, "no_use_Bank", "Select * From no_use_Bank", "亏损金额", "说明",
         "亏损金额方框", "产 品 报 废 表"},
        {"showprint_rs21", "产品报废表打印", &noUsePeriodRs, "no_use_Bank", "Select * From no_use_Bank", "亏损金额",
         "说明", "亏损金额方框", "产 品 报 废 表"},
        {"showprint_rs23", "产品调拨表打印", &outOfBankRs, "out_of_Bank", "Select * From out_of_Bank", "合计金额", "说明",
         "合计金额方框", "产 品 调 拨 表"},
        {"showprint_rs24", "产品调拨表打印", &outOfBankPeriodRs, "out_of_Bank", "Select * From out_of_Bank", "合计金额",
         "说明", "合计金额方框", "产 品 调 拨 表"},
    };
    // This table has 实物数 and 亏_盈 in place of an amount and 说明, so journal() cannot fill it. The
    // blanks around -1 check that the last column is trimmed.
    db.exec("INSERT INTO stock_Count_Bank (日期, 产品编号, 品名, 规格, 产地, 厂家, 成本, 数量, 实物数, 亏_盈) "
            "VALUES ('2004-02-02', 'P1', '品1', '规', '地', '厂', 1.5, 1, 3, ' -1 ')");
    journal("return_Bank", "退货款", 1);
    journal("no_use_Bank", "亏损金额", 1);
    journal("out_of_Bank", "合计金额", 1);
    for (const JournalForm& f : forms7) {
        SCOPED_TRACE(f.form);
        reopen_rs(*f.rs, f.statement);
        reportTitle = f.title;
        ReportPreview& r = openReport(f.form);
        EXPECT_EQ(r.Caption(), f.caption);
        EXPECT_EQ(r.Combo1.ListCount(), 9);
        EXPECT_EQ(r.Combo1.List(8), f.item9);
        EXPECT_EQ(r.Combo1.Text(), "日期方框");
        EXPECT_NE(r.menuItem("exit"), nullptr);
        EXPECT_NE(r.menuItem("time_font"), nullptr);
        const draw::Recording& rec = canvas(r);
        EXPECT_DOUBLE_EQ(rec.findText(f.title)->x1, 3 + 115);
        EXPECT_EQ(rec.textAt(20, 20)->text, "时间：2004-1-1/2004-6-30");
        const double tx = 18;
        EXPECT_NE(rec.findLine(tx, 25, tx + 250, 25), nullptr);
        // Ten headings stand between eleven bars. The bar counts in the printing tests, 41 * 11
        // for a page of 40 rows and its heading, rest on this.
        EXPECT_EQ(rec.textsOnRow(25),
                  (QStringList{"|", "日期", "|", "产品编号", "|", "品名", "|", "规格", "|", "产地", "|", "厂家", "|",
                               "成本", "|", "数量", "|", QString::fromUtf8(f.box9), "|", QString::fromUtf8(f.box10),
                               "|"}));
        const double row1 = 25 + draw::lineHeightMm({"黑体", 10});
        EXPECT_EQ(rec.textAt(tx + 1, row1)->text, "2004-2-2");
        EXPECT_EQ(rec.textAt(tx + 206, row1)->text, "3");
        // The std::string turns this into a comparison of contents; comparing the two plain
        // character pointers would compare addresses.
        EXPECT_EQ(rec.textAt(tx + 227, row1)->text, QString::fromUtf8(f.table == std::string("stock_Count_Bank") ? "-1" : "退回"));
        // The form sets the page size on the recordset it reads, so 40 here also shows that it
        // used the one named in this entry.
        EXPECT_EQ((*f.rs)->PageSize(), 40);
        trigger(r, "exit");
        settle();
        EXPECT_EQ(forms::find(f.form), nullptr);
    }
}

// Option2 selects the title and Option3 the header text, while Command5, 6, 7 and 11 move the
// selection left, right, up and down. The title goes 3 mm sideways per click, from 118 to 121, but
// the header goes 1 mm, from 20 to 19.
TEST_F(JournalReportTest, TheTitleStepsByCharWidthTheHeaderMovesAloneAndTheNinthBoxWidens) {
    scrap(5);
    ReportPreview& r = openReport("showprint_rs20");
    const double tx = 18;
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(canvas(r).findText("产 品 报 废 表")->x1, 3 + 3 + 115);
    click(r.Command11);
    EXPECT_DOUBLE_EQ(canvas(r).findText("产 品 报 废 表")->y1, 11);
    r.Option3.setValue(true);
    click(r.Command7);
    click(r.Command5);
    EXPECT_EQ(canvas(r).textAt(19, 19)->text, "时间：2004-1-1/2004-6-30");
    EXPECT_DOUBLE_EQ(canvas(r).findText("产 品 报 废 表")->x1, 3 + 3 + 115);
    EXPECT_NE(canvas(r).findLine(tx, 25, tx + 250, 25), nullptr);
    r.Combo1.setListIndex(8);
    for (int i = 0; i < 4; ++i) click(r.Command9);
    // Index 8 is the ninth box, and each click widens it by 1 mm. The last column's text goes from
    // tx + 227 to tx + 231 with its bar 2 mm before it, while the bars at tx + 204 and tx + 249
    // stay, so the last column gives up the 4 mm.
    EXPECT_EQ(canvas(r).textAt(tx + 229, 25)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 231, 25)->text, "说明");
    EXPECT_EQ(canvas(r).textAt(tx + 204, 25)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 249, 25)->text, "|");
}

// 95 rows at 40 a page make pages of 40, 40 and 15. Command2 prints from the shown page to the
// last one, Command3 the shown page alone, and neither may change which page is shown.
TEST_F(JournalReportTest, PrintingFromTheShownPageTestPrintAndAFailingPrinter) {
    returns(95);
    ReportPreview& r = openReport("showprint_rs18");
    click(r.Command4[2]);
    click(r.Command2);  // pages 2 and 3
    EXPECT_EQ(printer->jobs(), std::vector<int>{2});
    EXPECT_EQ(footerOf(1), " 第 2 页");
    EXPECT_EQ(footerOf(2), " 第 3 页");
    EXPECT_DOUBLE_EQ(footerOpOf(2)->x1, 145);
    EXPECT_EQ(countOnSheet(2, "|"), 41 * 11);  // 15 rows, 25 empty boxes
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    EXPECT_EQ(pageIndex, 1);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 3 页");
    click(r.Command3);
    EXPECT_EQ(printer->jobs(), (std::vector<int>{2, 1}));
    EXPECT_EQ(footerOf(3), " 第 3 页");
    EXPECT_EQ(vb::CLng(lastPage), 3);
    // Sheets are numbered across jobs. The two jobs so far used sheets 1 to 3, so the next test
    // print is sheet 4 and fails.
    printer->failOnSheet(4, "打印机卡纸");
    script.expectMsgBox("打印机卡纸").title("信息提示");
    click(r.Command3);
    // lastPage is the end of the range that Command2 prints, so a failed test print must leave it
    // at 3. The pointer must be back to normal as well.
    EXPECT_EQ(vb::CLng(lastPage), 3);
    EXPECT_FALSE(r.noDropPointer());
    EXPECT_EQ(r.Text1[2].Text(), "第 3 页");
}

TEST_F(JournalReportTest, RowsPerPageGoBackToPageOne) {
    returns(95);
    ReportPreview& r = openReport("showprint_rs18");
    click(r.Command4[3]);
    // One row less gives 39 a page, and 95 rows still need 3 pages. The view has to leave page 3,
    // since every page now starts at another row.
    click(r.Command10[1]);
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    EXPECT_EQ(r.Text5.Text(), "39");
    EXPECT_EQ(pageIndex, 0);
    EXPECT_NE(canvas(r).findText("P1"), nullptr);
    EXPECT_NE(canvas(r).findText(" 第 1 页"), nullptr);
}

// Changes font, title, table position and rows per page, closes the form and opens it again. The
// block ends the life of r, because the reference is of no use once the form has closed.
TEST_F(JournalReportTest, EachOpeningStartsFromTheDefaults) {
    scrap(3);
    for (const char* name : {"showprint_rs20", "showprint_rs17"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "showprint_rs17") {
            db.exec("INSERT INTO stock_Count_Bank (日期, 产品编号, 实物数, 亏_盈) VALUES ('2004-02-01', 'P1', 3, '0')");
            reopen_rs(stockCountRs, "Select * From stock_Count_Bank");
            reportTitle = "库 存 盘 点";
        }
        {
            ReportPreview& r = openReport(name);
            forms::FontChoice f;
            f.name = "宋体";
            f.size = 11;
            f.bold = true;
            f.italic = true;
            f.color = forms::RGB(255, 0, 0);
            script.expectFont(f);
            trigger(r, "wContent");
            script.expectInputBox("请输入标题：", "别的");
            trigger(r, "tName2");
            r.Option1.setValue(true);
            click(r.Command11);
            click(r.Command10[0]);
            trigger(r, "exit");
            settle();
        }
        ReportPreview& again = openReport(name);
        // The stocktaking sheet sets every font slot whole; the scrap journal
        // sets name, size and bold only, so the cells keep their bold, italic and red.
        const bool keeps = std::string(name) == "showprint_rs20";
        EXPECT_EQ(again.contentFont(), keeps ? (reports::FontSlot{true, true, "宋体", 10, false, false, forms::RGB(255, 0, 0)})
                                             : (reports::FontSlot{false, false, "宋体", 10, false, false, 0}));
        EXPECT_EQ(again.titleText, reportTitle);
        EXPECT_DOUBLE_EQ(again.tableY, 25);
        EXPECT_EQ(again.Text5.Text(), "40");
        const draw::Op* cell = canvas(again).findText("P1");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->font.italic, keeps);
        EXPECT_EQ(cell->color, keeps ? QColor(Qt::red) : QColor(Qt::black));
        trigger(again, "exit");
        settle();
    }
}

// With no rows the page numbers are 0 and the canvas stays blank. A table move still counts,
// taking tableX from 18 to 19, but widening a box does not, and neither print button produces a
// sheet.
TEST_F(JournalReportTest, AnEmptyJournalDrawsNothingYetItsMovesMove) {
    scrap(0);
    ReportPreview& r = openReport("showprint_rs20");
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：0");
    EXPECT_EQ(r.Text5.Text(), "0");
    EXPECT_TRUE(canvas(r).ops.empty());
    r.Option1.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(r.tableX, 19);
    EXPECT_TRUE(canvas(r).ops.empty());
    click(r.Command9);
    EXPECT_EQ(r.boxAdjust[1], 0);
    click(r.Command2);
    click(r.Command3);
    EXPECT_EQ(printer->sheetCount(), 0);
}

// outOfBankPeriodRs is not opened here, so loading fails. The error must be shown, reach the
// caller as VbError, and leave neither a registered form nor a busy pointer.
TEST_F(JournalReportTest, TheTransferJournalOfAPeriodCannotOpenOverItsClosedRecordset) {
    reportTitle = "产 品 调 拨 表";
    script.expectMsgBox("对象关闭时，不允许操作。").title("信息提示");
    EXPECT_THROW(forms::show("showprint_rs24"), vb::VbError);
    settle();
    EXPECT_EQ(forms::find("showprint_rs24"), nullptr);
    EXPECT_EQ(forms::mousePointer(), forms::vbDefault);
}

TEST_F(JournalReportTest, WithoutAPrinterThePreviewWorksAndPrintingOffersAPdf) {
    // A provider that returns a null pointer means there is no printer. Paging must work
    // regardless, and the PDF question comes only when printing is asked for.
    reports::setPrinterProvider([] { return std::shared_ptr<draw::Printer>(); });
    scrap(45);
    ReportPreview& r = openReport("showprint_rs20");
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    script.expectMsgBox("没有可用的打印机，是否打印到PDF文件？", forms::vbCancel).title("提示信息");
    click(r.Command2);
    EXPECT_FALSE(r.noDropPointer());
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
}

}  // namespace
