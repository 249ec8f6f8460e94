// A customer or product number that the cards and the lines spell
// differently (a blank at an end, full-width forms, another letter case) is
// one number in every view: the customer's lines, its statistics, its
// orders, the buyers of a product, the product's sales and the count of
// customers who bought.
#include "analysis/statisticFm2.h"
#include "analysis/tempTable1Fm1.h"
#include "analysis/tempTable2Fm2.h"
#include "analysis/tempTable3Fm3.h"
#include "analysis/userInfoFm1.h"
#include "app/list_window.h"
#include "data/numbers.h"
#include "stock/goodsSalesFm2.h"
#include "tests/analysis/views_fixture.h"
#include "tools/orderFm1.h"

using namespace viewstest;

namespace {

class Spellings : public ViewsTest {
protected:
    // The cards spell 1001 with a blank after it, A002 in full-width forms,
    // B003 in small letters; E005 as its lines do, but one line spells it
    // in full-width forms. Product P1 is "P1", "Ｐ１" and "p1 " on its lines.
    void seed() {
        addClient("1001 ", "甲公司", "张三");
        addClient("Ａ００２", "乙公司", "李四");
        addClient("b003", "丙公司", "王五");
        addClient("C004", "丁公司", "赵六");
        addClient("E005", "戊公司", "孙七");
        addLine({"O1", "1001", "P1", "2004-05-03", 2, 30, 6});
        addLine({"O2", "１００１", "Ｐ１", "2004-06-01", 1, 10, 2});
        addLine({"O3", "A002", "p1 ", "2005-02-01", 3, 20, 1});
        addLine({"O4", "B003", "P2", "2004-01-02", 4, 40, 3});
        addLine({"O5", "E005", "P2", "2004-03-03", 1, 5, 1});
        addLine({"O6", "Ｅ００５", "P2", "2004-04-04", 1, 5, 1});
    }
    std::string linesInTable() const {
        return db.text("Select Group_Concat(订单号) From (Select 订单号 From tempTable2 Order By 流水号)");
    }
    std::string buyersInTable() const {
        return db.text("Select Group_Concat(客户编号) From (Select 客户编号 From clientTable3 Order By 流水号)");
    }
    userInfoFm1& customers() {
        choose("show_whole_client");
        return window<userInfoFm1>();
    }
    statisticFm2& sales() {
        choose("show_sales");
        return window<statisticFm2>();
    }
    // The sales window's current line on the line of the order, in the
    // lines it shows (all, or the period's).
    static void onProduct(statisticFm2& w, const std::string& order) {
        ado::RecordsetPtr& shown = app::scopeNumber() == 9 ? buyPeriodRs : buyRs;
        shown->MoveFirst();
        shown->Find("订单号 = " + ado::quote(order));
        ASSERT_FALSE(shown->EOF_());
        w.DataGrid1_Click();
    }
};

// Each customer's lines, by the card's row in the customer list.
struct CustomerCase {
    int row;
    const char* lines;  // 订单号 of the lines copied, in their order
    const char* paid;   // Σ 实付 as the windows show it
    long count;         // how many lines
};
const CustomerCase kCustomers[] = {
    {0, "O1,O2", "40", 2},  // "1001 ": lines "1001" and "１００１"
    {1, "O3", "20", 1},     // "Ａ００２": line "A002"
    {2, "O4", "40", 1},     // "b003": line "B003"
    {4, "O5,O6", "10", 2},  // "E005": lines "E005" and "Ｅ００５"
};

TEST_F(Spellings, EveryWindowOfOneCustomerTakesEveryLineThatNamesIt) {
    seed();
    start();
    forms::unregisterForm("order_Form_NumFm1");
    for (const CustomerCase& c : kCustomers) {
        SCOPED_TRACE(c.row);
        // 购物清单 from the customer list.
        userInfoFm1& list = customers();
        clickRow(list.DataGrid1, c.row);
        click(list.Command8);
        tempTable2Fm2& lines = window<tempTable2Fm2>();
        EXPECT_EQ(linesInTable(), c.lines);
        EXPECT_EQ(lines.Label2.Caption(), c.paid);

        // 购物统计 of the same customer.
        userInfoFm1& again = customers();
        clickRow(again.DataGrid1, c.row);
        clientRs->setAbsolutePosition(c.row + 1);
        choose("statistic_one_client");
        tempTable3Fm3& stats = window<tempTable3Fm3>();
        EXPECT_EQ(linesInTable(), c.lines);
        EXPECT_EQ(stats.Label2.Caption(), c.paid);

        // Its orders: the lines the drill-down hands to the order chooser
        // (the chooser, another subsystem's window, is not there).
        userInfoFm1& third = customers();
        clickRow(third.DataGrid1, c.row);
        click(third.Command9);
        EXPECT_EQ(buyRs->RecordCount(), c.count);
    }
}

TEST_F(Spellings, TheLinesOfTheMenuItemNameTheCustomerOfTheCard) {
    seed();
    start();
    choose("show_stock");
    // The current customer as a line spells it.
    currentClientNo = "１００１";
    choose("show_one_client1");
    tempTable2Fm2& t = window<tempTable2Fm2>();
    EXPECT_EQ(linesInTable(), "O1,O2");
    EXPECT_EQ(t.Label11.Caption(), "甲公司");
    EXPECT_EQ(t.Label13.Caption(), "张三");
}

TEST_F(Spellings, APeriodCustomersLinesAreEveryPeriodLineThatNamesIt) {
    seed();
    start();
    userInfoFm1& list = customers();
    toolbar(1);
    choosePeriodYear("2004");
    // E005 is in the period's list as its lines spell it.
    clientPeriodRs->MoveFirst();
    ASSERT_TRUE(findNumber(*clientPeriodRs, "客户编号", "E005"));
    const long row = clientPeriodRs->AbsolutePosition() - 1;
    clickRow(list.DataGrid1, static_cast<int>(row));
    click(list.Command8);
    EXPECT_EQ(linesInTable(), "O5,O6");
    EXPECT_EQ(window<tempTable2Fm2>().Label2.Caption(), "10");
}

TEST_F(Spellings, TheSalesWindowCountsEachCustomerOnce) {
    seed();
    start();
    statisticFm2& w = sales();
    // 1001, A002, B003 and E005 bought; C004 did not.
    EXPECT_EQ(w.Label11.Caption(), "4");
    // A sort recounts the lines' customers: "1001" and "１００１" are one.
    toolbar(5);
    orderFm1& o = dialog<orderFm1>();
    o.Text1.setText("订单号");
    o.Command1.click();
    settle();
    EXPECT_EQ(w.List1.ListCount(), 4);
    EXPECT_EQ(w.Label11.Caption(), "4");
    // The latest order first, each customer as its first line spells it.
    EXPECT_EQ(w.List1.List(0), "Ｅ００５");
    EXPECT_EQ(w.List1.List(3), "１００１");
}

TEST_F(Spellings, TheSalesWindowStaysOnTheCurrentProductHoweverItsLinesSpellIt) {
    seed();
    start();
    // The current product as another window spells it.
    currentProductNo = "ｐ１";
    sales();
    EXPECT_EQ(vb::textOf(buyRs->Fields("订单号").Value()), "O1");
    EXPECT_EQ(currentProductNo, "ｐ１");
}

// The product of a line, as the sales window's buttons take it.
struct ProductCase {
    const char* order;   // the line the user is on
    const char* buyers;  // clientTable3's numbers
    long lines;          // the product's lines of all periods
    const char* quantity;
};
const ProductCase kProducts[] = {
    {"O1", "1001 ,Ａ００２", 3, "6"},  // "P1"
    {"O2", "1001 ,Ａ００２", 3, "6"},  // "Ｐ１"
    {"O4", "b003,E005", 3, "6"},      // "P2"
};

TEST_F(Spellings, AProductsBuyersAndSalesAreThoseOfEveryLineThatNamesIt) {
    seed();
    start();
    for (const ProductCase& c : kProducts) {
        SCOPED_TRACE(c.order);
        statisticFm2& w = sales();
        onProduct(w, c.order);
        click(w.Command4);
        ASSERT_NE(forms::find("tempTable1Fm1"), nullptr);
        EXPECT_EQ(buyersInTable(), c.buyers);

        statisticFm2& again = sales();
        onProduct(again, c.order);
        click(again.Command3);
        goodsSalesFm2& g = window<goodsSalesFm2>();
        EXPECT_EQ(workRs->RecordCount(), c.lines);
        EXPECT_EQ(g.Label6.Caption(), c.quantity);
    }
    // The period's lines of P1, spelled two ways in 2004.
    statisticFm2& w = sales();
    toolbar(1);
    choosePeriodYear("2004");
    onProduct(w, "O2");
    click(w.Command3);
    EXPECT_EQ(workRs->RecordCount(), 2);
    EXPECT_EQ(window<goodsSalesFm2>().Label6.Caption(), "3");
}

}  // namespace
