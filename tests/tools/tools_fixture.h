#pragma once
// What the list-tool tests share: a fresh database opened as the program's
// connection with clientRs, buyRs and productRs open as start-up leaves them,
// rows written straight into the database, list windows that record their
// refreshes under the real windows' names, and the user's gestures on the
// dialogs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <set>
#include <string>
#include <vector>

#include "app/data_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"
#include "tools/tools_forms.h"

namespace toolstest {

// What the stand-in list windows did: "statisticFm1.refresh@7" (the scopeCode
// the refresh saw).
inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// A list window under a real window's name that records its refreshes.
class ListWindow : public forms::Form, public app::DataWindow {
public:
    explicit ListWindow(std::string name) : forms::Form(std::move(name), forms::FormKind::TopLevel) {}
    void refresh() override { events().push_back(name() + ".refresh@" + vb::textOf(scopeCode)); }

protected:
    void Form_Load() override { events().push_back(name() + ".load"); }
};

// Takes every message box and answers OK, for a message that carries the
// database's own wording.
using testsupport::AnyMessages;

inline void registerListWindow(const std::string& name) {
    forms::registerForm(name, [name] { return new ListWindow(name); });
}

inline std::string q(const std::string& s) { return testsupport::sqlText(s); }

class ToolsTest : public ::testing::Test {
protected:
    testsupport::TempDb db;
    testsupport::ScriptedInteraction script;

    void SetUp() override {
        forms::discardAll();
        settle();
        events().clear();
        resetGlobals();
        resetSharedRecordsets();
        registerToolsForms();
        dbConnection.Open(db.path());
        openState = "Open";
        scopeCode = vb::Variant(std::int16_t(1));
    }

    void TearDown() override {
        forms::discardAll();
        settle();
        resetSharedRecordsets();
        resetGlobals();
        events().clear();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The shared recordsets as start-up opens them.
    static void openShared() {
        reopen_rs(clientRs, "Select * From clientTable");
        reopen_rs(buyRs, "Select * From buyList ");
        reopen_rs(productRs, "Select * From productTable");
    }

    // ---- rows written straight into the database ----
    void addClient(const std::string& no, const std::string& salesman = "S1", const std::string& contact = "联系人") {
        db.exec("Insert Into clientTable (客户编号, 单位名称, 联系人, 业务员编号, 消费合计, 购买数, 差额利润, 差额利润率) "
                "Values (" + q(no) + ", '公司" + no + "', " + q(contact) + ", " + q(salesman) + ", 0, 0, 0, '')");
    }
    // A purchase line: 实付 paid, 差额利润 profit, 数量 quantity. A date "" stores no date.
    void addLine(const std::string& order, const std::string& client, const std::string& product,
                 const std::string& date, double quantity, double paid, double profit,
                 const std::string& name = "品名") {
        auto n = [](double v) { return std::to_string(v); };
        db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, "
                "折扣, 实付, 成本, 差额利润) Values (" + q(order) + ", " + q(client) + ", " + q(product) + ", " +
                (date.empty() ? std::string("Null") : q(date)) + ", " + q(name) + ", '规', '地', '厂', '个', 1, " +
                n(quantity) + ", " + n(paid) + ", '100', " + n(paid) + ", 0, " + n(profit) + ")");
    }
    void addProduct(const std::string& no, const std::string& date, const std::string& name = "品名",
                    double quantity = 5) {
        db.exec("Insert Into productTable (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 数量, 成本, 折扣, 单价) "
                "Values (" + q(date) + ", " + q(no) + ", " + q(name) + ", '规', '地', '厂', '个', " +
                std::to_string(quantity) + ", 1, '100', 2)");
    }
    // A row of a journal with productTable's or the stock-out fields.
    void addJournal(const std::string& table, const std::string& no, const std::string& date) {
        db.exec("Insert Into " + table + " (日期, 产品编号, 品名, 数量) Values (" + q(date) + ", " + q(no) + ", '品', 1)");
    }

    // The 流水号 of a table's rows, as a set.
    std::set<long long> serials(const std::string& sql) const {
        std::set<long long> out;
        const std::int64_t n = db.integer("Select Count(*) From (" + sql + ")");
        for (std::int64_t i = 0; i < n; ++i)
            out.insert(db.integer(sql + " Order By 流水号 Limit 1 Offset " + std::to_string(i)));
        return out;
    }
    // The 流水号 of the rows in a recordset's current view.
    static std::set<long long> serials(const ado::Recordset& rs) {
        std::set<long long> out;
        const int col = rs.fieldIndex("流水号");
        for (long r = 0; r < rs.viewCount(); ++r) out.insert(static_cast<long long>(rs.cell(r, col).number()));
        return out;
    }
    // A column of a recordset's current view, as texts, in view order.
    static std::vector<std::string> column(const ado::Recordset& rs, const std::string& field) {
        std::vector<std::string> out;
        const int col = rs.fieldIndex(field);
        for (long r = 0; r < rs.viewCount(); ++r) out.push_back(vb::trimmedText(rs.cell(r, col)));
        return out;
    }

    // ---- gestures ----
    // Chooses the entry of that text in a list, as a click on it does.
    static void choose(forms::ComboBox& list, const std::string& entry) {
        const int i = list.findText(forms::qs(entry), Qt::MatchExactly);
        ASSERT_GE(i, 0) << "no entry " << entry;
        list.setCurrentIndex(i);
        emit list.activated(i);
    }
    static void pick(forms::ListBox& list, const std::string& entry) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == entry) {
                list.setListIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << entry;
    }
    static std::vector<std::string> entries(const forms::ListBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    }
    static std::vector<std::string> entries(const forms::ComboBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    }
    template <class T>
    static T& shown(const char* name) {
        forms::Form* f = forms::show(name);
        EXPECT_NE(f, nullptr);
        return *dynamic_cast<T*>(f);
    }
    static bool loaded(const char* name) { return forms::find(name) != nullptr; }
};

}  // namespace toolstest
