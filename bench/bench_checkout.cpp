// Checkout of a 50-line cart on the generator's database (10,000 customers,
// 200,000 purchase lines, 5,000 products): the purchase form's 结算 with the
// shared recordsets open as the program holds them, beside the same inserts
// and updates written as plain SQLite in one transaction. Before every
// iteration (untimed) the cart is filled with 50 lines of different products.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "sales/buyFm1.h"
#include "sales/line_rules.h"

namespace {

using benchgen::exec;
using benchgen::freshCopy;

constexpr int kLines = 50;

using benchgen::Stmt;
using benchgen::AnswerOk;

std::string firstClient(sqlite3* db) {
    Stmt s(db, "SELECT 客户编号 FROM clientTable ORDER BY 流水号 LIMIT 1");
    if (!s.step()) throw std::runtime_error("no customer");
    return reinterpret_cast<const char*>(sqlite3_column_text(s.s, 0));
}

// 50 cart lines of the first 50 products, one piece each, at full price.
void fillCart(sqlite3* db, const std::string& client) {
    exec(db, "CREATE TABLE IF NOT EXISTS buyCart AS SELECT * FROM buyList WHERE 0");
    exec(db, "INSERT INTO buyCart (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, "
             "折扣, 实付, 成本, 差额利润) SELECT '0', '" + client + "', 产品编号, '2024-01-02', 品名, 规格, 产地, 厂家, "
             "计量单位, 单价, 1, 单价, ' 100', 单价, 成本, 单价 - 成本 FROM productTable ORDER BY 流水号 LIMIT " +
             std::to_string(kLines));
}


void BM_checkout_buyFm1(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_checkout_form.mdb");
    AnswerOk ok;
    forms::Interaction* previous = forms::setInteraction(&ok);
    resetSharedRecordsets();
    dbConnection.Open(path);
    reopen_rs(clientRs, "Select * From clientTable");
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
    reopen_rs(counterRs, "Select * From counterCode");
    nextOrderNo = counterRs->Fields("counterNum2").Value();
    currentClientNo = vb::trimmedText(clientRs->Fields("客户编号").Value());
    buyFm1& f = forms::load<buyFm1>();
    const long before = buyRs->RecordCount();
    for (auto _ : state) {
        state.PauseTiming();
        fillCart(dbConnection.handle(), currentClientNo);
        f.cartRs->Requery();
        state.ResumeTiming();
        f.Command1_Click();
    }
    buyRs->setFilter("");
    if (buyRs->RecordCount() != before + long(state.iterations()) * kLines)
        state.SkipWithError("the checkouts did not write every line");
    forms::discardAll();
    resetSharedRecordsets();
    resetGlobals();
    forms::setInteraction(previous);
    std::filesystem::remove(path);
}
BENCHMARK(BM_checkout_buyFm1)->Unit(benchmark::kMillisecond);

void BM_checkout_plainSqlite(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_checkout_sqlite.mdb");
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    const std::string client = firstClient(db);
    const char* const columns = "订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润";
    const int columnCount = 16;
    {
        Stmt readCart(db, std::string("SELECT ") + columns + " FROM buyCart ORDER BY rowid");
        Stmt insertLine(db, std::string("INSERT INTO buyList (") + columns +
                                ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt taken(db, "SELECT 1 FROM buyList WHERE 订单号 = ? LIMIT 1");
        Stmt counter(db, "SELECT counterNum2 FROM counterCode");
        Stmt lowerStock(db, "UPDATE productTable SET 数量 = 数量 - ? WHERE 流水号 = "
                            "(SELECT 流水号 FROM productTable WHERE 产品编号 = ? ORDER BY 流水号 LIMIT 1)");
        Stmt raiseCounter(db, "UPDATE counterCode SET counterNum2 = ?");
        Stmt sums(db, "SELECT total(实付), total(差额利润), total(数量) FROM buyList WHERE 客户编号 = ?");
        Stmt totals(db, "UPDATE clientTable SET 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? WHERE 客户编号 = ?");
        Stmt emptyCart(db, "DELETE FROM buyCart");
        for (auto _ : state) {
            state.PauseTiming();
            fillCart(db, client);
            state.ResumeTiming();
            exec(db, "BEGIN");
            counter.step();
            long long order = sqlite3_column_int64(counter.s, 0);
            counter.reset();
            for (;; ++order) {
                taken.text(1, std::to_string(order));
                const bool used = taken.step();
                taken.reset();
                if (!used) break;
            }
            const std::string orderText = std::to_string(order);
            while (readCart.step()) {
                for (int c = 0; c < columnCount; ++c) sqlite3_bind_value(insertLine.s, c + 1, sqlite3_column_value(readCart.s, c));
                insertLine.text(1, orderText);
                insertLine.text(2, client);
                insertLine.step();
                insertLine.reset();
                lowerStock.number(1, sqlite3_column_double(readCart.s, 10));
                lowerStock.text(2, reinterpret_cast<const char*>(sqlite3_column_text(readCart.s, 2)));
                lowerStock.step();
                lowerStock.reset();
            }
            readCart.reset();
            raiseCounter.number(1, double(order + 1));
            raiseCounter.step();
            raiseCounter.reset();
            sums.text(1, client);
            sums.step();
            const double spend = sqlite3_column_double(sums.s, 0), profit = sqlite3_column_double(sums.s, 1),
                         bought = sqlite3_column_double(sums.s, 2);
            sums.reset();
            totals.number(1, spend);
            totals.number(2, profit);
            totals.number(3, bought);
            totals.text(4, salesline::checkoutRateText(spend, profit));
            totals.text(5, client);
            totals.step();
            totals.reset();
            emptyCart.step();
            emptyCart.reset();
            exec(db, "COMMIT");
        }
    }
    sqlite3_close(db);
    std::filesystem::remove(path);
}
BENCHMARK(BM_checkout_plainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
