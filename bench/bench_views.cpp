// The sales, salesman and customer views on the generator's database (10,000
// customers, 200,000 purchase lines): the salesman ranking's refresh, the
// sales lines' recount after a sort, and one customer's purchase statistics,
// each beside the same work done with plain SQLite in the same run; the
// one-customer and one-product windows opened from the menu beside plain
// SQLite copying and reading that customer's lines or that product's buyers;
// and the menu paths as the user meets them, painting included.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/analysis_forms.h"
#include "analysis/statisticFm2.h"
#include "analysis/statisticFm3.h"
#include "analysis/tempTable3Fm3.h"
#include "analysis/view_common.h"
#include "app/MDIForm1.h"
#include "app/app.h"
#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "stock/stock_forms.h"
#include "tools/orderFm1.h"
#include "tools/tools_forms.h"

namespace {

namespace fs = std::filesystem;
using benchgen::Plain;
using benchgen::Program;
using benchgen::settle;

Program& program() {
    static Program p("tolvix_bench_views", {registerStockForms, registerToolsForms, registerViewForms});
    return p;
}

// The number in a column of buyList that the most purchase lines hold.
std::string busiest(const std::string& column) {
    Plain plain(program().database());
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(plain.db,
                       ("SELECT " + column + " FROM buyList GROUP BY " + column + " ORDER BY count(*) DESC LIMIT 1").c_str(),
                       -1, &s, nullptr);
    std::string number;
    if (sqlite3_step(s) == SQLITE_ROW) number = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return number;
}

// The customer with the most purchase lines.
std::string busiestCustomer() { return busiest("客户编号"); }

// ---- 产品销售显示 from the stock list, beside plain SQLite ----

// The lines read as the window holds them (in date order, as it shows the
// first and last date), their three sums and the customers who bought.
void BM_SalesMenu_vs_plainSqlite(benchmark::State& state) {
    Program& p = program();
    Plain plain(p.database());
    benchgen::menuBesidePlain(state, p, "show_sales", "show_stock3", [&] {
        plain.read("SELECT * FROM buyList ORDER BY 日期");
        plain.read("SELECT Sum(实付), Sum(差额利润), Sum(数量) FROM buyList");
        plain.read("SELECT 客户编号 FROM clientTable WHERE 客户编号 IN (SELECT 客户编号 FROM buyList)");
    });
}
SHOP_BENCHMARK(BM_SalesMenu_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

// ---- 产品销售显示's sort, beside plain SQLite ----

// The lines of the sales window sorted from the toolbar's sort dialog: the
// time from "确认" to the window painted with its totals recounted, beside
// plain SQLite reading the lines in that order (every column, ties in the
// order of the serial number, as the stable sort keeps them) and counting
// the sums and the customers. Each iteration sorts the other way round.
void salesSort(benchmark::State& state, const std::string& field) {
    Program& p = program();
    p.choose("show_stock3");
    p.choose("show_sales");
    Plain plain(p.database());
    auto* sales = forms::find<statisticFm2>();
    double ours = 0, theirs = 0;
    long iteration = 0;
    for (auto _ : state) {
        const bool descending = iteration++ % 2 == 1;
        p.main->Toolbar1_ButtonClick(descending ? 5 : 4);
        settle();
        auto* dialog = forms::find<orderFm1>();
        if (!dialog || !sales) {
            state.SkipWithError("the sort dialog did not open");
            break;
        }
        dialog->Text1.setText(field);
        const double t = benchgen::timed([&] {
            dialog->Command1.click();
            settle();
            sales->repaint();
        });
        state.SetIterationTime(t);
        ours += t;
        const std::string order = field + (descending ? " DESC" : "") + ", 流水号";
        theirs += benchgen::timed([&] {
            benchgen::readQuery(plain.db, "SELECT * FROM buyList ORDER BY " + order);
            plain.read("SELECT total(实付), total(差额利润), total(数量), "
                       "count(DISTINCT trim(coalesce(客户编号, ''))) FROM buyList");
        });
        // The first and last lines of plain SQLite's order (not timed).
        const auto edge = [&](const std::string& by) {
            benchgen::Stmt s(plain.db, "SELECT 流水号 FROM buyList ORDER BY " + by + " LIMIT 1");
            return s.step() ? double(sqlite3_column_int64(s.s, 0)) : -1.0;
        };
        const double firstId = edge(order);
        const double lastId = edge(field + (descending ? "" : " DESC") + ", 流水号 DESC");
        buyRs->MoveFirst();
        const bool sameFirst = buyRs->Fields("流水号").Value().toDouble() == firstId;
        buyRs->MoveLast();
        if (!sameFirst || buyRs->Fields("流水号").Value().toDouble() != lastId) {
            state.SkipWithError("the order differs from plain SQLite's");
            break;
        }
    }
    benchgen::reportRatio(state, ours, theirs);
}

void BM_SalesSortByCustomer_vs_plainSqlite(benchmark::State& state) { salesSort(state, "客户编号"); }
void BM_SalesSortByPaid_vs_plainSqlite(benchmark::State& state) { salesSort(state, "实付"); }
SHOP_BENCHMARK(BM_SalesSortByCustomer_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();
SHOP_BENCHMARK(BM_SalesSortByPaid_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(benchgen::menuIterations())->UseManualTime();

// ---- (1) the salesman ranking's refresh ----

void BM_SalesmanRefresh(benchmark::State& state) {
    Program& p = program();
    p.choose("statistic_achievement");
    auto* w = forms::find<statisticFm3>();
    for (auto _ : state) w->refresh();
    state.counters["salesmen"] = double(clerkCountRs->RecordCount());
}
SHOP_BENCHMARK(BM_SalesmanRefresh)->Unit(benchmark::kMillisecond);

void BM_SalesmanRefresh_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state) {
        plain.read("SELECT 业务员编号, Sum(消费合计), Count(业务员编号) FROM clientTable GROUP BY 业务员编号 "
                   "ORDER BY Sum(消费合计) DESC");
        plain.read("SELECT Sum(消费合计) FROM clientTable");
        benchmark::DoNotOptimize(plain.read("SELECT 日期 FROM buyList ORDER BY 日期"));
    }
}
SHOP_BENCHMARK(BM_SalesmanRefresh_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- (1) the sales lines' recount after a sort ----

void BM_SalesRecount(benchmark::State& state) {
    Program& p = program();
    p.choose("show_sales");
    auto* w = forms::find<statisticFm2>();
    for (auto _ : state) w->rs2_Count(buyRs);
    state.counters["customers"] = std::atof(w->Label11.Caption().c_str());
}
SHOP_BENCHMARK(BM_SalesRecount)->Unit(benchmark::kMillisecond);

void BM_SalesRecount_PlainSqlite(benchmark::State& state) {
    Plain plain(program().database());
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.read("SELECT total(实付), total(差额利润), total(数量), "
                                            "count(DISTINCT trim(coalesce(客户编号, ''))) FROM buyList"));
}
SHOP_BENCHMARK(BM_SalesRecount_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- (2) one customer's purchase statistics: rebuild, open, sums, shares ----

void BM_OneCustomerStatistics(benchmark::State& state) {
    program();
    const std::string customer = busiestCustomer();
    forms::Label paid, paidShare, profit, profitShare, quantity, quantityShare;
    long lines = 0;
    for (auto _ : state) {
        lines = views::rebuildCustomerLines(customer, false, oneClientStatRs, "Select * From  tempTable2");
        views::statisticA(oneClientStatRs, false, paid, paidShare, profit, profitShare, quantity, quantityShare);
    }
    state.counters["lines"] = double(lines);
}
SHOP_BENCHMARK(BM_OneCustomerStatistics)->Unit(benchmark::kMillisecond);

void BM_OneCustomerStatistics_PlainSqlite(benchmark::State& state) {
    const std::string customer = busiestCustomer();
    const fs::path copy = benchgen::runFolder() / "tolvix_bench_views_plain.mdb";
    fs::copy_file(benchgen::shopDatabase(benchgen::kShopSize), copy, fs::copy_options::overwrite_existing);
    {
        Plain plain(copy.string());
        for (auto _ : state) {
            plain.exec("BEGIN");
            plain.exec("DROP TABLE IF EXISTS tempTable2");
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(plain.db, "CREATE TABLE tempTable2 AS SELECT * FROM buyList WHERE 客户编号 = ?", -1, &s,
                               nullptr);
            sqlite3_bind_text(s, 1, customer.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(s);
            sqlite3_finalize(s);
            plain.exec("COMMIT");
            double paid = 0;
            plain.read("SELECT * FROM tempTable2", 14, &paid);
            plain.read("SELECT Sum(消费合计), Sum(差额利润), Sum(购买数) FROM clientTable");
            benchmark::DoNotOptimize(paid);
        }
    }
    fs::remove(copy);
}
SHOP_BENCHMARK(BM_OneCustomerStatistics_PlainSqlite)->Unit(benchmark::kMillisecond);

// ---- the one-customer and one-product windows, beside plain SQLite ----

// Plain SQLite on a copy of its own (it writes the work table), removed at the end.
struct PlainCopy {
    std::string path;
    std::unique_ptr<Plain> plain;
    explicit PlainCopy(const std::string& name) : path(benchgen::freshCopy(name)), plain(new Plain(path)) {}
    ~PlainCopy() {
        plain.reset();
        fs::remove(path);
    }
    // The work table made again from one statement with the key bound, in one transaction.
    void remake(const std::string& table, const std::string& select, const std::string& key) const {
        plain->exec("BEGIN");
        plain->exec("DROP TABLE IF EXISTS " + table);
        benchgen::Stmt s(plain->db, "CREATE TABLE " + table + " AS " + select);
        s.text(1, key);
        s.step();
        s.reset();
        plain->exec("COMMIT");
    }
};

// A menu command that opens a window, timed as the program runs it with the
// window painted, beside plain SQLite doing its database work in the same
// iteration. prepare (not timed) comes to the command from another window
// and says false when the command could not be tried.
template <class Prepare, class PlainWork>
void windowBesidePlain(benchmark::State& state, const char* item, const char* window, Prepare&& prepare,
                       PlainWork&& plainWork) {
    Program& p = program();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        if (!prepare(p)) {
            state.SkipWithError("the command cannot be tried");
            break;
        }
        const double t = benchgen::timed([&] {
            p.choose(item);
            forms::find(window)->repaint();
        });
        state.SetIterationTime(t);
        ours += t;
        theirs += benchgen::timed(plainWork);
    }
    benchgen::reportRatio(state, ours, theirs);
}

// "该客户购物清单显示" for the busiest customer, from another window: the
// customer's card, the customer's lines copied into tempTable2 and shown,
// their sums against all customers' totals.
void BM_OneCustomerWindow_vs_plainSqlite(benchmark::State& state) {
    const std::string customer = busiestCustomer();
    PlainCopy copy("tolvix_bench_views_one_customer.mdb");
    const Plain& plain = *copy.plain;
    windowBesidePlain(
        state, "show_one_client1", "tempTable2Fm2",
        [&](Program& p) {
            p.choose("show_stock3");
            currentClientNo = customer;
            return true;
        },
        [&] {
            plain.read("SELECT 单位名称, 联系人 FROM clientTable WHERE 客户编号 = ?", -1, nullptr, customer);
            copy.remake("tempTable2", "SELECT * FROM buyList WHERE 客户编号 = ?", customer);
            double paid = 0;
            plain.read("SELECT * FROM tempTable2", 14, &paid);
            plain.read("SELECT Sum(消费合计), Sum(差额利润), Sum(购买数) FROM clientTable");
            benchmark::DoNotOptimize(paid);
        });
    state.counters["customer_lines"] = double(oneClientRs->RecordCount());
    if (oneClientRs->RecordCount() == 0) state.SkipWithError("the window shows no lines");
}
SHOP_BENCHMARK(BM_OneCustomerWindow_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// "该产品客户资料显示" from the sales list on a line of the busiest product:
// the product's buyers copied into clientTable3 and shown.
void BM_OneProductWindow_vs_plainSqlite(benchmark::State& state) {
    const std::string product = busiest("产品编号");
    PlainCopy copy("tolvix_bench_views_one_product.mdb");
    const Plain& plain = *copy.plain;
    windowBesidePlain(
        state, "show_product_client", "tempTable1Fm1",
        [&](Program& p) {
            p.choose("show_sales");
            buyRs->MoveFirst();
            buyRs->Find("产品编号 = " + ado::quote(product));
            return !buyRs->EOF_();
        },
        [&] {
            copy.remake("clientTable3",
                        "SELECT * FROM clientTable WHERE 客户编号 IN (SELECT 客户编号 FROM buyList WHERE 产品编号 = ?)",
                        product);
            plain.read("SELECT * FROM clientTable3");
        });
    state.counters["buyers"] = double(productClientRs->RecordCount());
    if (productClientRs->RecordCount() == 0) state.SkipWithError("the window shows no buyers");
}
SHOP_BENCHMARK(BM_OneProductWindow_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ---- the menu paths, painting included (figures for the closing note) ----

void BM_SalesLines_MenuPath(benchmark::State& state) {
    Program& p = program();
    for (auto _ : state) {
        state.PauseTiming();
        p.choose("show_stock3");
        settle();
        state.ResumeTiming();
        p.choose("show_sales");
        forms::find("statisticFm2")->repaint();
    }
}
SHOP_BENCHMARK(BM_SalesLines_MenuPath)->Unit(benchmark::kMillisecond);

void BM_OneCustomerStatistics_MenuPath(benchmark::State& state) {
    Program& p = program();
    const std::string customer = busiestCustomer();
    for (auto _ : state) {
        state.PauseTiming();
        p.choose("show_stock3");
        savedClientScope = vb::Variant(std::int16_t(1));
        clientRs->setFilter("");
        clientRs->MoveFirst();
        clientRs->Find("客户编号 = " + ado::quote(customer));
        settle();
        state.ResumeTiming();
        p.choose("statistic_one_client");
        forms::find("tempTable3Fm3")->repaint();
    }
    state.counters["lines"] = double(oneClientStatRs->RecordCount());
}
SHOP_BENCHMARK(BM_OneCustomerStatistics_MenuPath)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
