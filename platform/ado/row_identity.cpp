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
    // EXPLAIN makes SQLite list the program it would run, one opcode a row with the opcode's name
    // in column 1, and reads no row of the table itself.
    const std::string sql = "EXPLAIN SELECT " + ident(column) + " FROM " + from;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    bool rowid = false, column_ = false;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const std::string_view o = op ? op : "";
        // IdxRowid stands for Rowid where SQLite scans an index instead of the table. An ordinary
        // column shows up as Column, so one Column opcode is enough to refuse the name.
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
            // pk is the column's place in the key counted from 1, and 0 outside it. Only the exact
            // type INTEGER can alias the row id: a key declared INT or BIGINT is an ordinary
            // column.
            if (sqlite3_column_int(s, 2) > 0) {
                ++keyColumns;
                if (jet::detail::asciiUpper(type ? type : "") == "INTEGER") key = names.back();
            }
            const int hidden = sqlite3_column_int(s, 3);
            // SQLite reports 2 for a virtual generated column and 3 for a stored one; 1 marks a
            // hidden column of a virtual table, which is not computed.
            if (hidden == 2 || hidden == 3) f.generates = true;
        }
    }
    if (!f.found) return f;
    const std::string from = (database.empty() ? std::string() : ident(database) + ".") + ident(table);
    // In a key of several columns, key holds just the last INTEGER one, so the count must be
    // tested too. The cheap tests come first and spare most other tables the probe.
    if (keyColumns == 1 && !key.empty() && readsRowid(db, from, key)) f.idColumn = key;

    std::string spare;  // the first name of the row id that no column takes
    // SQLite compares names without regard to case, so a column "OID" takes oid. With columns
    // RowId and OID the spare name is _rowid_.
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
        // The name stands bare on purpose: SQLite may take a double-quoted name it cannot resolve
        // for a string, and the statement would then compile even without row ids. Compiling is
        // the whole test; no row is stepped.
        const std::string sql = "SELECT " + spare + " FROM " + from;
        f.withoutRowid = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK;
        sqlite3_finalize(s);
    }
    // With all three names taken no probe runs and withoutRowid stays false; rowidName is then the
    // key column, or empty where there is none.
    if (!f.withoutRowid) f.rowidName = f.idColumn.empty() ? spare : f.idColumn;
    return f;
}

namespace {

// The facts of one table with the three numbers of the mark they were read under; they hold only
// while all three are unchanged.
struct Known {
    std::uint64_t opening = 0, schema = 0, reshaped = 0;
    TableFacts facts;
};

// A connection's, until it closes.
struct KnownFacts {
    std::unordered_map<std::string, Known> byTable;
};

}  // namespace

TableFacts knownTableFacts(sqlite3* db, const std::string& database, const std::string& table,
                           const Connection::TableVersion& mark) {
    if (!shortcutsOn() || (database != "main" && database != "temp")) return tableFacts(db, database, table);
    auto& known = keptFor<KnownFacts>(db).byTable;
    // Letters are folded in ASCII only, as SQLite folds names: Orders and ORDERS in main share the
    // entry "main:orders", while other bytes stay as they are.
    std::string key = database + ":";
    for (char c : table) key += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    auto it = known.find(key);
    if (it != known.end() && it->second.opening == mark.opening && it->second.schema == mark.schema &&
        it->second.reshaped == mark.reshaped)
        return it->second.facts;
    Known k{mark.opening, mark.schema, mark.reshaped, tableFacts(db, database, table)};
    // A table not found is asked again: it may be made by the next statement.
    if (!k.facts.found) return k.facts;
    // An entry with an outdated mark is overwritten here. The caller gets a copy, so later changes
    // to the map do not reach it.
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
    // The first level is the statement itself and is never popped, so levels.back() is valid even
    // after a stray closing parenthesis.
    std::vector<Level> levels(1);
    int subqueries = 0;
    int times = 0;
    // Words after which the names are no sources (a join's condition included).
    static const char* const kEndsFrom[] = {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT",
                                            "LIMIT", "ON",    "USING",  "WINDOW"};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.isPunct("(")) {
            // In "From (a Inner Join b On a.k = b.k)" the parenthesis inherits inFrom, so a counts
            // by the parenthesis before it and b by Join. One opened after On inherits false, and
            // names in the condition do not count.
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
        // "From Orders As a, Orders As b" gives 2: one Orders follows From, the other a comma of
        // the list. The aliases follow As and are passed over.
        const bool source = before.is("FROM") || before.is("JOIN") ||
                            (level.inFrom && (before.isPunct(",") || before.isPunct("(")));
        if (!source) continue;
        // A database's table: the name after the dot.
        std::string_view name = k.name;
        // For main.Orders the test is made at main and the name taken from Orders. When the loop
        // reaches Orders itself a dot stands before it, so it is not counted twice.
        if (i + 2 < t.size() && t[i + 1].isPunct(".") && t[i + 2].isName()) name = t[i + 2].name;
        if (compareFolded(name, table) == 0) ++times;
    }
    return times;
}

namespace {

// A statement's pieces outside parentheses: words, names in quotes, texts,
// punctuation; a parenthesis with what it holds is one piece.
struct Piece {
    // text is a view into the statement and at its byte offset there, so pieces must not outlive
    // the string they were cut from.
    enum class Kind { Word, Quoted, Text, Group, Punct } kind;
    std::string_view text;
    std::size_t at;
    std::string upper() const { return jet::detail::asciiUpper(text); }
};

bool wordByte(unsigned char c) {
    // Setting bit 0x20 turns capitals into small letters, 'Q' (0x51) into 'q' (0x71). Bytes from
    // 0x80 up keep UTF-8 names in one piece. Digits count too, so a number is a Word.
    return c == '_' || c == '$' || c >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// False where a quote or parenthesis is not closed.
bool topLevelPieces(std::string_view t, std::vector<Piece>& out) {
    std::size_t i = 0;
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : char(c);
            std::size_t e = i + 1;
            for (;; ++e) {
                if (e >= t.size()) return false;
                if (t[e] != close) continue;
                // A doubled quote is part of the text: 'it''s' is one piece. Brackets have no such
                // escape, and the first ] closes.
                if (close != ']' && e + 1 < t.size() && t[e + 1] == close) {
                    ++e;
                    continue;
                }
                break;
            }
            out.push_back({c == '\'' ? Piece::Kind::Text : Piece::Kind::Quoted, t.substr(i, e + 1 - i), i});
            i = e + 1;
        } else if (c == '(') {
            const std::size_t start = i;
            int depth = 0;
            // Quoted runs are jumped over so that a parenthesis inside a text does not change the
            // depth. The loop stops on the matching one; running off the end means it was never
            // closed.
            for (; i < t.size(); ++i) {
                const char k = t[i];
                if (k == '\'' || k == '"' || k == '`' || k == '[') {
                    const char close = k == '[' ? ']' : k;
                    const std::size_t e = t.find(close, i + 1);
                    if (e == std::string_view::npos) return false;
                    i = e;  // a doubled quote reads as two quoted runs: the same
                } else if (k == '(') {
                    ++depth;
                } else if (k == ')' && --depth == 0) {
                    break;
                }
            }
            if (i >= t.size()) return false;
            ++i;
            out.push_back({Piece::Kind::Group, t.substr(start, i - start), start});
        } else if (wordByte(c)) {
            std::size_t e = i;
            while (e < t.size() && wordByte(static_cast<unsigned char>(t[e]))) ++e;
            out.push_back({Piece::Kind::Word, t.substr(i, e - i), i});
            i = e;
        } else {
            out.push_back({Piece::Kind::Punct, t.substr(i, 1), i});
            ++i;
        }
    }
    return true;
}

std::string unquoted(const Piece& p) {
    if (p.kind != Piece::Kind::Quoted) return std::string(p.text);
    const char close = p.text.front() == '[' ? ']' : p.text.front();
    std::string out;
    for (std::size_t i = 1; i + 1 < p.text.size(); ++i) {
        out += p.text[i];
        // The second quote of a pair is skipped, so "a""b" becomes a"b.
        if (p.text[i] == close && close != ']') ++i;
    }
    return out;
}

bool isName(const Piece& p) { return p.kind == Piece::Kind::Word || p.kind == Piece::Kind::Quoted; }

}  // namespace

// Works on top-level pieces alone: a subquery is one Group, and its own From or Group By does not
// matter. Whatever is not plainly understood gives false, and read is written only on success.
bool readsRowsOfOneTable(std::string_view sql, OneTableRead& read) {
    std::vector<Piece> p;
    if (!topLevelPieces(sql, p)) return false;
    while (!p.empty() && p.back().kind == Piece::Kind::Punct && p.back().text == ";") p.pop_back();
    if (p.size() < 4 || p[0].kind != Piece::Kind::Word || p[0].upper() != "SELECT") return false;
    if (p[1].kind == Piece::Kind::Word && (p[1].upper() == "DISTINCT" || p[1].upper() == "ALL")) return false;
    // 0 can mean "none yet" because piece 0 is Select.
    std::size_t from = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (p[i].kind == Piece::Kind::Punct && p[i].text == ";") return false;  // a second statement
        if (p[i].kind != Piece::Kind::Word) continue;
        const std::string w = p[i].upper();
        for (const char* k : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "JOIN", "VALUES"})
            if (w == k) return false;
        if (w == "FROM") {
            if (from) return false;
            from = i;
        }
    }
    // A subquery in the From list is a Group, not a name, and is refused here.
    if (!from || from + 1 >= p.size() || !isName(p[from + 1])) return false;
    std::size_t i = from + 1;
    const Piece* name = &p[i++];
    if (i + 1 < p.size() && p[i].kind == Piece::Kind::Punct && p[i].text == "." && isName(p[i + 1])) {
        name = &p[i + 1];  // a database's table
        i += 2;
    }
    const Piece* alias = nullptr;
    // The table and its alias must be followed by one of these words or the end. In "From a, b"
    // the comma is neither an end nor a name, so the list is refused.
    auto ends = [&](std::size_t k) {
        if (k == p.size()) return true;
        const std::string w = p[k].kind == Piece::Kind::Word ? p[k].upper() : "";
        return w == "WHERE" || w == "ORDER" || w == "LIMIT";
    };
    if (!ends(i)) {
        if (p[i].kind == Piece::Kind::Word && p[i].upper() == "AS") ++i;
        if (i >= p.size() || !isName(p[i])) return false;
        alias = &p[i++];
    }
    if (!ends(i)) return false;
    read.table = unquoted(*name);
    // The quotes stay on because this goes back into SQL, while table loses them to be compared.
    // From "Order Lines" As l gives the table Order Lines and the qualifier l.
    read.qualifier = std::string(alias ? alias->text : name->text);
    read.from = p[from].at;
    return true;
}

// sql must be the very text read was filled from, since read.from is an offset into it.
std::string withRowId(sqlite3* db, const std::string& sql, const OneTableRead& read, const std::string& table,
                      const std::string& rowidName) {
    if (rowidName.empty() || compareFolded(read.table, table) != 0) return "";
    // An aggregate makes a row of many (or of none).
    {
        sqlite3_stmt* s = nullptr;
        const std::string explain = "EXPLAIN " + sql;
        if (sqlite3_prepare_v2(db, explain.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return "";
        }
        bool aggregate = false;
        while (!aggregate && sqlite3_step(s) == SQLITE_ROW) {
            const char* op = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            aggregate = op && std::string_view(op).starts_with("Agg");
        }
        sqlite3_finalize(s);
        if (aggregate) return "";
    }
    // "Select a From Orders As o" gains o.rowid after a. Being last, it leaves the positions of
    // the other columns alone, and Where and Order By follow unchanged. The qualifier is the alias
    // where there is one, since an alias hides the table's own name.
    return sql.substr(0, read.from) + ", " + read.qualifier + "." + ident(rowidName) + " " + sql.substr(read.from);
}

}  // namespace ado::detail
