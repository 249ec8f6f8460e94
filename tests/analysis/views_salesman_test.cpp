// The salesman ranking and the customers of one salesman.
#include "analysis/statisticFm3.h"
#include "analysis/userInfoFm2.h"
#include "tests/analysis/views_fixture.h"
#include "tests/support/grid_cells.h"
#include "tools/orderFm1.h"

using namespace viewstest;

namespace {

class Salesmen : public ViewsTest {
protected:
    // S1 has two customers, S'2 one, two customers have no salesman and one
    // an empty number. Start-up sums each customer's lines into 消费合计.
    void seed() {
        addClient("C1", "甲公司", "张三", "S1");
        addClient("C2", "乙公司", "李四", "S1");
        addClient("C3", "丙公司", "王五", "S'2");
        addClient("C4", "丁公司", "赵六");
        addClient("C5", "戊公司", "钱七");
        addClient("C6", "己公司", "孙八", "");
        addLine({"O1", "C1", "P1", "2004-05-03", 1, 100});
        addLine({"O2", "C2", "P1", "2005-01-02", 1, 50});
        addLine({"O3", "C3", "P1", "2004-02-01", 1, 120});
        addLine({"O4", "C4", "P1", "2004-03-03", 1, 7});
        addLine({"O5", "C6", "P1", "2005-03-03", 1, 1});
    }
    statisticFm3& open() {
        if (!mainWindow) start();
        choose("statistic_achievement");
        return window<statisticFm3>();
    }
    static std::vector<std::string> rows(statisticFm3& w) {
        std::vector<std::string> out;
        for (int r = 0; r < w.DataGrid1.model()->rowCount(); ++r)
            out.push_back(cell(w.DataGrid1, r, 0) + ":" + cell(w.DataGrid1, r, 1) + ":" + cell(w.DataGrid1, r, 2));
        return out;
    }
    static void onRow(long row) { clerkCountRs->setAbsolutePosition(row); }
};

TEST_F(Salesmen, TheTurnoverOfAShopsYearsShowsWholeBesideTheSalesman) {
    addClient("C1", "甲公司", "张三", "S1");
    addClient("C2", "乙公司", "李四", "S2");
    addLine({"O1", "C1", "P1", "2004-05-03", 1, 6168176042.53});
    addLine({"O2", "C2", "P1", "2004-05-03", 1, 12.5});
    statisticFm3& w = open();
    settle();
    forms::DataGrid& g = w.DataGrid1;
    const int turnover = clerkCountRs->fieldIndex("营业额");
    ASSERT_EQ(testsupport::cellText(g, 0, turnover), "6168176042.53");
    EXPECT_EQ(testsupport::paintedText(g, 0, turnover), "6168176042.53");
    EXPECT_GE(g.columnWidth(turnover), testsupport::neededWidth(g, "6168176042.53"));
    // The three columns stand side by side on screen.
    for (const char* f : {"业务员编号", "营业额", "客户数"})
        EXPECT_TRUE(testsupport::columnOnScreen(g, clerkCountRs->fieldIndex(f))) << f;
}

TEST_F(Salesmen, RanksTheSalesmenByTheTurnoverOfTheirCustomers) {
    seed();
    registerReport("print_rs_sum");
    statisticFm3& w = open();
    EXPECT_EQ(currentWindowName, "statisticFm3");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, true, true, true, true}));
    // The customers without a salesman form one row that counts none of them.
    EXPECT_EQ(rows(w), (std::vector<std::string>{"S1:150:2", "S'2:120:1", ":7:0", ":1:1"}));
    EXPECT_EQ(w.Label5.Caption(), "278");
    EXPECT_EQ(w.Label7.Caption(), "6");
    EXPECT_EQ(w.Text2.Text(), "2004-2-1");
    EXPECT_EQ(w.Text3.Text(), "2005-3-3");
    EXPECT_EQ(w.Text1.Text(), "1/4");
    w.Command1_Click(3);
    EXPECT_EQ(w.Text1.Text(), "4/4");
    EXPECT_EQ(app::controlText("statisticFm3", "Label5"), "278");
    EXPECT_EQ(app::controlText("statisticFm3", "Text3"), "2005-3-3");

    // A sort lasts until the next refresh.
    toolbar(4);
    dialog<orderFm1>().Text1.setText("客户数");
    dialog<orderFm1>().Command1.click();
    settle();
    EXPECT_EQ(rows(w).front(), ":7:0");
    toolbar(3);
    EXPECT_EQ(rows(w).front(), "S1:150:2");

    // The period: the customers who bought in it, with its texts.
    toolbar(1);
    choosePeriodYear("2005");
    EXPECT_EQ(vb::textOf(scopeCode), "12");
    EXPECT_EQ(rows(w), (std::vector<std::string>{"S1:50:1", ":1:1"}));
    EXPECT_EQ(w.Label7.Caption(), "2");
    EXPECT_EQ(w.Text2.Text(), "2005");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"print_rs_sum"});
}

TEST_F(Salesmen, NoCustomersShowTheEmptyRanking) {
    start();
    statisticFm3& w = open();
    EXPECT_EQ(w.Text1.Text(), "0/0");
    EXPECT_EQ(w.Text2.Text(), "0000-0-0");
    EXPECT_EQ(w.Text3.Text(), "0000-0-0");
    EXPECT_EQ(w.Label5.Caption(), "0");
    EXPECT_EQ(w.Label7.Caption(), "0");
    // The report opens without rows once it is there; until then nothing opens.
    toolbar(6);
    EXPECT_TRUE(mainWindow->isVisible());
    registerReport("print_rs_sum");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"print_rs_sum"});
    EXPECT_FALSE(mainWindow->isVisible());
}

TEST_F(Salesmen, TheDrillDownListsTheCustomersOfTheCurrentSalesman) {
    seed();
    registerReport("showprint_rs1A");
    start();
    choose("show_stock");
    script.expectMsgBox("请先显示业务员业绩统计！").title("信息提示");
    choose("statistic_achievement2");
    EXPECT_EQ(currentWindowName, "stockFm1");

    open();
    onRow(3);  // the customers without a salesman: nothing
    choose("statistic_achievement2");
    EXPECT_EQ(active(), "statisticFm3");

    onRow(2);  // S'2: a number with a quote
    choose("statistic_achievement2");
    userInfoFm2& u = window<userInfoFm2>();
    EXPECT_EQ(active(), "userInfoFm2");
    EXPECT_EQ(forms::find("statisticFm3"), nullptr);
    EXPECT_EQ(currentWindowName, "userInfoFm2");
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(salesmanClientRs->RecordCount(), 1);
    EXPECT_EQ(vb::textOf(salesmanClientRs->Fields("客户编号").Value()), "C3");
    EXPECT_EQ(u.Text1.Text(), "1/1");
    EXPECT_EQ(u.Text2.Text(), "2004-2-1");
    EXPECT_EQ(u.Text3.Text(), "2005-3-3");
    EXPECT_FALSE(u.DataGrid1.columnVisible(salesmanClientRs->fieldIndex("流水号")));
    // Again from this window: refused.
    script.expectMsgBox("请先显示业务员业绩统计！").title("信息提示");
    choose("statistic_achievement2");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"showprint_rs1A"});
    EXPECT_EQ(vb::textOf(shownStart), "2004-2-1");
    forms::find("showprint_rs1A")->Unload();

    // Leaving it brings every customer back into clientRs.
    clientRs->setFilter("客户编号 = 'C1'");
    choose("show_stock");
    EXPECT_EQ(forms::find("userInfoFm2"), nullptr);
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(clientRs->RecordCount(), 6);
}

TEST_F(Salesmen, TheButtonOpensTheListAsTheMenuItemDoes) {
    seed();
    statisticFm3& w = open();
    toolbar(1);
    choosePeriodYear("2004");
    onRow(2);  // S1, second in 2004: only C1 bought
    click(w.Command4);
    userInfoFm2& u = window<userInfoFm2>();
    EXPECT_EQ(active(), "userInfoFm2");
    EXPECT_EQ(salesmanClientRs->RecordCount(), 1);
    EXPECT_EQ(vb::textOf(salesmanClientRs->Fields("客户编号").Value()), "C1");
    EXPECT_EQ(u.Text2.Text(), "2004");
    // A search that matches nobody: print opens nothing.
    salesmanClientRs->setFilter("客户编号 = 'X'");
    u.DataGrid1_RowColChange();
    EXPECT_EQ(u.Text1.Text(), "0");
    toolbar(6);
    EXPECT_TRUE(openedReports().empty());
    toolbar(3);
    EXPECT_EQ(u.Text1.Text(), "1/1");
}

}  // namespace
