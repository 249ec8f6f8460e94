// The backup on the generator's database (10,000 customers, 200,000 purchase
// lines, 5,000 products, times TOLVIX_BENCH_SCALE): the copy through
// Connection::backupTo, checked whole (every page and record, and each index
// held against its table) before it takes the target's name. Beside it, in
// each iteration and timed apart, plain SQLite on the same file does what the
// sqlite3 tool's ".backup" and "PRAGMA quick_check" do: it copies the file
// with its online backup, runs quick_check on the copy and gives the copy the
// target's name; the ratio of the two is printed. Printed too: quick_check
// alone on the copy.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support.h"
#include "platform/ado/ado.h"

namespace {

namespace fs = std::filesystem;

// The first row of a check on the file: "ok" when it finds nothing.
std::string check(const std::string& path, const std::string& pragma) {
    benchgen::Plain plain(path);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(plain.db, pragma.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(plain.db));
    std::string verdict = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_finalize(s);
    return verdict;
}

// Plain SQLite's backup of source to target: its online backup into a part
// beside the target, the check, the part renamed into place.
void plainBackup(const std::string& source, const std::string& target, const std::string& pragma) {
    const std::string part = target + ".part";
    {
        benchgen::Plain from(source);
        sqlite3* to = nullptr;
        if (sqlite3_open_v2(part.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the copy");
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from.db, "main");
        const int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(to);
        sqlite3_backup_finish(b);
        sqlite3_close(to);
        if (rc != SQLITE_DONE) throw std::runtime_error("the copy failed");
    }
    if (check(part, pragma) != "ok") throw std::runtime_error("the copy is damaged");
    fs::rename(part, target);
}

void BM_backup(benchmark::State& state) {
    const std::string source = benchgen::freshCopy("tolvix_bench_backup.mdb");
    const std::string target = (benchgen::runFolder() / "tolvix_bench_backup_copy.mdb").string();
    const std::string plainTarget = (benchgen::runFolder() / "tolvix_bench_backup_plain.mdb").string();
    ado::Connection conn;
    conn.Open(source);
    double ours = 0, plain = 0, quickCheck = 0;
    for (auto _ : state) {
        ours += benchgen::timed([&] { conn.backupTo(target, {"clientTable", "buyList", "productTable"}); });
        state.PauseTiming();
        plain += benchgen::timed([&] { plainBackup(source, plainTarget, "PRAGMA quick_check"); });
        quickCheck += benchgen::timed([&] { benchmark::DoNotOptimize(check(plainTarget, "PRAGMA quick_check")); });
        state.ResumeTiming();
    }
    benchgen::reportRatio(state, ours, plain);
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["quickCheck_ms"] = benchmark::Counter(1000 * quickCheck / n);
    state.counters["file_MB"] = benchmark::Counter(double(fs::file_size(source)) / (1024.0 * 1024.0));
    conn.Close();
    fs::remove(target);
    fs::remove(plainTarget);
    fs::remove(source);
}
SHOP_BENCHMARK(BM_backup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runBenchmarks(argc, argv); }
