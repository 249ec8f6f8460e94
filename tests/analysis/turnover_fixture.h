#pragma once
// What the turnover and buying-frequency tests share: a fresh database with
// purchase lines and customers seeded in SQL, opened as the program's
// connection for the routines, or the real program started with this
// subsystem's windows registered for the window tests; stand-ins for the
// report forms and dialogs of other subsystems that record their showing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiSubWindow>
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
#include "tests/support/program_fixture.h"
#include "tests/support/temp_db.h"

namespace turnovertest {

using testsupport::RecordingAnswers;
inline std::string sq(const std::string& s) { return testsupport::sqlText(s); }

// Seeding in SQL, beside the data layer.
struct Seed {
    const testsupport::TempDb& db;
    // A purchase line; date "" stands for a line without 日期, paid < -1e300 for one without 实付.
    void line(const std::string& customer, const std::string& date, double paid = 1,
              const std::string& order = "100001") const {
        const std::string d = date.empty() ? "NULL" : sq(date);
        const std::string p = paid < -1e300 ? "NULL" : std::to_string(paid);
        db.exec("INSERT INTO buyList (订单号, 客户编号, 产品编号, 日期, 品名, 单价, 数量, 合计, 实付, 成本, 差额利润) VALUES (" +
                sq(order) + ", " + sq(customer) + ", 'P1', " + d + ", '纸', 1, 1, 1, " + p + ", 0, 0)");
    }
    void customer(const std::string& number, const std::string& company = "") const {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称, 消费合计, 购买数, 差额利润, 差额利润率) VALUES (" + sq(number) +
                ", " + sq(company.empty() ? "公司" + number : company) + ", 0, 0, 0, '0')");
    }
    // month_Table by position: row 0 counts, row 1 shares; position 1..25.
    std::string month(int row, int position) const {
        return db.text("SELECT \"" + fieldName(position) + "\" FROM month_Table ORDER BY rowid LIMIT 1 OFFSET " +
                       std::to_string(row));
    }
    static std::string fieldName(int position) {
        return position < 25 ? std::to_string(position) + "个月" : std::string("其他");
    }
};

inline constexpr double kNoPaid = -1e308;

// The routines on the program's connection, without windows.
class TurnoverRoutineTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    Seed seed{db};

    void SetUp() override {
        resetGlobals();
        resetSharedRecordsets();
        dbConnection.Open(db.path());
    }
    void TearDown() override {
        resetSharedRecordsets();
        resetGlobals();
    }
    ado::RecordsetPtr lines() const { return ado::Recordset::open(dbConnection, "Select * From buyList "); }
};

// A window of another subsystem (a report form, a dialog) stands in as a
// probe that records its showing; a report form hides the main window.
using testsupport::shownWindows;
using testsupport::wasShown;
inline void registerProbe(const std::string& name, bool hidesMain = true) {
    testsupport::registerProbe(name, forms::FormKind::TopLevel, hidesMain);
}

// The program with the turnover and buying-frequency windows and commands.
class TurnoverWindowTest : public testsupport::ProgramTest {
protected:
    Seed seed{db};

    void SetUp() override {
        ProgramTest::SetUp();
        app::clearMenuCommands();
        shownWindows().clear();
        app::registerAppForms();
        registerTurnoverForms();
    }

    bool maximised(const std::string& name) const {
        forms::Form* f = forms::find(name);
        return f && f->subWindow() && f->subWindow()->isMaximized();
    }
    // Clicks a cell of a grid (0-based row, field position) as the user does.
    static void clickCell(forms::DataGrid& g, int row, int column) {
        const QModelIndex index = g.model()->index(row, column);
        g.scrollTo(index);
        settle();
        const QRect rect = g.visualRect(index);
        if (!rect.isValid()) ADD_FAILURE() << "cell " << row << "," << column << " is not on screen";
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    // A day of the month that lies months back from today's month (0: this month).
    static std::string monthsBack(int months) {
        int y, m, d;
        vb::splitDate(vb::Today(), y, m, d);
        int total = y * 12 + (m - 1) - months;
        return std::to_string(total / 12) + "-" + std::to_string(total % 12 + 1) + "-1";
    }
};

}  // namespace turnovertest
