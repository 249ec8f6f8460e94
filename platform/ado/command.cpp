// A prepared action statement, or a look-up, run many times.
#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "platform/ado/command.h"
#include "platform/ado/detail.h"
#include "platform/ado/lazy_rows.h"
#include "platform/ado/jet_sql.h"
#include "platform/vb/error.h"

namespace ado {

using vb::VbError;
namespace err = vb::err;

// What each run needs again. conn is a plain pointer, so the connection object must outlive the
// command; source stays the caller's text and goes along as context, while stmt holds the
// translated statement.
struct Command::Impl {
    Connection* conn = nullptr;
    std::string source;
    std::unique_ptr<detail::Stmt> stmt;
    std::string emptied;  // the table a delete of every row empties, counted at each run
    std::vector<int> dateParams;
};

Command::Command(Connection& conn, const std::string& jetSql) : d(std::make_unique<Impl>()) {
    sqlite3* db = conn.handle();
    if (!db) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    jet::Translation t = jet::translate(db, jetSql);
    // Only one prepared statement is kept, so a text that translates into several is refused here;
    // Connection::Execute can loop over them.
    if ((t.kind != jet::Translation::Kind::Action && t.kind != jet::Translation::Kind::Query) ||
        t.statements.size() != 1)
        throw VbError(err::SyntaxError, "只有单条操作语句或查询可以预备多次执行：" + jetSql);
    d->conn = &conn;
    d->source = jetSql;
    d->dateParams = t.dateParams;
    if (t.everyRow) {
        // Set whether or not shortcuts are on, so both ways of preparing give EmptiedAfter the
        // same table at each run.
        d->emptied = t.table;
        if (detail::shortcutsOn()) {
            // The statement has to be compiled inside the callback: prepareEmptying permits the
            // emptying only for that moment and withdraws it even when preparing throws.
            conn.prepareEmptying(t.table, [&] { d->stmt = std::make_unique<detail::Stmt>(db, t.statements.front(), jetSql); });
            return;
        }
    }
    d->stmt = std::make_unique<detail::Stmt>(db, t.statements.front(), jetSql);
}

// Defined here because unique_ptr can destroy Impl only where the type is complete.
Command::~Command() = default;

namespace {

// The prepared statement with these values bound, from its start.
sqlite3_stmt* rebind(Connection* conn, detail::Stmt& stmt, const Params& params, const std::string& source,
                     const std::vector<int>& dateParams) {
    // Asked at every run, as the connection may have been closed since the command was made.
    if (!conn->handle()) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    sqlite3_stmt* s = stmt.get();
    if (const char* sql = sqlite3_sql(s)) detail::beforePreparedRun(conn->handle(), sql);
    // SQLite refuses to bind to a statement still in mid-run, and a reset alone keeps the previous
    // run's values, so both calls come before binding.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    detail::bindParams(s, params, source, dateParams);
    return s;
}

Variant firstColumn(sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(s, 0)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, 0));
    case SQLITE_NULL: return Variant::null();
    default:
        // The length comes from SQLite, not from a terminator, so zero bytes inside the value are
        // kept.
        return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(s, 0))));
    }
}

}  // namespace

long Command::Execute(const Params& params) {
    sqlite3_stmt* s = rebind(d->conn, *d->stmt, params, d->source, d->dateParams);
    // Destroyed as the method leaves, hence after the reset, on a throw as well.
    const detail::EmptiedAfter counted(*d->conn, d->emptied);
    long affected = 0;
    try {
        // Outside a transaction, runWrite begins and commits one around each writing run.
        affected = detail::runWrite(d->conn->handle(), s, d->source);
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    sqlite3_reset(s);
    return affected;
}

Variant Command::Scalar(const Params& params) {
    sqlite3_stmt* s = rebind(d->conn, *d->stmt, params, d->source, d->dateParams);
    const detail::EmptiedAfter counted(*d->conn, d->emptied);
    Variant v = Variant::null();
    try {
        // One step only: without a row the result stays Null.
        if (d->stmt->step(d->source) && sqlite3_column_count(s) > 0) v = firstColumn(s);
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    // The statement may still stand on its row; left so, it would keep its read of the database
    // open. The value was copied out before.
    sqlite3_reset(s);
    return v;
}

}  // namespace ado

namespace ado {

namespace {

std::string insertHead(const std::string& table, const std::vector<std::string>& columns) {
    std::string head = "Insert Into " + quoteName(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) head += (i ? ", " : "") + quoteName(columns[i]);
    return head + ") Values ";
}

std::string insertHead(const std::string& table) { return "Insert Into " + quoteName(table) + " Values "; }

// Width 2 and rows 3 give "(?, ?), (?, ?), (?, ?)".
std::string valueMarks(std::size_t width, std::size_t rows) {
    std::string one = "(";
    for (std::size_t i = 0; i < width; ++i) one += i ? ", ?" : "?";
    one += ")";
    std::string all;
    for (std::size_t r = 0; r < rows; ++r) all += (r ? ", " : "") + one;
    return all;
}

}  // namespace

RowInserter::RowInserter(Connection& conn, const std::string& table, const std::vector<std::string>& columns,
                         std::size_t rowsPerStatement)
    : RowInserter(conn, insertHead(table, columns), columns.size(), rowsPerStatement, 0) {}

RowInserter::RowInserter(Connection& conn, const std::string& table, std::size_t width, std::size_t rowsPerStatement)
    : RowInserter(conn, insertHead(table), width, rowsPerStatement, 0) {}

// The unnamed int only sets this constructor apart from the public one taking a table and a width.
// Width times rowsPerStatement must stay within SQLite's limit on parameters.
RowInserter::RowInserter(Connection& conn, const std::string& head, std::size_t width, std::size_t rowsPerStatement,
                         int)
    : single_(conn, head + valueMarks(width, 1)),
      many_(conn, head + valueMarks(width, std::max<std::size_t>(rowsPerStatement, 1))),
      width_(width),
      perStatement_(std::max<std::size_t>(rowsPerStatement, 1)) {
    values_.reserve(width_ * perStatement_);
}

void RowInserter::add(Variant v) {
    values_.push_back(std::move(v));
    // With 3 columns and 64 rows a statement, the 192nd value sends the batch.
    if (values_.size() == width_ * perStatement_) {
        many_.Execute(values_);
        values_.clear();
    }
}

void RowInserter::finish() {
    Params one(width_);
    // many_ takes only full batches, so the rest goes row by row. With width 3 and 7 values left,
    // two rows are written and the seventh value is dropped.
    for (std::size_t r = 0; (r + 1) * width_ <= values_.size(); ++r) {
        std::copy(values_.begin() + static_cast<long>(r * width_), values_.begin() + static_cast<long>((r + 1) * width_),
                  one.begin());
        single_.Execute(one);
    }
    values_.clear();
}

}  // namespace ado
