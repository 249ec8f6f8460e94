#pragma once
// What the benchmarks share: the busy shop's database, a private copy of it for
// a benchmark that writes, raw SQL on a copy, and the shared recordsets opened
// as start-up leaves them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/generator/generator.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"

namespace benchgen {

inline const Size kShopSize{10000, 200000, 5000};

// A copy of the shop's database under the temporary folder, so that a writing
// benchmark never changes the cached original.
inline std::string freshCopy(const std::string& name) {
    const std::string source = cachedDatabase(kShopSize);
    const auto target = std::filesystem::temp_directory_path() / name;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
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

// The main of a benchmark program that drives windows (offscreen unless told).
inline int runWithWindows(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
    explicit OpenCopy(const std::string& name) : path(freshCopy(name)) {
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

}  // namespace benchgen
