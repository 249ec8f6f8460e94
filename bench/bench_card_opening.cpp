// The customer card ("营销管理") chosen right after 订单维护 (an order clicked
// in it) or after 全部客户资料显示, timed as the user waits for it: the card's
// opening reopens the customers, the purchase lines and the products. Beside
// it, in each iteration and timed apart, plain SQLite on the same file reads
// the three tables whole once, as a first opening must.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "analysis/analysis_forms.h"
#include "bench/support.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "sales/paybackFm1.h"
#include "sales/sales_forms.h"

namespace {

benchgen::Program& program() {
    static benchgen::AnswerOk ok;
    static benchgen::Program p("tolvix_bench_card_opening_program", {registerSalesForms, registerViewForms}, &ok);
    return p;
}

void plainCardWork(const benchgen::Plain& plain) {
    for (const char* table : {"clientTable", "buyList", "productTable"})
        benchgen::readQuery(plain.db, std::string("SELECT * FROM ") + table);
}

// before: the window chosen first; clickOrder: an order is clicked in it.
void cardAfter(benchmark::State& state, const char* before, bool clickOrder) {
    benchgen::Program& p = program();
    const std::string path = benchgen::freshCopy("tolvix_bench_card_opening_plain.mdb");
    double window = 0, plainSeconds = 0;
    {
        benchgen::Plain plain(path);
        long order = 0;
        for (auto _ : state) {
            p.choose(before);
            if (clickOrder) {
                auto* w = forms::find<paybackFm1>();
                if (!w || productClientRs->RecordCount() == 0) {
                    state.SkipWithError("订单维护 shows no orders");
                    break;
                }
                productClientRs->setAbsolutePosition(1 + (order++ * 997) % productClientRs->RecordCount());
                benchgen::settle();
                w->DataGrid2_Click();
                benchgen::settle();
            }
            const double t = benchgen::timed([&] { p.choose("management_client"); });
            if (!forms::find("dataInputFm1")) {
                state.SkipWithError("the card did not open");
                break;
            }
            state.SetIterationTime(t);
            window += t;
            plainSeconds += benchgen::timed([&] { plainCardWork(plain); });
        }
    }
    benchgen::reportRatio(state, window, plainSeconds);
    std::filesystem::remove(path);
}

void BM_CardAfterOrderMaintenance(benchmark::State& state) { cardAfter(state, "maintain_order", true); }
SHOP_BENCHMARK(BM_CardAfterOrderMaintenance)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

void BM_CardAfterCustomerList(benchmark::State& state) { cardAfter(state, "show_whole_client", false); }
SHOP_BENCHMARK(BM_CardAfterCustomerList)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
