// The customer analyses over the generator's database (10,000 customers,
// 200,000 lines), each beside plain SQLite doing the same in one transaction
// in the same run:
//   - the ratio analysis by spend with 100 (every buying customer kept);
//   - the ranking by spend with N = 1,000.
// Ours: empty clientTable3, walk clientRs sorted by the measure, copy the kept
// rows, read the three totals, reopen analysisRs on the result and sort it.
// Plain SQLite: empty clientTable3, one INSERT … SELECT cut by a running Sum
// Over (ratio) or by Limit N (ranking), the three sums, the result read back.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include <filesystem>

#include "analysis/analysis_forms.h"
#include "analysis/evaluation.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "data/totals.h"

namespace {

using benchgen::exec;
using benchgen::OpenCopy;

constexpr const char* kColumns =
    "流水号, 客户编号, 单位名称, 部门, 联系人, 电话, 传真, 手机, Email, 生日, 地址, 邮政编码, 地区, 行业, 客户级别, "
    "业务员编号, 消费合计, 购买数, 差额利润, 差额利润率";

// The shop as the evaluation window finds it: totals brought up to date,
// clientTable3 made as its load makes it.
struct Shop {
    explicit Shop(const std::string& name) : copy(name) {
        clientSum_Count(clientRs, buyRs);
        reopen_rs(clientRs, "Select * From clientTable");
        evaluation::recreateWorkTables();
        scopeCode = vb::Variant(std::int16_t(1));
    }
    OpenCopy copy;
};

using benchgen::readQuery;

void plainRun(sqlite3* db, const std::string& insert) {
    exec(db, "BEGIN");
    exec(db, "DELETE FROM clientTable3");
    exec(db, insert);
    readQuery(db, "SELECT SUM(消费合计), SUM(差额利润), SUM(购买数) FROM clientTable");
    exec(db, "COMMIT");
    readQuery(db, "SELECT * FROM clientTable3 ORDER BY 消费合计 DESC");
}

void BM_ratioBySpend100(benchmark::State& state) {
    Shop shop("tolvix_bench_ratio.mdb");
    evaluation::AnalysisResult r;
    for (auto _ : state) {
        r = evaluation::ratioCopy(clientRs, evaluation::Measure::Spend, 1.0f, false);
        reopen_rs(analysisRs, "Select * From clientTable3");
        analysisRs->setSort("消费合计 desc");
    }
    state.counters["kept"] = static_cast<double>(r.kept);
}

void BM_ratioBySpend100_sqlite(benchmark::State& state) {
    Shop shop("tolvix_bench_ratio_sql.mdb");
    sqlite3* db = dbConnection.handle();
    // Kept while the share before the customer is still under the whole.
    const std::string insert = std::string("INSERT INTO clientTable3 SELECT ") + kColumns +
                               " FROM (SELECT *, SUM(消费合计) OVER (ORDER BY 消费合计 DESC ROWS UNBOUNDED PRECEDING)"
                               " - 消费合计 AS before FROM clientTable) WHERE before < (SELECT SUM(消费合计) FROM clientTable)";
    for (auto _ : state) plainRun(db, insert);
    state.counters["kept"] = static_cast<double>(readQuery(db, "SELECT * FROM clientTable3"));
}

void BM_rankingBySpend1000(benchmark::State& state) {
    Shop shop("tolvix_bench_ranking.mdb");
    const evaluation::Measure m = evaluation::Measure::Spend;
    evaluation::AnalysisResult r;
    for (auto _ : state) {
        r = evaluation::rankingCopy(clientRs, &m, 1000, false);
        reopen_rs(analysisRs, "Select * From clientTable3");
        analysisRs->setSort("消费合计 desc");
    }
    state.counters["kept"] = static_cast<double>(r.kept);
}

void BM_rankingBySpend1000_sqlite(benchmark::State& state) {
    Shop shop("tolvix_bench_ranking_sql.mdb");
    sqlite3* db = dbConnection.handle();
    const std::string insert = std::string("INSERT INTO clientTable3 SELECT ") + kColumns +
                               " FROM clientTable ORDER BY 消费合计 DESC LIMIT 1000";
    for (auto _ : state) plainRun(db, insert);
    state.counters["kept"] = static_cast<double>(readQuery(db, "SELECT * FROM clientTable3"));
}

// 客户评估 from the customer list: the evaluation window loads, reads the
// three tables, makes its two one-row work tables and shows the customers by
// spend. Beside it plain SQLite reads the same and makes the same tables.
benchgen::Program& program() {
    static benchgen::Program p("tolvix_bench_evaluation_program", {registerEvaluationForms, registerViewForms});
    return p;
}

void BM_EvaluationMenu_vs_plainSqlite(benchmark::State& state) {
    benchgen::Program& p = program();
    const std::string path = benchgen::freshCopy("tolvix_bench_evaluation_menu_sql.mdb");
    benchgen::Plain plain(path);
    benchgen::menuBesidePlain(state, p, "data_statistic1", "show_whole_client",
                              [&] { benchgen::evaluationMenuWork(plain); });
    std::filesystem::remove(path);
}

}  // namespace

SHOP_BENCHMARK(BM_EvaluationMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_ratioBySpend100_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_ratioBySpend100)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_rankingBySpend1000_sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
SHOP_BENCHMARK(BM_rankingBySpend1000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
