// The stock list, the one-product stock view and the low-stock list.
#include <set>

#include "tests/stock/stock_fixture.h"

using namespace stocktest;

// P1 is added first, but the list runs by date, so P2 (2003-12-01) is row 1 and P1 (2004-01-05) is
// row 2. The window opens on the last row, which is why the position is 2/2 and the current
// product P1.
TEST_F(StockTest, TheStockListShowsDatesPositionAndTotals) {
    addProduct({"P1", "铅笔", 3, 1.5, 2, "2004-01-05"});
    addProduct({"P2", "钢笔", 10, 20, 30, "2003-12-01"});
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    EXPECT_EQ(s.Caption(), "销售库存显示");
    EXPECT_EQ(currentWindowName, "stockFm1");
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, true));
    EXPECT_EQ(s.Text2.Text(), "2003-12-1");
    EXPECT_EQ(s.Text3.Text(), "2004-1-5");
    EXPECT_EQ(s.Text1.Text(), "2/2");
    // Quantity times cost over all rows: 3 × 1.5 + 10 × 20 = 204.5. The label below it adds the
    // quantities alone, 3 + 10 = 13.
    EXPECT_EQ(s.Label5.Caption(), "204.5");
    EXPECT_EQ(s.Label7.Caption(), "13");
    EXPECT_EQ(currentProductNo, "P1");
    EXPECT_TRUE(scopeCode == vb::Variant(3));
    // The column is looked up by field name, so the check holds wherever 流水号 stands in the select
    // list.
    EXPECT_FALSE(s.DataGrid1.columnVisible(productRs->fieldIndex("流水号")));
    // Navigation arms gridTouched; the row change then follows.
    s.Command1_Click(1);
    EXPECT_EQ(s.Text1.Text(), "1/2");
    EXPECT_EQ(currentProductNo, "P2");
    // A step back on the first row stays there. The two clicks on button 2 below test the last row
    // in the same way.
    s.Command1_Click(1);
    EXPECT_EQ(s.Text1.Text(), "1/2");
    s.Command1_Click(2);
    s.Command1_Click(2);
    EXPECT_EQ(s.Text1.Text(), "2/2");
    // The last click had no row to move to, yet the flag must not stay armed.
    EXPECT_EQ(gridTouched, 0);
}

// A hundred products of one piece at 0.1 hold 10 of stock value, as the
// person adding them writes it, not the 9.99999999999998 of a plain total.
TEST_F(StockTest, TheStockValueIsTheSumOfItsProductsToTheirFifteenDigits) {
    for (int i = 0; i < 100; ++i) addProduct({"P" + std::to_string(i), "铅笔", 1, 0.1});
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    EXPECT_EQ(s.Label5.Caption(), "10");
    EXPECT_EQ(s.Label7.Caption(), "100");
}

TEST_F(StockTest, AnEmptyStockListAndAnEmptyPeriod) {
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    EXPECT_EQ(s.Text1.Text(), "0/0");
    EXPECT_EQ(s.Text2.Text(), "0000-0-0");
    EXPECT_EQ(s.Text3.Text(), "0000-0-0");
    EXPECT_EQ(s.Label5.Caption(), "0");
    EXPECT_EQ(s.Label7.Caption(), "0");
    EXPECT_EQ(currentProductNo, "");
    click(s.Command5);  // nothing to show
    EXPECT_EQ(forms::find("stockFm3"), nullptr);
    // A period with no products: the period's own texts in the date boxes.
    addProduct({"P1", "铅笔", 3, 1.5, 2, "2004-01-05"});
    // The only product is dated 2004, so the copy gets the table's columns and no rows.
    run_sql("Select * Into productTable2 From productTable Where 日期 >= #2010-1-1#");
    reopen_rs(productPeriodRs, "Select * From productTable2");
    scopeCode = vb::Variant(std::int16_t(4));
    rangeStart = vb::Variant("2010-2季度");
    rangeEnd = "2011";
    // The activation reads the scope code, the period recordset and both range texts, so all of
    // them must be set before this call.
    s.Fm_Activate_stockFm1();
    // With no rows to take dates from, the range texts appear unchanged, even one that is not a
    // date.
    EXPECT_EQ(s.Text2.Text(), "2010-2季度");
    EXPECT_EQ(s.Text3.Text(), "2011");
    EXPECT_EQ(s.Label5.Caption(), "0");
    EXPECT_EQ(s.DataGrid1.DataSource(), productPeriodRs);
}

// A stock equal to the threshold counts as low: at 2, P1 with 2 pieces is listed and P2 with 3 is
// not.
TEST_F(StockTest, TheLowStockCheckOpensTheLowStockListOrSaysThereIsNone) {
    addProduct({"P1", "一", 2});
    addProduct({"P2", "二", 3});
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    click(s.Command6);
    EXPECT_EQ(mainWindow->activeChildName(), "StockFm2");
    EXPECT_FALSE(s.Visible());
    EXPECT_EQ(currentWindowName, "stockFm1");
    StockFm2& low = window<StockFm2>();
    // The low-stock list is a filter on the shared productRs, not a recordset of its own. That is
    // why the stock list below still shows one row after StockFm2 has closed.
    EXPECT_EQ(productRs->RecordCount(), 1);
    EXPECT_EQ(low.Text1.Text(), "1/1");
    // The stock list shown again from the menu lists only the low products
    // until its whole list comes back.
    choose("show_stock");
    EXPECT_TRUE(s.Visible());
    EXPECT_EQ(forms::find("StockFm2"), nullptr);
    EXPECT_EQ(s.DataGrid1.model()->rowCount(), 1);
    toolbar(3);
    EXPECT_EQ(s.DataGrid1.model()->rowCount(), 2);
    EXPECT_EQ(productRs->Sort(), "日期");
    // No product at or below the threshold.
    for (int threshold : {1, -1}) {
        // Both values lie below the smallest stock, 2, so the filter finds nothing.
        safetyStock = std::int16_t(threshold);
        script.expectMsgBox("所有产品库存数大于" + std::to_string(threshold)).title("信息提示 ");
        click(s.Command6);
        EXPECT_TRUE(s.Visible());
        // The check must take its filter off again when nothing matches, or the stock list, which
        // shares the recordset, would stay empty.
        EXPECT_EQ(productRs->Filter(), "");
        EXPECT_EQ(productRs->RecordCount(), 2);
    }
}

// An unescaped quote in O'K would end the string literal of a lookup by product number. O'K has
// the earlier date, so it is the first row.
TEST_F(StockTest, TheOneProductStockViewListsTheRowOfThatProduct) {
    addProduct({"O'K", "胶水", 3, 1, 2, "2004-01-05", "", "广州", "白云", "瓶"});
    addProduct({"Z9", "剪刀", 7, 1, 2, "2004-02-05", "大"});
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    s.Command1_Click(0);  // the product whose number holds a quote
    click(s.Command5);
    stockFm3& v = window<stockFm3>();
    EXPECT_FALSE(v.isChild());
    EXPECT_EQ(v.Caption(), "单项产品库存显示");
    std::vector<std::string> lines;
    for (int i = 0; i < v.List1.ListCount(); ++i) lines.push_back(v.List1.List(i));
    // Each field is followed by an empty line, and a field without a value, here 规格, keeps its
    // label.
    EXPECT_EQ(lines, (std::vector<std::string>{"产品编号----O'K", "", "品名----胶水", "", "规格----", "", "厂家----白云", "",
                                               "产地----广州", "", "数量----3", "", "计量单位----瓶", ""}));
    EXPECT_EQ(v.Label2.Caption(), "3");
    EXPECT_EQ(v.Label4.Caption(), "胶水");
    // Again for another product while it is open.
    s.Command1_Click(3);
    click(s.Command5);
    // The open window is filled again rather than a second one created, so the reference v stays
    // valid.
    EXPECT_EQ(&window<stockFm3>(), &v);
    EXPECT_EQ(v.List1.List(0), "产品编号----Z9");
    EXPECT_EQ(v.Label4.Caption(), "剪刀");
    EXPECT_EQ(v.Caption(), "单项产品库存显示");
}

// A number stored with blanks or full-width forms names its own row.
TEST_F(StockTest, TheOneProductStockViewFindsAProductHoweverItsNumberIsStored) {
    addProduct({"Z8 ", "剪刀", 7, 1, 2, "2004-02-05", "大"});
    addProduct({"\tＺ７\u3000", "胶水", 3, 1, 2, "2004-01-05"});
    start();
    choose("show_stock");
    stockFm1& s = window<stockFm1>();
    // If both lookups landed on the same row, the set would hold one entry instead of two.
    std::set<std::string> shown;
    for (const int first : {0, 3}) {  // the first row, then the last
        s.Command1_Click(first);
        click(s.Command5);
        stockFm3& v = window<stockFm3>();
        shown.insert(v.Label4.Caption() + " " + v.Label2.Caption());
    }
    EXPECT_EQ(shown, (std::set<std::string>{"剪刀 7", "胶水 3"}));
}

TEST_F(StockTest, TheStockListToolbarOpensTheListToolsAndTheReport) {
    for (const char* w : {"timeDefineFm2", "searchFm1", "orderFm1", "print_rs3"}) registerProbe(w);
    addProduct({"P1", "乙", 3, 1, 2, "2004-01-05"});
    addProduct({"P2", "甲", 4, 1, 2, "2004-02-05"});
    start();
    choose("show_stock");
    toolbar(1);
    EXPECT_TRUE(wasShown("timeDefineFm2"));
    EXPECT_TRUE(scopeCode == vb::Variant(3));
    // The period dialog is opened with the list's own code, 3, kept in savedStockScope as well.
    EXPECT_TRUE(savedStockScope == vb::Variant(3));
    toolbar(2);
    EXPECT_TRUE(wasShown("searchFm1"));
    EXPECT_EQ(searchScope, 3);
    toolbar(5);
    EXPECT_TRUE(wasShown("orderFm1"));
    EXPECT_EQ(sortScope, 3);
    EXPECT_EQ(sortDirection, 2);
    toolbar(6);
    EXPECT_TRUE(wasShown("print_rs3"));
}

TEST_F(StockTest, TheLowStockListFollowsTheThreshold) {
    // The stocks lie on and around the thresholds used below: at 2 the rows -1 and 2 match, at 5
    // also 2.5 and 5, and at -1 only -1.
    for (double q : {-1.0, 2.0, 2.5, 5.0, 6.0}) addProduct({"P" + vb::numText(q), "品", q});
    start();
    choose("show_stock3");
    StockFm2& low = window<StockFm2>();
    EXPECT_EQ(low.Caption(), "底于库存安全数的商品");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(low.Text4.Text(), "2");
    EXPECT_EQ(productRs->RecordCount(), 2);
    EXPECT_EQ(low.Text1.Text(), "1/2");
    low.Text4.setText("99");  // never read
    // The buttons count from safetyStock, not from the box: 2 + 3 = 5, where the typed 99 would
    // have led to 102. The box is then overwritten.
    for (int i = 0; i < 3; ++i) click(low.Command3[0]);
    EXPECT_EQ(safetyStock, 5);
    EXPECT_EQ(low.Text4.Text(), "5");
    EXPECT_EQ(low.Text1.Text(), "1/4");
    // Six steps down from 5 give -1, so the threshold may go below zero.
    for (int i = 0; i < 6; ++i) click(low.Command3[1]);
    EXPECT_EQ(safetyStock, -1);
    EXPECT_EQ(productRs->RecordCount(), 1);
    EXPECT_EQ(productRs->Filter(), "数量 <= -1");
    // The top of the 16-bit range: an overflow, and the threshold stays.
    safetyStock = 32767;
    // 32767 + 1 does not fit the 16-bit threshold, so the step is refused with a message and
    // nothing is stored.
    script.expectMsgBox("溢出").title("信息提示");
    click(low.Command3[0]);
    EXPECT_EQ(safetyStock, 32767);
    // The stock list's check uses the threshold set here.
    safetyStock = 2;
    choose("show_stock");
    click(window<stockFm1>().Command6);
    EXPECT_EQ(productRs->Filter(), "数量 <= 2");
}

TEST_F(StockTest, TheLowStockReportOpensOnlyForAListWithRows) {
    registerProbe("showprint_rs3");
    addProduct({"P1", "一", 9});
    start();
    choose("show_stock3");
    toolbar(6);
    // The threshold is still below 9, so the list is empty and no report opens, though the title
    // has already been set.
    EXPECT_FALSE(wasShown("showprint_rs3"));
    EXPECT_EQ(reportTitle, "需 补 充 库 存 产 品 清 单 ");
    // Cleared so that the last check proves the second click sets the title itself.
    reportTitle = "";
    safetyStock = 9;
    choose("show_stock3");  // already active: the list is filtered anew
    EXPECT_EQ(productRs->RecordCount(), 1);
    toolbar(6);
    EXPECT_TRUE(wasShown("showprint_rs3"));
    EXPECT_EQ(reportTitle, "需 补 充 库 存 产 品 清 单 ");
}
