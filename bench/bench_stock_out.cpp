// Stock-outs on the generator's database (5,000 products, 2,000 rows per
// journal): opening an entry window with one 查询, and one confirmed
// stock-out through the quantity dialog, each beside the same work done with
// plain SQLite in the same run (the stock-out in the same iteration, with the
// ratio of the two).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "stock/stock_forms.h"
#include "stock/stock_out_forms.h"

namespace {

namespace fs = std::filesystem;

using benchgen::Program;
using benchgen::settle;

// Every question answered OK, nothing else asked.
struct AnswerOk : forms::Interaction {
    int msgBox(const std::string&, int, const std::string&) override { return forms::vbOK; }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return {}; }
    forms::FileResult openFile(const forms::FileRequest&) override { return {}; }
    forms::FileResult saveFile(const forms::FileRequest&) override { return {}; }
    bool chooseFont(forms::FontChoice&, int) override { return false; }
    bool printerSetup(int) override { return false; }
};

// The program started once on its own copy of the shop's database (the copy
// is written by the stock-outs).
Program& program() {
    static AnswerOk answers;
    static Program p("tolvix_bench_stock_out", {registerStockForms}, &answers);
    return p;
}

const char* const kSearch = "打印";

// ---- opening an entry window and one 查询 ----

void BM_OpenEntryAndSearch(benchmark::State& state) {
    program();
    long found = 0;
    for (auto _ : state) {
        auto* w = new stock_ReturnFm1;
        w->Load();
        w->Text4.setText(kSearch);
        w->Command2_Click();
        found = productRs->RecordCount();
        state.PauseTiming();
        w->Unload();
        settle();
        state.ResumeTiming();
    }
    state.counters["products"] = double(found);
}
SHOP_BENCHMARK(BM_OpenEntryAndSearch)->Unit(benchmark::kMillisecond);

void BM_OpenEntryAndSearch_PlainSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(program().database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto readAll = [db](const char* sql, const std::string& typed) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        if (!typed.empty()) {
            const std::string like = "%" + typed + "%";
            sqlite3_bind_text(s, 1, typed.c_str(), -1, SQLITE_TRANSIENT);
            for (int i = 2; i <= 5; ++i) sqlite3_bind_text(s, i, like.c_str(), -1, SQLITE_TRANSIENT);
        }
        long rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll("SELECT * FROM productTable ORDER BY 日期", ""));
        benchmark::DoNotOptimize(readAll("SELECT * FROM productTable WHERE 产品编号 = ? OR 品名 LIKE ? OR 规格 LIKE ? "
                                         "OR 产地 LIKE ? OR 厂家 LIKE ? ORDER BY 日期",
                                         kSearch));
    }
    sqlite3_close(db);
}
SHOP_BENCHMARK(BM_OpenEntryAndSearch_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- one confirmed stock-out ----

// The 确定 of the quantity dialog on the panel's product, its question
// answered, as the user waits for it: the journal row and the stock written
// in one transaction, the product shown again. Beside it, in the same
// iteration, plain SQLite on a copy of its own reads that product's stock by
// its id, writes the journal row and lowers the stock in one transaction.
void BM_ConfirmStockOut_vs_plainSqlite(benchmark::State& state) {
    Program& p = program();
    p.main->menuItem("no_Sales_stock1")->trigger();
    settle();
    auto* entry = forms::find<stock_ReturnFm1>();
    if (!entry) throw std::runtime_error("the entry window is not open");
    // A product with stock enough for every iteration.
    const vb::Variant id = productRs->Fields("流水号").Value();
    dbConnection.Execute("Update productTable Set 数量 = 1000000000 Where 流水号 = ?", {id});
    productRs->Resync();

    const std::string copy = benchgen::freshCopy("tolvix_bench_stock_out_plain.mdb");
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    double ours = 0, plain = 0, stock = 0;
    {
        benchgen::Stmt read(db, "SELECT 数量 FROM productTable WHERE 流水号 = ?");
        benchgen::Stmt insert(db, "INSERT INTO return_Bank (日期, 产品编号, 品名, 规格, 产地, 厂家, 计量单位, 成本, 数量, "
                                  "退货款, 说明) VALUES ('2026-12-15', 'P1', '名', '规', '产', '厂', '个', 2.5, 1, 2.5, '')");
        benchgen::Stmt update(db, "UPDATE productTable SET 数量 = Coalesce(数量, 0) - 1 WHERE 流水号 = ?");
        for (auto _ : state) {
            entry->Command5_Click();
            auto* dialog = forms::find<stock_ReturnFm3>();
            dialog->Text6[0].setText("1");
            const double t = benchgen::timed([&] {
                dialog->Command1_Click();
                settle();
            });
            state.SetIterationTime(t);
            ours += t;
            plain += benchgen::timed([&] {
                benchgen::exec(db, "BEGIN");
                read.integer(1, id.integer());
                read.step();
                benchmark::DoNotOptimize(sqlite3_column_double(read.s, 0));
                read.reset();
                insert.step();
                insert.reset();
                update.integer(1, id.integer());
                update.step();
                update.reset();
                benchgen::exec(db, "COMMIT");
            });
        }
        stock = vb::Val(productRs->Fields("数量").Value());
    }
    sqlite3_close(db);
    fs::remove(copy);
    benchgen::reportRatio(state, ours, plain);
    state.counters["journal_rows"] = double(returnRs->RecordCount());
    if (stock != 1000000000 - double(state.iterations())) state.SkipWithError("the stock did not fall by each stock-out");
}
SHOP_BENCHMARK(BM_ConfirmStockOut_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(30)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
