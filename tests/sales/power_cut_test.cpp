// A checkout and the power going: cut at any moment while it runs, the next
// start finds the database as before it or as after it, whole; cut after it
// returned, the next start finds all of it (its lines, the counter, the stock,
// the customer's totals), so its order number is never issued twice.
#include <gtest/gtest.h>

#include "data/schema.h"
#include "platform/vb/variant.h"
#include "sales/checkout.h"
#include "sales/customer_ops.h"
#include "sales/order_ops.h"
#include "tests/sales/line_edit.h"
#include "tests/support/power_cut.h"

namespace {

using vb::Variant;

void seed(const testsupport::TempDb& db) {
    db.exec("Insert Into clientTable (客户编号, 消费合计, 购买数, 差额利润, 差额利润率) Values ('C1', 0, 0, 0, '')");
    db.exec("Insert Into productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) Values "
            "('2004-01-01', 'P1', '纸', 10, 6, '100', 10), ('2004-01-01', 'P2', '笔', 8, 1, '100', 2)");
    db.exec("Insert Into buyCart (订单号, 客户编号, 产品编号, 数量) Values ('100001', 'C1', 'P1', 2), "
            "('100001', 'C1', 'P2', 3)");
}

// The cart as the purchase form holds it: buyList's fields from the second on.
CartLines cart() {
    const std::vector<std::pair<std::string, double>> lines = {{"P1", 2}, {"P2", 3}};
    CartLines c;
    for (const data::FieldDef& f : data::findTable("buyList")->fields)
        if (f.name != "流水号") c.fields.emplace_back(f.name);
    for (const auto& [product, q] : lines) {
        std::vector<Variant> row;
        for (const std::string& f : c.fields) {
            if (f == "订单号") row.emplace_back("100001");
            else if (f == "客户编号") row.emplace_back("C1");
            else if (f == "产品编号") row.emplace_back(product);
            else if (f == "单价") row.emplace_back(10.0);
            else if (f == "数量") row.emplace_back(q);
            else if (f == "合计" || f == "实付") row.emplace_back(10 * q);
            else if (f == "折扣") row.emplace_back(" 100");
            else if (f == "成本") row.emplace_back(6.0);
            else if (f == "差额利润") row.emplace_back(4 * q);
            else row.emplace_back("");
        }
        c.rows.push_back(std::move(row));
    }
    return c;
}

// Every row of the tables a sales write changes, as one text.
std::string salesState(const std::string& path) {
    const auto text = [&](const char* sql) { return testsupport::querySql(path, sql).text; };
    return text("Select Count(*) || ',' || Coalesce(group_concat(订单号 || '/' || 产品编号 || '/' || 数量 || '/' || 合计, ','), '') "
                "From buyList") +
           "|" + text("Select group_concat(数量, ',') From productTable") + "|" +
           text("Select counterNum2 From counterCode") + "|" +
           text("Select group_concat(消费合计 || '/' || 购买数, ',') From clientTable") + "|" +
           text("Select Count(*) From buyCart");
}

// The shop with one order of two lines already stored.
void seedOrder(const testsupport::TempDb& db) {
    seed(db);
    db.exec("Insert Into buyList (订单号, 客户编号, 产品编号, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润) Values "
            "('100000', 'C1', 'P1', 10, 2, 20, ' 100', 20, 12, 8), ('100000', 'C1', 'P2', 2, 1, 2, ' 100', 2, 1, 1)");
    db.exec("Update clientTable Set 消费合计 = 22, 购买数 = 1");
}

testsupport::PowerCutTrial lineSave() {
    testsupport::PowerCutTrial t;
    t.prepare = seedOrder;
    t.operation = [](ado::Connection& conn) {
        saveOrderLine(conn, 1, ordertest::fiveOfPaper());
    };
    t.state = salesState;
    return t;
}

testsupport::PowerCutTrial orderDelete() {
    testsupport::PowerCutTrial t;
    t.prepare = seedOrder;
    t.operation = [](ado::Connection& conn) { deleteOrder(conn, {"100000"}); };
    t.state = salesState;
    return t;
}

testsupport::PowerCutTrial checkout(const std::string& setting) {
    testsupport::PowerCutTrial t;
    t.prepare = seed;
    t.operation = [](ado::Connection& conn) { checkoutCart(conn, "C1", 100001, cart()); };
    t.state = [](const std::string& path) {
        const auto text = [&](const char* sql) { return testsupport::querySql(path, sql).text; };
        return text("Select Count(*) || ',' || Coalesce(group_concat(订单号 || '/' || 数量, ','), '') From buyList") +
               "|" + text("Select group_concat(数量, ',') From productTable") + "|" +
               text("Select counterNum2 From counterCode") + "|" +
               text("Select group_concat(消费合计 || '/' || 购买数, ',') From clientTable") + "|" +
               text("Select Count(*) From buyCart");
    };
    t.setting = setting;
    return t;
}

// A grid's 保存修改: the rows edited in the grid written as one batch, outside
// any transaction of the program's (the batch's savepoint is the transaction).
testsupport::PowerCutTrial gridSave() {
    testsupport::PowerCutTrial t;
    t.prepare = seedOrder;
    t.operation = [](ado::Connection& conn) {
        const ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From buyList Order By 流水号");
        rs->setGridCell(0, rs->fieldIndex("数量"), Variant(7.0));
        rs->setGridCell(1, rs->fieldIndex("合计"), Variant(9.0));
        rs->UpdateBatch();
    };
    t.state = salesState;
    return t;
}

// A new customer on the card: the customer and the running number it took.
testsupport::PowerCutTrial newCustomer() {
    testsupport::PowerCutTrial t;
    t.prepare = seed;
    t.operation = [](ado::Connection& conn) {
        const ado::RecordsetPtr clients = ado::Recordset::open(conn, "Select * From clientTable");
        const ado::RecordsetPtr counter = ado::Recordset::open(conn, "Select * From counterCode");
        addNewClient(conn, clients, counter, {{"客户编号", Variant("1001")}, {"单位名称", Variant("新客户")}},
                     Variant(1002LL));
    };
    t.state = [](const std::string& path) {
        const auto text = [&](const char* sql) { return testsupport::querySql(path, sql).text; };
        return text("Select group_concat(客户编号 || '/' || Coalesce(单位名称, ''), ',') From clientTable") + "|" +
               text("Select counterNum From counterCode");
    };
    return t;
}

}  // namespace

TEST(GridSavePowerCut, AFolderThatFailsItsSyncsLeavesWhatTheBatchSaid) {
    testsupport::expectEveryCutKeepsWhatReturned(gridSave());
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(gridSave());
}

TEST(NewCustomerPowerCut, AFolderThatFailsItsSyncsLeavesWhatTheNewCustomerSaid) {
    testsupport::expectEveryCutKeepsWhatReturned(newCustomer());
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(newCustomer());
}

TEST(CheckoutPowerCut, AFinishedCheckoutSurvivesEveryCutAndAnUnfinishedOneIsUndoneWhole) {
    testsupport::expectEveryCutKeepsWhatReturned(checkout(""));
}

// What the cuts above guard against: at the synchronous setting SQLite calls
// FULL, a commit's removal of its journal may not have reached the disk, and
// the next start rolls the finished checkout back.
TEST(CheckoutPowerCut, AtTheFullSettingAFinishedCheckoutCanBeRolledBack) {
    testsupport::expectSomeCutLosesWhatReturned(checkout("PRAGMA synchronous = FULL"));
}

// A disk whose folder syncs fail, before the journal's removal or after it:
// every cut finds the file whole and holding what the program said.
TEST(CheckoutPowerCut, AFolderThatFailsItsSyncsLeavesWhatTheCheckoutSaid) {
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(checkout(""));
}

TEST(OrderLinePowerCut, AFolderThatFailsItsSyncsLeavesWhatTheLineSaveSaid) {
    testsupport::expectEveryCutKeepsWhatReturned(lineSave());
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(lineSave());
}

TEST(OrderPowerCut, AFolderThatFailsItsSyncsLeavesWhatTheOrderDeleteSaid) {
    testsupport::expectEveryCutKeepsWhatReturned(orderDelete());
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(orderDelete());
}
