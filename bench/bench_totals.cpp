// Customer totals over the generator's database (10,000 customers, 200,000
// lines): clientSum_Count on the open clientRs and buyRs, beside one SQLite
// statement that computes the same four totals with Group By and writes them.
// Each runs on its own copy of the database; before every iteration the stored
// totals are spoiled, so that every customer row has to be written.
// Then the shop after an import (300,000 lines): the purchase-line
// maintenance window left as the user leaves it, its totals timed beside the
// Group By pass on a copy in the same run, the ratio printed; the same on
// the ordinary shop, which stands for it at 20x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "maintenance/maintenance_forms.h"
#include "tools/tools_forms.h"

namespace {

using benchgen::exec;
using benchgen::freshCopy;
using benchgen::OpenCopy;


void spoilTotals(sqlite3* db) {
    exec(db, "UPDATE clientTable SET 消费合计 = -1, 差额利润 = -1, 购买数 = -1, 差额利润率 = 'x'");
}

// The same four totals in one statement over the whole shop.
const std::string kGroupByStatement = benchgen::groupByTotalsStatement("clientTable", "buyList");

void BM_clientSum_Count(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_totals_rs.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        spoilTotals(dbConnection.handle());
        clientRs->Requery();
        state.ResumeTiming();
        clientSum_Count(clientRs, buyRs);
    }
    state.counters["customers"] = static_cast<double>(clientRs->RecordCount());
    state.counters["lines"] = static_cast<double>(buyRs->RecordCount());
}

void BM_groupByStatement(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_totals_sql.mdb");
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    for (auto _ : state) {
        state.PauseTiming();
        spoilTotals(db);
        state.ResumeTiming();
        exec(db, kGroupByStatement);
    }
    sqlite3_close(db);
    std::filesystem::remove(path);
}

// Re-reading the lines, which clientSum_Count does at its end: its share of the time.
void BM_requeryLines(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_totals_rq.mdb");
    for (auto _ : state)
        buyRs->Requery();
}

// ---- leaving the purchase-line maintenance, 300,000 lines ----

benchgen::Program& shopAfterImport() {
    static benchgen::Program p("tolvix_bench_totals_program", {registerToolsForms, registerMaintenanceForms}, nullptr,
                               benchgen::kShopAfterImport);
    return p;
}

// The ordinary shop (200,000 lines at 1x), whose database is at hand at 20x
// where the shop after an import would first have to be made.
benchgen::Program& ordinaryShop() {
    static benchgen::Program p("tolvix_bench_totals_ordinary_program", {registerToolsForms, registerMaintenanceForms},
                               nullptr, benchgen::kShopSize);
    return p;
}

long spoiledCustomers(sqlite3* db) {
    benchgen::Stmt s(db, "SELECT count(*) FROM clientTable WHERE 差额利润率 = 'x'");
    s.step();
    return static_cast<long>(sqlite3_column_int64(s.s, 0));
}

// The window is opened from the menu (not timed) and closed, which
// recomputes every customer's totals over every line; beside it the Group By
// pass over the same lines on a copy.
void leaveLineMaintenance(benchmark::State& state, benchgen::Program& p, const benchgen::Size& size) {
    const std::string path = freshCopy("tolvix_bench_totals_leave_sql.mdb", size);
    sqlite3* plain = nullptr;
    if (sqlite3_open(path.c_str(), &plain) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    double window = 0, sql = 0;
    for (auto _ : state) {
        spoilTotals(dbConnection.handle());
        clientRs->Requery();
        p.choose("maintain_Data2");
        spoilTotals(plain);
        const double t = benchgen::timed([&] {
            p.main->Fm_Close("maintainFm2");
            benchgen::settle();
        });
        state.SetIterationTime(t);
        window += t;
        sql += benchgen::timed([&] { exec(plain, kGroupByStatement); });
        if (spoiledCustomers(dbConnection.handle()) != 0 || spoiledCustomers(plain) != 0) {
            state.SkipWithError("a customer kept its spoiled totals");
            break;
        }
    }
    benchgen::reportRatio(state, window, sql);
    state.counters["lines"] = static_cast<double>(buyRs->RecordCount());
    sqlite3_close(plain);
    std::filesystem::remove(path);
}
void BM_leaveLineMaintenance_vs_groupBy(benchmark::State& state) {
    leaveLineMaintenance(state, shopAfterImport(), benchgen::kShopAfterImport);
}
void BM_leaveLineMaintenanceOrdinaryShop_vs_groupBy(benchmark::State& state) {
    leaveLineMaintenance(state, ordinaryShop(), benchgen::kShopSize);
}

// Leaving the purchase-line maintenance for the product maintenance from the
// menu, which counts every customer's totals again; beside it the Group By
// pass and the product rows read, on a copy.
void BM_LeaveLineMaintenanceMenu_vs_plainSqlite(benchmark::State& state) {
    benchgen::Program& p = shopAfterImport();
    const std::string path = freshCopy("tolvix_bench_totals_menu_sql.mdb", benchgen::kShopAfterImport);
    sqlite3* plain = nullptr;
    if (sqlite3_open(path.c_str(), &plain) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    benchgen::menuBesidePlain(state, p, "maintain_Data3", "maintain_Data2", [&] {
        exec(plain, kGroupByStatement);
        benchgen::readQuery(plain, "SELECT * FROM productTable");
    });
    sqlite3_close(plain);
    std::filesystem::remove(path);
}

}  // namespace

SHOP_BENCHMARK(BM_groupByStatement)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_clientSum_Count)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_requeryLines)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_leaveLineMaintenance_vs_groupBy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
SHOP_BENCHMARK(BM_leaveLineMaintenanceOrdinaryShop_vs_groupBy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
SHOP_BENCHMARK(BM_LeaveLineMaintenanceMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
