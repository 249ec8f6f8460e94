// Turnover and buying frequency over the generator's database (200,000
// purchase lines), each beside plain SQLite doing the same work in one
// transaction on its own copy:
//   statistic_monthA on the open buyRs (saleTable refilled line by line, the
//   sums opened, the turnover window refreshed) beside one INSERT … SELECT of
//   the month key and 实付 and the grouping statement stepped into memory;
//   the buying-frequency analysis with the generator's latest month as the
//   reference beside the two work tables and one Group By that takes each
//   customer's latest earlier month.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_forms.h"
#include "analysis/buy_frequency.h"
#include "analysis/turnover.h"
#include "analysis/turnover_commands.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/forms.h"
#include "platform/vb/variant.h"

namespace {

using benchgen::exec;
using benchgen::freshCopy;
using benchgen::OpenCopy;

using benchgen::kKeyOf;

sqlite3* openRaw(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    return db;
}

// The generator's latest month, as the reference key.
std::string latestMonth(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT ") + kKeyOf + " FROM (SELECT max(日期) AS 日期 FROM buyList)").c_str(), -1,
                       &s, nullptr);
    std::string key;
    if (sqlite3_step(s) == SQLITE_ROW) key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return key;
}

std::vector<std::pair<std::string, double>> stepRows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    std::vector<std::pair<std::string, double>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_double(s, 1));
    }
    sqlite3_finalize(s);
    return rows;
}

using benchgen::fillFrequencyTables;

// ---- the menu commands as the program runs them ----

// The program started on its own copy; run before the benchmarks below,
// which move the shared connection to copies of their own.
benchgen::Program& program() {
    static benchgen::Program p("tolvix_bench_turnover_program", {registerTurnoverForms, registerViewForms});
    return p;
}

// Period keys of an ISO date as the turnover commands cut them.
constexpr const char* kMonthOf = "CAST(substr(日期, 6, 2) AS INTEGER)";
std::string seasonKey() { return std::string("substr(日期, 1, 4) || '-' || ((") + kMonthOf + " + 2) / 3) || '季度'"; }
std::string halfYearKey() {
    return std::string("substr(日期, 1, 4) || CASE WHEN ") + kMonthOf + " <= 6 THEN '-上半年' ELSE '-下半年' END";
}

// The turnover menu command beside plain SQLite refilling saleTable with
// the period key and 实付 of every line in one statement and reading the sums
// in time order.
void turnoverMenu(benchmark::State& state, const char* item, const std::string& key) {
    benchgen::Program& p = program();
    const std::string path = freshCopy("tolvix_bench_turnover_menu_sql.mdb");
    sqlite3* db = openRaw(path);
    std::size_t keys = 0;
    benchgen::menuBesidePlain(state, p, item, "show_whole_client", [&] {
        exec(db, "BEGIN");
        exec(db, "DELETE FROM saleTable");
        exec(db, "INSERT INTO saleTable (日期, 实收) SELECT " + key + ", 实付 FROM buyList");
        keys = stepRows(db, "SELECT 日期, Sum(实收) AS 营业额 FROM saleTable GROUP BY 日期 "
                            "ORDER BY CAST(日期 AS INTEGER), CAST(substr(日期, 6) AS INTEGER), 日期")
                   .size();
        exec(db, "COMMIT");
    });
    if (saleRs && std::size_t(saleRs->RecordCount()) != keys) state.SkipWithError("the sums differ from plain SQLite's");
    state.counters["keys"] = static_cast<double>(keys);
    sqlite3_close(db);
    std::filesystem::remove(path);
}

void BM_MonthMenu_vs_plainSqlite(benchmark::State& state) { turnoverMenu(state, "count_Month", kKeyOf); }
void BM_SeasonMenu_vs_plainSqlite(benchmark::State& state) { turnoverMenu(state, "count_season", seasonKey()); }
void BM_HalfYearMenu_vs_plainSqlite(benchmark::State& state) {
    turnoverMenu(state, "count_half_year", halfYearKey());
}
void BM_YearMenu_vs_plainSqlite(benchmark::State& state) {
    turnoverMenu(state, "count_Year", "substr(日期, 1, 4) || '年'");
}

// 购买频率 (the reference month is this month's) beside plain SQLite filling
// the two work tables and reading that month's customers, their earlier
// months and month_Table.
void BM_FrequencyMenu_vs_plainSqlite(benchmark::State& state) {
    benchgen::Program& p = program();
    const std::string path = freshCopy("tolvix_bench_frequency_menu_sql.mdb");
    sqlite3* db = openRaw(path);
    const std::string r = ado::quote(analysis::referenceKeyOf(vb::Today()));
    benchgen::menuBesidePlain(state, p, "buy_frequence", "show_whole_client", [&] { benchgen::frequencyMenuWork(db, r); });
    sqlite3_close(db);
    std::filesystem::remove(path);
}

void BM_statistic_monthA(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_turnover_rs.mdb");
    for (auto _ : state) analysis::statistic_monthA();
    state.counters["lines"] = static_cast<double>(buyRs->RecordCount());
    state.counters["keys"] = static_cast<double>(saleRs->RecordCount());
    forms::discardAll();
}

void BM_turnoverPlainSql(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_turnover_sql.mdb");
    sqlite3* db = openRaw(path);
    for (auto _ : state) {
        exec(db, "BEGIN");
        exec(db, "DELETE FROM saleTable");
        exec(db, std::string("INSERT INTO saleTable (日期, 实收) SELECT ") + kKeyOf + ", 实付 FROM buyList");
        auto rows = stepRows(db, "SELECT 日期, Sum(实收) AS 营业额 FROM saleTable GROUP BY 日期");
        exec(db, "COMMIT");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    std::filesystem::remove(path);
}

void BM_buyFrequency(benchmark::State& state) {
    OpenCopy copy("tolvix_bench_frequency_rs.mdb");
    analysis::FrequencyRules rules;
    {
        sqlite3* raw = openRaw(copy.path);
        rules.referenceKey = latestMonth(raw);
        sqlite3_close(raw);
    }
    long counted = 0;
    for (auto _ : state) {
        auto r = analysis::buyFrequencyAnalysis(*buyRs, rules, intervalClientLists);
        counted = r.counts.customers;
    }
    state.counters["customers"] = static_cast<double>(counted);
}

void BM_buyFrequencyPlainSql(benchmark::State& state) {
    const std::string path = freshCopy("tolvix_bench_frequency_sql.mdb");
    sqlite3* db = openRaw(path);
    const std::string r = "'" + latestMonth(db) + "'";
    for (auto _ : state) {
        exec(db, "BEGIN");
        fillFrequencyTables(db);
        auto rows = stepRows(db,
                             "SELECT c.客户编号, max(CAST(substr(e.日期, 1, 4) AS INTEGER) * 100 + "
                             "CAST(substr(e.日期, 6) AS INTEGER)) FROM buy_Frequence_Table2 e "
                             "JOIN (SELECT DISTINCT 客户编号 FROM buy_Frequence_Table2 WHERE 日期 = " + r +
                                 ") c ON e.客户编号 = c.客户编号 COLLATE NOCASE "
                                 "WHERE NOT e.日期 = " + r + " GROUP BY c.客户编号");
        exec(db, "COMMIT");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    std::filesystem::remove(path);
}

}  // namespace

SHOP_BENCHMARK(BM_MonthMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_SeasonMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_HalfYearMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_YearMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_FrequencyMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_turnoverPlainSql)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_statistic_monthA)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_buyFrequencyPlainSql)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_buyFrequency)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv, registerTurnoverForms); }
