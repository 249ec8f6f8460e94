// A period applied to every list window that offers one, in the program as it
// is shipped: the window opened from its menu, the user on its last row,
// "统计时间", a year with "= 等于", "确认". Each window then shows its period
// data set from the first row, with its hidden columns hidden, its date boxes
// and its state as its refresh makes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/statisticFm1.h"
#include "analysis/statisticFm2.h"
#include "analysis/statisticFm3.h"
#include "analysis/userInfoFm1.h"
#include "app/menu_commands.h"
#include "program/subsystems.h"
#include "stock/stockFm1.h"
#include "stock/stock_out_forms.h"
#include "tests/support/period_dialog.h"
#include "tests/support/program_fixture.h"

namespace {

using testsupport::sqlText;

// The controls every list window shows its data set in.
struct ListControls {
    forms::TextBox* position = nullptr;  // Text1
    forms::TextBox* start = nullptr;     // Text2
    forms::TextBox* end = nullptr;       // Text3
    forms::DataGrid* grid = nullptr;     // DataGrid1
    forms::CommandButton* last = nullptr;  // ">>"
};

template <class W>
ListControls controlsOf() {
    W* w = forms::find<W>();
    if (!w) return {};
    return {&w->Text1, &w->Text2, &w->Text3, &w->DataGrid1, &w->Command1[3]};
}

class PeriodWindows : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        program::registerSubsystems();
    }

    // C1 and C2 bought in 2004 (salesmen S1 and S2), C3 in 2005 only.
    void seed() const {
        const char* customers[][2] = {{"C1", "S1"}, {"C2", "S2"}, {"C3", "S1"}};
        for (const auto& c : customers)
            db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人, 业务员编号) VALUES (" + sqlText(c[0]) +
                    ", '公司', '联系人', " + sqlText(c[1]) + ")");
        const char* lines[][4] = {
            {"O1", "C1", "P1", "2004-05-03"}, {"O2", "C2", "P3", "2004-07-01"}, {"O3", "C3", "P2", "2005-02-01"}};
        for (const auto& l : lines)
            db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                    "VALUES (" + sqlText(l[0]) + ", " + sqlText(l[1]) + ", " + sqlText(l[2]) + ", " + sqlText(l[3]) +
                    ", '纸', 1, 1, 1, '100', 10, 0, 1)");
        const char* products[][2] = {{"P1", "2004-03-01"}, {"P3", "2004-09-01"}, {"P2", "2005-03-01"}};
        for (const char* table : {"productTable", "product_Bank"})
            for (const auto& p : products)
                db.exec(std::string("INSERT INTO ") + table +
                        " (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) VALUES (" +
                        sqlText(p[1]) + ", " + sqlText(p[0]) + ", '纸', '规', '地', '厂', '个', 5, 1, '100', 2)");
        for (const char* table : {"return_Bank", "out_of_Bank", "no_use_Bank"}) {
            db.exec(std::string("INSERT INTO ") + table + " (日期, 产品编号, 品名, 数量) VALUES ('2004-03-01', 'P1', '纸', 1)");
            db.exec(std::string("INSERT INTO ") + table + " (日期, 产品编号, 品名, 数量) VALUES ('2005-03-01', 'P2', '纸', 1)");
        }
    }

    // A menu item as the user reaches it: the items of "营销管理" after
    // opening that menu.
    void chooseItem(const std::string& item, bool marketing) {
        if (marketing) mainWindow->runMenuCommand("data_input");
        choose(item);
    }

    // The open period dialog: the year, "= 等于", "确认".
    void applyYear(const std::string& year) {
        testsupport::applyPeriodYear(year);
        settle();
    }
};

struct Window {
    const char* name;
    const char* menu;
    bool marketing;             // reached through "营销管理"
    ListControls (*controls)();
    ado::RecordsetPtr* shows;   // the data set bound after the period
    const char* rowsSql;        // how many rows that is, read from the database
    std::string position, start, end;
    int scope;
    std::function<void()> state;  // what else the refresh leaves
};

TEST_F(PeriodWindows, EveryWindowShowsItsPeriodFromTheFirstRow) {
    seed();
    start();
    const Window windows[] = {
        {"userInfoFm1", "show_whole_client", true, controlsOf<userInfoFm1>, &clientPeriodRs,
         "Select Count(*) From clientTable2", "1/2", "2004-5-3", "2004-7-1", 7,
         [] {
             // The customer of the row shown, not the one the user stood on.
             EXPECT_EQ(currentClientNo, "C1");
             EXPECT_EQ(vb::textOf(savedClientScope), "7");
         }},
        {"stock_BankFm1", "whole_show_product", false, controlsOf<stock_BankFm1>, &productBankPeriodRs,
         "Select Count(*) From product_Bank2", "1/2", "2004", "", 16,
         [] {
             EXPECT_EQ(journalStart, "2004");
             EXPECT_EQ(journalEnd, "");
         }},
        {"statisticFm2", "show_sales", false, controlsOf<statisticFm2>, &buyPeriodRs,
         "Select Count(*) From buyList2", "1/2", "2004-5-3", "2004-7-1", 9,
         [] {
             EXPECT_EQ(vb::textOf(savedSalesScope), "9");
             EXPECT_EQ(vb::textOf(shownStart), "2004-5-3");
             EXPECT_EQ(vb::textOf(shownEnd), "2004-7-1");
         }},
        {"stockFm1", "show_stock", false, controlsOf<stockFm1>, &productPeriodRs,
         "Select Count(*) From productTable2", "2/2", "2004-3-1", "2004-9-1", 4,
         [] {
             EXPECT_EQ(vb::textOf(savedStockScope), "4");
             EXPECT_EQ(currentProductNo, "P3");
         }},
        {"statisticFm1", "data_statistic1", false, controlsOf<statisticFm1>, &clientPeriodRs,
         "Select Count(*) From clientTable2", "1/2", "2004", "", 7,
         [] { EXPECT_EQ(vb::textOf(savedClientScope), "7"); }},
        {"statisticFm3", "statistic_achievement", false, controlsOf<statisticFm3>, &clerkCountRs,
         "Select Count(Distinct 业务员编号) From clientTable2", "1/2", "2004", "", 12, [] {}},
        {"stock_ReturnFm2", "show_return", false, controlsOf<stock_ReturnFm2>, &returnPeriodRs,
         "Select Count(*) From return_Bank2", "1/1", "2004", "", 19,
         [] {
             EXPECT_EQ(journalStart, "2004");
             EXPECT_EQ(journalEnd, "");
         }},
        // The transfers have no period copy: the journal as it was, on the row the user left.
        {"stock_out_of_BankFm2", "show_out_of_Bank", false, controlsOf<stock_out_of_BankFm2>, &outOfBankRs,
         "Select Count(*) From out_of_Bank", "2/2", "2004-3-1", "2005-3-1", 23,
         [] { EXPECT_EQ(journalStart, "2004-3-1"); }},
        {"stock_no_use_BankFm2", "show_on_use_Bank", false, controlsOf<stock_no_use_BankFm2>, &noUsePeriodRs,
         "Select Count(*) From no_use_Bank2", "1/1", "2004", "", 21,
         [] { EXPECT_EQ(journalEnd, ""); }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        chooseItem(w.menu, w.marketing);
        ASSERT_EQ(mainWindow->activeChildName(), w.name);
        ListControls c = w.controls();
        ASSERT_NE(c.grid, nullptr);
        click(*c.last);
        toolbar(1);
        applyYear("2004");  // the scripted interaction fails the test on any message
        ASSERT_EQ(forms::find("timeDefineFm2"), nullptr);
        c = w.controls();
        ASSERT_NE(c.grid, nullptr) << "the window was closed";

        EXPECT_EQ(c.grid->DataSource(), *w.shows);
        EXPECT_EQ(c.grid->model()->rowCount(), db.integer(w.rowsSql));
        const ado::Recordset& shown = **w.shows;
        for (int col = 0; col < shown.FieldCount(); ++col) {
            const std::string field = shown.fieldInfo(col).name;
            EXPECT_EQ(c.grid->columnVisible(col), field != "流水号") << field;
        }
        EXPECT_EQ(c.position->Text(), w.position);
        EXPECT_EQ(c.start->Text(), w.start);
        EXPECT_EQ(c.end->Text(), w.end);
        EXPECT_EQ(vb::textOf(scopeCode), std::to_string(w.scope));
        EXPECT_EQ(currentWindowName, w.name);
        w.state();
    }
}

// The customer list after a period prints what it shows: the period's
// customers under the period's dates.
TEST_F(PeriodWindows, TheCustomerListPrintsThePeriodItShows) {
    seed();
    start();
    chooseItem("show_whole_client", true);
    userInfoFm1& w = window<userInfoFm1>();
    clickRow(w.DataGrid1, 2);
    ASSERT_EQ(currentClientNo, "C3");
    toolbar(1);
    applyYear("2004");
    ASSERT_EQ(w.Text1.Text(), "1/2");
    toolbar(6);
    forms::Form* report = forms::find("showprint_rs7");
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(vb::textOf(shownStart), "2004-5-3");
    EXPECT_EQ(vb::textOf(shownEnd), "2004-7-1");
    report->Unload();
    settle();
    EXPECT_FALSE(mainWindow->isHidden());
    // The list goes on from the period's first customer.
    click(w.Command1[2]);
    EXPECT_EQ(w.Text1.Text(), "2/2");
    EXPECT_EQ(currentClientNo, "C2");
}

// "全库显示" after a period shows every customer, and the date boxes and the
// print then give the dates of all purchase lines, not the period's.
TEST_F(PeriodWindows, TheWholeCustomerListAfterAPeriodGivesTheDatesOfAllLines) {
    seed();
    start();
    chooseItem("show_whole_client", true);
    userInfoFm1& w = window<userInfoFm1>();
    toolbar(1);
    applyYear("2004");
    ASSERT_EQ(w.Text3.Text(), "2004-7-1");
    toolbar(3);
    EXPECT_EQ(w.DataGrid1.DataSource(), clientRs);
    EXPECT_EQ(w.DataGrid1.model()->rowCount(), 3);
    EXPECT_EQ(w.Text2.Text(), "2004-5-3");
    EXPECT_EQ(w.Text3.Text(), "2005-2-1");
    toolbar(6);
    forms::Form* report = forms::find("showprint_rs1");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(vb::textOf(shownStart), "2004-5-3");
    EXPECT_EQ(vb::textOf(shownEnd), "2005-2-1");
    report->Unload();
    settle();
}

}  // namespace
