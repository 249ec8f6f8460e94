// Products and stock on the generator's database (10,000 customers, 200,000
// purchase lines, 5,000 products, 2,000 stock-in journal rows): opening the
// product register and the stock list through the main menu, the stock
// totals, and a new stocktaking sheet, each beside the same work done with
// plain SQLite in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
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
#include "stock/productRegisterFm1.h"
#include "stock/stockFm1.h"
#include "stock/stock_CountFm1.h"
#include "stock/stock_common.h"
#include "stock/stock_forms.h"

namespace {

const benchgen::Size kSize{10000, 200000, 5000};
namespace fs = std::filesystem;

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The program started once on a copy of the generated database, in a
// program folder of its own.
struct Program {
    fs::path dir;
    app::MDIForm1* main = nullptr;
    Program() {
        dir = fs::temp_directory_path() / "tolvix_bench_stock";
        fs::create_directories(dir);
        fs::copy_file(benchgen::cachedDatabase(kSize), dir / "TrovinClientBank.mdb",
                      fs::copy_options::overwrite_existing);
        appPath = dir.string();
        app::registerAppForms();
        registerStockForms();
        main = app::startProgram();
        if (!main) throw std::runtime_error("the program did not start");
        settle();
    }
    std::string database() const { return (dir / "TrovinClientBank.mdb").string(); }
    void choose(const char* item) {
        main->menuItem(item)->trigger();
        settle();
    }
};

Program& program() {
    static Program p;
    return p;
}

// ---- plain SQLite: the rows read into memory, as a window holds them ----

using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database");
    }
    ~Plain() { sqlite3_close(db); }
    void exec(const char* sql) const {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }
    std::vector<std::vector<Cell>> rows(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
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
};

double number(const Cell& c) {
    if (auto* d = std::get_if<double>(&c)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&c)) return double(*i);
    return 0;
}

// ---- the register ----

// The register's own work: made, loaded (the stock-in journal read) and
// activated (filters cleared, the grid bound to productRs, the current
// product shown).
void BM_OpenRegister(benchmark::State& state) {
    program();
    for (auto _ : state) {
        auto* r = new productRegisterFm1;
        r->Load();
        r->Form_Activate();
        state.PauseTiming();
        r->Unload();
        settle();
        state.ResumeTiming();
    }
    state.counters["journal_rows"] = double(productBankRs->RecordCount());
}
BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond);

// The whole menu command as the user meets it: the window shown and
// maximised in the main window, the previous child unloaded, the toolbar set
// and the window painted.
void BM_OpenRegister_MenuPath(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.choose("show_stock3");  // another window is active, the register unloaded
        settle();
        state.ResumeTiming();
        p.choose("maintain_product");
    }
}
BENCHMARK(BM_OpenRegister_MenuPath)->Unit(benchmark::kMillisecond);

void BM_OpenRegister_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) {
        auto rows = plain.rows("SELECT * FROM product_Bank");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_OpenRegister_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- the stock list ----

void BM_OpenStockList(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.choose("maintain_product");
        p.main->Fm_Close("stockFm1");
        settle();
        state.ResumeTiming();
        p.choose("show_stock");
    }
    state.counters["products"] = double(productRs->RecordCount());
}
BENCHMARK(BM_OpenStockList)->Unit(benchmark::kMillisecond);

void BM_OpenStockList_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) {
        auto rows = plain.rows("SELECT * FROM productTable ORDER BY 日期");
        double value = 0, quantity = 0;
        for (const auto& r : rows) {
            const double q = number(r[8]);
            value += q * number(r[9]);
            quantity += q;
        }
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(quantity);
    }
}
BENCHMARK(BM_OpenStockList_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- the stock totals ----

void BM_StockTotals(benchmark::State& state) {
    Program& p = program();
    p.choose("show_stock");
    auto* list = forms::find<stockFm1>();
    for (auto _ : state) list->stock_Count(productRs);
    state.counters["value"] = std::atof(list->Label5.Caption().c_str());
}
BENCHMARK(BM_StockTotals)->Unit(benchmark::kMillisecond);

void BM_StockTotals_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) {
        auto rows = plain.rows("SELECT Sum(数量 * 成本), Sum(数量) FROM productTable");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StockTotals_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- a new stocktaking sheet ----

void BM_NewStockCountSheet(benchmark::State& state) {
    program();
    for (auto _ : state) benchmark::DoNotOptimize(stockutil::makeStockCountSheet());
    state.counters["rows"] = double(stockCountRs->RecordCount());
}
BENCHMARK(BM_NewStockCountSheet)->Unit(benchmark::kMillisecond);

void BM_NewStockCountSheet_PlainSqlite(benchmark::State& state) {
    const fs::path copy = fs::temp_directory_path() / "tolvix_bench_stock_plain.mdb";
    fs::copy_file(benchgen::cachedDatabase(kSize), copy, fs::copy_options::overwrite_existing);
    {
        Plain plain(copy.string());
        for (auto _ : state) {
            plain.exec("BEGIN");
            plain.exec("DROP TABLE IF EXISTS stock_Count_Bank");
            plain.exec("CREATE TABLE stock_Count_Bank AS SELECT 流水号, 日期, 产品编号, 品名, 数量, 单价 AS 实物数, "
                       "折扣 AS 亏_盈, 成本, 计量单位, 规格, 产地, 厂家 FROM productTable");
            plain.exec("UPDATE stock_Count_Bank SET 实物数 = 0, 亏_盈 = '0'");
            plain.exec("COMMIT");
            auto rows = plain.rows("SELECT * FROM stock_Count_Bank");
            benchmark::DoNotOptimize(rows);
        }
    }
    fs::remove(copy);
}
BENCHMARK(BM_NewStockCountSheet_PlainSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    forms::discardAll();
    return 0;
}
