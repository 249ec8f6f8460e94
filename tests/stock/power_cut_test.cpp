// A stock-in and the power going: cut while it runs, the next start finds
// neither its journal row nor its stock, or both; cut after it returned, both.
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/shared_rs.h"
#include "platform/vb/variant.h"
#include "stock/stock_common.h"
#include "tests/support/power_cut.h"

namespace {

// Builds a trial out of callbacks and runs nothing itself: prepare seeds a database, operation
// does one stock-in, and state reads a database file back as a string that can be compared. The
// tests below hand the trial to the power-cut helpers, with the setting passed on as given.
testsupport::PowerCutTrial stockIn(const std::string& setting) {
    testsupport::PowerCutTrial t;
    t.prepare = [](const testsupport::TempDb& db) {
        db.exec("INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) VALUES "
                "('2004-01-05', 'P1', '订书机', 5, 12, '', 20), ('2004-01-05', 'P2', '胶水', 8, 3, '', 5)");
        db.exec("INSERT INTO product_Bank (日期, 产品编号, 品名, 数量, 成本, 单价) VALUES ('2003-05-01', 'P2', '胶水', 1, 3, 5)");
    };
    t.operation = [](ado::Connection& conn) {
        const ado::RecordsetPtr journal = ado::Recordset::open(conn, "Select * From product_Bank");
        const ado::RecordsetPtr product = ado::Recordset::open(conn, "Select * From productTable Where 产品编号 = 'P1'");
        stockutil::RowValues row;
        // 数量 and 日期 are left out of this copy: the journal row carries the amount moved, 3, and
        // its own date, not the product's stock of 5 and 2004-01-05.
        for (const char* f : {"产品编号", "品名", "成本", "单价"}) row.emplace_back(f, product->Fields(f).Value());
        row.emplace_back("日期", vb::Variant::date(vb::CDate(vb::Variant("2004-5-6"))));
        row.emplace_back("数量", vb::Variant(3.0));
        // Throwing on a refusal keeps the operation from returning normally when nothing was
        // written.
        if (!stockutil::moveStock(journal, row, product, 3).written) throw std::runtime_error("the stock-in was refused");
    };
    t.state = [](const std::string& path) {
        const auto text = [&](const char* sql) { return testsupport::querySql(path, sql).text; };
        // Both tables go into one string, so a half-done stock-in, such as a P1 journal row of 3
        // beside a stock still at 5 instead of 8, matches neither the state before nor the one
        // after.
        return text("Select group_concat(产品编号 || '/' || 数量 || '/' || 日期, ',') From product_Bank") + "|" +
               text("Select group_concat(产品编号 || '/' || 数量, ',') From productTable");
    };
    t.setting = setting;
    t.connection = &dbConnection;  // the stock writes go through the program's connection
    return t;
}

// The stocktaking sheet's 保存: the counts typed in its grid, one batch.
testsupport::PowerCutTrial stockCountSave() {
    testsupport::PowerCutTrial t;
    t.prepare = [](const testsupport::TempDb& db) {
        db.exec("INSERT INTO productTable (日期, 产品编号, 品名, 数量, 成本, 折扣, 单价) VALUES "
                "('2004-01-05', 'P1', '订书机', 5, 12, '', 20), ('2004-01-05', 'P2', '胶水', 8, 3, '', 5)");
        // 实物数 and 亏_盈 start as zeros, not NULL: a NULL operand makes the whole || expression NULL,
        // and group_concat would then skip that product in state.
        db.exec("Insert Into stock_Count_Bank (流水号, 日期, 产品编号, 品名, 数量, 实物数, 亏_盈) "
                "Select 流水号, 日期, 产品编号, 品名, 数量, 0, '0' From productTable");
    };
    t.operation = [](ado::Connection& conn) {
        const ado::RecordsetPtr sheet = ado::Recordset::open(conn, "Select * From stock_Count_Bank Order By 流水号");
        // P1 has 5 in stock, so a count of 4 goes with -1. Row 1 changes too, so a batch written
        // only in part shows in state.
        sheet->setGridCell(0, sheet->fieldIndex("实物数"), vb::Variant(4.0));
        sheet->setGridCell(0, sheet->fieldIndex("亏_盈"), vb::Variant("-1"));
        sheet->setGridCell(1, sheet->fieldIndex("实物数"), vb::Variant(9.0));
        sheet->UpdateBatch();
    };
    t.state = [](const std::string& path) {
        return testsupport::querySql(path, "Select group_concat(产品编号 || '/' || 实物数 || '/' || 亏_盈, ',') From "
                                           "stock_Count_Bank")
            .text;
    };
    return t;
}

}  // namespace

TEST(StockCountPowerCut, AFolderThatFailsItsSyncsLeavesWhatTheSheetsSaveSaid) {
    testsupport::expectEveryCutKeepsWhatReturned(stockCountSave());
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(stockCountSave());
}

TEST(StockInPowerCut, AFinishedStockInSurvivesEveryCutAndAnUnfinishedOneIsUndoneWhole) {
    testsupport::expectEveryCutKeepsWhatReturned(stockIn(""));
}

// The expectation is turned round here: the test fails if no cut loses the finished stock-in.
// Where SQLite commits by deleting a rollback journal, FULL does not sync the folder afterwards,
// so a cut can bring the journal back and undo the commit.
TEST(StockInPowerCut, AtTheFullSettingAFinishedStockInCanBeRolledBack) {
    testsupport::expectSomeCutLosesWhatReturned(stockIn("PRAGMA synchronous = FULL"));
}

TEST(StockInPowerCut, AFolderThatFailsItsSyncsLeavesWhatTheStockInSaid) {
    testsupport::expectEveryFolderSyncFailureHoldsWhatWasSaid(stockIn(""));
}
