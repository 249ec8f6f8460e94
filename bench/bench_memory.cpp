// The program's own memory over the generator's shop (10,000 customers,
// 200,000 purchase lines, 5,000 products, times TOLVIX_BENCH_SCALE): what the
// program holds after start-up per purchase line, beside plain SQLite holding
// the same four tables' rows in vectors; and what it holds after the windows
// that read the most (the order list with an order clicked, the sales view,
// the line maintenance, the stock list) are closed again, against what it
// held after start-up. Memory is the process's anonymous resident memory:
// the heap and its own mappings, not the mapped database file nor code.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "analysis/analysis_forms.h"
#include "app/MDIForm1.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "sales/paybackFm1.h"
#include "sales/sales_forms.h"
#include "stock/stock_forms.h"
#include "tools/tools_forms.h"

namespace {

namespace fs = std::filesystem;

double megabytes(long kb) { return double(kb) / 1024.0; }

// What the program holds once memory given back has gone back: memory kept
// for a quick reuse goes back within a second or two.
long settledPrivateKb() {
    benchgen::settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return benchgen::privateKb();
}

struct Started {
    benchgen::AnswerOk ok;
    long beforeKb = 0, afterKb = 0;
    benchgen::Program* program = nullptr;
};

// The program started once for both benchmarks, its memory noted around it.
Started& started() {
    static Started* s = [] {
        auto* st = new Started;
        st->beforeKb = settledPrivateKb();
        st->program = new benchgen::Program(
            "tolvix_bench_memory",
            {registerSalesForms, registerStockForms, registerToolsForms, registerAnalysisForms}, &st->ok);
        st->afterKb = settledPrivateKb();
        return st;
    }();
    return *s;
}

// The shared recordsets that hold many rows, as "name rows", for the report:
// what stays held once the windows are closed.
std::string heldSharedSets() {
    const std::pair<const char*, ado::RecordsetPtr*> sets[] = {
        {"clientRs", &clientRs},         {"buyRs", &buyRs},
        {"productRs", &productRs},       {"productClientRs", &productClientRs},
        {"oneClientRs", &oneClientRs},   {"oneClientStatRs", &oneClientStatRs},
        {"analysisRs", &analysisRs},     {"buyPeriodRs", &buyPeriodRs},
        {"clientPeriodRs", &clientPeriodRs}, {"productBankRs", &productBankRs},
        {"orderRs", &orderRs},           {"orderTotalRs", &orderTotalRs},
        {"saleRs", &saleRs},             {"workRs", &workRs},
        {"salesmanClientRs", &salesmanClientRs}, {"stockCountRs", &stockCountRs}};
    std::string out;
    for (const auto& [name, rs] : sets)
        if (*rs && (*rs)->State() != 0 && (*rs)->RecordCount() >= 10000)
            out += std::string(out.empty() ? "" : ", ") + name + " " + std::to_string((*rs)->RecordCount());
    return out;
}

// What plain SQLite takes to hold the rows start-up holds, in kB (-1 where
// it could not be measured). It runs in a process of its own: the heap it
// frees would otherwise stay with the program's process, and the program's
// memory after closing its windows would count it.
long plainHeldKb(const std::string& database) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        long kb = -1;
        {
            const long before = benchgen::privateKb();
            benchgen::Plain plain(database);
            std::vector<std::vector<std::vector<benchgen::Cell>>> held;
            for (const char* table : {"clientTable", "buyList", "productTable", "counterCode"})
                held.push_back(plain.rows(std::string("SELECT * FROM ") + table));
            kb = benchgen::privateKb() - before;
            benchmark::DoNotOptimize(held.data());
        }
        const bool written = write(fds[1], &kb, sizeof kb) == ssize_t(sizeof kb);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    long kb = -1;
    if (read(fds[0], &kb, sizeof kb) != ssize_t(sizeof kb)) kb = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kb : -1;
}

void BM_startupPrivateBytesPerLine(benchmark::State& state) {
    Started& s = started();
    const std::string plainCopy = benchgen::freshCopy("tolvix_bench_memory_plain.mdb");
    long plainKb = 0;
    for (auto _ : state) {
        plainKb = plainHeldKb(plainCopy);
        if (plainKb < 0) state.SkipWithError("plain SQLite's memory could not be measured");
    }
    const double lines = double(benchgen::shopLines());
    const double ours = double(s.afterKb - s.beforeKb) * 1024.0 / lines;
    const double plain = double(plainKb) * 1024.0 / lines;
    state.SetLabel("held after start-up: " + heldSharedSets());
    state.counters["private_MB"] = benchmark::Counter(megabytes(s.afterKb));
    state.counters["startup_MB"] = benchmark::Counter(megabytes(s.afterKb - s.beforeKb));
    state.counters["bytes_per_line"] = benchmark::Counter(ours);
    state.counters["plainSqlite_bytes_per_line"] = benchmark::Counter(plain);
    state.counters["file_bytes_per_line"] =
        benchmark::Counter(double(fs::file_size(s.program->database())) / lines);
    state.counters["ratio"] = benchmark::Counter(plain > 0 ? ours / plain : 0);
    fs::remove(plainCopy);
}
SHOP_BENCHMARK(BM_startupPrivateBytesPerLine)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every window but the main window closed, as the user closes them.
void closeWindows(app::MDIForm1* main) {
    for (forms::Form* f : forms::loadedForms())
        if (f != main) f->Unload();
    benchgen::settle();
}

void BM_memoryAfterClosingWindows(benchmark::State& state) {
    Started& s = started();
    benchgen::Program& p = *s.program;
    long openKb = 0, closedKb = 0;
    for (auto _ : state) {
        p.choose("maintain_order");
        if (auto* w = forms::find<paybackFm1>(); w && productClientRs && productClientRs->RecordCount() > 0) {
            productClientRs->MoveFirst();
            w->DataGrid2_Click();
            benchgen::settle();
        }
        p.choose("show_sales");
        p.choose("maintain_Data2");
        p.choose("show_stock");
        openKb = benchgen::privateKb();
        closeWindows(p.main);
        closedKb = settledPrivateKb();
    }
    state.SetLabel("held after closing: " + heldSharedSets());
    // Of what is held, SQLite's own (its page cache of 32 MB above all).
    state.counters["closed_sqlite_MB"] = benchmark::Counter(double(sqlite3_memory_used()) / 1048576.0);
    state.counters["startup_private_MB"] = benchmark::Counter(megabytes(s.afterKb));
    state.counters["open_private_MB"] = benchmark::Counter(megabytes(openKb));
    state.counters["closed_private_MB"] = benchmark::Counter(megabytes(closedKb));
    state.counters["closed_to_startup"] = benchmark::Counter(double(closedKb) / double(s.afterKb));
}
SHOP_BENCHMARK(BM_memoryAfterClosingWindows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
