// Order maintenance on the generator's shop: a click on an order in the
// order list ("订单维护"), which shows that order's lines, their totals and
// the stock bought of the first line's product, timed as the window runs it,
// beside plain SQLite reading that order's lines (every column, the order
// number bound) on the same file. Every iteration clicks another order.
// Beside the times: the program's private resident memory after the first
// click and after the tenth (anonMB_after1, anonMB_after10), and the time of
// the click's handler alone, before the window is painted (handler_ms).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "sales/paybackFm1.h"
#include "sales/sales_forms.h"

namespace {

using benchgen::AnswerOk;
using benchgen::Stmt;

// Orders spread over the shop, the same for the window and plain SQLite.
std::vector<std::string> someOrders(sqlite3* db, int wanted) {
    std::vector<std::string> orders;
    Stmt all(db, "SELECT 订单号 FROM (SELECT DISTINCT 订单号 FROM buyList) ORDER BY 订单号");
    std::vector<std::string> every;
    while (all.step()) every.push_back(all.textAt(0));
    for (int i = 0; i < wanted && !every.empty(); ++i) orders.push_back(every[(every.size() * i) / wanted]);
    return orders;
}

// The order's lines read by plain SQLite, every column, as a window shows them.
long plainOrderLines(sqlite3* db, const std::string& order) {
    Stmt s(db, "SELECT * FROM buyList WHERE 订单号 = ?1 ORDER BY 流水号");
    s.text(1, order);
    const int columns = sqlite3_column_count(s.s);
    long rows = 0;
    long long sink = 0;
    while (s.step()) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.s, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(s.s, c); break;
            case SQLITE_FLOAT: sink += static_cast<long long>(sqlite3_column_double(s.s, c)); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(s.s, c); break;
            default: break;
            }
        }
        ++rows;
    }
    benchmark::DoNotOptimize(sink);
    return rows;
}

void BM_chooseOrder_paybackFm1_vs_plainSqlite(benchmark::State& state) {
    benchgen::OpenCopy copy("tolvix_bench_order_click.mdb");
    AnswerOk ok;
    forms::Interaction* previous = forms::setInteraction(&ok);
    paybackFm1* w = &forms::load<paybackFm1>();
    w->resize(1500, 950);
    w->Show();
    benchgen::settle();

    sqlite3* plain = nullptr;
    sqlite3_open_v2(copy.path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
    const std::vector<std::string> orders = someOrders(plain, 64);

    double windowSeconds = 0, plainSeconds = 0, handlerSeconds = 0;
    long clicks = 0, after1 = 0, after10 = 0;
    for (auto _ : state) {
        const std::string& order = orders[static_cast<std::size_t>(clicks) % orders.size()];
        productClientRs->MoveFirst();
        productClientRs->Find("订单号 = " + ado::quote(order));
        benchgen::settle();  // the order list shows the row before it is clicked
        const auto t0 = std::chrono::steady_clock::now();
        w->DataGrid2_Click();
        const auto handled = std::chrono::steady_clock::now();
        benchgen::settle();
        const auto shown = std::chrono::steady_clock::now();
        const double took = std::chrono::duration<double>(shown - t0).count();
        handlerSeconds += std::chrono::duration<double>(handled - t0).count();
        const double plainTook = benchgen::timed([&] { plainOrderLines(plain, order); });
        windowSeconds += took;
        plainSeconds += plainTook;
        state.SetIterationTime(took);
        ++clicks;
        if (clicks == 1) after1 = benchgen::statusKb("RssAnon:");
        if (clicks == 10) after10 = benchgen::statusKb("RssAnon:");
        if (oneClientRs->RecordCount() == 0) state.SkipWithError("the order shows no lines");
    }
    benchgen::reportRatio(state, windowSeconds, plainSeconds);
    // The click's own work, before the window paints what it changed.
    if (clicks > 0) state.counters["handler_ms"] = benchmark::Counter(1000.0 * handlerSeconds / double(clicks));
    state.counters["anonMB_after1"] = benchmark::Counter(after1 / 1024.0);
    state.counters["anonMB_after10"] = benchmark::Counter(after10 / 1024.0);
    sqlite3_close(plain);
    forms::discardAll();
    resetSharedRecordsets();
    resetGlobals();
    forms::setInteraction(previous);
}
SHOP_BENCHMARK(BM_chooseOrder_paybackFm1_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

// The first click after the window opened, as a user meets it in the
// program started on the shop (start-up has read every line): each
// iteration comes to 订单维护 from the customer card by the menu (not timed)
// and clicks one order once; beside the time, the CPU time of the click
// (cpu_ms), the slowest click (slowest_ms: the first after start-up, which
// is the first to go through every line of the shop) and plain SQLite
// reading that order's lines; apart, the time the window took to open.
void BM_firstOrderClick_paybackFm1_vs_plainSqlite(benchmark::State& state) {
    static AnswerOk ok;
    static benchgen::Program program("tolvix_bench_first_order_click", {registerSalesForms}, &ok);
    sqlite3* plain = nullptr;
    sqlite3_open_v2(program.database().c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
    const std::vector<std::string> orders = someOrders(plain, 16);
    double windowSeconds = 0, plainSeconds = 0, cpuSeconds = 0, slowest = 0, opening = 0, firstOpening = 0;
    long clicks = 0;
    for (auto _ : state) {
        program.choose("show_whole_client");
        const double opened = benchgen::timed([&] { program.choose("maintain_order"); });
        opening += opened;
        if (clicks == 0) firstOpening = opened;
        auto* w = forms::find<paybackFm1>();
        if (!w) {
            state.SkipWithError("订单维护 did not open");
            break;
        }
        const std::string& order = orders[static_cast<std::size_t>(clicks) % orders.size()];
        productClientRs->MoveFirst();
        productClientRs->Find("订单号 = " + ado::quote(order));
        benchgen::settle();
        const double cpu0 = benchgen::cpuSeconds();
        const double took = benchgen::timed([&] {
            w->DataGrid2_Click();
            benchgen::settle();
        });
        cpuSeconds += benchgen::cpuSeconds() - cpu0;
        plainSeconds += benchgen::timed([&] { plainOrderLines(plain, order); });
        windowSeconds += took;
        slowest = std::max(slowest, took);
        state.SetIterationTime(took);
        ++clicks;
        if (oneClientRs->RecordCount() == 0) state.SkipWithError("the order shows no lines");
    }
    benchgen::reportRatio(state, windowSeconds, plainSeconds);
    state.counters["slowest_ms"] = benchmark::Counter(1000.0 * slowest);
    if (clicks > 0) state.counters["cpu_ms"] = benchmark::Counter(1000.0 * cpuSeconds / double(clicks));
    // The window's opening before each click (not timed above): on average,
    // and the first, which readies the look-ups its clicks go through.
    if (clicks > 0) state.counters["opening_ms"] = benchmark::Counter(1000.0 * opening / double(clicks));
    state.counters["firstOpening_ms"] = benchmark::Counter(1000.0 * firstOpening);
    sqlite3_close(plain);
}
SHOP_BENCHMARK(BM_firstOrderClick_paybackFm1_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

// The data work of the click alone: oneClientRs opened again on the whole
// table, filtered to the order, its lines summed, beside plain SQLite.
void BM_chooseOrder_recordset_vs_plainSqlite(benchmark::State& state) {
    benchgen::OpenCopy copy("tolvix_bench_order_click_rs.mdb");
    sqlite3* plain = nullptr;
    sqlite3_open_v2(copy.path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
    const std::vector<std::string> orders = someOrders(plain, 64);
    double windowSeconds = 0, plainSeconds = 0;
    long clicks = 0;
    for (auto _ : state) {
        const std::string& order = orders[static_cast<std::size_t>(clicks++) % orders.size()];
        const double took = benchgen::timed([&] {
            reopen_rs(oneClientRs, "Select * From buyList ");
            oneClientRs->setFilter("订单号 = " + ado::quote(order));
            double quantity = 0;
            for (long r = 0, n = oneClientRs->viewCount(); r < n; ++r)
                quantity += oneClientRs->cell(r, oneClientRs->fieldIndex("数量")).toDouble();
            benchmark::DoNotOptimize(quantity);
        });
        const double plainTook = benchgen::timed([&] { plainOrderLines(plain, order); });
        windowSeconds += took;
        plainSeconds += plainTook;
        state.SetIterationTime(took);
    }
    benchgen::reportRatio(state, windowSeconds, plainSeconds);
    sqlite3_close(plain);
}
SHOP_BENCHMARK(BM_chooseOrder_recordset_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
