#pragma once
// A small database of our own for the data layer's tests, made with the SQLite
// C API in a temporary folder (independent of the delivered schema).
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

// The rest of a test of a shortcut's own answer (not of what every read
// gives) is skipped where TOLVIX_NO_SHORTCUTS=1 turns the shortcuts off.
#define SKIP_WITHOUT_SHORTCUTS(what) \
    if (!ado::detail::shortcutsOn()) GTEST_SKIP() << what << " is off (TOLVIX_NO_SHORTCUTS=1)"

namespace adotest {

// The data layer's shortcuts on or off while it lives (whatever the
// environment says), as they were after; nothing changes where `when` is false.
class ShortcutsSet {
public:
    explicit ShortcutsSet(bool on, bool when = true) : active_(when) {
        if (active_) was_ = ado::detail::setShortcutsForTest(on);
    }
    ~ShortcutsSet() {
        if (active_) ado::detail::setShortcutsForTest(was_);
    }
    ShortcutsSet(const ShortcutsSet&) = delete;
    ShortcutsSet& operator=(const ShortcutsSet&) = delete;

private:
    bool active_;
    std::optional<bool> was_;
};

namespace fs = std::filesystem;

inline void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    std::string m = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(m);
}

// The first column of the first row as text ("<null>" for Null, "<none>" without a row).
inline std::string rawText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = sqlite3_column_type(s, 0) == SQLITE_NULL ? "<null>"
                                                       : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else if (!s)
        out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

inline fs::path makeTempDir() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("tolvix-ado-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        if (fs::create_directory(p)) return p;
    }
    throw std::runtime_error("no temporary folder");
}

// Schema following the database conventions, and a few rows.
inline const char* kSchema = R"SQL(
CREATE TABLE buyList (
  "流水号" INTEGER PRIMARY KEY AUTOINCREMENT,
  "订单号" TEXT(20) COLLATE NOCASE,
  "客户编号" TEXT(20) COLLATE NOCASE,
  "日期" DATE,
  "品名" TEXT(12) COLLATE NOCASE,
  "单价" DOUBLE,
  "数量" DOUBLE,
  "折扣" TEXT(10) COLLATE NOCASE,
  "次数" INTEGER
);
INSERT INTO buyList ("订单号","客户编号","日期","品名","单价","数量","折扣","次数") VALUES
 ('1001','C1','2004-02-01','Apple',2.5,10,'100',1),
 ('1002','C2','2004-11-21','O''Brien tea',3,5,' 90',2),
 ('1003','c1','2005-01-01','apple pie',10,1,'100',3),
 ('1004','C3','2004-02-01','50%折扣',1,-1,'0',4),
 ('1005',NULL,NULL,NULL,NULL,NULL,NULL,NULL),
 ('1012','C2','2004-12-31','a_b*c[d]',7,2,'100',6);
CREATE TABLE saleTable ("日期" TEXT(20) COLLATE NOCASE, "实收" DOUBLE);
INSERT INTO saleTable VALUES ('2004-1', 10), ('2004-2', 20.5);
CREATE TABLE emptyTable ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "名" TEXT(10) COLLATE NOCASE, "值" DOUBLE);
)SQL";

// Counts the rows SQLite hands out on a connection, of every statement or of
// those whose text holds naming (the connection's own tracing of statements
// is off while it counts and after).
class RowsRead {
public:
    explicit RowsRead(sqlite3* db, std::string naming = {}) : db_(db), naming_(std::move(naming)) {
        sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &RowsRead::onRow, this);
    }
    ~RowsRead() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    RowsRead(const RowsRead&) = delete;
    RowsRead& operator=(const RowsRead&) = delete;
    long count() const { return rows_; }

private:
    static int onRow(unsigned, void* self, void* statement, void*) {
        auto* me = static_cast<RowsRead*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (me->naming_.empty() || (sql && std::string(sql).find(me->naming_) != std::string::npos)) ++me->rows_;
        return 0;
    }
    sqlite3* db_;
    std::string naming_;
    long rows_ = 0;
};

class AdoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        path = (dir / "test.mdb").string();
        rawExec(path, kSchema);
        conn.Open(path);
    }
    void TearDown() override {
        conn.Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ado::RecordsetPtr open(const std::string& sql, const ado::Params& p = {}) { return ado::Recordset::open(conn, sql, p); }
    std::string db(const std::string& sql) const { return rawText(path, sql); }

    fs::path dir;
    std::string path;
    ado::Connection conn;
};

// The 流水号 of the rows in the recordset's current view, in order.
inline std::vector<long long> ids(const ado::RecordsetPtr& rs) {
    std::vector<long long> out;
    for (long r = 0; r < rs->viewCount(); ++r) out.push_back(rs->cell(r, 0).integer());
    return out;
}

inline std::string text(const vb::Variant& v) { return vb::textOf(v); }

// Runs f and returns the VbError number it raised (0 when none).
template <class F>
int errorOf(F&& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

template <class F>
std::string descriptionOf(F&& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.description();
    }
    return "";
}

}  // namespace adotest
