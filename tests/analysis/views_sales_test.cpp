// The sales lines window: its totals, customer count and dates over all lines
// and over a period, the recount after a sort, navigation and printing.
#include <optional>

#include "analysis/statisticFm2.h"
#include "tests/analysis/views_fixture.h"
#include "tests/support/dialog_gone.h"
#include "tools/orderFm1.h"
#include "tools/searchFm1.h"

using namespace viewstest;

namespace {

class SalesLines : public ViewsTest {
protected:
    // Lines stored out of date order; C9 is no customer of clientTable; one
    // line has no 实付.
    void seed() {
        addClient("C1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        addLine({"O1", "C1", "P1", "2004-05-03", 2, 20, 4});
        addLine({"O2", "C2", "P2", "2004-01-02", 1, 7.5, 1.5});
        addLine({"O3", "C9", "P1", "2005-02-01", 3, 30, -2});
        addLine({"O4", "C1", "P3", "2004-08-08", 4, 0, 0});
        db.exec("UPDATE buyList SET 实付 = NULL WHERE 订单号 = 'O4'");
    }
    statisticFm2& open() {
        if (!mainWindow) start();
        choose("show_sales");
        return window<statisticFm2>();
    }
    static std::vector<std::string> totals(const statisticFm2& w) {
        return {w.Label5.Caption(), w.Label7.Caption(), w.Label9.Caption(), w.Label11.Caption()};
    }
};

TEST_F(SalesLines, ShowsAllLinesByDateWithTheirTotals) {
    seed();
    start();
    currentProductNo = "P1";
    statisticFm2& w = open();
    EXPECT_EQ(active(), "statisticFm2");
    EXPECT_EQ(currentWindowName, "statisticFm2");
    EXPECT_EQ(w.Caption(), "产品销售显示");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, true, true, true, true, true}));
    // Sums by the database (a line without 实付 adds nothing); the customers
    // of clientTable that bought.
    EXPECT_EQ(totals(w), (std::vector<std::string>{"57.5", "3.5", "10", "2"}));
    EXPECT_EQ(w.Text2.Text(), "2004-1-2");
    EXPECT_EQ(w.Text3.Text(), "2005-2-1");
    EXPECT_EQ(vb::textOf(shownStart), "2004-1-2");
    EXPECT_EQ(shownEnd, "2005-2-1");
    EXPECT_EQ(vb::textOf(printTurnover), "57.5");
    EXPECT_EQ(printQuantity, 10);
    // The position box as it stood before the product find; the current line
    // is the product's earliest.
    EXPECT_EQ(w.Text1.Text(), "1/4");
    EXPECT_EQ(vb::textOf(buyRs->Fields("订单号").Value()), "O1");
    EXPECT_FALSE(w.DataGrid1.columnVisible(buyRs->fieldIndex("流水号")));
    EXPECT_FALSE(w.DataGrid1.AllowUpdate());
    // What the reports read.
    EXPECT_EQ(app::controlText("statisticFm2", "Text2"), "2004-1-2");
    EXPECT_EQ(app::controlText("statisticFm2", "Label9"), "10");
    EXPECT_EQ(app::controlText("statisticFm2", "Label11"), "2");

    // A product no line shows: the last line, whose product becomes current.
    currentProductNo = "ZZ";
    toolbar(3);
    EXPECT_EQ(currentProductNo, "P1");
    EXPECT_EQ(vb::textOf(buyRs->Fields("订单号").Value()), "O3");

    // Navigation stays within the lines.
    w.Command1_Click(0);
    EXPECT_EQ(w.Text1.Text(), "1/4");
    w.Command1_Click(1);
    EXPECT_EQ(w.Text1.Text(), "1/4");
    w.Command1_Click(3);
    w.Command1_Click(2);
    EXPECT_EQ(w.Text1.Text(), "4/4");
    // A click on a line makes its product current.
    clickRow(w.DataGrid1, 1);
    EXPECT_EQ(w.Text1.Text(), "2/4");
    EXPECT_EQ(currentProductNo, "P1");
    clickRow(w.DataGrid1, 2);
    EXPECT_EQ(currentProductNo, "P3");
}

TEST_F(SalesLines, AnEmptyTableShowsZerosAndOffersNothing) {
    registerReport("print_rs2");
    start();
    currentProductNo = "X";
    statisticFm2& w = open();
    EXPECT_EQ(totals(w), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text2.Text(), "0000-0-0");
    EXPECT_EQ(w.Text3.Text(), "0000-0-0");
    EXPECT_EQ(vb::textOf(shownStart), "0000-0-0");
    EXPECT_EQ(currentProductNo, "X");
    toolbar(2);
    toolbar(4);
    toolbar(6);
    EXPECT_EQ(forms::find("searchFm1"), nullptr);
    EXPECT_EQ(forms::find("orderFm1"), nullptr);
    EXPECT_TRUE(openedReports().empty());
    EXPECT_TRUE(mainWindow->isVisible());
    // Both drill-downs do nothing, without a message.
    click(w.Command3);
    click(w.Command4);
    EXPECT_EQ(active(), "statisticFm2");
}

TEST_F(SalesLines, APeriodWithLinesAndOneWithout) {
    seed();
    start();
    statisticFm2& w = open();
    shownStart = vb::Variant("before");
    toolbar(1);
    EXPECT_EQ(w.Caption(), "已销售产品统计");
    choosePeriodYear("2004");
    EXPECT_EQ(vb::textOf(scopeCode), "9");
    EXPECT_EQ(vb::textOf(savedSalesScope), "9");
    EXPECT_EQ(totals(w), (std::vector<std::string>{"27.5", "5.5", "7", "2"}));
    EXPECT_EQ(w.Text1.Text(), "1/3");
    EXPECT_EQ(w.DataGrid1.DataSource(), buyPeriodRs);
    EXPECT_EQ(w.Caption(), "已销售产品统计");

    // A cancelled period leaves the base code while the period stays shown.
    toolbar(1);
    cancelPeriod();
    EXPECT_EQ(vb::textOf(scopeCode), "2");
    EXPECT_EQ(w.DataGrid1.DataSource(), buyPeriodRs);

    // A period nobody bought in: its own empty texts, shownStart kept.
    shownStart = vb::Variant("kept");
    shownEnd = "kept too";
    db.exec("DELETE FROM buyList2");
    reopen_rs(buyPeriodRs, "Select * From buyList2");
    w.refresh();
    EXPECT_EQ(vb::textOf(scopeCode), "9");
    EXPECT_EQ(w.Text2.Text(), "0000_00_00");
    EXPECT_EQ(w.Text3.Text(), "0000_0_0");
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(totals(w), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(vb::textOf(shownStart), "kept");
    EXPECT_EQ(shownEnd, "kept too");

    // "全库显示" goes back to every line.
    toolbar(3);
    EXPECT_EQ(vb::textOf(scopeCode), "2");
    EXPECT_EQ(totals(w), (std::vector<std::string>{"57.5", "3.5", "10", "2"}));
}

TEST_F(SalesLines, ASortAfterASearchRecountsTheMatchingLines) {
    seed();
    addLine({"O5", "c1", "P4", "2004-09-09", 1, 1, 1});  // C1 in small letters
    start();
    statisticFm2& w = open();
    toolbar(2);
    searchFm1& s = dialog<searchFm1>();
    s.Text1.setText("产品编号");
    s.Text2.setText("P1");
    s.Command1.click();
    settle();
    EXPECT_EQ(buyRs->RecordCount(), 2);
    // The search recounts nothing.
    EXPECT_EQ(totals(w), (std::vector<std::string>{"58.5", "4.5", "11", "2"}));
    toolbar(4);
    orderFm1& o = dialog<orderFm1>();
    o.Text1.setText("日期");
    o.Command1.click();
    settle();
    // The two P1 lines: C1's and the unknown C9's; C9 is no stored customer.
    EXPECT_EQ(totals(w), (std::vector<std::string>{"50", "2", "5", "1"}));
    EXPECT_EQ(w.List1.ListCount(), 2);
    EXPECT_EQ(w.List1.List(0), "C1");
    EXPECT_EQ(w.List1.List(1), "C9");
    EXPECT_EQ(w.Text1.Text(), "2/2");

    // Every line: "c1" is C1 (letter case tells no numbers apart), a line
    // without 实付 counts 0.
    toolbar(3);
    toolbar(5);
    dialog<orderFm1>().Text1.setText("日期");
    dialog<orderFm1>().Command1.click();
    settle();
    EXPECT_EQ(totals(w), (std::vector<std::string>{"58.5", "4.5", "11", "2"}));
    EXPECT_EQ(w.List1.List(0), "C9");  // the latest line first
}

// The customer count is one rule before a sort and after it: the stored
// customers some shown line names (by the number's key), never a number no
// customer holds nor a line without a number. A sort changes no line, so it
// changes no count.
TEST_F(SalesLines, TheCustomerCountIsTheSameBeforeAndAfterASort) {
    seed();
    addLine({"O6", " c2 ", "P4", "2004-09-09", 1, 1, 1});  // C2 spelled otherwise
    addLine({"O7", "  ", "P4", "2004-09-10", 1, 1, 1});    // nobody's
    start();
    statisticFm2& w = open();
    EXPECT_EQ(w.Label11.Caption(), "2");
    toolbar(4);
    dialog<orderFm1>().Text1.setText("品名");
    dialog<orderFm1>().Command1.click();
    settle();
    EXPECT_EQ(w.Label11.Caption(), "2");
    EXPECT_EQ(w.List1.ListCount(), 3);  // C1, C2 and C9, no blank
}

// A sort or a period of a big shop takes seconds after its dialog's 确认:
// the work begins once the dialog has left the screen and the main window
// under it has painted again (nothing paints while the work runs). The
// period's work begins at its first write to the database, the sort's where
// the lines take their new order.
class SalesLinesAfterDialog : public testsupport::WorkAfterDialog<SalesLines> {
protected:
    void expectPaintedOver() {
        ASSERT_TRUE(gone->seen);
        EXPECT_FALSE(gone->dialogShown);
        EXPECT_TRUE(gone->paintedOver);
    }
};

TEST_F(SalesLinesAfterDialog, ASortBeginsOnceItsDialogHasLeftTheScreen) {
    seed();
    start();
    statisticFm2& w = open();
    toolbar(4);
    gone.emplace([] { return forms::find("orderFm1"); });
    const ado::RecordsetPtr lines = buyRs;
    const int listening = lines->addListener([this](ado::Change c) {
        if (c == ado::Change::Rows) gone->workBegins();
    });
    orderFm1& o = dialog<orderFm1>();
    o.Text1.setText("品名");
    o.Command1.click();
    settle();
    lines->removeListener(listening);
    expectPaintedOver();
    EXPECT_EQ(buyRs->Sort(), "品名");
    EXPECT_EQ(w.Text1.Text(), "4/4");
    EXPECT_EQ(forms::find("orderFm1"), nullptr);
}

TEST_F(SalesLinesAfterDialog, APeriodBeginsOnceItsDialogHasLeftTheScreen) {
    seed();
    start();
    statisticFm2& w = open();
    toolbar(1);
    gone.emplace([] { return forms::find("timeDefineFm2"); });
    choosePeriodYear("2005");
    expectPaintedOver();
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_EQ(forms::find("timeDefineFm2"), nullptr);
}

TEST_F(SalesLines, TheCustomerCountHasNoUpperLimit) {
    start();
    statisticFm2& w = open();
    // 40,000 customers with a line each, and a line without a number.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO clientTable (客户编号, 单位名称) SELECT 'K' || i, '公司' FROM n");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO buyList (客户编号, 产品编号, 日期, 数量, 实付, 差额利润) "
            "SELECT CASE WHEN i = 0 THEN NULL ELSE ' K' || i || ' ' END, 'P', '2004-01-01', 1, 2, 1 FROM n");
    reopen_rs(buyRs, "Select * From buyList");
    w.rs2_Count(buyRs);
    EXPECT_EQ(w.Label11.Caption(), "40000");
    EXPECT_EQ(w.Label5.Caption(), "80002");
    EXPECT_EQ(w.List1.List(0), "K1");
    EXPECT_EQ(w.List1.ListCount(), 40000);
    EXPECT_TRUE(buyRs->AbsolutePosition() == 40001);
}

TEST_F(SalesLines, PrintingOpensTheReportOfTheViewOnlyWhenItIsThere) {
    seed();
    start();
    open();
    toolbar(6);
    EXPECT_TRUE(openedReports().empty());
    EXPECT_TRUE(mainWindow->isVisible());
    registerReport("print_rs2");
    registerReport("print_rs9");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"print_rs2"});
    EXPECT_FALSE(mainWindow->isVisible());
    forms::find("print_rs2")->Unload();
    settle();
    EXPECT_TRUE(mainWindow->isVisible());
    toolbar(1);
    choosePeriodYear("2005");
    toolbar(6);
    EXPECT_EQ(openedReports(), (std::vector<std::string>{"print_rs2", "print_rs9"}));
}

}  // namespace

namespace {

TEST_F(SalesLines, TheRegistersButtonShowsTheSalesLinesBesideIt) {
    seed();
    start();
    choose("maintain_product");
    forms::Form* reg = forms::find("productRegisterFm1");
    ASSERT_NE(reg, nullptr);
    buyRs->setFilter("客户编号 = 'C2'");
    auto* button = reg->findChild<forms::CommandButton*>();
    ASSERT_NE(button, nullptr);
    for (auto* b : reg->findChildren<forms::CommandButton*>())
        if (b->Caption() == "产品销售显示") button = b;
    click(*button);
    statisticFm2& w = window<statisticFm2>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(reg->isVisible());
    EXPECT_EQ(currentWindowName, "productRegisterFm1");
    EXPECT_EQ(w.Text1.Text(), "1/4");  // every line: the button cleared the filter
}

}  // namespace
