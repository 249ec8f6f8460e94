#pragma once
// What the tests of the sales, salesman and customer views share: the
// program started on a fresh database with these windows, the list tools,
// the product windows and the order chooser registered; stand-ins for the
// report forms that record their opening; seeding and the user's gestures.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <string>
#include <vector>

#include "analysis/analysis_forms.h"
#include "app/MDIForm1.h"
#include "app/app.h"
#include "app/menu_commands.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "platform/vb/variant.h"
#include "sales/order_Form_NumFm1.h"
#include "stock/stock_forms.h"
#include "tests/support/period_dialog.h"
#include "tests/support/program_fixture.h"
#include "tools/timeDefineFm2.h"
#include "tools/tools_forms.h"

namespace viewstest {

inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

// A report form of another subsystem: a stand-alone window that hides the
// main window while it is shown, as the report forms do, and records that it
// was opened.
inline std::vector<std::string>& openedReports() {
    static std::vector<std::string> v;
    return v;
}
class ReportStandIn : public forms::Form {
public:
    explicit ReportStandIn(std::string name) : Form(std::move(name), forms::FormKind::TopLevel) {
        setHidesMainWindow(true);
    }

protected:
    void Form_Load() override { openedReports().push_back(name()); }
};
inline void registerReport(const std::string& name) {
    forms::registerForm(name, [name] { return new ReportStandIn(name); });
}

struct Line {
    std::string order, client, product, date;
    double quantity = 1, paid = 10, profit = 1;
    std::string name = "纸";
};

class ViewsTest : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        openedReports().clear();
        // The report forms are other subsystems': none is there unless a test says so.
        for (const char* report : {"print_rs2", "print_rs9", "print_rs_sum", "print_rs_single", "showprint_rs1",
                                   "showprint_rs7", "showprint_rs1A", "showprint_rs5", "showprint_rs6",
                                   "showprint_rs22", "showprint_rs_temp"})
            forms::unregisterForm(report);
        app::registerAppForms();
        registerStockForms();
        registerToolsForms();
        registerViewForms();
        forms::registerForm<order_Form_NumFm1>("order_Form_NumFm1");
    }


    // A menu item chosen by the user; the items of "营销管理" are chosen
    // after opening that menu, as the user does.
    void choose(const std::string& item) {
        static const char* const marketing[] = {"show_whole_client", "show_one_client1", "show_one_client2"};
        for (const char* m : marketing)
            if (item == m) mainWindow->runMenuCommand("data_input");
        QAction* a = mainWindow->menuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }
    std::string active() const { return mainWindow->activeChildName(); }
    template <class T>
    static T& dialog() {
        T* w = forms::find<T>();
        if (!w) throw std::runtime_error("the dialog is not open");
        return *w;
    }

    // ---- seeding ----
    void addClient(const std::string& number, const std::string& company, const std::string& contact = "",
                   const char* salesman = nullptr, double total = 0) const {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人, 业务员编号, 消费合计) VALUES (" + sq(number) + ", " +
                sq(company) + ", " + sq(contact) + ", " + (salesman ? sq(salesman) : std::string("NULL")) + ", " +
                std::to_string(total) + ")");
    }
    void addLine(const Line& l) const {
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) "
                "VALUES (" + sq(l.order) + ", " + sq(l.client) + ", " + sq(l.product) + ", " + sq(l.date) + ", " +
                sq(l.name) + ", 1, " + std::to_string(l.quantity) + ", 1, '100', " + std::to_string(l.paid) +
                ", 0, " + std::to_string(l.profit) + ")");
    }

    // ---- the period dialog, as the user drives it ----
    // The open dialog: the year chosen, "= 等于", "确认".
    void choosePeriodYear(const std::string& year) {
        testsupport::applyPeriodYear(year);
        settle();
    }
    void cancelPeriod() {
        timeDefineFm2* f = forms::find<timeDefineFm2>();
        ASSERT_NE(f, nullptr) << "the period dialog is not open";
        f->Command2.click();
        settle();
    }

    static std::string cell(forms::DataGrid& g, int row, int column) {
        return forms::ss(g.model()->index(row, column).data().toString());
    }
};

}  // namespace viewstest
