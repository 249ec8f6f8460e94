// The recordset over the generator's database (10,000 customers, 200,000
// purchase lines): opening "Select * From buyList ", filtering it on one
// customer, sorting it on 日期 desc and a Find, each beside the same work done
// by a plain SQLite statement stepped into memory in the same run. Before the
// timings the program prints the peak resident memory of holding the 200,000
// lines beside the size of the database file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/generator/generator.h"
#include "bench/support.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"

namespace {

// Given in the adapter's own wording. main translates this same text for the plain SQLite side, so
// both sides read the same rows and columns.
const char* kStatement = "Select * From buyList ";

// Filled once by main before the benchmarks run. They read the texts as they stand, and those that
// filter, sort or move the shared recordset put its filter and sort back themselves, since the
// next benchmark uses the same object.
struct Shared {
    std::string path;
    ado::Connection conn;
    ado::RecordsetPtr rs;     // held open for filter, sort and find
    std::string customer;     // one customer's number (of the middle line)
    std::string lastOrder;    // the order number of the last line: a Find scans nearly every row
    std::string sqliteSelect; // the adapter's statement for kStatement
};

// Built on the first call, which main makes, and destroyed after main returns. That is why main
// releases the recordset and closes the connection itself.
Shared& shared() {
    static Shared s;
    return s;
}

// ---- plain SQLite, stepped into memory -----------------------------------------------

// Rows as a tight plain program would hold them: one 16-byte slot per value in
// a vector sized once from a count of the rows, texts in one buffer. No
// declared forms, no dates read, no views.
struct PlainRows {
    // type tells which union member holds the value: i for an integer, d for a float, off with len
    // for text or a blob, none for NULL. A text is kept as an offset because a pointer would
    // dangle once the buffer grows and moves.
    struct Slot {
        int type;
        unsigned len;
        union {
            double d;
            long long i;
            std::size_t off;
        };
    };
    // Row after row without separators: with n columns, column c of row r is at r * n + c.
    std::vector<Slot> values;
    std::string texts;
    long rows = 0;
};

// Runs the query twice, first to count the rows and then to copy them, and callers time both. An
// empty param binds nothing; a ?1 in the statement would then be NULL and an equality with it
// would match no row.
PlainRows stepIntoMemory(sqlite3* db, const std::string& sql, const std::string& param = {}) {
    PlainRows out;
    {
        const std::string countSql = "SELECT count(*) FROM (" + sql + ")";
        sqlite3_stmt* c = nullptr;
        sqlite3_prepare_v2(db, countSql.c_str(), -1, &c, nullptr);
        if (!param.empty()) sqlite3_bind_text(c, 1, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
        // Reserves 17 slots a row: 200,000 rows give 3,400,000 slots, or 54.4 million bytes. This
        // sets capacity and not size, so a statement with another number of columns still works.
        // If the count cannot be prepared, nothing is reserved and the second prepare below
        // reports the error.
        if (sqlite3_step(c) == SQLITE_ROW) out.values.reserve(static_cast<std::size_t>(sqlite3_column_int64(c, 0)) * 17);
        sqlite3_finalize(c);
        // Four bytes of text for each reserved slot, a starting size that append may outgrow.
        out.texts.reserve(out.values.capacity() * 4);
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    if (!param.empty()) sqlite3_bind_text(s, 1, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++out.rows;
        for (int c = 0; c < n; ++c) {
            // Zeroed first, so a NULL keeps length 0 and offset 0.
            PlainRows::Slot slot{};
            slot.type = sqlite3_column_type(s, c);
            switch (slot.type) {
            case SQLITE_INTEGER: slot.i = sqlite3_column_int64(s, c); break;
            case SQLITE_FLOAT: slot.d = sqlite3_column_double(s, c); break;
            case SQLITE_NULL: break;
            // Text and blobs. SQLite's pointer lasts only until the next step, so the bytes are
            // copied at once. With 10 bytes already in the buffer, a 3-byte value gets offset 10
            // and the next one 13. The pointer is null for an empty blob, hence the "" in its
            // place.
            default: {
                const char* p = static_cast<const char*>(sqlite3_column_blob(s, c));
                slot.len = static_cast<unsigned>(sqlite3_column_bytes(s, c));
                slot.off = out.texts.size();
                out.texts.append(p ? p : "", slot.len);
            }
            }
            out.values.push_back(slot);
        }
    }
    sqlite3_finalize(s);
    return out;
}

// ---- benchmarks ------------------------------------------------------------------------

void BM_RecordsetOpen(benchmark::State& state) {
    auto& sh = shared();
    long rows = 0;
    for (auto _ : state) {
        // Declared inside the loop, so letting go of the recordset is timed along with opening it.
        ado::RecordsetPtr rs = ado::Recordset::open(sh.conn, kStatement);
        rows = rs->RecordCount();
        benchmark::DoNotOptimize(rs.get());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SqliteStepIntoMemory(benchmark::State& state) {
    auto& sh = shared();
    long rows = 0;
    for (auto _ : state) {
        PlainRows r = stepIntoMemory(sh.conn.handle(), sh.sqliteSelect);
        rows = r.rows;
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The filter is taken off with the clock stopped, so each pass filters the full set again and the
// next benchmark finds the recordset unfiltered. The count is read before that and is the
// customer's lines.
void BM_RecordsetFilterOneCustomer(benchmark::State& state) {
    auto& sh = shared();
    const std::string criteria = "客户编号 = " + ado::quote(sh.customer);
    long rows = 0;
    for (auto _ : state) {
        sh.rs->setFilter(criteria);
        rows = sh.rs->RecordCount();
        state.PauseTiming();
        sh.rs->setFilter("");
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SqliteFilterOneCustomer(benchmark::State& state) {
    auto& sh = shared();
    long rows = 0;
    for (auto _ : state) {
        PlainRows r = stepIntoMemory(sh.conn.handle(), "SELECT * FROM buyList WHERE 客户编号 = ?1", sh.customer);
        rows = r.rows;
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RecordsetSortDateDesc(benchmark::State& state) {
    auto& sh = shared();
    for (auto _ : state) {
        // Clearing the sort below, untimed, makes each pass start from the unsorted order instead
        // of rows already in date order.
        sh.rs->setSort("日期 desc");
        state.PauseTiming();
        sh.rs->setSort("");
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(sh.rs->RecordCount());
}

void BM_SqliteSortDateDesc(benchmark::State& state) {
    auto& sh = shared();
    long rows = 0;
    for (auto _ : state) {
        PlainRows r = stepIntoMemory(sh.conn.handle(), "SELECT * FROM buyList ORDER BY 日期 DESC");
        rows = r.rows;
        benchmark::DoNotOptimize(r.values.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_RecordsetFindFromFirst(benchmark::State& state) {
    auto& sh = shared();
    const std::string criterion = "订单号 = " + ado::quote(sh.lastOrder);
    long pos = 0;
    for (auto _ : state) {
        // Find searches from the current row, so without this step the second pass would start on
        // the match and scan nothing.
        sh.rs->MoveFirst();
        sh.rs->Find(criterion);
        pos = sh.rs->AbsolutePosition();
    }
    state.counters["found_at"] = static_cast<double>(pos);
}

// Preparing and finalizing are timed in each pass, as the recordset also takes its criterion as
// text each time. LIMIT 1 ends the scan at the first match.
void BM_SqliteFind(benchmark::State& state) {
    auto& sh = shared();
    sqlite3* db = sh.conn.handle();
    long long id = 0;
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT 流水号 FROM buyList WHERE 订单号 = ?1 LIMIT 1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, sh.lastOrder.data(), static_cast<int>(sh.lastOrder.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) id = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    benchmark::DoNotOptimize(id);
}

SHOP_BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMillisecond)->MinTime(3.0);
SHOP_BENCHMARK(BM_SqliteStepIntoMemory)->Unit(benchmark::kMillisecond)->MinTime(3.0);
SHOP_BENCHMARK(BM_RecordsetFilterOneCustomer)->Unit(benchmark::kMillisecond);
SHOP_BENCHMARK(BM_SqliteFilterOneCustomer)->Unit(benchmark::kMillisecond);
SHOP_BENCHMARK(BM_RecordsetSortDateDesc)->Unit(benchmark::kMillisecond);
SHOP_BENCHMARK(BM_SqliteSortDateDesc)->Unit(benchmark::kMillisecond)->MinTime(3.0);
SHOP_BENCHMARK(BM_RecordsetFindFromFirst)->Unit(benchmark::kMillisecond);
SHOP_BENCHMARK(BM_SqliteFind)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto& sh = shared();
    sh.path = benchgen::shopDatabase(benchgen::kShopSize);
    const double fileMb = static_cast<double>(std::filesystem::file_size(sh.path)) / (1024.0 * 1024.0);
    sh.conn.Open(sh.path);
    // Needs the open connection. The translation yields a list of statements, and the last is the
    // one stepped for comparison.
    sh.sqliteSelect = ado::jet::translate(sh.conn.handle(), kStatement).statements.back();

    // Peak resident memory while opening and holding the 200,000 lines.
    benchgen::resetPeak();
    // The level before the rows are loaded; subtracting it from the later reading gives the memory
    // of the rows alone.
    const long before = benchgen::statusKb("VmRSS:");
    sh.rs = ado::Recordset::open(sh.conn, kStatement);
    const long peak = benchgen::statusKb("VmHWM:");
    const long held = benchgen::statusKb("VmRSS:");
    std::fprintf(stderr, "database file            %8.1f MB  (%s)\n", fileMb, sh.path.c_str());
    std::fprintf(stderr, "rows held                %8ld lines x %d fields\n", sh.rs->RecordCount(), sh.rs->FieldCount());
    std::fprintf(stderr, "process RSS before open  %8.1f MB\n", before / 1024.0);
    // The readings are in kB: a peak of 102,400 kB beside a 40 MB file prints as 100.0 MB and 2.50
    // x. The peak is that of the whole process, not just the rows.
    std::fprintf(stderr, "peak RSS during open     %8.1f MB  = %.2f x the file (limit 3 x)\n", peak / 1024.0,
                peak / 1024.0 / fileMb);
    std::fprintf(stderr, "RSS holding the rows     %8.1f MB  (the rows alone: %.1f MB = %.2f x the file)\n", held / 1024.0,
                (held - before) / 1024.0, (held - before) / 1024.0 / fileMb);
    std::fflush(stderr);

    // Picks the search values from the data itself, before any benchmark runs: with 200,000 lines
    // the customer comes from position 100,000.
    sh.rs->setAbsolutePosition(sh.rs->RecordCount() / 2);
    sh.customer = vb::trimmedText(sh.rs->Fields("客户编号").Value());
    sh.rs->MoveLast();
    sh.lastOrder = vb::trimmedText(sh.rs->Fields("订单号").Value());
    sh.rs->MoveFirst();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchgen::runSpecified();
    benchmark::Shutdown();
    // The recordset goes before the connection it was opened on.
    sh.rs.reset();
    sh.conn.Close();
    return 0;
}
