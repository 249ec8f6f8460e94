// A command chosen right after another: 产品销售显示 first (its window stays
// open and holds every purchase line), then 客户评估 or 购买频率 from the
// menu. Each is printed beside the same command chosen alone (after the
// customer list) in the same iteration, and beside plain SQLite doing the
// command's database work, so that a command that reads again what the one
// before it read shows as a ratio above 1 in "after_to_alone".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "analysis/analysis_forms.h"
#include "analysis/buy_frequency.h"
#include "bench/support.h"
#include "platform/ado/ado.h"
#include "platform/vb/variant.h"

namespace {

benchgen::Program& program() {
    static benchgen::Program p("tolvix_bench_sequence_program",
                               {registerEvaluationForms, registerTurnoverForms, registerViewForms});
    return p;
}

// The command chosen from the customer list and then right after 产品销售显示,
// each timed as the user waits for it, with what the program's own memory
// grew by while it ran; beside them plain SQLite doing the command's work.
// The time of an iteration is the command after 产品销售显示.
template <class PlainWork>
void afterSales(benchmark::State& state, const char* item, PlainWork&& plainWork) {
    benchgen::Program& p = program();
    double alone = 0, after = 0, plain = 0;
    long aloneGrewKb = 0, afterGrewKb = 0;
    for (auto _ : state) {
        p.choose("show_whole_client");
        long before = benchgen::privateKb();
        alone += benchgen::timed([&] { p.choose(item); });
        aloneGrewKb = std::max(aloneGrewKb, benchgen::privateKb() - before);

        p.choose("show_whole_client");
        p.choose("show_sales");
        before = benchgen::privateKb();
        const double t = benchgen::timed([&] { p.choose(item); });
        afterGrewKb = std::max(afterGrewKb, benchgen::privateKb() - before);
        state.SetIterationTime(t);
        after += t;

        plain += benchgen::timed(plainWork);
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    benchgen::reportRatio(state, after, plain);
    state.counters["alone_ms"] = benchmark::Counter(1000 * alone / n);
    state.counters["alone_ratio"] = benchmark::Counter(plain > 0 ? alone / plain : 0);
    state.counters["after_to_alone"] = benchmark::Counter(alone > 0 ? after / alone : 0);
    state.counters["alone_grew_MB"] = benchmark::Counter(double(aloneGrewKb) / 1024.0);
    state.counters["after_grew_MB"] = benchmark::Counter(double(afterGrewKb) / 1024.0);
}

void BM_EvaluationAfterSales(benchmark::State& state) {
    const std::string path = benchgen::freshCopy("tolvix_bench_sequence_evaluation_sql.mdb");
    {
        benchgen::Plain plain(path);
        afterSales(state, "data_statistic1", [&] { benchgen::evaluationMenuWork(plain); });
    }
    std::filesystem::remove(path);
}
SHOP_BENCHMARK(BM_EvaluationAfterSales)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

void BM_FrequencyAfterSales(benchmark::State& state) {
    const std::string path = benchgen::freshCopy("tolvix_bench_sequence_frequency_sql.mdb");
    {
        benchgen::Plain plain(path);
        const std::string r = ado::quote(analysis::referenceKeyOf(vb::Today()));
        afterSales(state, "buy_frequence", [&] { benchgen::frequencyMenuWork(plain.db, r); });
    }
    std::filesystem::remove(path);
}
SHOP_BENCHMARK(BM_FrequencyAfterSales)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
