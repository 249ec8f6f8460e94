// The Jet dialect adapter (first version: passes SQLite-compatible statements through).
#include "platform/ado/jet_sql.h"

#include <sqlite3.h>

#include "platform/vb/error.h"

namespace ado::jet {

Translation translate(sqlite3* /*db*/, std::string_view jetSql) {
    Translation t;
    t.kind = Translation::Kind::Query;
    t.statements.emplace_back(jetSql);
    return t;
}

void registerFunctions(sqlite3* /*db*/) {}

}  // namespace ado::jet
