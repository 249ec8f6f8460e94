// Products and stock on the generator's database (10,000 customers, 200,000
// purchase lines, 5,000 products, 2,000 stock-in journal rows): opening the
// product register and the stock list through the main menu, the stock
// totals, and a new stocktaking sheet, each beside the same work done with
// plain SQLite in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "stock/productRegisterFm1.h"
#include "stock/stockFm1.h"
#include "stock/stock_CountFm1.h"
#include "stock/stock_common.h"
#include "stock/stock_forms.h"

namespace {

namespace fs = std::filesystem;using benchgen::Plain;
using benchgen::Program;
using benchgen::settle;

Program& program() {
    static Program p("tolvix_bench_stock", {registerStockForms});
    return p;
}

using benchgen::number;

// ---- the register ----

// The register's own work: made, loaded (the stock-in journal read) and
// activated (filters cleared, the grid bound to productRs, the current
// product shown).
void BM_OpenRegister(benchmark::State& state) {
    program();
    for (auto _ : state) {
        auto* r = new productRegisterFm1;
        r->Load();
        r->Form_Activate();
        state.PauseTiming();
        r->Unload();
        settle();
        state.ResumeTiming();
    }
    state.counters["journal_rows"] = double(productBankRs->RecordCount());
}
SHOP_BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond);

// The whole menu command as the user meets it: the window shown and
// maximised in the main window, the previous child unloaded, the toolbar set
// and the window painted.
// Beside it, in the same iteration, plain SQLite reading the journal
// (BM_OpenRegister_PlainSqlite's work): the plain time and the ratio.
void openRegisterPlain(const Plain& plain) {
    auto rows = plain.rows("SELECT * FROM product_Bank");
    benchmark::DoNotOptimize(rows);
}

void BM_OpenRegister_MenuPath(benchmark::State& state) {
    Program& p = program();
    Plain plain(p.database());
    double ours = 0, plainSeconds = 0;
    for (auto _ : state) {
        p.choose("show_stock3");  // another window is active, the register unloaded
        settle();
        const double t = benchgen::timed([&] { p.choose("maintain_product"); });
        state.SetIterationTime(t);
        ours += t;
        plainSeconds += benchgen::timed([&] { openRegisterPlain(plain); });
    }
    benchgen::reportRatio(state, ours, plainSeconds);
}
SHOP_BENCHMARK(BM_OpenRegister_MenuPath)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenRegister_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) openRegisterPlain(plain);
}
SHOP_BENCHMARK(BM_OpenRegister_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- the stock list ----

// The products read in date order and their stock totals, as the list shows them.
void openStockListPlain(const Plain& plain) {
    auto rows = plain.rows("SELECT * FROM productTable ORDER BY 日期");
    double value = 0, quantity = 0;
    for (const auto& r : rows) {
        const double q = number(r[8]);
        value += q * number(r[9]);
        quantity += q;
    }
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(quantity);
}

// The stock list from the menu with the register active, beside plain
// SQLite doing the list's reading in the same iteration.
void BM_OpenStockList(benchmark::State& state) {
    Program& p = program();
    Plain plain(p.database());
    double ours = 0, plainSeconds = 0;
    for (auto _ : state) {
        p.choose("maintain_product");
        p.main->Fm_Close("stockFm1");
        settle();
        const double t = benchgen::timed([&] { p.choose("show_stock"); });
        state.SetIterationTime(t);
        ours += t;
        plainSeconds += benchgen::timed([&] { openStockListPlain(plain); });
    }
    benchgen::reportRatio(state, ours, plainSeconds);
    state.counters["products"] = double(productRs->RecordCount());
}
SHOP_BENCHMARK(BM_OpenStockList)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenStockList_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) openStockListPlain(plain);
}
SHOP_BENCHMARK(BM_OpenStockList_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- the stock totals ----

void BM_StockTotals(benchmark::State& state) {
    Program& p = program();
    p.choose("show_stock");
    auto* list = forms::find<stockFm1>();
    for (auto _ : state) list->stock_Count(productRs);
    state.counters["value"] = std::atof(list->Label5.Caption().c_str());
}
SHOP_BENCHMARK(BM_StockTotals)->Unit(benchmark::kMillisecond);

void BM_StockTotals_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) {
        auto rows = plain.rows("SELECT Sum(数量 * 成本), Sum(数量) FROM productTable");
        benchmark::DoNotOptimize(rows);
    }
}
SHOP_BENCHMARK(BM_StockTotals_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- a new stocktaking sheet ----

void BM_NewStockCountSheet(benchmark::State& state) {
    program();
    for (auto _ : state) benchmark::DoNotOptimize(stockutil::makeStockCountSheet());
    state.counters["rows"] = double(stockCountRs->RecordCount());
}
SHOP_BENCHMARK(BM_NewStockCountSheet)->Unit(benchmark::kMillisecond);

void BM_NewStockCountSheet_PlainSqlite(benchmark::State& state) {
    const fs::path copy = benchgen::runFolder() / "tolvix_bench_stock_plain.mdb";
    fs::copy_file(benchgen::shopDatabase(benchgen::kShopSize), copy, fs::copy_options::overwrite_existing);
    {
        Plain plain(copy.string());
        for (auto _ : state) {
            plain.exec("BEGIN");
            plain.exec("DROP TABLE IF EXISTS stock_Count_Bank");
            plain.exec("CREATE TABLE stock_Count_Bank AS SELECT 流水号, 日期, 产品编号, 品名, 数量, 单价 AS 实物数, "
                       "折扣 AS 亏_盈, 成本, 计量单位, 规格, 产地, 厂家 FROM productTable");
            plain.exec("UPDATE stock_Count_Bank SET 实物数 = 0, 亏_盈 = '0'");
            plain.exec("COMMIT");
            auto rows = plain.rows("SELECT * FROM stock_Count_Bank");
            benchmark::DoNotOptimize(rows);
        }
    }
    fs::remove(copy);
}
SHOP_BENCHMARK(BM_NewStockCountSheet_PlainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
