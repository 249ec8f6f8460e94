// The period rebuild over the generator's database (10,000 customers, 200,000
// lines, 5,000 products; lines dated 2002 to 2006), for the year 2004:
//   - the six period copies as the dialog makes them (drop, make-table,
//     reopen each in one transaction), beside the same statements in plain
//     SQLite, which also read every row and column of each copy once, as
//     opening a recordset on it does;
//   - clientSum_Count of the period customers over the period lines, beside
//     one SQLite statement that computes and writes the same totals;
//   - the whole rebuild of a confirmed period (copies, totals, filters).
// Each runs on its own copy of the database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "tools/period.h"

namespace {

using benchgen::exec;
using benchgen::freshCopy;
using benchgen::OpenCopy;

const char* const kCondition = "日期 >= #2004-1-1# And 日期 <= #2004-12-31#";
const char* const kSqliteCondition = "日期 >= '2004-01-01' AND 日期 <= '2004-12-31'";

std::string createStatementOf(sqlite3* db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::string sql;
    if (sqlite3_step(st) == SQLITE_ROW) sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (sql.empty()) throw std::runtime_error("no table " + table);
    return sql;
}

// Reads every column of every row once; returns the rows.
long readAll(sqlite3* db, const std::string& table) { return benchgen::readQuery(db, "SELECT * FROM \"" + table + "\""); }

// The copies in plain SQLite: the copy takes its source's declarations, as
// the make-table of the adapter does.
struct PlainCopy {
    const char* source;
    const char* copy;
    std::string where;
};

void plainCopies(sqlite3* db, const PlainCopy (&copies)[6]) {
    exec(db, "BEGIN");
    for (const PlainCopy& c : copies) {
        exec(db, std::string("DROP TABLE IF EXISTS \"") + c.copy + "\"");
        std::string create = createStatementOf(db, c.source);
        const std::string head = std::string("CREATE TABLE \"") + c.source + "\"";
        if (create.rfind(head, 0) == 0) create = std::string("CREATE TABLE \"") + c.copy + "\"" + create.substr(head.size());
        else create = std::string("CREATE TABLE \"") + c.copy + "\" AS SELECT * FROM \"" + c.source + "\" WHERE 0";
        exec(db, create);
        exec(db, std::string("INSERT INTO \"") + c.copy + "\" SELECT * FROM \"" + c.source + "\" WHERE " + c.where);
        readAll(db, c.copy);
    }
    exec(db, "COMMIT");
}

void BM_periodCopies(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_period_copies.mdb");
    tools::PeriodCopies made;
    for (auto _ : state) {
        ado::inTransaction(dbConnection, [&] { made = tools::makePeriodCopies(kCondition); });
    }
    state.counters["customers"] = static_cast<double>(made.client->RecordCount());
    state.counters["lines"] = static_cast<double>(made.buy->RecordCount());
    state.counters["products"] = static_cast<double>(made.product->RecordCount());
}

void BM_periodCopies_sqlite(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_period_copies_sql.mdb");
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    const std::string w = kSqliteCondition;
    const PlainCopy copies[6] = {
        {"clientTable", "clientTable2", "客户编号 IN (SELECT 客户编号 FROM buyList WHERE " + w + ")"},
        {"buyList", "buyList2", w},
        {"productTable", "productTable2", w},
        {"product_Bank", "product_Bank2", w},
        {"return_Bank", "return_Bank2", w},
        {"no_use_Bank", "no_use_Bank2", w},
    };
    for (auto _ : state) plainCopies(db, copies);
    state.counters["lines"] = static_cast<double>(readAll(db, "buyList2"));
    sqlite3_close(db);
    std::filesystem::remove(path);
}

void BM_periodTotals(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_period_totals.mdb");
    tools::rebuildPeriodTables(kCondition);
    for (auto _ : state) {
        state.PauseTiming();
        clientPeriodRs->Requery();
        state.ResumeTiming();
        clientSum_Count(clientPeriodRs, buyPeriodRs);
    }
    state.counters["customers"] = static_cast<double>(clientPeriodRs->RecordCount());
    state.counters["lines"] = static_cast<double>(buyPeriodRs->RecordCount());
}

// The same four totals of the period customers in one statement.
const std::string kPeriodGroupBy = benchgen::groupByTotalsStatement("clientTable2", "buyList2");

void BM_periodTotals_sqlite(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_period_totals_sql.mdb");
    tools::rebuildPeriodTables(kCondition);
    sqlite3* db = dbConnection.handle();
    for (auto _ : state) {
        state.PauseTiming();
        exec(db, "UPDATE clientTable2 SET 消费合计 = -1");
        state.ResumeTiming();
        exec(db, kPeriodGroupBy);
    }
}

void BM_periodRebuild(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_period_rebuild.mdb");
    for (auto _ : state) {
        scopeCode = vb::Variant(std::int16_t(1));
        tools::rebuildPeriodTables(kCondition);
    }
    state.counters["customers"] = static_cast<double>(clientPeriodRs->RecordCount());
}

}  // namespace

SHOP_BENCHMARK(BM_periodCopies_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_periodCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_periodTotals_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_periodTotals)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_periodRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchgen::runBenchmarks(argc, argv); }
