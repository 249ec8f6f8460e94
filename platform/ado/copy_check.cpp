#include "platform/ado/copy_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

#include "platform/ado/journal_layer.h"

namespace ado::detail {

namespace {

// The failures of the copy's disk met by the checks running (an opening of
// the copy, a read of it, SQLite's own I/O errors): a check that met one
// says nothing of the copy's pages.
std::atomic<unsigned> diskFailures{0};

// Whether a failure of a statement on the copy is its disk's.
bool diskFailed(sqlite3* db) {
    const int base = sqlite3_errcode(db) & 0xff;
    if (base == SQLITE_IOERR || base == SQLITE_CANTOPEN || base == SQLITE_NOMEM) return true;
    return readFailedSinceAsked(db);
}

// A statement on the copy; a failure to prepare or to step is the copy's
// verdict (SQLite's words).
class Query {
public:
    Query(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) failed();
    }
    ~Query() { sqlite3_finalize(s_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void bind(int i, const std::string& text) {
        if (s_) sqlite3_bind_text(s_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    bool step() {
        if (!s_ || !error_.empty()) return false;
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) failed();
        return false;
    }
    std::string text(int i) const {
        const unsigned char* t = sqlite3_column_text(s_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_int64 integer(int i) const { return sqlite3_column_int64(s_, i); }
    sqlite3_stmt* handle() const { return s_; }
    // What went wrong, "" when nothing did.
    const std::string& error() const { return error_; }

private:
    void failed() {
        error_ = sqlite3_errmsg(db_);
        if (diskFailed(db_)) ++diskFailures;
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    std::string error_;
};

std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The first line of a check's finding, without the heading that names the
// database ("*** in database main ***").
std::string firstFinding(std::string_view verdict) {
    if (verdict.starts_with("*** ")) {
        const auto end = verdict.find('\n');
        verdict = end == std::string_view::npos ? std::string_view() : verdict.substr(end + 1);
    }
    return std::string(verdict.substr(0, verdict.find('\n')));
}

// ---- An index held against its table ----
//
// SQLite's quick check reads every page and every record but never holds an
// index against its table; its full check does, with a look-up in each index
// for every row, which on a shop's file costs many times the copy itself.
// The same is told here in sequential scans: the table once, each index once
// (its own entries, read through it alone), compared by their count and an
// order-independent digest of (indexed values, rowid), and each index's
// entries checked to come in its order, without a repeated key where it is
// unique.

enum class Collation { Binary, NoCase, RTrim };

struct KeyColumn {
    std::string expr;  // the column, or the rowid
    Collation collation = Collation::Binary;
    bool descending = false;
};

struct IndexPlan {
    std::string name;
    bool unique = false;
    std::vector<KeyColumn> keys;
    std::vector<int> atScan;  // each key column's place in the table's scan
};

// One value as read: its type, and its number or bytes.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double r = 0;
    std::string bytes;

    void read(sqlite3_stmt* s, int col) {
        type = sqlite3_column_type(s, col);
        switch (type) {
        case SQLITE_INTEGER: i = sqlite3_column_int64(s, col); break;
        case SQLITE_FLOAT: r = sqlite3_column_double(s, col); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, col))
                                                : sqlite3_column_blob(s, col);
            bytes.assign(static_cast<const char*>(p ? p : ""), std::size_t(sqlite3_column_bytes(s, col)));
            break;
        }
        default: break;
        }
    }
};

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

// A value's part of a digest. A whole number kept as a real is the number:
// a column of real affinity may hold it either way.
std::uint64_t valueHash(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: return mix(1 + std::uint64_t(sqlite3_column_int64(s, col)));
    case SQLITE_FLOAT: {
        const double r = sqlite3_column_double(s, col);
        if (r == std::floor(r) && std::fabs(r) < 9.0e18) return mix(1 + std::uint64_t(sqlite3_int64(r)));
        std::uint64_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        return mix(bits) ^ 0x2545f4914f6cdd1dULL;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(s, col) == SQLITE_TEXT;
        const void* p = text ? static_cast<const void*>(sqlite3_column_text(s, col)) : sqlite3_column_blob(s, col);
        const std::string_view b(static_cast<const char*>(p ? p : ""), std::size_t(sqlite3_column_bytes(s, col)));
        return mix(std::hash<std::string_view>{}(b) + (text ? 3 : 4));
    }
    default: return 0x9e3779b97f4a7c15ULL;
    }
}

// A row's digest of the columns at `at` of a statement, in their order.
std::uint64_t rowHash(sqlite3_stmt* s, const std::vector<int>& at) {
    std::uint64_t h = 0x84222325cbf29ce4ULL;
    for (int col : at) h = mix(h ^ valueHash(s, col));
    return h;
}

int compareText(std::string_view a, std::string_view b, Collation c) {
    if (c == Collation::RTrim) {
        while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
        while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    }
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
        if (c == Collation::NoCase) {
            if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// SQLite's order of two values: Null, numbers, texts (by the collation), blobs.
int compareValues(const Value& a, const Value& b, Collation c) {
    const auto rank = [](int t) { return t == SQLITE_NULL ? 0 : t == SQLITE_TEXT ? 2 : t == SQLITE_BLOB ? 3 : 1; };
    if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
    switch (rank(a.type)) {
    case 0: return 0;
    case 1: {
        if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) return a.i == b.i ? 0 : a.i < b.i ? -1 : 1;
        const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.i) : a.r;
        const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.i) : b.r;
        return x == y ? 0 : x < y ? -1 : 1;
    }
    case 2: return compareText(a.bytes, b.bytes, c);
    default: return compareText(a.bytes, b.bytes, Collation::Binary);
    }
}

// Where the table's scan cannot be laid beside an index (a table without a
// rowid, an index on expressions or on part of the rows, a collation of
// another program's), SQLite's full check of that table does it.
struct TablePlan {
    std::string name;
    std::string rowid;
    std::vector<std::string> scanned;  // the table's scan: the rowid, then the columns indexed
    std::vector<IndexPlan> indexes;
    bool byFullCheck = false;
    std::int64_t rowsGuess = 0;
};

bool collationOf(const std::string& name, Collation& c) {
    if (sqlite3_stricmp(name.c_str(), "BINARY") == 0) c = Collation::Binary;
    else if (sqlite3_stricmp(name.c_str(), "NOCASE") == 0) c = Collation::NoCase;
    else if (sqlite3_stricmp(name.c_str(), "RTRIM") == 0) c = Collation::RTrim;
    else return false;
    return true;
}

// How each table with indexes is checked; a failure to read the schema is
// the verdict.
std::string planTables(sqlite3* db, std::vector<TablePlan>& plans) {
    Query tables(db, "SELECT name, wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND "
                     "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (tables.step()) {
        TablePlan t;
        t.name = tables.text(0);
        t.byFullCheck = tables.integer(1) != 0;
        std::vector<std::string> columns;
        Query cols(db, "SELECT name FROM pragma_table_info(?1)");
        cols.bind(1, t.name);
        while (cols.step()) columns.push_back(cols.text(0));
        if (!cols.error().empty()) return cols.error();
        for (const char* r : {"rowid", "_rowid_", "oid"}) {
            const bool taken = std::any_of(columns.begin(), columns.end(),
                                           [&](const std::string& c) { return sqlite3_stricmp(c.c_str(), r) == 0; });
            if (!taken) {
                t.rowid = r;
                break;
            }
        }
        if (t.rowid.empty()) t.byFullCheck = true;
        Query list(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1)");
        list.bind(1, t.name);
        while (list.step()) {
            IndexPlan ix;
            ix.name = list.text(0);
            ix.unique = list.integer(1) != 0;
            if (list.integer(2) != 0) t.byFullCheck = true;
            Query info(db, "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key ORDER BY seqno");
            info.bind(1, ix.name);
            while (info.step()) {
                KeyColumn k;
                const auto cid = info.integer(0);
                if (cid == -2 || !collationOf(info.text(3), k.collation)) t.byFullCheck = true;
                k.expr = cid == -1 ? t.rowid : quoted(info.text(1));
                k.descending = info.integer(2) != 0;
                ix.keys.push_back(std::move(k));
            }
            if (!info.error().empty()) return info.error();
            t.indexes.push_back(std::move(ix));
        }
        if (!list.error().empty()) return list.error();
        if (t.indexes.empty()) continue;
        if (!t.byFullCheck) {
            t.scanned.push_back(t.rowid);
            for (IndexPlan& ix : t.indexes) {
                for (const KeyColumn& k : ix.keys) {
                    auto at = std::find(t.scanned.begin(), t.scanned.end(), k.expr);
                    if (at == t.scanned.end()) at = t.scanned.insert(t.scanned.end(), k.expr);
                    ix.atScan.push_back(int(at - t.scanned.begin()));
                }
                ix.atScan.push_back(0);
            }
            Query last(db, "SELECT max(" + t.rowid + ") FROM " + quoted(t.name));
            if (last.step()) t.rowsGuess = std::max<std::int64_t>(0, last.integer(0));
            if (!last.error().empty()) return last.error();
        }
        plans.push_back(std::move(t));
    }
    return tables.error();
}

// Counts the rows read by every scan against the rows expected, for the
// progress shown.
class Progress {
public:
    Progress(std::atomic<double>* done, std::int64_t expected)
        : done_(done), expected_(std::max<std::int64_t>(1, expected)) {}
    void row() {
        const std::int64_t read = ++read_;
        if (read % 4096 == 0 && done_)
            done_->store(std::min(0.999, double(read) / double(expected_)), std::memory_order_relaxed);
    }

private:
    std::atomic<double>* done_;
    std::int64_t expected_;
    std::atomic<std::int64_t> read_{0};
};

// A read-only connection of its own to the copy, through the journal layer
// over the system's file layer (which counts the reads the disk failed): the
// scans run side by side, each on its own thread.
// A read the disk failed that SQLite passed over (the check's own finding
// of a page it could not get) is counted as the connection closes.
int closeCopy(sqlite3* db) {
    if (readFailedSinceAsked(db)) ++diskFailures;
    return sqlite3_close(db);
}
using Copy = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
Copy openCopy(const std::string& copy, std::string& fault) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, systemJournalLayerName()) != SQLITE_OK) {
        ++diskFailures;
        fault = db ? sqlite3_errmsg(db) : "cannot open the copy";
        sqlite3_close(db);
        db = nullptr;
    }
    return Copy(db, closeCopy);
}

// What one scan found: a fault, or the rows it read and their digest (one
// for each index of the table, for the table's own scan).
struct Scanned {
    std::string fault;
    std::int64_t rows = 0;
    std::vector<std::uint64_t> digests;
};

Scanned readTable(const std::string& copy, const TablePlan& t, Progress& progress) {
    Scanned r;
    const Copy db = openCopy(copy, r.fault);
    if (!db) return r;
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < t.scanned.size(); ++k) sql += (k ? ", " : "") + t.scanned[k];
    Query table(db.get(), sql + " FROM " + quoted(t.name) + " NOT INDEXED");
    r.digests.assign(t.indexes.size(), 0);
    while (table.step()) {
        ++r.rows;
        progress.row();
        for (std::size_t i = 0; i < t.indexes.size(); ++i) r.digests[i] += rowHash(table.handle(), t.indexes[i].atScan);
    }
    r.fault = table.error();
    return r;
}

Scanned readIndex(const std::string& copy, const TablePlan& t, const IndexPlan& ix, Progress& progress) {
    Scanned r;
    const Copy db = openCopy(copy, r.fault);
    if (!db) return r;
    std::string cols;
    std::vector<int> at;
    for (const KeyColumn& k : ix.keys) {
        cols += k.expr + ", ";
        at.push_back(int(at.size()));
    }
    at.push_back(int(at.size()));
    Query index(db.get(), "SELECT " + cols + t.rowid + " FROM " + quoted(t.name) + " INDEXED BY " + quoted(ix.name));
    std::vector<Value> previous(at.size()), current(at.size());
    std::uint64_t digest = 0;
    const std::size_t nKeys = ix.keys.size();
    while (index.step()) {
        progress.row();
        digest += rowHash(index.handle(), at);
        for (std::size_t k = 0; k < at.size(); ++k) current[k].read(index.handle(), int(k));
        if (r.rows++ > 0) {
            int order = 0;
            bool nullKey = false;
            for (std::size_t k = 0; k < nKeys && order == 0; ++k) {
                order = compareValues(previous[k], current[k], ix.keys[k].collation);
                if (ix.keys[k].descending) order = -order;
            }
            for (std::size_t k = 0; k < nKeys; ++k) nullKey = nullKey || current[k].type == SQLITE_NULL;
            if (order == 0 && ix.unique && !nullKey) {
                r.fault = "唯一索引 " + ix.name + " 中有重复的值";
                return r;
            }
            if (order == 0) order = compareValues(previous[nKeys], current[nKeys], Collation::Binary);
            if (order >= 0) {
                r.fault = "索引 " + ix.name + " 中的条目次序错乱";
                return r;
            }
        }
        std::swap(previous, current);
    }
    r.fault = index.error();
    r.digests = {digest};
    return r;
}

// The first finding of a check (quick_check, or integrity_check of a table),
// "" when it finds nothing.
std::string checkFinding(const std::string& copy, const std::string& pragma) {
    std::string fault;
    const Copy db = openCopy(copy, fault);
    if (!db) return fault;
    Query check(db.get(), pragma);
    if (!check.step()) return check.error().empty() ? "the check gave no verdict" : check.error();
    const std::string verdict = check.text(0);
    return verdict == "ok" ? "" : firstFinding(verdict);
}

}  // namespace

namespace {

std::string firstFault(const std::string& copy, const std::vector<std::string>& requiredTables,
                       std::atomic<double>* done) {
    std::string fault;
    const Copy db = openCopy(copy, fault);
    if (!db) return fault;
    std::vector<std::string> tables;
    {
        Query names(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (names.step()) tables.push_back(names.text(0));
        if (!names.error().empty()) return names.error();
    }
    if (tables.empty()) return "文件中没有表";
    for (const std::string& t : requiredTables) {
        const bool there = std::any_of(tables.begin(), tables.end(), [&](const std::string& n) {
            return sqlite3_stricmp(n.c_str(), t.c_str()) == 0;
        });
        if (!there) return "没有表 '" + t + "'";
    }
    std::vector<TablePlan> plans;
    if (std::string f = planTables(db.get(), plans); !f.empty()) return f;
    std::int64_t expected = 0;
    for (const TablePlan& t : plans) expected += t.rowsGuess * std::int64_t(1 + t.indexes.size());
    Progress progress(done, expected);
    // Every page and record (SQLite's quick check), each table and each of
    // its indexes: all read side by side. A fault of the pages is told
    // first, as the scans read through those pages; then the first other.
    const auto async = [](auto f) { return std::async(std::launch::async, std::move(f)); };
    auto pages = async([&] { return checkFinding(copy, "PRAGMA quick_check(1)"); });
    std::vector<std::future<Scanned>> scans;
    for (const TablePlan& t : plans) {
        if (t.byFullCheck) {
            scans.push_back(async([&copy, &t] {
                Scanned r;
                r.fault = checkFinding(copy, "PRAGMA integrity_check(" + quoted(t.name) + ")");
                return r;
            }));
            continue;
        }
        scans.push_back(async([&copy, &t, &progress] { return readTable(copy, t, progress); }));
        for (const IndexPlan& ix : t.indexes)
            scans.push_back(async([&copy, &t, &ix, &progress] { return readIndex(copy, t, ix, progress); }));
    }
    std::vector<Scanned> read;
    for (auto& s : scans) read.push_back(s.get());
    if (std::string f = pages.get(); !f.empty()) return f;
    std::size_t at = 0;
    for (const TablePlan& t : plans) {
        const Scanned& table = read[at++];
        if (!table.fault.empty()) return table.fault;
        if (t.byFullCheck) continue;
        for (std::size_t i = 0; i < t.indexes.size(); ++i) {
            const Scanned& index = read[at++];
            if (!index.fault.empty()) return index.fault;
            if (index.rows != table.rows || index.digests[0] != table.digests[i])
                return "索引 " + t.indexes[i].name + " 与表 " + t.name + " 的内容不一致";
        }
    }
    return "";
}

}  // namespace

CopyCheck checkCopy(const std::string& copy, const std::vector<std::string>& requiredTables,
                    std::atomic<double>* done) {
    const unsigned before = diskFailures.load();
    CopyCheck c;
    c.fault = firstFault(copy, requiredTables, done);
    c.unreadable = diskFailures.load() != before;
    return c;
}

}  // namespace ado::detail
