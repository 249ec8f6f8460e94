#pragma once
// What the benchmarks share: the busy shop's database, a private copy of it for
// a benchmark that writes, raw SQL on a copy, the shared recordsets opened
// as start-up leaves them, the whole program started on a copy, and the rows
// read into memory as a window holds them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/generator/generator.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"

namespace benchgen {

// How many times the ordinary shop a run works on: TOLVIX_BENCH_SCALE (a
// whole number from 1, 1 when unset), so the costs that grow with the shop
// can be measured at 5x and 20x with the same benchmarks.
inline int benchScale() {
    const char* text = std::getenv("TOLVIX_BENCH_SCALE");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const long scale = std::strtol(text, &end, 10);
    if (*end || scale < 1 || scale > 1000) throw std::runtime_error("TOLVIX_BENCH_SCALE must be a whole number from 1");
    return int(scale);
}

// How often a menu command that reads the whole shop is run: fewer times
// as the shop grows, so that a run at 20x ends within the half hour.
inline int menuIterations() {
    const int scale = benchScale();
    return scale >= 20 ? 2 : scale >= 5 ? 3 : 5;
}

// base with its customers, purchase lines and products multiplied by the scale.
inline Size scaled(Size base) {
    const int scale = benchScale();
    base.customers *= scale;
    base.purchaseLines *= scale;
    base.products *= scale;
    return base;
}

inline const Size kShopSize = scaled({10000, 200000, 5000});
// The shop after an import of 100,000 lines (the import scaled with the shop).
inline const Size kShopAfterImport = scaled({10000, 300000, 5000});

// The purchase lines of the shop the running benchmark last took, printed
// beside every result as the counter "lines".
inline long& shopLines() {
    static long lines = 0;
    return lines;
}

// The cached database of a shop of that size, noted as the shop the running
// benchmark works on.
inline std::string shopDatabase(const Size& size = kShopSize) {
    shopLines() = size.purchaseLines;
    return cachedDatabase(size);
}

// A line of /proc/self/status in kB ("VmHWM:"), 0 where there is none.
inline long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(in, line))
        if (line.compare(0, k.size(), k) == 0) return std::stol(line.substr(k.size()));
    return 0;
}

// The program's own memory in kB: its anonymous resident memory (the heap
// and the memory it mapped for itself), not the mapped database file nor the
// code of the program and its libraries.
inline long privateKb() { return statusKb("RssAnon:"); }

// The peak resident memory starts again from what the process holds now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Sets the counters every benchmark reports on its own state, so that each of
// the library's reporters (console, json, csv, --benchmark_out) carries them:
// "lines", the purchase lines of the shop the benchmark took, and "peak_MB",
// the peak resident memory while it ran (unless the benchmark measured its
// own peak of what the user waits for).
class ShopCounters {
public:
    explicit ShopCounters(benchmark::State& state) : state_(state) { resetPeak(); }
    ~ShopCounters() {
        state_.counters["lines"] = benchmark::Counter(double(shopLines()));
        if (state_.counters.find("peak_MB") == state_.counters.end())
            state_.counters["peak_MB"] = benchmark::Counter(double(statusKb("VmHWM:")) / 1024.0);
    }
    ShopCounters(const ShopCounters&) = delete;
    ShopCounters& operator=(const ShopCounters&) = delete;

private:
    benchmark::State& state_;
};

// Registers a benchmark that reports the shop's counters (ShopCounters).
inline benchmark::internal::Benchmark* registerShopBenchmark(const char* name, void (*run)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, [run](benchmark::State& state) {
        ShopCounters counters(state);
        run(state);
    });
}

// BENCHMARK with the shop's counters; takes the library's settings after it
// (->Unit(...), ->Iterations(...)) as BENCHMARK does.
#define SHOP_BENCHMARK(fn) \
    static ::benchmark::internal::Benchmark* const fn##_registered [[maybe_unused]] = \
        ::benchgen::registerShopBenchmark(#fn, fn)

// Runs the benchmarks chosen on the command line, reported as the command
// line asks (--benchmark_format, --benchmark_out).
inline void runSpecified() { benchmark::RunSpecifiedBenchmarks(); }

// The main of a benchmark: the benchmarks chosen on the command line.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    runSpecified();
    benchmark::Shutdown();
    return 0;
}

// The folder of this run's working copies, made at the first call and
// removed with its contents as the run ends, so that two runs at once never
// write each other's files. Its name holds the run's process id; the folders
// of runs whose process no longer exists (a run cut off) are cleared here.
inline const std::filesystem::path& runFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            namespace fs = std::filesystem;
            const fs::path temp = fs::temp_directory_path();
            const std::string prefix = "tolvix-bench-run-";
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(temp, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.compare(0, prefix.size(), prefix) != 0) continue;
                const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
                if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
            }
            std::string pattern = (temp / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
            if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the run's copies");
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A copy of the shop's database in the run's folder, so that a writing
// benchmark never changes the cached original.
inline std::string freshCopy(const std::string& name, const Size& size = kShopSize) {
    const std::string source = shopDatabase(size);
    const auto target = runFolder() / name;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

// The seconds f takes.
template <class F>
double timed(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The CPU seconds the process has used so far.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A window path and the same work in plain SQLite timed side by side in one
// run: the plain time per iteration and the ratio of the two are printed
// beside the window's time.
inline void reportRatio(benchmark::State& state, double windowSeconds, double plainSeconds) {
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["plainSqlite_ms"] = benchmark::Counter(1000 * plainSeconds / n);
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0 ? windowSeconds / plainSeconds : 0);
}

inline void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + ": " + sql);
    }
}

// A prepared statement of plain SQLite.
struct Stmt {
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void text(int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT); }
    void number(int i, double v) { sqlite3_bind_double(s, i, v); }
    void integer(int i, sqlite3_int64 v) { sqlite3_bind_int64(s, i, v); }
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
        return false;
    }
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    std::string textAt(int c) const {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_stmt* s = nullptr;
};

// Says OK to every question and message of a window driven by a benchmark.
class AnswerOk : public forms::Interaction {
public:
    int msgBox(const std::string&, int, const std::string&) override { return forms::vbOK; }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
    forms::FileResult openFile(const forms::FileRequest&) override { return {}; }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }
};

// Runs a query in plain SQLite and reads every column of every row once, as
// opening a recordset on it does; returns the rows.
inline long readQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error("cannot read: " + sql);
    const int columns = sqlite3_column_count(st);
    long rows = 0;
    long long sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: sink += static_cast<long long>(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(st, c); break;
            default: break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return rows;
}

// clientRs, buyRs and productRs open on a fresh copy, as start-up leaves them.
struct OpenCopy {
    explicit OpenCopy(const std::string& name, const Size& size = kShopSize) : path(freshCopy(name, size)) {
        resetSharedRecordsets();
        dbConnection.Open(path);
        reopen_rs(clientRs, "Select * From clientTable");
        reopen_rs(buyRs, "Select * From buyList ");
        reopen_rs(productRs, "Select * From productTable");
    }
    ~OpenCopy() {
        resetSharedRecordsets();
        std::filesystem::remove(path);
    }
    OpenCopy(const OpenCopy&) = delete;
    OpenCopy& operator=(const OpenCopy&) = delete;
    std::string path;
};

// Lets the windows finish what they posted: pending events, deferred
// deletes, and what those deletes posted in turn.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The program started once on a copy of the shop's database, in a program
// folder of its own (a benchmark that writes writes only its copy). The
// subsystems' forms are registered after the main window's, in the order
// given; answers, when given, answers every question the windows ask.
struct Program {
    std::filesystem::path dir;
    app::MDIForm1* main = nullptr;
    Program(const std::string& folder, std::initializer_list<void (*)()> registrations,
            forms::Interaction* answers = nullptr, const Size& size = kShopSize) {
        dir = runFolder() / folder;
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(shopDatabase(size), dir / "TrovinClientBank.mdb",
                                   std::filesystem::copy_options::overwrite_existing);
        appPath = dir.string();
        if (answers) forms::setInteraction(answers);
        app::registerAppForms();
        for (auto registration : registrations) registration();
        main = app::startProgram();
        if (!main) throw std::runtime_error("the program did not start");
        settle();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    std::string database() const { return (dir / "TrovinClientBank.mdb").string(); }
    void choose(const char* item) {
        main->menuItem(item)->trigger();
        settle();
    }
};

// ---- plain SQLite on the same file ----

using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;

inline double number(const Cell& c) {
    if (auto* d = std::get_if<double>(&c)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&c)) return double(*i);
    return 0;
}

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database");
    }
    ~Plain() { sqlite3_close(db); }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    void exec(const std::string& sql) const { benchgen::exec(db, sql); }
    // The rows read into memory, as a window holds them.
    std::vector<std::vector<Cell>> rows(const std::string& sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        std::vector<std::vector<Cell>> out;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: row[size_t(c)] = std::int64_t(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: row[size_t(c)] = sqlite3_column_double(s, c); break;
                case SQLITE_NULL: break;
                default: row[size_t(c)] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); break;
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return out;
    }
    // Steps through the rows, reading each column as text (as a view shows
    // them); returns the rows and the sum of column sumColumn when given.
    long read(const std::string& sql, int sumColumn = -1, double* sum = nullptr, const std::string& param = {}) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        if (!param.empty()) sqlite3_bind_text(s, 1, param.c_str(), -1, SQLITE_TRANSIENT);
        long rows = 0;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            if (sum && sumColumn >= 0) *sum += sqlite3_column_double(s, sumColumn);
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    }
};

// The customer totals of clients over lines in one statement: lines grouped
// by customer number without regard to case, every customer written, the
// rate cut as clientSum_Count cuts it.
inline std::string groupByTotalsStatement(const std::string& clients, const std::string& lines) {
    return "UPDATE " + clients + R"( SET 消费合计 = t.s, 差额利润 = t.p, 购买数 = t.q,
  差额利润率 = CASE WHEN t.s = 0 THEN '0' WHEN t.r = 0 THEN '0%'
    ELSE substr(CAST(t.r AS TEXT), 1, CASE WHEN t.r < 10 THEN 4 WHEN t.r < 100 THEN 5 ELSE 6 END) || '%' END
FROM (SELECT c.rowid AS id,
             CASE WHEN coalesce(g.s, 0) = 0 THEN 0 ELSE g.s END AS s,
             CASE WHEN coalesce(g.s, 0) = 0 THEN 0 ELSE g.p END AS p,
             CASE WHEN coalesce(g.s, 0) = 0 THEN 0 ELSE g.q END AS q,
             CASE WHEN coalesce(g.s, 0) = 0 THEN 0 ELSE 100.0 * (g.p / g.s) END AS r
      FROM )" + clients + R"( c
      LEFT JOIN (SELECT 客户编号 COLLATE NOCASE AS k, total(实付) AS s, total(差额利润) AS p, total(数量) AS q
                 FROM )" + lines + R"( GROUP BY 1) g
        ON g.k = trim(c.客户编号) COLLATE NOCASE) AS t
WHERE )" + clients + R"(.rowid = t.id
)";
}

// 客户评估's database work in plain SQLite: the three tables read as the
// evaluation window reads them, its two one-row work tables made and read,
// and the customers' three sums.
inline void evaluationMenuWork(const Plain& plain) {
    plain.read("SELECT * FROM clientTable ORDER BY 消费合计 DESC");
    plain.read("SELECT * FROM buyList ORDER BY 日期");
    plain.read("SELECT * FROM productTable");
    plain.exec("BEGIN");
    plain.exec("DROP TABLE IF EXISTS clientTable2");
    plain.exec("CREATE TABLE clientTable2 AS SELECT * FROM clientTable LIMIT 1");
    plain.exec("DROP TABLE IF EXISTS clientTable3");
    plain.exec("CREATE TABLE clientTable3 AS SELECT * FROM clientTable LIMIT 1");
    plain.exec("COMMIT");
    plain.read("SELECT * FROM clientTable2");
    plain.read("SELECT * FROM clientTable3");
    plain.read("SELECT Sum(消费合计), Sum(差额利润), Sum(购买数) FROM clientTable");
}

// The month key of an ISO date as the recordset's date text gives it: year,
// "-", month without its leading zero.
constexpr const char* kKeyOf = "substr(日期, 1, 4) || '-' || CAST(substr(日期, 6, 2) AS INTEGER)";

// The two buying-frequency work tables filled as the analysis fills them.
inline void fillFrequencyTables(sqlite3* db) {
    exec(db, "DELETE FROM buy_Frequence_Table");
    exec(db, std::string("INSERT INTO buy_Frequence_Table (日期, 客户编号, 订单号) SELECT ") + kKeyOf +
                 ", coalesce(trim(客户编号), ''), coalesce(trim(订单号), '') FROM buyList");
    exec(db, "DROP TABLE IF EXISTS buy_Frequence_Table2");
    exec(db, "CREATE TABLE buy_Frequence_Table2 AS SELECT 日期, 客户编号, count(订单号) AS 购买次数 "
             "FROM buy_Frequence_Table GROUP BY 日期, 客户编号");
}

// 购买频率's database work in plain SQLite with the reference month quoted
// as the text r: the work tables filled in one transaction, that month's
// customers, the other months' rows and month_Table read.
inline void frequencyMenuWork(sqlite3* db, const std::string& r) {
    exec(db, "BEGIN");
    fillFrequencyTables(db);
    readQuery(db, "SELECT DISTINCT 客户编号 FROM buy_Frequence_Table2 WHERE 日期 = " + r);
    readQuery(db, "SELECT * FROM buy_Frequence_Table2 WHERE NOT 日期 = " + r);
    readQuery(db, "SELECT * FROM month_Table");
    exec(db, "COMMIT");
}

// A menu command timed as the program runs it, beside plain SQLite doing that
// command's database work on its own copy, in the same iteration: the
// command's time is the iteration's; the plain time per iteration and the
// ratio are printed beside it. before (when given) is chosen first, not
// timed, so that each run comes to the command from another window.
template <class PlainWork>
void menuBesidePlain(benchmark::State& state, Program& program, const char* item, const char* before,
                     PlainWork&& plainWork) {
    double ours = 0, plain = 0;
    for (auto _ : state) {
        if (before) program.choose(before);
        const double t = timed([&] { program.choose(item); });
        state.SetIterationTime(t);
        ours += t;
        plain += timed(plainWork);
    }
    reportRatio(state, ours, plain);
}

// The main of a benchmark that drives windows: on Qt's offscreen platform
// unless told otherwise; beforeRun (when given) runs once the application
// exists; every window is discarded before the application goes.
inline int runWindowBenchmarks(int argc, char** argv, void (*beforeRun)() = nullptr) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (beforeRun) beforeRun();
    const int status = runBenchmarks(argc, argv);
    forms::discardAll();
    forms::setInteraction(nullptr);
    return status;
}

}  // namespace benchgen
