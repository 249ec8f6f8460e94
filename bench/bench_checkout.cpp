// Checkout of a 50-line cart on the generator's database (10,000 customers,
// 200,000 purchase lines, 5,000 products, times TOLVIX_BENCH_SCALE): the
// purchase form's 结算 with the shared recordsets open as the program holds
// them, beside the same inserts and updates written as plain SQLite in one
// transaction. Every iteration checks out for another customer than the
// last, as the card would have chosen them, so the purchase lines are
// filtered to a new customer each time. Before every iteration (untimed) the
// cart is filled with 50 lines of different products.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// The customers checked out for, in turn: every 37th of clientTable (their
// rows in the card's order, from 1), so that no two iterations in a row have
// the same one.
struct Customer {
    long row;
    std::string number;
};
std::vector<Customer> customers(sqlite3* db) {
    std::vector<Customer> out;
    Stmt s(db, "SELECT 客户编号 FROM clientTable ORDER BY 流水号");
    for (long row = 1; s.step(); ++row)
        if (row % 37 == 1) out.push_back({row, vb::Trim(s.textAt(0))});
    if (out.size() < 2) throw std::runtime_error("too few customers");
    return out;
}

// 50 cart lines of the first 50 products, one piece each, at full price.
void fillCart(sqlite3* db, const std::string& client) {
    exec(db, "CREATE TABLE IF NOT EXISTS buyCart AS SELECT * FROM buyList WHERE 0");
    exec(db, "INSERT INTO buyCart (订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, "
             "折扣, 实付, 成本, 差额利润) SELECT '0', '" + client + "', 产品编号, '2024-01-02', 品名, 规格, 产地, 厂家, "
             "计量单位, 单价, 1, 单价, ' 100', 单价, 成本, 单价 - 成本 FROM productTable ORDER BY 流水号 LIMIT " +
             std::to_string(kLines));
}


// The same checkout written as plain SQLite: the cart's lines into buyList
// under the first free order number, the stock of each product down, the
// counter past the order, the customer's totals summed again and the cart
// emptied, in one transaction.
class PlainCheckout {
public:
    explicit PlainCheckout(sqlite3* db)
        : db_(db),
          readCart(db, std::string("SELECT ") + kColumns + " FROM buyCart ORDER BY rowid"),
          insertLine(db, std::string("INSERT INTO buyList (") + kColumns +
                             ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          taken(db, "SELECT 1 FROM buyList WHERE 订单号 = ? LIMIT 1"),
          counter(db, "SELECT counterNum2 FROM counterCode"),
          lowerStock(db, "UPDATE productTable SET 数量 = 数量 - ? WHERE 流水号 = "
                         "(SELECT 流水号 FROM productTable WHERE 产品编号 = ? ORDER BY 流水号 LIMIT 1)"),
          raiseCounter(db, "UPDATE counterCode SET counterNum2 = ?"),
          sums(db, "SELECT total(实付), total(差额利润), total(数量) FROM buyList WHERE 客户编号 = ?"),
          totals(db, "UPDATE clientTable SET 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? WHERE 客户编号 = ?"),
          emptyCart(db, "DELETE FROM buyCart") {}

    void run(const std::string& client) {
        exec(db_, "BEGIN");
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
            for (int c = 0; c < kColumnCount; ++c)
                sqlite3_bind_value(insertLine.s, c + 1, sqlite3_column_value(readCart.s, c));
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
        exec(db_, "COMMIT");
    }

private:
    static constexpr const char* kColumns =
        "订单号, 客户编号, 产品编号, 日期, 品名, 规格, 产地, 厂家, 计量单位, 单价, 数量, 合计, 折扣, 实付, 成本, 差额利润";
    static constexpr int kColumnCount = 16;
    sqlite3* db_;
    Stmt readCart, insertLine, taken, counter, lowerStock, raiseCounter, sums, totals, emptyCart;
};

// The purchase form's checkout; in each iteration, beside it and timed apart,
// the plain checkout for the same customer on another copy of the shop.
void BM_checkout_buyFm1(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_checkout_form.mdb");
    const std::string plainPath = freshCopy("tolvix_bench_checkout_beside.mdb");
    AnswerOk ok;
    forms::Interaction* previous = forms::setInteraction(&ok);
    resetSharedRecordsets();
    dbConnection.Open(path);
    reopen_rs(clientRs, "Select * From clientTable");
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
    reopen_rs(counterRs, "Select * From counterCode");
    nextOrderNo = counterRs->Fields("counterNum2").Value();
    const std::vector<Customer> turn = customers(dbConnection.handle());
    currentClientNo = turn.front().number;
    buyFm1& f = forms::load<buyFm1>();
    const long before = buyRs->RecordCount();
    double formSeconds = 0, plainSeconds = 0;
    {
        benchgen::Plain plain(plainPath);
        PlainCheckout beside(plain.db);
        std::size_t next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            // The card left clientRs on the customer chosen.
            const Customer& c = turn[next++ % turn.size()];
            clientRs->setAbsolutePosition(c.row);
            currentClientNo = c.number;
            fillCart(dbConnection.handle(), currentClientNo);
            f.cartRs->Requery();
            fillCart(plain.db, c.number);
            plainSeconds += benchgen::timed([&] { beside.run(c.number); });
            state.ResumeTiming();
            formSeconds += benchgen::timed([&] { f.Command1_Click(); });
        }
    }
    benchgen::reportRatio(state, formSeconds, plainSeconds);
    buyRs->setFilter("");
    if (buyRs->RecordCount() != before + long(state.iterations()) * kLines)
        state.SkipWithError("the checkouts did not write every line");
    forms::discardAll();
    resetSharedRecordsets();
    resetGlobals();
    forms::setInteraction(previous);
    std::filesystem::remove(path);
    std::filesystem::remove(plainPath);
}
SHOP_BENCHMARK(BM_checkout_buyFm1)->Unit(benchmark::kMillisecond);

void BM_checkout_plainSqlite(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_checkout_sqlite.mdb");
    {
        benchgen::Plain plain(path);
        const std::vector<Customer> turn = customers(plain.db);
        PlainCheckout checkout(plain.db);
        std::size_t next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const std::string& client = turn[next++ % turn.size()].number;
            fillCart(plain.db, client);
            state.ResumeTiming();
            checkout.run(client);
        }
    }
    std::filesystem::remove(path);
}
SHOP_BENCHMARK(BM_checkout_plainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
