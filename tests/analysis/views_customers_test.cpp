// The customer list and its drill-downs: one customer's lines, one order's
// lines through the order chooser, and the menu items of both.
#include "analysis/tempTable2Fm2.h"
#include "analysis/tempTable2Fm22.h"
#include "analysis/userInfoFm1.h"
#include "analysis/view_common.h"
#include "sales/order_Form_NumFm1.h"
#include "tests/analysis/views_fixture.h"
#include "tools/orderFm1.h"

using namespace viewstest;

namespace {

class Customers : public ViewsTest {
protected:
    // C'1 and C2 bought; C3 never did. Start-up sums each customer's lines.
    void seed() {
        addClient("C'1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        addClient("C3", "丙公司", "王五");
        addLine({"O1", "C'1", "P1", "2004-05-03", 2, 30, 6});
        addLine({"O1", "C'1", "P2", "2004-05-03", 1, 10, 2});
        addLine({"O2", "C'1", "P1", "2005-02-01", 1, 20, -1});
        addLine({"O3", "C2", "P1", "2004-01-02", 4, 40, 3});
    }
    userInfoFm1& open() {
        if (!mainWindow) start();
        choose("show_whole_client");
        return window<userInfoFm1>();
    }
    static void select(userInfoFm1& w, int row) { clickRow(w.DataGrid1, row); }
    std::string linesInTable() const {
        return db.text("Select Group_Concat(订单号 || '/' || 产品编号) From (Select * From tempTable2 Order By 流水号)");
    }
};

TEST_F(Customers, TheListShowsTheCustomersAndTheirPurchaseDates) {
    seed();
    userInfoFm1& w = open();
    EXPECT_EQ(currentWindowName, "userInfoFm1");
    EXPECT_EQ(vb::textOf(scopeCode), "1");
    EXPECT_EQ(w.Text1.Text(), "1/3");
    // The load puts the first and last stored line's dates over the refresh's.
    EXPECT_EQ(w.Text2.Text(), "2004-5-3");
    EXPECT_EQ(w.Text3.Text(), "2004-1-2");
    EXPECT_EQ(currentClientNo, "C'1");
    select(w, 1);
    EXPECT_EQ(currentClientNo, "C2");
    EXPECT_EQ(w.Text1.Text(), "2/3");
    w.Command1_Click(3);
    settle();
    EXPECT_EQ(currentClientNo, "C3");
    EXPECT_FALSE(w.DataGrid1.columnVisible(clientRs->fieldIndex("流水号")));
    toolbar(3);
    EXPECT_EQ(w.Text2.Text(), "2004-1-2");
    EXPECT_EQ(w.Text3.Text(), "2005-2-1");
    // Printing takes the boxes as they stand, once the report is there.
    w.Text2.setText("自定");
    toolbar(6);
    EXPECT_TRUE(openedReports().empty());
    registerReport("showprint_rs1");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"showprint_rs1"});
    EXPECT_EQ(vb::textOf(shownStart), "自定");
}

TEST_F(Customers, TheLinesButtonShowsTheSelectedCustomersLinesWithShares) {
    seed();
    userInfoFm1& w = open();
    select(w, 0);
    click(w.Command8);
    tempTable2Fm2& t = window<tempTable2Fm2>();
    EXPECT_EQ(linesInTable(), "O1/P1,O1/P2,O2/P1");
    EXPECT_EQ(t.Caption(), "购物清单");
    EXPECT_EQ(t.Label11.Caption(), "甲公司");
    EXPECT_EQ(t.Label13.Caption(), "张三");
    EXPECT_EQ(currentClientNo, "C'1");
    // 60 of 100 paid, 7 of 10 profit, 4 of 8 pieces.
    EXPECT_EQ(t.Label2.Caption(), "60");
    EXPECT_EQ(t.Label3.Caption(), "60%");
    EXPECT_EQ(t.Label5.Caption(), "7");
    EXPECT_EQ(t.Label6.Caption(), "70%");
    EXPECT_EQ(t.Label8.Caption(), "4");
    EXPECT_EQ(t.Label9.Caption(), "50%");
    EXPECT_EQ(app::controlText("tempTable2Fm2", "Label13"), "张三");
    EXPECT_EQ(app::controlText("tempTable2Fm2", "Label2"), "60");
    // The position of the first line while the last is current.
    EXPECT_EQ(t.Text1.Text(), "1/3");
    EXPECT_EQ(oneClientRs->AbsolutePosition(), 3);
    // The list stays loaded and hidden; the window model did not run.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(currentWindowName, "userInfoFm1");

    // A sort orders the lines and recounts nothing.
    toolbar(5);
    orderFm1& o = dialog<orderFm1>();
    o.Text1.setText("实付");
    o.Command1.click();
    settle();
    EXPECT_EQ(vb::textOf(scopeCode), "6");
    EXPECT_EQ(vb::textOf(oneClientRs->Fields("实付").Value()), "30");
    EXPECT_EQ(t.Label2.Caption(), "60");

    // A customer without lines: nothing, no message; the old lines stay.
    choose("show_whole_client");
    select(w, 2);
    click(w.Command8);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(currentClientNo, "C3");
}

TEST_F(Customers, AFailedRebuildKeepsTheOldLinesAndSaysWhy) {
    seed();
    userInfoFm1& w = open();
    select(w, 1);
    click(w.Command8);
    ASSERT_EQ(linesInTable(), "O3/P1");
    choose("show_whole_client");
    toolbar(1);
    choosePeriodYear("2004");
    EXPECT_EQ(vb::textOf(scopeCode), "7");
    // The period copy goes behind the program's back.
    db.exec("DROP TABLE buyList2");
    select(w, 0);
    testsupport::RecordingAnswers answers;
    click(w.Command8);
    ASSERT_EQ(answers.titles, std::vector<std::string>{"信息提示"});
    EXPECT_NE(answers.texts.front().find("buyList2"), std::string::npos) << answers.texts.front();
    EXPECT_EQ(linesInTable(), "O3/P1");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Customers, ThePeriodListGivesThePeriodsLinesAndOrdersOfTheSelectedCustomer) {
    seed();
    userInfoFm1& w = open();
    toolbar(1);
    choosePeriodYear("2004");
    ASSERT_EQ(clientPeriodRs->RecordCount(), 2);
    // clientRs stands on C'1; C2 is selected in the period's list.
    clientRs->MoveFirst();
    select(w, 1);
    ASSERT_EQ(currentClientNo, "C2");
    click(w.Command9);
    order_Form_NumFm1& chooser = dialog<order_Form_NumFm1>();
    EXPECT_EQ(chooser.List1.ListCount(), 1);
    EXPECT_EQ(currentCompany, "乙公司");
    chooser.List1.setListIndex(0);
    chooser.Command1.click();
    settle();
    tempTable2Fm22& o = window<tempTable2Fm22>();
    EXPECT_EQ(active(), "tempTable2Fm22");
    EXPECT_EQ(o.Label6.Caption(), "O3");
    EXPECT_EQ(o.Label11.Caption(), "乙公司");
    EXPECT_EQ(o.Label13.Caption(), "李四");
    EXPECT_EQ(o.Label2.Caption(), "40");
    EXPECT_EQ(o.Label4.Caption(), "4");
    EXPECT_EQ(o.Text1.Text(), "1/1");

    // The lines of a period customer, shared against the period's totals.
    choose("show_whole_client");
    toolbar(1);
    choosePeriodYear("2004");
    userInfoFm1& again = window<userInfoFm1>();
    select(again, 0);
    click(again.Command8);
    tempTable2Fm2& t = window<tempTable2Fm2>();
    EXPECT_EQ(linesInTable(), "O1/P1,O1/P2");
    EXPECT_EQ(t.Label2.Caption(), "40");
    EXPECT_EQ(t.Label3.Caption(), "50%");
}

TEST_F(Customers, TheOrderMenuItemReachesTheOneOrderView) {
    seed();
    registerReport("showprint_rs22");
    userInfoFm1& w = open();
    select(w, 0);
    choose("show_one_client2");
    order_Form_NumFm1& chooser = dialog<order_Form_NumFm1>();
    ASSERT_EQ(chooser.List1.ListCount(), 2);
    EXPECT_EQ(buyRs->Filter(), "客户编号 = 'C''1'");
    chooser.List1.setListIndex(0);
    chooser.Command1.click();
    settle();
    tempTable2Fm22& o = window<tempTable2Fm22>();
    EXPECT_EQ(currentWindowName, "tempTable2Fm22");
    EXPECT_EQ(forms::find("userInfoFm1"), nullptr);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, true, true, true}));
    EXPECT_EQ(o.Label6.Caption(), "O1");
    EXPECT_EQ(o.Label13.Caption(), "张三");
    EXPECT_EQ(o.Text1.Text(), "1/2");
    EXPECT_EQ(buyRs->RecordCount(), 2);
    o.Command1_Click(2);
    EXPECT_EQ(o.Text1.Text(), "2/2");
    // Again while it is active: nothing.
    choose("show_one_client2");
    EXPECT_EQ(forms::find("order_Form_NumFm1"), nullptr);
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"showprint_rs22"});
}

TEST_F(Customers, ACustomerWithoutLinesHasNoOrders) {
    seed();
    userInfoFm1& w = open();
    select(w, 2);
    script.expectMsgBox("该客户无购物记录！").title("信息提示");
    click(w.Command9);
    EXPECT_EQ(buyRs->Filter(), "");
    EXPECT_EQ(forms::find("order_Form_NumFm1"), nullptr);
}

TEST_F(Customers, TheLinesMenuItemListsTheCurrentCustomerUnderHisOwnName) {
    seed();
    start();
    choose("show_stock");
    // clientRs stands on C'1 while the current customer is C2.
    clientRs->MoveFirst();
    currentClientNo = "C2";
    choose("show_one_client1");
    tempTable2Fm2& t = window<tempTable2Fm2>();
    EXPECT_EQ(active(), "tempTable2Fm2");
    EXPECT_EQ(currentWindowName, "tempTable2Fm2");
    EXPECT_EQ(forms::find("stockFm1"), nullptr);
    EXPECT_EQ(linesInTable(), "O3/P1");
    EXPECT_EQ(t.Label11.Caption(), "乙公司");
    EXPECT_EQ(t.Label13.Caption(), "李四");
    EXPECT_EQ(t.Label3.Caption(), "40%");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, true, true, true}));
    // A customer without lines: nothing opens and the sales window stays
    // active with its toolbar, while the command's window is named.
    choose("show_sales");
    const std::vector<bool> salesButtons = enabledButtons();
    currentClientNo = "C3";
    choose("show_one_client1");
    EXPECT_EQ(active(), "statisticFm2");
    EXPECT_EQ(currentWindowName, "tempTable2Fm2");
    EXPECT_EQ(forms::find("tempTable2Fm2"), nullptr);
    EXPECT_EQ(db.count("tempTable2"), 0);
    EXPECT_EQ(enabledButtons(), salesButtons);
}

TEST(ShareTexts, AreCutNotRounded) {
    const struct {
        double sum, total;
        std::string value, share;
    } cases[] = {
        {12.3456, 100, "12.3456", "12.34%"},
        {5.678, 100, "5.678", "5.67%"},
        {100, 100, "100", "100%"},
        {250, 100, "250", "100%"},
        {0, 100, "0", "0%"},
        {7, 0, "0", "0%"},  // no total: the value is not shown either
        {-5.3, 100, "-5.3", "-5.%"},
        {0.5, 100, "0.5", "0.5%"},
        {1, 3, "1", "33.33%"},
    };
    for (const auto& c : cases) {
        const views::ShareTexts t = views::shareTexts(c.sum, c.total);
        EXPECT_EQ(t.value, c.value) << c.sum << "/" << c.total;
        EXPECT_EQ(t.share, c.share) << c.sum << "/" << c.total;
    }
}

}  // namespace
