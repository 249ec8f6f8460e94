// The sales writes when the disk fails at their commit: a write the file holds
// (the journal gone when the folder's sync failed) is done, as after a
// success, and said to be stored but not confirmed; a write that failed before
// that point is rolled back and said so. Every write goes through the one
// transaction routine, so each is tried both ways against a twin database
// where the same write succeeded.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"
#include "sales/checkout.h"
#include "sales/customer_ops.h"
#include "sales/order_ops.h"
#include "tests/sales/line_edit.h"
#include "tests/support/failing_disk.h"
#include "tests/support/scripted_interaction.h"
#include "tests/support/temp_db.h"

namespace {

using testsupport::FailingDisk;
using vb::Variant;

void seed(const testsupport::TempDb& db) {
    db.exec("Insert Into clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) Values ('C1', 0, 0, 0, '')");
    db.exec("Insert Into productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) Values "
            "('2004-01-01', 'P1', '纸', 10, 6, '100', 10)");
    db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) Values "
            "('100001', 'C1', 'P1', 10, 2, 20, ' 100', 20, 12, 8)");
    db.exec("Insert Into buyCart (订单号, 客户编号, 产品编号, 数量) Values ('100002', 'C1', 'P1', 3)");
}

// Every row of every table, as one text.
std::string everyRow(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const std::string t = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        out += "[" + t + "]";
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY rowid").c_str(), -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const unsigned char* v = sqlite3_column_text(rows, c);
                out += v ? reinterpret_cast<const char*>(v) : "<null>";
                out += ",";
            }
            out += ";";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return out;
}

CartLines cartOf(ado::Connection& conn) {
    CartLines cart;
    for (const ado::FieldInfo& f : conn.tableFields("buyCart"))
        if (f.name != "流水号") cart.fields.push_back(f.name);
    std::vector<Variant> row;
    for (const std::string& f : cart.fields) {
        if (f == "订单号") row.push_back(Variant("100002"));
        else if (f == "客户编号") row.push_back(Variant("C1"));
        else if (f == "产品编号") row.push_back(Variant("P1"));
        else if (f == "数量") row.push_back(Variant(3.0));
        else if (f == "单价") row.push_back(Variant(10.0));
        else if (f == "合计" || f == "实付") row.push_back(Variant(30.0));
        else if (f == "折扣") row.push_back(Variant(" 100"));
        else if (f == "成本") row.push_back(Variant(6.0));
        else if (f == "差额利润") row.push_back(Variant(12.0));
        else row.push_back(Variant(""));
    }
    cart.rows.push_back(std::move(row));
    return cart;
}

struct Write {
    const char* name;
    std::function<void(ado::Connection&)> run;
};

const Write kWrites[] = {
    {"checkout", [](ado::Connection& c) { checkoutCart(c, "C1", 100002, cartOf(c)); }},
    {"line save", [](ado::Connection& c) { saveOrderLine(c, 1, ordertest::fiveOfPaper()); }},
    {"line delete", [](ado::Connection& c) { deleteOrderLine(c, 1); }},
    {"order delete", [](ado::Connection& c) { deleteOrder(c, {"100001"}); }},
    {"customer delete", [](ado::Connection& c) { deleteCustomerWithLines(c, 1, "C1"); }},
};

TEST(StoredWrites, AWriteStoredBeforeTheDiskFailedIsDoneAndSaidSoARolledBackOneIsSaidSo) {
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.name);
        testsupport::TempDb twin, failing;
        seed(twin);
        seed(failing);
        const std::string before = everyRow(failing.path());
        {
            ado::Connection c;
            c.Open(twin.path());
            w.run(c);
        }
        const std::string after = everyRow(twin.path());
        ASSERT_NE(after, before);

        // Stored: the write returns as after a success, and the user hears it.
        {
            testsupport::ScriptedInteraction script;
            script.expectMsgBox(ado::storedButUnconfirmedText("disk I/O error")).title("信息提示");
            FailingDisk disk(failing.path(), FailingDisk::Way::FolderSyncAfterJournalRemoved);
            ado::Connection c;
            c.Open(failing.path());
            disk.arm();
            EXPECT_NO_THROW(w.run(c));
            EXPECT_EQ(disk.failures(), 1);
            script.verify();
        }
        EXPECT_EQ(everyRow(failing.path()), after);

        // Rolled back: the write raises, and the file is as before.
        testsupport::TempDb again;
        seed(again);
        {
            testsupport::ScriptedInteraction script;
            FailingDisk disk(again.path(), FailingDisk::Way::JournalSync);
            ado::Connection c;
            c.Open(again.path());
            disk.arm();
            std::string why;
            try {
                w.run(c);
            } catch (const vb::VbError& e) {
                why = e.description();
            }
            EXPECT_EQ(why, ado::rolledBackText("disk I/O error"));
            EXPECT_EQ(disk.failures(), 1);
        }
        EXPECT_EQ(everyRow(again.path()), before);
    }
}

}  // namespace
