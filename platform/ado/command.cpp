// A prepared action statement, or a look-up, run many times.
#include <sqlite3.h>

#include <memory>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"
#include "platform/ado/lazy_rows.h"
#include "platform/ado/jet_sql.h"
#include "platform/vb/error.h"

namespace ado {

using vb::VbError;
namespace err = vb::err;

struct Command::Impl {
    Connection* conn = nullptr;
    std::string source;
    std::unique_ptr<detail::Stmt> stmt;
};

Command::Command(Connection& conn, const std::string& jetSql) : d(std::make_unique<Impl>()) {
    sqlite3* db = conn.handle();
    if (!db) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    jet::Translation t = jet::translate(db, jetSql);
    if ((t.kind != jet::Translation::Kind::Action && t.kind != jet::Translation::Kind::Query) ||
        t.statements.size() != 1)
        throw VbError(err::SyntaxError, "只有单条操作语句或查询可以预备多次执行：" + jetSql);
    d->conn = &conn;
    d->source = jetSql;
    d->stmt = std::make_unique<detail::Stmt>(db, t.statements.front(), jetSql);
}

Command::~Command() = default;

namespace {

// The prepared statement with these values bound, from its start.
sqlite3_stmt* rebind(Connection* conn, detail::Stmt& stmt, const Params& params, const std::string& source) {
    if (!conn->handle()) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    sqlite3_stmt* s = stmt.get();
    if (const char* sql = sqlite3_sql(s)) detail::beforePreparedRun(conn->handle(), sql);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    detail::bindParams(s, params, source);
    return s;
}

Variant firstColumn(sqlite3_stmt* s) {
    switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(s, 0)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(s, 0));
    case SQLITE_NULL: return Variant::null();
    default:
        return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(s, 0))));
    }
}

}  // namespace

long Command::Execute(const Params& params) {
    sqlite3_stmt* s = rebind(d->conn, *d->stmt, params, d->source);
    try {
        while (d->stmt->step(d->source)) {
        }
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    const long affected = static_cast<long>(sqlite3_changes(d->conn->handle()));
    sqlite3_reset(s);
    return affected;
}

Variant Command::Scalar(const Params& params) {
    sqlite3_stmt* s = rebind(d->conn, *d->stmt, params, d->source);
    Variant v = Variant::null();
    try {
        if (d->stmt->step(d->source) && sqlite3_column_count(s) > 0) v = firstColumn(s);
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    sqlite3_reset(s);
    return v;
}

}  // namespace ado
