// Order maintenance on the generator's database (10,000 customers, 200,000
// purchase lines, 5,000 products): deleting one line ("删除") and saving one
// changed line ("保存"), each with its product's stock and its customer's
// totals, as the window does it (the write, then its data sets showing what
// was written), beside the same statements written as plain SQLite in one
// transaction on a copy of their own. The two run one after the other in
// every iteration, so that both meet the disk (its syncs dominate) in the
// same state: the time is the window's, plainSqlite_ms the plain statements'
// and ratio the one over the other. Choosing the order and clicking the line
// are not timed there; a click on a line is timed on its own, beside plain
// SQLite reading what the editor shows of it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "sales/order_ops.h"
#include "sales/paybackFm1.h"

namespace {

using benchgen::exec;

using benchgen::Stmt;
using benchgen::AnswerOk;


// The 流水号 of the lines of the orders with the most lines, order by order.
std::vector<sqlite3_int64> linesOfLargeOrders(sqlite3* db, int wanted) {
    std::vector<sqlite3_int64> lines;
    Stmt orders(db, "SELECT 订单号 FROM buyList GROUP BY 订单号 ORDER BY Count(*) DESC, 订单号 LIMIT 200");
    Stmt ofOrder(db, "SELECT 流水号 FROM buyList WHERE 订单号 = ? ORDER BY 流水号");
    while (int(lines.size()) < wanted && orders.step()) {
        ofOrder.text(1, orders.textAt(0));
        while (ofOrder.step()) lines.push_back(sqlite3_column_int64(ofOrder.s, 0));
        ofOrder.reset();
    }
    return lines;
}

// The window on a fresh copy, with the shared recordsets as start-up leaves
// them: start-up counts every customer's totals from all purchase lines, so
// the customers and the lines are held whole when the window opens.
struct Window {
    benchgen::OpenCopy copy;
    AnswerOk ok;
    forms::Interaction* previous;
    paybackFm1* w = nullptr;
    std::string order;  // the order chosen in the order list

    explicit Window(const std::string& name) : copy(name), previous(forms::setInteraction(&ok)) {
        clientSum_Count(clientRs, buyRs);
        w = &forms::load<paybackFm1>();
        w->resize(1500, 950);
        w->Show();
        QCoreApplication::processEvents();
    }
    ~Window() {
        forms::discardAll();
        resetSharedRecordsets();
        resetGlobals();
        forms::setInteraction(previous);
    }
    // The user clicks the line's order in the order list when it is not the chosen one.
    void chooseOrderOf(sqlite3_int64 serial) {
        ado::RecordsetPtr rs = ado::Recordset::open(dbConnection, "Select 订单号 From buyList Where 流水号 = ?",
                                                    {vb::Variant(static_cast<long long>(serial))});
        const std::string lineOrder = vb::trimmedText(rs->Fields(0).Value());
        if (lineOrder != order || w->orderChosen == 0) {
            productClientRs->MoveFirst();
            productClientRs->Find("订单号 = " + ado::quote(lineOrder));
            w->DataGrid2_Click();
            order = lineOrder;
        }
    }
    // The user clicks the line's order in the order list (when it is not the
    // chosen one), then the line in the lines grid.
    void clickLine(sqlite3_int64 serial) {
        chooseOrderOf(serial);
        const int col = oneClientRs->fieldIndex("流水号");
        for (long r = 0; r < oneClientRs->viewCount(); ++r)
            if (oneClientRs->cell(r, col).integer() == serial) oneClientRs->setCurrentViewRow(r);
        w->DataGrid1_Click();
    }
};

// The statements of one deletion or save, in one transaction.
struct PlainOrderLine {
    sqlite3* db;
    Stmt readLine, deleteLine, saveLine, productRow, moveStock, clientRows, anyLine, sums, totals;
    explicit PlainOrderLine(sqlite3* d)
        : db(d),
          readLine(d, "SELECT 客户编号, 产品编号, 数量, 成本 FROM buyList WHERE 流水号 = ?"),
          deleteLine(d, "DELETE FROM buyList WHERE 流水号 = ?"),
          saveLine(d, "UPDATE buyList SET 数量 = ?, 合计 = ?, 实付 = ?, 差额利润 = ? WHERE 流水号 = ?"),
          productRow(d, "SELECT 流水号 FROM productTable WHERE 产品编号 = ? ORDER BY 流水号 LIMIT 1"),
          moveStock(d, "UPDATE productTable SET 数量 = IFNULL(数量, 0) + ? WHERE 流水号 = ?"),
          clientRows(d, "SELECT 流水号 FROM clientTable WHERE 客户编号 = ?"),
          anyLine(d, "SELECT Min(流水号) FROM buyList"),
          sums(d, "SELECT 实付, 差额利润, 数量 FROM buyList WHERE 客户编号 = ? ORDER BY 流水号"),
          totals(d, "UPDATE clientTable SET 消费合计 = ?, 差额利润 = ?, 购买数 = ?, 差额利润率 = ? WHERE 客户编号 = ?") {}

    // newQuantity < 0: delete the line.
    void write(sqlite3_int64 serial, double newQuantity) {
        exec(db, "BEGIN");
        readLine.integer(1, serial);
        readLine.step();
        const std::string client = readLine.textAt(0), product = readLine.textAt(1);
        const double old = sqlite3_column_double(readLine.s, 2), cost = sqlite3_column_double(readLine.s, 3);
        readLine.reset();
        double back = old;
        if (newQuantity < 0) {
            deleteLine.integer(1, serial);
            deleteLine.step();
            deleteLine.reset();
        } else {
            const double paid = 10 * newQuantity;
            saveLine.number(1, newQuantity);
            saveLine.number(2, paid);
            saveLine.number(3, paid);
            saveLine.number(4, paid - newQuantity * cost);
            saveLine.integer(5, serial);
            saveLine.step();
            saveLine.reset();
            back = old - newQuantity;
        }
        productRow.text(1, product);
        if (productRow.step()) {
            moveStock.number(1, back);
            moveStock.integer(2, sqlite3_column_int64(productRow.s, 0));
            productRow.reset();
            moveStock.step();
            moveStock.reset();
        } else {
            productRow.reset();
        }
        clientRows.text(1, client);
        const bool found = clientRows.step();
        clientRows.reset();
        anyLine.step();
        anyLine.reset();
        if (found) {
            double spend = 0, profit = 0, bought = 0;
            sums.text(1, client);
            while (sums.step()) {
                spend += sqlite3_column_double(sums.s, 0);
                profit += sqlite3_column_double(sums.s, 1);
                bought += sqlite3_column_double(sums.s, 2);
            }
            sums.reset();
            totals.number(1, spend);
            totals.number(2, profit);
            totals.number(3, bought);
            totals.text(4, spend == 0 ? std::string("0%") : orderRateText(spend, profit));
            totals.text(5, client);
            totals.step();
            totals.reset();
        }
        exec(db, "COMMIT");
    }
};

constexpr int kLines = 30;

// The plain statements on a copy of their own, run right after each window
// action so that both meet the disk in the same state.
struct Plain {
    std::string path;
    sqlite3* db = nullptr;
    std::unique_ptr<PlainOrderLine> line;
    std::vector<sqlite3_int64> lines;
    explicit Plain(const std::string& name, int wanted) : path(benchgen::freshCopy(name)) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
        lines = linesOfLargeOrders(db, wanted);
        line = std::make_unique<PlainOrderLine>(db);
    }
    ~Plain() {
        line.reset();
        sqlite3_close(db);
        std::filesystem::remove(path);
    }
    double timed(sqlite3_int64 serial, double quantity) {
        const auto t0 = std::chrono::steady_clock::now();
        line->write(serial, quantity);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_deleteLine_paybackFm1_vs_plainSqlite(benchmark::State& state) {
    Window win("tolvix_bench_order_delete.mdb");
    Plain plain("tolvix_bench_order_delete_sqlite.mdb", kLines);
    const std::vector<sqlite3_int64> lines = linesOfLargeOrders(dbConnection.handle(), kLines);
    std::size_t next = 0;
    double window = 0, sqlite = 0;
    for (auto _ : state) {
        if (next == lines.size() || next == plain.lines.size()) {
            state.SkipWithError("no line left to delete");
            break;
        }
        win.clickLine(lines[next]);
        const double t = benchgen::timed([&] { win.w->Command4_Click(); });
        state.SetIterationTime(t);
        window += t;
        sqlite += plain.timed(plain.lines[next], -1);
        ++next;
    }
    benchgen::reportRatio(state, window, sqlite);
    if (next > 0 && !ado::Recordset::open(dbConnection, "Select 流水号 From buyList Where 流水号 = ?",
                                          {vb::Variant(static_cast<long long>(lines[next - 1]))})
                         ->EOF_())
        state.SkipWithError("the line was not deleted");
}
SHOP_BENCHMARK(BM_deleteLine_paybackFm1_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(kLines)->UseManualTime();

void BM_saveLine_paybackFm1_vs_plainSqlite(benchmark::State& state) {
    Window win("tolvix_bench_order_save.mdb");
    Plain plain("tolvix_bench_order_save_sqlite.mdb", 1);
    const std::vector<sqlite3_int64> lines = linesOfLargeOrders(dbConnection.handle(), 1);
    int k = 0;
    double window = 0, sqlite = 0, first = 0;
    for (auto _ : state) {
        const double quantity = ++k % 2 ? 2 : 1;
        win.clickLine(lines.front());
        const double typing = benchgen::timed([&] { win.w->Text4[10].setText(vb::numText(quantity)); });
        const double t = benchgen::timed([&] { win.w->Command3_Click(); });
        if (k == 1) first = typing + t;
        state.SetIterationTime(t);
        window += t;
        sqlite += plain.timed(plain.lines.front(), quantity);
    }
    benchgen::reportRatio(state, window, sqlite);
    // The first quantity typed and saved after the window opened: the first
    // stock check finds the line's product in the product list, which the
    // window opened anew and reads whole there.
    state.counters["first_edit_ms"] = benchmark::Counter(1000 * first);
    ado::RecordsetPtr rs = ado::Recordset::open(dbConnection, "Select 数量 From buyList Where 流水号 = ?",
                                                {vb::Variant(static_cast<long long>(lines.front()))});
    if (vb::Val(rs->Fields(0).Value()) != (k % 2 ? 2 : 1)) state.SkipWithError("the line was not saved");
}
SHOP_BENCHMARK(BM_saveLine_paybackFm1_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(kLines)->UseManualTime();

// A click on a line of the chosen order ("订单维护"): the editor shows the
// line, the order's totals and what the customer bought of its product,
// beside plain SQLite reading that line, summing the order's lines and the
// customer's lines of the product. Every iteration clicks another line of
// another order; choosing the order is not timed.
void BM_clickLine_paybackFm1_vs_plainSqlite(benchmark::State& state) {
    Window win("tolvix_bench_order_click_line.mdb");
    const std::vector<sqlite3_int64> lines = linesOfLargeOrders(dbConnection.handle(), kLines);
    sqlite3* plain = nullptr;
    sqlite3_open_v2(win.copy.path.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
    {
        Stmt line(plain, "SELECT * FROM buyList WHERE 流水号 = ?");
        Stmt order(plain, "SELECT 数量, 实付 FROM buyList WHERE 订单号 = ? ORDER BY 流水号");
        Stmt bought(plain, "SELECT 数量 FROM buyList WHERE 客户编号 = ? AND 产品编号 = ? ORDER BY 流水号");
        std::size_t next = 0;
        double window = 0, sqlite = 0, shown = 0, expected = 0;
        for (auto _ : state) {
            const sqlite3_int64 serial = lines[next];
            win.chooseOrderOf(serial);
            const int col = oneClientRs->fieldIndex("流水号");
            for (long r = 0; r < oneClientRs->viewCount(); ++r)
                if (oneClientRs->cell(r, col).integer() == serial) oneClientRs->setCurrentViewRow(r);
            const double t = benchgen::timed([&] {
                win.w->DataGrid1_Click();
                benchgen::settle();
            });
            state.SetIterationTime(t);
            window += t;
            shown = vb::Val(win.w->Text3.Text());
            sqlite += benchgen::timed([&] {
                line.integer(1, serial);
                line.step();
                const std::string orderNo = line.textAt(1), client = line.textAt(2), product = line.textAt(3);
                line.reset();
                double quantity = 0, paid = 0;
                order.text(1, orderNo);
                while (order.step()) {
                    quantity += sqlite3_column_double(order.s, 0);
                    paid += sqlite3_column_double(order.s, 1);
                }
                order.reset();
                expected = 0;
                bought.text(1, client);
                bought.text(2, product);
                while (bought.step()) expected += sqlite3_column_double(bought.s, 0);
                bought.reset();
                benchmark::DoNotOptimize(quantity + paid);
            });
            next = (next + 1) % lines.size();
            if (shown != expected) {
                state.SkipWithError("the editor shows another quantity bought than the lines hold");
                break;
            }
        }
        benchgen::reportRatio(state, window, sqlite);
    }
    sqlite3_close(plain);
}
SHOP_BENCHMARK(BM_clickLine_paybackFm1_vs_plainSqlite)->Unit(benchmark::kMillisecond)->Iterations(kLines)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return benchgen::runWindowBenchmarks(argc, argv); }
