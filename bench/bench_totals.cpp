// Customer totals over the generator's database (10,000 customers, 200,000
// lines): clientSum_Count on the open clientRs and buyRs, beside one SQLite
// statement that computes the same four totals with Group By and writes them.
// Each runs on its own copy of the database; before every iteration the stored
// totals are spoiled, so that every customer row has to be written.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "data/shared_rs.h"
#include "data/totals.h"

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

}  // namespace

BENCHMARK(BM_groupByStatement)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_clientSum_Count)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_requeryLines)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
