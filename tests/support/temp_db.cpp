/*
 * Gives a test a private folder, a database made in it by the data layer, and SQL helpers that
 * look at the file from outside. Each execSql or querySql opens its own connection and closes it
 * before returning, so no lock or cached page outlives a call. TempDb's shorthands go through
 * querySql and turn a missing row into an exception.
 */
#include "tests/support/temp_db.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <system_error>

#include "data/schema.h"

namespace testsupport {
namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

DbPtr openDb(const std::string& path) {
    sqlite3* db = nullptr;
    // No CREATE flag: a missing file is an error, never a silently new database.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before rc is looked at, because SQLite usually hands out a handle even when opening
    // fails, and that must be closed too. Without one, the message comes from the code alone.
    DbPtr p(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    // Waits up to five seconds for another connection's lock instead of failing at once as busy.
    sqlite3_busy_timeout(db, 5000);
    return p;
}

}  // namespace

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tolvix-test-XXXXXX").string();
    // mkdtemp writes the chosen letters over the X's in place, so templ holds the real folder name
    // afterwards.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder " + templ);
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec; an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ec);
}

void execSql(const std::string& dbPath, const std::string& sql) {
    DbPtr db = openDb(dbPath);
    char* msg = nullptr;
    // Statements run one after another and stop at the first failure. Those before it stay written
    // unless sql opened a transaction itself.
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // Copied before the free below, as msg is SQLite's own memory.
        std::string m = msg ? msg : sqlite3_errmsg(db.get());
        sqlite3_free(msg);
        throw std::runtime_error("SQL failed: " + m + " in: " + sql);
    }
}

SqlValue querySql(const std::string& dbPath, const std::string& sql, const std::vector<std::string>& textParams) {
    DbPtr db = openDb(dbPath);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error("SQL failed: " + std::string(sqlite3_errmsg(db.get())) + " in: " + sql);
    // Declared after db so that it is destroyed first: sqlite3_close refuses a connection that
    // still has an unfinalized statement.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    // SQLite counts parameters from 1, so textParams[0] goes to ?1.
    for (std::size_t i = 0; i < textParams.size(); ++i)
        sqlite3_bind_text(raw, int(i + 1), textParams[i].c_str(), int(textParams[i].size()), SQLITE_TRANSIENT);
    SqlValue v;
    int rc = sqlite3_step(raw);
    // No row at all, which also covers statements that return none; v keeps its initial NoRow.
    if (rc == SQLITE_DONE) return v;
    if (rc != SQLITE_ROW)
        throw std::runtime_error("SQL failed: " + std::string(sqlite3_errmsg(db.get())) + " in: " + sql);
    switch (sqlite3_column_type(raw, 0)) {
        case SQLITE_NULL: v.kind = SqlValue::Kind::Null; break;
        case SQLITE_INTEGER:
            v.kind = SqlValue::Kind::Integer;
            v.integer = sqlite3_column_int64(raw, 0);
            // Both number fields are filled whatever the type, so a caller may read either: a
            // stored 7 gives 7 and 7.0, a stored 27.5 gives integer 27.
            v.real = double(v.integer);
            break;
        case SQLITE_FLOAT:
            v.kind = SqlValue::Kind::Real;
            v.real = sqlite3_column_double(raw, 0);
            v.integer = static_cast<std::int64_t>(v.real);
            break;
        // Texts and blobs both land here. SQLite converts the leading number, so "12abc" gives 12
        // and a text without one gives 0.
        default:
            v.kind = SqlValue::Kind::Text;
            v.real = sqlite3_column_double(raw, 0);
            v.integer = sqlite3_column_int64(raw, 0);
            break;
    }
    if (v.kind != SqlValue::Kind::Null) {
        // Asked for after the type, since the conversion to text may change what the type call
        // reports, and before the byte count, which then measures the converted text.
        const unsigned char* t = sqlite3_column_text(raw, 0);
        v.text.assign(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(raw, 0)));
    }
    return v;
}

// dir_ is declared before path_, so the folder exists when the path is built. If createDatabase
// throws, dir_ is still destroyed and takes the folder with it.
TempDb::TempDb(const std::string& fileName) : path_(dir_.file(fileName)) { data::createDatabase(path_); }

namespace {
SqlValue needRow(const SqlValue& v, const std::string& sql) {
    if (!v.hasRow()) throw std::runtime_error("query returned no row: " + sql);
    return v;
}
}  // namespace

std::string TempDb::text(const std::string& sql) const { return needRow(value(sql), sql).text; }
double TempDb::number(const std::string& sql) const { return needRow(value(sql), sql).number(); }
std::int64_t TempDb::integer(const std::string& sql) const { return needRow(value(sql), sql).integer; }
std::int64_t TempDb::count(const std::string& table) const {
    // Quoted so that a table name with spaces or one that is an SQL keyword still works.
    return integer("SELECT COUNT(*) FROM \"" + table + "\"");
}

}  // namespace testsupport
