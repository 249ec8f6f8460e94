#pragma once
// What the benchmarks share: the busy shop's database, a private copy of it for
// a benchmark that writes, raw SQL on a copy, and the shared recordsets opened
// as start-up leaves them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/generator/generator.h"
#include "data/shared_rs.h"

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
