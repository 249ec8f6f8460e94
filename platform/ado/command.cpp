#include "platform/ado/command.h"

#include <sqlite3.h>

#include <optional>

#include "platform/ado/detail.h"
#include "platform/ado/jet_sql.h"
#include "platform/vb/error.h"

namespace ado {

struct Command::Impl {
    sqlite3* db = nullptr;
    std::string source;
    std::optional<detail::Stmt> stmt;
};

Command::Command(Connection& connection, const std::string& jetSql) : d(std::make_unique<Impl>()) {
    sqlite3* db = connection.handle();
    if (!db) throw vb::VbError(vb::err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    jet::Translation t = jet::translate(db, jetSql);
    if (t.kind != jet::Translation::Kind::Action || t.statements.size() != 1)
        throw vb::VbError(vb::err::SyntaxError, "只能预备一条操作语句：" + jetSql);
    d->db = db;
    d->source = jetSql;
    d->stmt.emplace(db, t.statements.front(), jetSql);
}

Command::~Command() = default;

long Command::Execute(const Params& params) {
    sqlite3_stmt* s = d->stmt->get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    detail::bindParams(s, params, d->source);
    try {
        while (d->stmt->step(d->source)) {
        }
    } catch (...) {
        sqlite3_reset(s);
        throw;
    }
    const long affected = static_cast<long>(sqlite3_changes(d->db));
    sqlite3_reset(s);
    return affected;
}

}  // namespace ado
