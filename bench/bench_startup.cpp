// Start-up on the generator's database (10,000 customers, 200,000 purchase
// lines, 5,000 products, times TOLVIX_BENCH_SCALE) up to the main window
// shown with the customer card in it: the shared recordsets opened, every
// customer's totals written, the card's own opening. Beside it, in each
// iteration and timed apart, plain SQLite on a copy of the same database
// reads the four tables once and writes the totals with one Group By
// statement; the ratio of the two is printed, with the peak memory of the
// start-up.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "sales/sales_forms.h"

namespace {

namespace fs = std::filesystem;

void plainStartup(const std::string& path) {
    benchgen::Plain plain(path);
    for (const char* table : {"clientTable", "buyList", "productTable", "counterCode"})
        benchgen::readQuery(plain.db, std::string("SELECT * FROM ") + table);
    plain.exec("BEGIN");
    plain.exec(benchgen::groupByTotalsStatement("clientTable", "buyList"));
    plain.exec("COMMIT");
}

void BM_startup(benchmark::State& state) {
    const fs::path dir = benchgen::runFolder() / "tolvix_bench_startup";
    fs::create_directories(dir);
    fs::copy_file(benchgen::shopDatabase(), dir / "TrovinClientBank.mdb", fs::copy_options::overwrite_existing);
    const std::string plainPath = benchgen::freshCopy("tolvix_bench_startup_plain.mdb");
    benchgen::AnswerOk ok;
    forms::Interaction* previous = forms::setInteraction(&ok);
    appPath = dir.string();
    app::registerAppForms();
    registerSalesForms();
    double window = 0, plain = 0;
    long peakKb = 0;
    for (auto _ : state) {
        benchgen::resetPeak();
        app::MDIForm1* main = nullptr;
        window += benchgen::timed([&] {
            main = app::startProgram();
            benchgen::settle();
        });
        peakKb = std::max(peakKb, benchgen::statusKb("VmHWM:"));
        state.PauseTiming();
        if (!main || !forms::find("dataInputFm1")) {
            state.SkipWithError("the program did not start");
            break;
        }
        forms::discardAll();
        benchgen::settle();
        resetSharedRecordsets();
        resetGlobals();
        appPath = dir.string();
        plain += benchgen::timed([&] { plainStartup(plainPath); });
        state.ResumeTiming();
    }
    benchgen::reportRatio(state, window, plain);
    state.counters["peak_MB"] = benchmark::Counter(double(peakKb) / 1024.0);
    forms::setInteraction(previous);
    fs::remove_all(dir);
    fs::remove(plainPath);
}
SHOP_BENCHMARK(BM_startup)->Unit(benchmark::kMillisecond);

void BM_startup_plainSqlite(benchmark::State& state) {
    const std::string path = benchgen::freshCopy("tolvix_bench_startup_sqlite.mdb");
    for (auto _ : state) plainStartup(path);
    fs::remove(path);
}
SHOP_BENCHMARK(BM_startup_plainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
