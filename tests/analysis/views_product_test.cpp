// One product's sales and buyers from the sales lines window: the buttons and
// the menu items, their refusals, and the buyers window.
#include "analysis/statisticFm2.h"
#include "analysis/tempTable1Fm1.h"
#include "app/product_sales.h"
#include "stock/goodsSalesFm2.h"
#include "stock/stockFm1.h"
#include "tests/analysis/views_fixture.h"

using namespace viewstest;

namespace {

class ProductDrillDown : public ViewsTest {
protected:
    // P'1 bought by C1 (twice) and C3; P2 only by C9, no customer of clientTable.
    void seed() {
        addClient("C1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        addClient("C3", "丙公司", "王五");
        addLine({"O1", "C1", "P'1", "2004-05-03", 2, 20, 4, "纸"});
        addLine({"O2", "C3", "P'1", "2005-01-02", 1, 10, 1, "纸"});
        addLine({"O3", "C1", "P'1", "2004-02-01", 3, 30, 2, "纸"});
        addLine({"O4", "C9", "P2", "2004-03-03", 1, 5, 1, "笔"});
    }
    statisticFm2& openSales() {
        if (!mainWindow) start();
        choose("show_sales");
        return window<statisticFm2>();
    }
    // The sales window's current line on the first line of the product.
    static void onProduct(statisticFm2& w, const std::string& product) {
        buyRs->MoveFirst();
        buyRs->Find("产品编号 = " + ado::quote(product));
        ASSERT_FALSE(buyRs->EOF_());
        w.DataGrid1_Click();
    }
    std::string buyersInTable() const {
        return db.text("Select Group_Concat(客户编号) From (Select 客户编号 From clientTable3 Order By 流水号)");
    }
};

TEST_F(ProductDrillDown, TheBuyersButtonListsEveryBuyerAndHidesTheSalesWindow) {
    seed();
    registerReport("showprint_rs5");
    statisticFm2& w = openSales();
    onProduct(w, "P'1");
    click(w.Command4);
    tempTable1Fm1& b = window<tempTable1Fm1>();
    EXPECT_EQ(buyersInTable(), "C1,C3");
    EXPECT_EQ(b.Caption(), "某项产品客户资料");
    EXPECT_EQ(b.Label2.Caption(), "P'1");
    EXPECT_EQ(b.Label4.Caption(), "纸");
    EXPECT_EQ(app::controlText("tempTable1Fm1", "Label4"), "纸");
    EXPECT_EQ(currentProductNo, "P'1");
    EXPECT_EQ(b.Text1.Text(), "1/2");
    EXPECT_FALSE(b.DataGrid1.columnVisible(productClientRs->fieldIndex("流水号")));
    EXPECT_TRUE(b.isVisible());
    // The sales window stays loaded, hidden, and still names itself.
    EXPECT_EQ(forms::find("statisticFm2"), &w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(currentWindowName, "statisticFm2");
    b.Command1_Click(2);
    b.Command1_Click(2);
    EXPECT_EQ(b.Text1.Text(), "2/2");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"showprint_rs5"});

    // Back through the menu: the sales window as it was.
    forms::find("showprint_rs5")->Unload();
    choose("show_sales");
    EXPECT_EQ(&window<statisticFm2>(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(forms::find("tempTable1Fm1"), nullptr);
}

TEST_F(ProductDrillDown, TheBuyersMenuItemReplacesTheSalesWindow) {
    seed();
    statisticFm2& w = openSales();
    onProduct(w, "P'1");
    choose("show_product_client");
    EXPECT_EQ(active(), "tempTable1Fm1");
    EXPECT_EQ(currentWindowName, "tempTable1Fm1");
    EXPECT_EQ(forms::find("statisticFm2"), nullptr);
    EXPECT_EQ(window<tempTable1Fm1>().Label2.Caption(), "P'1");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(buyersInTable(), "C1,C3");
    // Again while it is active: nothing, no message.
    choose("show_product_client");
    EXPECT_EQ(active(), "tempTable1Fm1");
    // The sales menu item refuses this window.
    script.expectMsgBox("请看库存显示或看销售显示！").title("信息提示");
    choose("show_one_sale_product");
    EXPECT_EQ(currentWindowName, "tempTable1Fm1");
}

TEST_F(ProductDrillDown, RefusalsLeaveTheWindowOnScreenNamed) {
    seed();
    start();
    choose("show_stock");
    script.expectMsgBox("请先看销售显示！").title("信息提示");
    choose("show_product_client");
    EXPECT_EQ(currentWindowName, "stockFm1");
    // Buyers who are no customers: nothing opens, the sales window stays named.
    statisticFm2& w = openSales();
    onProduct(w, "P2");
    choose("show_product_client");
    click(w.Command4);
    EXPECT_EQ(active(), "statisticFm2");
    EXPECT_EQ(currentWindowName, "statisticFm2");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(db.count("clientTable3"), 0);
}

TEST_F(ProductDrillDown, AtACodeWithoutSalesLinesTheBuyersTableIsLeftAlone) {
    seed();
    statisticFm2& w = openSales();
    onProduct(w, "P'1");
    click(w.Command4);
    choose("show_sales");
    // Opening "营销管理" switches every command to the customers' code.
    mainWindow->runMenuCommand("data_input");
    onProduct(w, "P2");
    click(w.Command4);
    EXPECT_EQ(buyersInTable(), "C1,C3");
    EXPECT_EQ(active(), "statisticFm2");
    // The sales drill-downs at that code: the menu item finds no sales, the
    // button has no data set to read.
    script.expectMsgBox("该产品无销售！").title("信息提示");
    choose("show_one_sale_product");
    EXPECT_EQ(currentWindowName, "statisticFm2");
    script.expectMsgBox("没有可显示的销售数据");
    click(w.Command3);
    EXPECT_EQ(forms::find("goodsSalesFm2"), nullptr);
}

TEST_F(ProductDrillDown, TheSalesButtonShowsTheProductsLinesOfTheView) {
    seed();
    statisticFm2& w = openSales();
    onProduct(w, "P'1");
    click(w.Command3);
    goodsSalesFm2& g = window<goodsSalesFm2>();
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(currentWindowName, "statisticFm2");
    EXPECT_EQ(g.Label2.Caption(), "P'1");
    EXPECT_EQ(g.Label4.Caption(), "纸");
    EXPECT_EQ(g.Label6.Caption(), "6");
    EXPECT_EQ(g.Label8.Caption(), "60");
    EXPECT_EQ(workRs->RecordCount(), 3);
    EXPECT_EQ(reportTitle, "纸--产品销售清单");

    // A line without 实付 or 数量 adds nothing to the product's sums.
    db.exec("UPDATE buyList SET 实付 = NULL, 数量 = NULL WHERE 订单号 = 'O3'");
    choose("show_sales");
    onProduct(w, "P'1");
    click(w.Command3);
    EXPECT_EQ(window<goodsSalesFm2>().Label6.Caption(), "3");
    EXPECT_EQ(window<goodsSalesFm2>().Label8.Caption(), "30");
    db.exec("UPDATE buyList SET 实付 = 30, 数量 = 3 WHERE 订单号 = 'O3'");

    // From the period view: the period's lines only, but buyers of every period.
    choose("show_sales");
    toolbar(1);
    choosePeriodYear("2004");
    onProduct(w, "P'1");
    click(w.Command3);
    EXPECT_EQ(window<goodsSalesFm2>().Label6.Caption(), "5");
    EXPECT_EQ(workRs->RecordCount(), 2);
    choose("show_sales");
    onProduct(w, "P'1");
    click(w.Command4);
    EXPECT_EQ(buyersInTable(), "C1,C3");
}

TEST_F(ProductDrillDown, TheSalesButtonWithoutSalesOrWithoutTheSalesWindowLeavesTheViewShown) {
    seed();
    statisticFm2& w = openSales();
    onProduct(w, "P2");
    // The product's lines went meanwhile: the drill-down says so and opens nothing.
    db.exec("DELETE FROM buyList WHERE 产品编号 = 'P2'");
    script.expectMsgBox("该产品无销售！").title("信息提示");
    click(w.Command3);
    EXPECT_EQ(forms::find("goodsSalesFm2"), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(active(), "statisticFm2");

    // Without the stock subsystem there is no window to open, and no question.
    app::registerProductSalesOpener(nullptr);
    onProduct(w, "P'1");
    click(w.Command3);
    EXPECT_EQ(forms::find("goodsSalesFm2"), nullptr);
    EXPECT_TRUE(w.isVisible());
    registerStockForms();
}

}  // namespace
