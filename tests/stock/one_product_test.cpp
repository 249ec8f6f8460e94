// One product's sales from the main menu, and its window.
#include "tests/stock/stock_fixture.h"

using namespace stocktest;

// Checks the menu command that takes the stock list's current product and opens a window with its
// sale lines and totals. The tests store products and lines, open the stock list so that
// currentProductNo is set, then choose the command. Besides the working case they try it from
// another window, for a product without sales and with no child window left.
TEST_F(StockTest, TheMenuShowsTheSalesOfTheStockListsProduct) {
    registerProbe("showprint_rs_temp");
    addProduct({"P2", "无销售", 1, 1, 2, "2003-01-01"});
    addProduct({"P1", "纸", 9, 1, 2, "2004-01-01"});
    addLine("P1", "2004-02-01", 2, 10);
    addLine("P1", "2004-03-05", 3, 15);
    // A line under another product code, which must stay out of the totals: 2 + 3 = 5 sold and 10
    // + 15 = 25 in money, not 6 and 26.
    addLine("P2x", "2004-03-05", 1, 1);
    start();
    choose("show_stock");
    ASSERT_EQ(currentProductNo, "P1");
    choose("show_one_sale_product");
    goodsSalesFm2& g = window<goodsSalesFm2>();
    EXPECT_EQ(mainWindow->activeChildName(), "goodsSalesFm2");
    EXPECT_EQ(forms::find("stockFm1"), nullptr);
    EXPECT_EQ(g.Caption(), "某项产品销售显示");
    EXPECT_EQ(g.Label2.Caption(), "P1");
    EXPECT_EQ(g.Label4.Caption(), "纸");
    EXPECT_EQ(g.Label6.Caption(), "5");
    EXPECT_EQ(g.Label8.Caption(), "25");
    // The span runs from the oldest line to the newest, without leading zeros in the dates,
    // although the grid lists the newest first.
    EXPECT_EQ(vb::textOf(shownStart), "2004-2-1");
    EXPECT_EQ(shownEnd, "2004-3-5");
    EXPECT_EQ(printQuantity, 5);
    EXPECT_EQ(reportTitle, "纸--产品销售清单");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, false, false, true}));
    // Newest line first; the hidden columns.
    EXPECT_EQ(g.Text1.Text(), "1/2");
    EXPECT_EQ(vb::trimmedText(workRs->Fields("日期").Value()), "2004-3-5");
    for (const char* f : {"流水号", "成本", "差额利润"}) EXPECT_FALSE(g.DataGrid1.columnVisible(workRs->fieldIndex(f)));
    EXPECT_TRUE(g.DataGrid1.columnVisible(workRs->fieldIndex("实付")));
    // Stepping back from the first record leaves the position at 1/2, just as stepping forward
    // from the last leaves 2/2.
    g.Command1_Click(1);
    EXPECT_EQ(g.Text1.Text(), "1/2");
    g.Command1_Click(3);
    EXPECT_EQ(g.Text1.Text(), "2/2");
    g.Command1_Click(2);
    EXPECT_EQ(g.Text1.Text(), "2/2");
    EXPECT_EQ(vb::textOf(shownStart), "2004-2-1");  // a value, not the row
    // Again while it is active: nothing.
    choose("show_one_sale_product");
    // Comparing addresses checks that the window already in hand is still the open one.
    EXPECT_EQ(&window<goodsSalesFm2>(), &g);
    toolbar(6);
    EXPECT_TRUE(wasShown("showprint_rs_temp"));
}

TEST_F(StockTest, TheMenuRefusesOtherWindowsAndProductsWithoutSales) {
    addProduct({"P1", "纸", 9});
    productRegisterFm1& r = openRegister();
    (void)r;
    // A message has to be announced before the command that raises it, because the script refuses
    // unexpected ones.
    script.expectMsgBox("请看库存显示或看销售显示！").title("信息提示");
    choose("show_one_sale_product");
    choose("show_stock");
    script.expectMsgBox("该产品无销售！").title("信息提示");
    choose("show_one_sale_product");
    EXPECT_EQ(mainWindow->activeChildName(), "stockFm1");
    EXPECT_EQ(forms::find("goodsSalesFm2"), nullptr);
}

TEST_F(StockTest, TheMenuDoesNothingWithoutAChildWindow) {
    addProduct({"P1", "纸", 9, 1, 2, "2004-01-01"});
    // P1 has a sale, so only the missing child window can stop the command below.
    addLine("P1", "2004-02-01", 2, 10);
    start();
    choose("show_stock");
    ASSERT_EQ(currentProductNo, "P1");
    ASSERT_TRUE(forms::find("stockFm1")->Unload());  // its close box
    settle();
    ASSERT_EQ(mainWindow->activeChildName(), "");
    // No message (the script refuses any), no window, nothing named.
    choose("show_one_sale_product");
    EXPECT_EQ(mainWindow->activeChildName(), "");
    EXPECT_EQ(forms::find("goodsSalesFm2"), nullptr);
    // The closed stock list's name stays, since the command stops before it names a window or sets
    // a report title.
    EXPECT_EQ(currentWindowName, "stockFm1");
    EXPECT_EQ(reportTitle, "");
}
