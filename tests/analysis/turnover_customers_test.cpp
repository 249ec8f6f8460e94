// The customers of one buying interval (userInfoFm3): the list as the
// drill-down opens it, the current customer, the toolbar's search, whole
// list, sort and print, and the return to all customers when it closes.
#include "analysis/buy_FrequenceFm1.h"
#include "analysis/userInfoFm3.h"
#include "tests/analysis/turnover_fixture.h"
#include "tools/orderFm1.h"
#include "tools/searchFm1.h"
#include "tools/tools_forms.h"

using namespace turnovertest;

namespace {

// Each test seeds its purchase lines and customers first, starts the program, and reaches the
// customer list as a user would: menu command, then a click on the counts grid. The checks then
// read both the window's boxes and the shared globals such as clientRs and currentClientNo,
// because the toolbar, the grid and the closing step communicate through them. Extra seeds have to
// come before openInterval(), which starts the program and leaves the list open.
class TurnoverCustomerListTest : public TurnoverWindowTest {
protected:
    void SetUp() override {
        TurnoverWindowTest::SetUp();
        registerToolsForms();
    }
    // Three customers of interval 1 (with their companies), one of interval 2.
    userInfoFm3& openInterval() {
        seed.customer("A01", "甲公司");
        seed.customer("B02", "乙公司");
        seed.customer("C03", "丙公司");
        seed.customer("D04", "丁公司");
        for (const char* c : {"A01", "B02", "C03"}) {
            // A purchase this month and one last month put the customer one month apart, in
            // interval 1.
            seed.line(c, monthsBack(0));
            seed.line(c, monthsBack(1));
        }
        // D04's latest earlier month is two back, so it falls in interval 2. Its 2002 line does
        // not alter that, but it is the oldest purchase of all.
        seed.line("D04", monthsBack(0));
        seed.line("D04", monthsBack(2));
        seed.line("D04", "2002-3-4");
        start();
        choose("buy_frequence");
        // Row 0 holds the counts and column 1 is interval 1, since column 0 is the row's label.
        clickCell(window<buy_FrequenceFm1>().DataGrid3, 0, 1);
        return window<userInfoFm3>();
    }
    std::string current() const { return vb::trimmedText(clientRs->Fields("客户编号").Value()); }
};

}  // namespace

TEST_F(TurnoverCustomerListTest, TheListShowsTheIntervalsCustomersAndThePurchaseDates) {
    userInfoFm3& w = openInterval();
    EXPECT_EQ(w.DataGrid1.model()->rowCount(), 3);
    EXPECT_FALSE(w.DataGrid1.columnVisible(clientRs->fieldIndex("流水号")));
    EXPECT_EQ(w.Text1.Text(), "1/3");
    // The 2002 date comes from D04, who is not in this list: the range spans all purchase lines,
    // not only those of the customers shown.
    EXPECT_EQ(w.Text2.Text(), "2002-3-4");
    EXPECT_EQ(w.Text3.Text(), vb::dateText(vb::CDate(vb::Variant(monthsBack(0)))));
    EXPECT_EQ(w.Text2.ToolTipText(), "时间显示");
    EXPECT_EQ(rangeStart == vb::Variant("2002-3-4"), true);
    EXPECT_TRUE(savedClientScope == vb::Variant(1));
    EXPECT_EQ(gridTouched, 0);
    EXPECT_EQ(currentClientNo, current());
}

// The buttons move the record position at once, but currentClientNo stays on the customer the list
// opened with until a grid click sets gridTouched to vbTrue. After that click, button moves carry
// currentClientNo along too.
TEST_F(TurnoverCustomerListTest, TheCurrentCustomerFollowsTheGridOnlyAfterAClick) {
    userInfoFm3& w = openInterval();
    const std::string first = currentClientNo;
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "2/3");
    EXPECT_EQ(currentClientNo, first);
    w.Command1[3].click();
    w.Command1[2].click();
    EXPECT_EQ(w.Text1.Text(), "3/3");
    w.Command1[0].click();
    w.Command1[1].click();
    EXPECT_EQ(w.Text1.Text(), "1/3");
    clickCell(w.DataGrid1, 1, 2);
    EXPECT_EQ(gridTouched, vb::vbTrue);
    EXPECT_EQ(currentClientNo, vb::textOf(clientRs->cell(1, clientRs->fieldIndex("客户编号"))));
    EXPECT_EQ(w.Text1.Text(), "2/3");
    w.Command1[3].click();
    EXPECT_EQ(currentClientNo, current());
}

TEST_F(TurnoverCustomerListTest, SearchThenWholeListDropsTheFilterButKeepsTheSort) {
    userInfoFm3& w = openInterval();
    // Set before the sort window is used, so that its button yields a descending sort.
    sortDirection = 2;
    toolbar(5);
    auto& order = window<orderFm1>();
    order.Text1.setText("单位名称");
    order.Command1.click();
    settle();
    EXPECT_EQ(clientRs->Sort(), "单位名称 Desc");
    toolbar(2);
    auto& search = window<searchFm1>();
    EXPECT_EQ(searchScope, 1);
    search.Text1.setText("单位名称");
    search.Text2.setText("乙");
    search.Command1.click();
    settle();
    // Only B02, 乙公司, contains the searched text.
    EXPECT_EQ(clientRs->RecordCount(), 1);
    toolbar(3);
    EXPECT_EQ(clientRs->Filter(), "");
    EXPECT_EQ(clientRs->RecordCount(), 3);
    EXPECT_EQ(clientRs->Sort(), "单位名称");  // the search sorted by its field
    EXPECT_EQ(w.Text1.Text(), "1/3");
    // After a search that matched nothing the operations do nothing.
    clientRs->setFilter("客户编号 = 'none'");
    // The filter above leaves no current record, so the search command must not open its window,
    // and the position box shows 0/0 instead of failing.
    toolbar(2);
    EXPECT_EQ(forms::find("searchFm1"), nullptr);
    w.Command1[0].click();
    EXPECT_EQ(w.Text1.Text(), "0/0");
}

TEST_F(TurnoverCustomerListTest, PrintShowsTheCustomerReportWithTheDates) {
    userInfoFm3& w = openInterval();
    toolbar(6);  // no report form yet: nothing opens, the dates are set all the same
    EXPECT_TRUE(shownStart == vb::Variant(w.Text2.Text()));
    EXPECT_FALSE(mainWindow->isHidden());
    registerProbe("showprint_rs1", false);
    // Registered too, so that its not being shown proves the report was chosen by scope, not that
    // the form was unknown.
    registerProbe("showprint_rs7", false);
    toolbar(6);
    EXPECT_TRUE(wasShown("showprint_rs1"));
    EXPECT_FALSE(wasShown("showprint_rs7"));
    EXPECT_EQ(shownEnd, w.Text3.Text());
    // The probes were registered with hidesMain false, so it is the print command that hides the
    // main window.
    EXPECT_TRUE(mainWindow->isHidden());
}

TEST_F(TurnoverCustomerListTest, ClosingTheListPutsClientRsBackOnAllCustomersAtTheChosenOne) {
    userInfoFm3& w = openInterval();
    clickCell(w.DataGrid1, 1, 2);
    const std::string chosen = currentClientNo;
    mainWindow->Fm_Close("userInfoFm3");
    settle();
    EXPECT_EQ(clientRs->source(), "Select * From clientTable");
    EXPECT_EQ(clientRs->RecordCount(), 4);
    EXPECT_EQ(current(), chosen);
    EXPECT_EQ(currentClientNo, chosen);
    // Closing reopens clientRs on clientTable but leaves the interval's copy in place.
    EXPECT_EQ(db.count("clientTable3"), 3);
}

TEST_F(TurnoverCustomerListTest, AChosenCustomerDeletedMeanwhileGivesTheLastCustomer) {
    userInfoFm3& w = openInterval();
    clickCell(w.DataGrid1, 2, 2);
    // The card goes from clientTable only; the open list still shows it from clientTable3. On
    // closing, the number can no longer be found among the three cards left.
    db.exec("DELETE FROM clientTable WHERE 客户编号 = " + sq(currentClientNo));
    mainWindow->Fm_Close("userInfoFm3");
    settle();
    EXPECT_EQ(clientRs->RecordCount(), 3);
    EXPECT_EQ(clientRs->AbsolutePosition(), 3);
    EXPECT_EQ(currentClientNo, current());
}

TEST_F(TurnoverCustomerListTest, ALineWithoutDateStillCompletesTheRefresh) {
    // X has no customer card, so the list keeps its three rows; only the start date changes, from
    // 2002-3-4 to empty. The later checks show that the hidden column and the position are still
    // set.
    seed.line("X", "");
    userInfoFm3& w = openInterval();
    EXPECT_EQ(w.Text2.Text(), "");
    EXPECT_FALSE(w.DataGrid1.columnVisible(clientRs->fieldIndex("流水号")));
    EXPECT_EQ(w.Text1.Text(), "1/3");
}

TEST_F(TurnoverCustomerListTest, ThePeriodsCustomersAreShownUnderCodeSeven) {
    userInfoFm3& w = openInterval();
    run_sql("Select * Into clientTable2 From clientTable Where 客户编号 = 'D04'");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    // With no period purchases left, the dates shown can only come from rangeStart and rangeEnd.
    run_sql("Delete * From buyList2");
    reopen_rs(buyPeriodRs, "Select * From buyList2");
    rangeStart = vb::Variant("2004");
    rangeEnd = "2005";
    savedClientScope = vb::Variant(std::int16_t(7));
    const std::string before = currentClientNo;
    // Called directly, because the globals above replace what the drill-down had set when the
    // window opened.
    w.Fm_Activate_userInfoFm3();
    EXPECT_EQ(w.DataGrid1.DataSource(), clientPeriodRs);
    EXPECT_EQ(w.Text1.Text(), "1/1");
    EXPECT_EQ(w.Text2.Text(), "2004");
    EXPECT_EQ(w.Text3.Text(), "2005");
    EXPECT_EQ(currentClientNo, before);
    registerProbe("showprint_rs7", false);
    toolbar(6);
    EXPECT_TRUE(wasShown("showprint_rs7"));
}
