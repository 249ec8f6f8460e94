#pragma once
// What the customer evaluation tests share: the program started on a fresh
// database with the evaluation windows and the list tools registered,
// customers seeded with their totals, stand-ins for the report forms of
// other subsystems, and the user's gestures on the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <string>
#include <vector>

#include "analysis/analysis_forms.h"
#include "analysis/dataStatisticFm1.h"
#include "analysis/statisticFm1.h"
#include "app/MDIForm1.h"
#include "app/app.h"
#include "app/menu_commands.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "platform/vb/variant.h"
#include "tests/support/program_fixture.h"
#include "tools/tools_forms.h"

namespace evaltest {

using testsupport::RecordingAnswers;
inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

// A report form of another subsystem stands in as a probe that records its showing.
using testsupport::Probe;
using testsupport::registerProbe;
using testsupport::shownWindows;
using testsupport::wasShown;

struct Customer {
    std::string number;
    double spend = 0, profit = 0, quantity = 0;
    std::string region = "", industry = "";
    std::string date = "2004-03-01";  // of its one purchase line
    bool line = true;                  // without one its totals are 0
};

class EvaluationTest : public testsupport::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        shownWindows().clear();
        app::registerAppForms();
        registerToolsForms();
        registerEvaluationForms();
        registerTurnoverForms();
    }

    // Customers as start-up leaves them: their totals are the sums of their
    // one purchase line each (start-up recomputes every customer's totals).
    void addCustomer(const Customer& c) const {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 联系人, 地区, 行业, 消费合计, 购买数, 差额利润, 差额利润率) VALUES (" +
                sq(c.number) + ", " + sq("公司" + c.number) + ", " + sq("联系人" + c.number) + ", " +
                (c.region == "NULL" ? std::string("NULL") : sq(c.region)) + ", " +
                (c.industry == "NULL" ? std::string("NULL") : sq(c.industry)) + ", 0, 0, 0, '0')");
        if (c.line) addLine(c.number, c.date, c.spend, c.profit, c.quantity);
    }
    void addLine(const std::string& client, const std::string& date, double paid, double profit, double quantity,
                 const std::string& order = "100001") const {
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) VALUES (" +
                sq(order) + ", " + sq(client) + ", 'P1', " + sq(date) + ", '纸', 1, " + num(quantity) + ", 1, '100', " +
                num(paid) + ", 0, " + num(profit) + ")");
    }
    void addCustomers(const std::vector<double>& spends) const {
        int i = 0;
        for (double s : spends) addCustomer({std::to_string(1001 + i++), s, 1, 1});
    }
    static std::string num(double v) { return vb::numText(v); }

    // The program started and the evaluation window opened from its menu.
    // The older evaluation window, opened by its form name.
    dataStatisticFm1& openOlder() {
        if (!mainWindow) startProgram();
        forms::Form* f = forms::show("dataStatisticFm1");
        settle();
        auto* w = dynamic_cast<dataStatisticFm1*>(f);
        if (!w) throw std::runtime_error("the older window is not open");
        return *w;
    }
    statisticFm1& openEvaluation() {
        if (!mainWindow) startProgram();
        choose("data_statistic1");
        auto* w = forms::find<statisticFm1>();
        if (!w) throw std::runtime_error("the evaluation window is not open");
        return *w;
    }

    // The eight panel labels: spend, its share, margin profit, its share,
    // items, their share, customers, their share.
    static std::vector<std::string> panel(const statisticFm1& w) {
        return {w.Label6.Caption(),  w.Label7.Caption(),  w.Label10.Caption(), w.Label11.Caption(),
                w.Label14.Caption(), w.Label15.Caption(), w.Label18.Caption(), w.Label19.Caption()};
    }
    // The customer numbers in clientTable3, in number order.
    std::vector<std::string> kept() const {
        std::vector<std::string> v;
        const auto n = db.integer("Select Count(*) From clientTable3");
        for (std::int64_t i = 0; i < n; ++i)
            v.push_back(db.text("Select 客户编号 From clientTable3 Order By 客户编号 Limit 1 Offset " + std::to_string(i)));
        return v;
    }
    // The customer numbers of a recordset's view, in order.
    static std::vector<std::string> numbers(const ado::RecordsetPtr& rs) {
        std::vector<std::string> v;
        const int c = rs->fieldIndex("客户编号");
        for (long r = 0; r < rs->RecordCount(); ++r) v.push_back(vb::textOf(rs->cell(r, c)));
        return v;
    }
    // The texts of the drawn panel, in drawing order.
    static std::vector<std::string> drawnTexts(const statisticFm1& w) {
        std::vector<std::string> v;
        for (const auto& op : w.Picture1.recording().texts()) v.push_back(op.text.toStdString());
        return v;
    }
};

}  // namespace evaltest
