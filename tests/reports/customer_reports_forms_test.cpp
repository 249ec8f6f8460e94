// What each of the customer-list, analysis, distribution and order-total
// reports does beyond its layout, driven as a user drives it: 返回 against the
// close box, the analysis contact list's table below its title and its printer
// set-up, headers read at every drawing, the purchase record's totals and
// moves, and the distribution windows beside their reports.
#include <cmath>

#include "reports/forms/print_rs7.h"
#include "tests/reports/customer_reports_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

const double c = 3;
const double tx = c + 15;
double lh(double points) { return draw::lineHeightMm({"黑体", points}); }

class CustomerFormsTest : public CustomerReportsTest {};

// ---- The sales window's data set back on 返回 ----

struct ReturnCase {
    const char* form;
    const char* menu;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.form; }

class ReturnTest : public CustomerReportsTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ReturnGivesTheSalesWindowItsDataSetBackTheCloseBoxOnlyCloses) {
    productCustomers(3);
    reopen_rs(analysisRs, "Select * From clientTable3");
    savedSalesScope = vb::Variant(std::int16_t(9));
    scopeCode = vb::Variant(std::int16_t(5));
    ReportPreview& r = report(GetParam().form);
    r.close();
    settle();
    EXPECT_EQ(vb::CLng(scopeCode), 5);
    ReportPreview& again = report(GetParam().form);
    EXPECT_EQ(again.menuItem("return") != nullptr, std::string(GetParam().menu) == "return");
    trigger(again, GetParam().menu);
    settle();
    EXPECT_EQ(vb::CLng(scopeCode), 9);
    EXPECT_EQ(forms::find(GetParam().form), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReturnTest,
                         ::testing::Values(ReturnCase{"showprint_rs5", "return"}, ReturnCase{"showprint_rs8", "exit"}),
                         [](const auto& i) { return std::string(i.param.form); });

// ---- The analysis contact list ----

TEST_F(CustomerFormsTest, TheAnalysisContactListHangsItsTableBelowTheTitleOnScreenAndOnPaper) {
    analysisCustomers(41);
    ReportPreview& r = report("showprint_rs8");
    EXPECT_FALSE(r.Option3.isVisibleTo(&r));
    EXPECT_NE(r.menuItem("numberFont"), nullptr);  // kept, though nothing is drawn in its font
    // A larger title font: the title's line grows and the table follows it.
    forms::FontChoice big;
    big.name = "黑体";
    big.size = 30;
    big.bold = true;
    script.expectFont(big);
    trigger(r, "sTitle");
    const double top = 10 + lh(30) + 5;
    EXPECT_NE(canvas(r).findLine(tx, top, tx + 250, top), nullptr);
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{2});
    EXPECT_NE(printer->recording().findLine(tx, top, tx + 250, top), nullptr);
    EXPECT_EQ(footerOf(2), " 第 2 页");
    EXPECT_DOUBLE_EQ(footerOpOf(2)->x1, 145);
    // 下移 under 标题位移 takes the table along; under 表位移 only the table moves.
    r.Option2.setValue(true);
    for (int i = 0; i < 3; ++i) click(r.Command11);
    EXPECT_DOUBLE_EQ(canvas(r).findText(" 客 户 资 料")->y1, 13);
    EXPECT_NE(canvas(r).findLine(tx, top + 3, tx + 250, top + 3), nullptr);
    click(r.Command6);  // the title steps by charWidth
    EXPECT_DOUBLE_EQ(canvas(r).findText(" 客 户 资 料")->x1, 2 * c + 115);
    r.Option1.setValue(true);
    for (int i = 0; i < 3; ++i) click(r.Command11);
    EXPECT_DOUBLE_EQ(canvas(r).findText(" 客 户 资 料")->y1, 13);
    EXPECT_NE(canvas(r).findLine(tx, top + 6, tx + 250, top + 6), nullptr);
    // 表头字符 edits a font that nothing is drawn in.
    const size_t before = canvas(r).ops.size();
    forms::FontChoice other;
    other.name = "宋体";
    other.size = 40;
    script.expectFont(other);
    trigger(r, "numberFont");
    EXPECT_EQ(canvas(r).ops.size(), before);
    for (const draw::Op& op : canvas(r).texts()) EXPECT_NE(op.font.size, 40);
    // 增宽 three times on 地址方框: the bar before 邮编 3 mm right, the closing bar stays.
    r.Combo1.setListIndex(6);
    for (int i = 0; i < 3; ++i) click(r.Command9);
    const double t = top + 6;
    EXPECT_EQ(canvas(r).textAt(tx + 230, t)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 232, t)->text, "邮编");
    EXPECT_EQ(canvas(r).textAt(tx + 249, t)->text, "|");
}

TEST_F(CustomerFormsTest, ThePrinterSetUpShowsItsOwnDialogAndCancelChangesNothing) {
    analysisCustomers(3);
    ReportPreview& r = report("showprint_rs8");
    const size_t drawn = canvas(r).ops.size();
    script.expectPrinterSetup(false);
    trigger(r, "pSetup2");
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().flags, 64);
    EXPECT_EQ(r.CommonDialog[4].Flags, 64);
    EXPECT_NE(r.CommonDialog[0].Flags, 64);  // the title font's dialog is another
    EXPECT_EQ(canvas(r).ops.size(), drawn);
    script.expectPrinterSetup(true);
    trigger(r, "pSetup2");
    click(r.Command2);
    EXPECT_EQ(printer->sheetOrientations(), std::vector<int>{draw::Printer::Landscape});
}

// ---- Headers read at every drawing ----

TEST_F(CustomerFormsTest, HeadersAreReadAtEveryDrawingAndPrintedPage) {
    periodCustomers(3);
    auto* evaluation = dynamic_cast<ControlSource*>(forms::find("statisticFm1"));
    ASSERT_NE(evaluation, nullptr);
    ReportPreview& period = report("print_rs7");
    evaluation->controls["Label6"] = "999";
    evaluation->controls["Text2"] = "";
    evaluation->controls["Text3"] = "";
    period.Option1.setValue(true);
    click(period.Command6);
    EXPECT_EQ(canvas(period).textAt(120, 27)->text, "消费总合：999");
    EXPECT_EQ(canvas(period).textAt(20, 27)->text, "时间：/");
    click(period.Command2);
    EXPECT_EQ(countOnSheet(1, "消费总合：999"), 1);
    trigger(period, "return");
    settle();

    ReportPreview& list = report("showprint_rs7");
    shownStart = vb::Variant();
    shownEnd = "2005-1-1";
    click(list.Command9);
    EXPECT_EQ(canvas(list).textAt(20, 27)->text, "时间：/2005-1-1");
}

TEST_F(CustomerFormsTest, TheOrderReportTakesItsPeriodAndTotalsFromTheOrderWindowAtEachDrawing) {
    orders(71);
    auto* window = dynamic_cast<ControlSource*>(forms::find("statisticFm5"));
    ASSERT_NE(window, nullptr);
    ReportPreview& r = report("print_rs_order");
    EXPECT_EQ(orderReportPeriod, "2004-1-1/2004-1-31");
    EXPECT_FALSE(r.Option3.isVisibleTo(&r));
    EXPECT_EQ(r.menuItem("time_font"), nullptr);
    window->controls["Text2"] = "2004-2-1";
    window->controls["Label9"] = "";
    click(r.Command4[2]);  // page 2: one row, 69 empty boxes
    const double headerY = 10 + lh(20) + 5;
    EXPECT_EQ(orderReportPeriod, "2004-2-1/2004-1-31");
    EXPECT_EQ(canvas(r).textAt(20, headerY)->text, "时间：2004-2-1/2004-1-31");
    EXPECT_EQ(canvas(r).textAt(147, headerY)->text, "/");
    EXPECT_EQ(countText(canvas(r), "|"), 71 * 6);
    // The header line keeps 黑体 12 bold whatever the user chooses.
    forms::FontChoice f;
    f.name = "宋体";
    f.size = 16;
    script.expectFont(f);
    trigger(r, "nField");
    const draw::Op* period = canvas(r).textAt(20, headerY);
    EXPECT_EQ(period->font.name, "黑体");
    EXPECT_EQ(period->font.size, 12);
    EXPECT_TRUE(period->font.bold);
    EXPECT_TRUE(canvas(r).textAt(83, headerY)->font.bold);
    // 标题位移: 右移 by charWidth moves the title alone; 下移 takes the header and the table along.
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(canvas(r).findText(" 订 单 号 购 买 额")->x1, 2 * c + 55);
    EXPECT_NE(canvas(r).textAt(20, headerY), nullptr);
    click(r.Command11);
    EXPECT_NE(canvas(r).textAt(20, headerY + 1), nullptr);
    EXPECT_NE(canvas(r).findLine(tx, headerY + 1 + lh(12) + 2, tx + 160, headerY + 1 + lh(12) + 2), nullptr);
    // 表位移 上移 three times: the table 1 mm above the line after the header.
    r.Option1.setValue(true);
    for (int i = 0; i < 3; ++i) click(r.Command7);
    EXPECT_NE(canvas(r).findLine(tx, headerY + 1 + lh(12) - 1, tx + 160, headerY + 1 + lh(12) - 1), nullptr);
    // 打印 on page 2 prints page 2, its title 60 mm right of the preview's; the
    // order window's texts are read for the printed page too.
    window->controls["Label5"] = "7000";
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    EXPECT_EQ(countOnSheet(1, "/7000"), 1);
    EXPECT_EQ(footerOf(1), " 第 2 页");
    const draw::Op* paperTitle = printer->recording().findText(" 订 单 号 购 买 额");
    ASSERT_NE(paperTitle, nullptr);
    EXPECT_DOUBLE_EQ(paperTitle->x1, 2 * c + 115);
    // Without the order window the header reads its labels alone.
    window->Unload();
    settle();
    click(r.Command9);
    EXPECT_EQ(canvas(r).findText("时间：/")->text, "时间：/");
}

// ---- The purchase record ----

TEST_F(CustomerFormsTest, ThePurchaseRecordComputesItsPeriodAndTotalsAMissingAmountEmptyingItsTotal) {
    purchaseRecord(5);
    // An order of another customer is shown as well; one line without a quantity, one without an amount.
    db.exec("INSERT INTO buyList (日期, 订单号, 客户编号, 数量, 实付) VALUES ('2004-03-20', 'X1', 'C0002', NULL, 50);"
            "INSERT INTO buyList (日期, 订单号, 客户编号, 数量, 实付) VALUES ('2004-03-21', 'X2', 'C0002', 4, NULL);"
            "INSERT INTO buyList (日期, 订单号, 客户编号, 数量, 实付) VALUES (NULL, 'X9', 'C0003', 1, 1);");
    openPurchaseRecord();
    orderTotalRs->setSort("订单号");  // X9 (no date) comes last
    ReportPreview& r = report("print_rs_total");
    EXPECT_EQ(r.titleText, "公司1购物记录");
    EXPECT_EQ(vb::textOf(shownStart), "2004-3-1");
    EXPECT_EQ(shownEnd, "");  // the last row has no date
    // The order without an amount leaves the amount total empty; a missing quantity counts as 0.
    EXPECT_TRUE(printTurnover.isNull());
    EXPECT_DOUBLE_EQ(printQuantity, 15 + 0 + 4 + 1);
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.textAt(20, 27)->text, "时间：2004-3-1/");
    EXPECT_EQ(rec.textAt(83, 27)->text, "合计金额：");
    EXPECT_EQ(rec.textAt(145, 27)->text, "合计数：20");
    EXPECT_EQ(rec.textAt(20, 27)->font.size, 12);
    EXPECT_NE(rec.findText("X1"), nullptr);
    // Cells: dates as text, a missing quantity an empty box.
    const draw::Op* x1 = rec.findText("X1");
    EXPECT_EQ(rec.textsOnRow(x1->y1), (QStringList{"|", "2004-3-20", "|", "X1", "|", "50", "|", "|"}));
    // The globals follow the rows the recordset shows at each drawing.
    orderTotalRs->setFilter("客户编号 = 'C0001'");
    click(r.Command4[0]);
    EXPECT_EQ(shownEnd, "2004-3-5");
    EXPECT_DOUBLE_EQ(printQuantity, 15);
    EXPECT_DOUBLE_EQ(vb::CDbl(printTurnover), 150);
    EXPECT_EQ(canvas(r).textAt(83, 27)->text, "合计金额：150");
    // On paper as well: the amount item alone while an amount is missing.
    orderTotalRs->setFilter("");
    click(r.Command2);
    ASSERT_FALSE(sheetTexts(1).empty());
    bool alone = false;
    for (const draw::Op& op : sheetTexts(1))
        if (std::abs(op.x1 - 83) < 0.01 && std::abs(op.y1 - 27) < 0.01) alone = op.text == "合计金额：";
    EXPECT_TRUE(alone);
}

TEST_F(CustomerFormsTest, APurchaseRecordWithoutACurrentCustomerHasNoTitleAndAnEmptyNumber) {
    purchaseRecord(2);
    clientRs->MoveLast();
    clientRs->MoveNext();  // past the last customer
    ReportPreview& r = report("print_rs_total");
    EXPECT_EQ(r.titleText, "");
    EXPECT_EQ(canvas(r).textAt(85, 20)->text, "客户编号：");
    EXPECT_NE(canvas(r).findText("D0001"), nullptr);
}

TEST_F(CustomerFormsTest, ThePurchaseRecordMovesItsTitleSubTitleAndHeaderApart) {
    purchaseRecord(3);
    ReportPreview& r = report("print_rs_total");
    EXPECT_EQ(r.Option3.Caption(), "副标题位移");
    EXPECT_EQ(r.Option4.Caption(), "表头位移");
    EXPECT_EQ(r.Combo1.Text(), "日期方框");
    r.Option3.setValue(true);
    click(r.Command5);
    EXPECT_NE(canvas(r).textAt(84, 20), nullptr);
    EXPECT_NE(canvas(r).textAt(20, 27), nullptr);
    r.Option4.setValue(true);
    click(r.Command5);
    click(r.Command11);
    EXPECT_EQ(canvas(r).textAt(19, 28)->text, "时间：2004-3-1/2004-3-3");
    EXPECT_NE(canvas(r).textAt(82, 28), nullptr);
    EXPECT_NE(canvas(r).textAt(144, 28), nullptr);
    EXPECT_NE(canvas(r).textAt(84, 20), nullptr);
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(canvas(r).findText("公司1购物记录")->x1, 5 * c + 56);  // 1 mm a step
    // 副标题字符 and 表头字符 are the fonts of the sub-title and the header line.
    forms::FontChoice sub;
    sub.name = "宋体";
    sub.size = 15;
    script.expectFont(sub);
    trigger(r, "sTitle2");
    EXPECT_EQ(canvas(r).textAt(84, 20)->font.size, 15);
    forms::FontChoice head;
    head.name = "宋体";
    head.size = 11;
    script.expectFont(head);
    trigger(r, "sTitle3");
    EXPECT_EQ(canvas(r).textAt(19, 28)->font.size, 11);
    script.expectFontCancel();
    const size_t drawn = canvas(r).ops.size();
    trigger(r, "sTitle3");
    EXPECT_EQ(canvas(r).ops.size(), drawn);
    // 增宽 on 订单号方框: the bar before 购物金额 moves, the one before 购物数 stays.
    r.Combo1.setListIndex(1);
    click(r.Command9);
    EXPECT_EQ(canvas(r).textAt(tx + 63, 31)->text, "|");
    EXPECT_EQ(canvas(r).textAt(tx + 65, 31)->text, "购物金额");
    EXPECT_EQ(canvas(r).textAt(tx + 94, 31)->text, "|");
}

// ---- The engine's rules, the same in every report ----

TEST_F(CustomerFormsTest, TheContactListsPageBoxAtLoadShowsThePageDrawn) {
    customers(85);
    clientRs->setAbsolutePosition(45);
    customerPrintMode = "打印客户资料";
    ReportPreview& r = report("showprint_rs1");
    EXPECT_EQ(customerPrintMode, "");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_NE(canvas(r).findText("联系1"), nullptr);
    EXPECT_EQ(canvas(r).findText("联系41"), nullptr);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    EXPECT_NE(canvas(r).findText("联系41"), nullptr);
    // A customer without a fax prints an empty box.
    const draw::Op* c45 = canvas(r).findText("联系45");
    EXPECT_EQ(canvas(r).textsOnRow(c45->y1).size(), 8u + 9u - 1u);
}

TEST_F(CustomerFormsTest, AChangeOfRowsPerPageInTheDistributionShowsPageOne) {
    industries(70);
    ReportPreview& r = report("print_clientline");
    click(r.Command4[2]);
    EXPECT_NE(canvas(r).findText("行业67"), nullptr);
    click(r.Command10[0]);
    EXPECT_EQ(workRs->PageSize(), 66);
    EXPECT_EQ(r.Text5.Text(), "66");
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    EXPECT_NE(canvas(r).findText("行业1"), nullptr);
    EXPECT_NE(canvas(r).findText("行业66"), nullptr);
    EXPECT_EQ(canvas(r).findText("行业67"), nullptr);
    EXPECT_NE(canvas(r).findText(" 第 1 页"), nullptr);
}

TEST_F(CustomerFormsTest, AfterPrintingThePurchaseRecordIsBackOnThePageItShowed) {
    purchaseRecord(150);  // three pages
    ReportPreview& r = report("print_rs_total");
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{3});
    EXPECT_EQ(pageIndex, 0);
    r.Option1.setValue(true);
    click(r.Command6);
    EXPECT_NE(canvas(r).findText("D0001"), nullptr);
    EXPECT_NE(canvas(r).findText(" 第 1 页"), nullptr);
}

// ---- Other customer lists ----

TEST_F(CustomerFormsTest, TheBuyersReportIsTitledWithTheProductAsTheBuyersWindowShowsIt) {
    productCustomers(2);
    auto* buyers = dynamic_cast<ControlSource*>(forms::find("tempTable1Fm1"));
    buyers->controls["Label4"] = "O'Neil 牛奶";
    currentProductNo = "";
    ReportPreview& r = report("showprint_rs5");
    EXPECT_EQ(r.titleText, "购买'O'Neil 牛奶'的客户资料");
    EXPECT_EQ(canvas(r).textAt(20, 27)->text, "产品编号");
    r.Option2.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(canvas(r).findText("购买'O'Neil 牛奶'的客户资料")->x1, 2 * c + 80);
    trigger(r, "return");
    settle();
    buyers->Unload();
    settle();
    ReportPreview& without = report("showprint_rs5");
    EXPECT_EQ(without.titleText, "");
}

TEST_F(CustomerFormsTest, TheAnalysisReportKeepsTheAnalysisOrder) {
    analysisCustomers(3);
    analysisRs->setSort("差额利润 desc");
    ReportPreview& r = report("print_rs8");
    const draw::Op* first = canvas(r).findText("联系3");
    const draw::Op* last = canvas(r).findText("联系1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_LT(first->y1, last->y1);
    EXPECT_NE(canvas(r).findLine(tx, 37, tx + 250, 37), nullptr);
}

// ---- The distribution windows beside their reports ----

// The distribution window's stand-in: it notes whether the main window was
// shown when it loaded.
class DistributionWindow : public ControlSource {
public:
    explicit DistributionWindow(std::string name) : ControlSource(std::move(name)) {}
    static inline std::vector<std::string> log;

protected:
    void Form_Load() override {
        forms::MdiFrame* f = forms::mainFrame();
        log.push_back(name() + (f && !f->isHidden() ? " loads, main window shown" : " loads, main window hidden"));
    }
};

struct DistributionCase {
    const char* form;
    const char* window;
    const char* menu;
    const char* table;
    const char* field;
};

void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.form; }

class DistributionTest : public CustomerReportsTest, public ::testing::WithParamInterface<DistributionCase> {
protected:
    void SetUp() override {
        CustomerReportsTest::SetUp();
        DistributionWindow::log.clear();
        const std::string w = GetParam().window;
        forms::registerForm(w, [w] { return static_cast<forms::Form*>(new DistributionWindow(w)); });
    }
    void fill(int n) { distribution(GetParam().table, GetParam().field, n); }
};

TEST_P(DistributionTest, ClosingShowsTheMainWindowThenTheDistributionWindowOpeningItAgainWhenClosed) {
    const DistributionCase& d = GetParam();
    forms::MdiFrame& frame = mainWindow();
    forms::Form* window = forms::show(d.window);
    fill(3);
    ReportPreview& r = report(d.form);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_TRUE(window->isVisible());
    window->Hide();
    trigger(r, d.menu);
    settle();
    EXPECT_FALSE(frame.isHidden());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(DistributionWindow::log.size(), 1u);
    // Closed while the report was open: it is opened again, after the main window.
    ReportPreview& again = report(d.form);
    window->Unload();
    settle();
    EXPECT_EQ(forms::find(d.window), nullptr);
    again.close();
    settle();
    EXPECT_FALSE(frame.isHidden());
    ASSERT_NE(forms::find(d.window), nullptr);
    EXPECT_TRUE(forms::find(d.window)->isVisible());
    EXPECT_EQ(DistributionWindow::log.back(), std::string(d.window) + " loads, main window shown");
}

TEST_P(DistributionTest, AReplacedRecordsetIsPagedFromItsFirstPageAndPrintedWhole) {
    fill(70);
    ReportPreview& r = report(GetParam().form);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：2");
    // The distribution window becomes active and rebuilds its table.
    fill(150);
    ASSERT_EQ(workRs->PageSize(), 10);
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{3});
    EXPECT_EQ(workRs->PageSize(), 65);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：3");
    const QString field = QString::fromUtf8(GetParam().field);
    int printed = 0;
    for (int sheet = 1; sheet <= 3; ++sheet)
        for (const draw::Op& op : sheetTexts(sheet))
            if (op.text.startsWith(field) && op.text != field) ++printed;
    EXPECT_EQ(printed, 150);
    EXPECT_EQ(footerOf(3), " 第 3 页");
    // Replaced again: ">" sets the paging up on the new rows, then goes on.
    fill(100);
    click(r.Command4[2]);
    EXPECT_EQ(workRs->PageSize(), 65);
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    EXPECT_NE(canvas(r).findText(field + "66"), nullptr);
    EXPECT_NE(canvas(r).findText(field + "100"), nullptr);
    // An unchanged recordset keeps its paging.
    click(r.Command10[0]);
    click(r.Command4[2]);
    EXPECT_EQ(workRs->PageSize(), 66);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DistributionTest,
    ::testing::Values(DistributionCase{"print_clientline", "clientlineFm1", "return", "clientlineTable", "行业"},
                      DistributionCase{"print_clientplace", "clientPlaceFm1", "exit", "clientplaceTable", "地区"}),
    [](const auto& i) { return std::string(i.param.form); });

}  // namespace
