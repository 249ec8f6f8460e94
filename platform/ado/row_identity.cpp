// How a recordset finds the rows of its base table again (see row_identity.h).
#include "platform/ado/row_identity.h"

#include <unordered_map>
#include <vector>

#include "platform/ado/detail.h"
#include "platform/ado/jet_tokens.h"

namespace ado::detail {

namespace {

// Whether reading the column reads the row id: SQLite's own answer, which
// knows every rule of its aliasing (the DESC of a column's key among them).
bool readsRowid(sqlite3* db, const std::string& from, const std::string& column) {
    sqlite3_stmt* s = nullptr;
    const std::string sql = "EXPLAIN SELECT " + ident(column) + " FROM " + from;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    bool rowid = false, column_ = false;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const std::string_view o = op ? op : "";
        if (o == "Rowid" || o == "IdxRowid") rowid = true;
        if (o == "Column") column_ = true;
    }
    sqlite3_finalize(s);
    return rowid && !column_;
}

}  // namespace

TableFacts tableFacts(sqlite3* db, const std::string& database, const std::string& table) {
    TableFacts f;
    std::vector<std::string> names;
    std::string key;  // the key's one column where it is declared INTEGER
    int keyColumns = 0;
    {
        Stmt s(db, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1, ?2)");
        sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        if (database.empty()) sqlite3_bind_null(s, 2);
        else sqlite3_bind_text(s, 2, database.data(), static_cast<int>(database.size()), SQLITE_STATIC);
        while (s.step()) {
            f.found = true;
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            names.emplace_back(name ? name : "");
            if (sqlite3_column_int(s, 2) > 0) {
                ++keyColumns;
                if (jet::detail::asciiUpper(type ? type : "") == "INTEGER") key = names.back();
            }
            const int hidden = sqlite3_column_int(s, 3);
            if (hidden == 2 || hidden == 3) f.generates = true;
        }
    }
    if (!f.found) return f;
    const std::string from = (database.empty() ? std::string() : ident(database) + ".") + ident(table);
    if (keyColumns == 1 && !key.empty() && readsRowid(db, from, key)) f.idColumn = key;

    std::string spare;  // the first name of the row id that no column takes
    for (const char* n : {"rowid", "oid", "_rowid_"}) {
        bool taken = false;
        for (const auto& c : names) taken = taken || compareFolded(c, n) == 0;
        if (!taken) {
            spare = n;
            break;
        }
    }
    if (!spare.empty()) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT " + spare + " FROM " + from;
        f.withoutRowid = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK;
        sqlite3_finalize(s);
    }
    if (!f.withoutRowid) f.rowidName = f.idColumn.empty() ? spare : f.idColumn;
    return f;
}

namespace {

struct Known {
    std::uint64_t opening = 0, schema = 0, reshaped = 0;
    TableFacts facts;
};

// By connection handle, until it closes; a handle's entries of an earlier
// opening are replaced as they are asked for.
std::unordered_map<sqlite3*, std::unordered_map<std::string, Known>>& knownFacts() {
    static auto* known = new std::unordered_map<sqlite3*, std::unordered_map<std::string, Known>>();
    return *known;
}

}  // namespace

void forgetTableFacts(sqlite3* db) { knownFacts().erase(db); }

TableFacts knownTableFacts(sqlite3* db, const std::string& database, const std::string& table,
                           const Connection::TableVersion& mark) {
    if (!shortcutsOn() || (database != "main" && database != "temp")) return tableFacts(db, database, table);
    auto& known = knownFacts()[db];
    std::string key = database + ":";
    for (char c : table) key += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    auto it = known.find(key);
    if (it != known.end() && it->second.opening == mark.opening && it->second.schema == mark.schema &&
        it->second.reshaped == mark.emptied)
        return it->second.facts;
    Known k{mark.opening, mark.schema, mark.emptied, tableFacts(db, database, table)};
    // A table not found is asked again: it may be made by the next statement.
    if (!k.facts.found) return k.facts;
    return (known[key] = std::move(k)).facts;
}

int timesReadFrom(std::string_view jetSql, std::string_view table) {
    using jet::detail::Token;
    const jet::detail::Tokens t = jet::detail::tokenize(jetSql);
    // Per open parenthesis: whether it holds a subquery, and whether the
    // From list of its level is being read.
    struct Level {
        bool subquery = false;
        bool inFrom = false;
    };
    std::vector<Level> levels(1);
    int subqueries = 0;
    int times = 0;
    // Words after which the names are no sources (a join's condition included).
    static const char* const kEndsFrom[] = {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT",
                                            "LIMIT", "ON",    "USING",  "WINDOW"};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.isPunct("(")) {
            const bool sub = i + 1 < t.size() && t[i + 1].is("SELECT");
            // A parenthesis of a From list that groups joins is part of the list.
            levels.push_back({sub, !sub && levels.back().inFrom});
            if (sub) ++subqueries;
            continue;
        }
        if (k.isPunct(")")) {
            if (levels.size() > 1) {
                if (levels.back().subquery) --subqueries;
                levels.pop_back();
            }
            continue;
        }
        Level& level = levels.back();
        if (k.is("FROM") || k.is("JOIN")) level.inFrom = true;
        else if (k.type == Token::Type::Word)
            for (const char* w : kEndsFrom)
                if (k.upper == w) level.inFrom = false;
        if (!k.isName() || subqueries > 0 || i == 0) continue;
        const Token& before = t[i - 1];
        const bool source = before.is("FROM") || before.is("JOIN") ||
                            (level.inFrom && (before.isPunct(",") || before.isPunct("(")));
        if (!source) continue;
        // A database's table: the name after the dot.
        std::string_view name = k.name;
        if (i + 2 < t.size() && t[i + 1].isPunct(".") && t[i + 2].isName()) name = t[i + 2].name;
        if (compareFolded(name, table) == 0) ++times;
    }
    return times;
}

}  // namespace ado::detail
