// The Jet dialect adapter: restates the system's Jet statements in SQLite.
//
// A tokenizer (jet_tokens.cpp) restates the tokens ([names], #dates#); this file
// rewrites words (True/False, Mod, Jet functions), joins with & and the clauses
// of the statement forms the system uses: Select (Top, Distinct, Group By,
// Into), Delete * From, Drop Table, Insert, Update.
#include "platform/ado/jet_sql.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/ado/detail.h"
#include "platform/ado/jet_tokens.h"
#include "platform/vb/error.h"

namespace ado::jet {
namespace {

using detail::Token;
using detail::Tokens;
using detail::quoteIdent;
using Type = Token::Type;

[[noreturn]] void syntax(const std::string& what) {
    throw vb::VbError(vb::err::SyntaxError, what);
}

// ---- Words ------------------------------------------------------------------

// Jet functions and the SQLite functions that carry their meaning (upper-case
// Jet name → name in the SQLite statement). Aggregates SQLite has itself keep
// their names; the rest are registered by registerFunctions under "jet_…".
const std::map<std::string, std::string>& functionNames() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m = {
            {"SUM", "Sum"}, {"COUNT", "Count"}, {"AVG", "Avg"}, {"MAX", "Max"}, {"MIN", "Min"},
        };
        for (const char* f : {"FIRST", "LAST", "LEFT", "RIGHT", "MID", "LEN", "TRIM", "LTRIM",
                              "RTRIM", "UCASE", "LCASE", "INSTR", "REPLACE", "SPACE", "VAL", "STR",
                              "CSTR", "CDBL", "CSNG", "CINT", "CLNG", "CDATE", "CBOOL", "INT",
                              "FIX", "ABS", "SGN", "ROUND", "YEAR", "MONTH", "DAY", "HOUR",
                              "MINUTE", "SECOND", "WEEKDAY", "NOW", "DATE", "TIME", "DATEADD",
                              "DATEDIFF", "DATESERIAL", "DATEVALUE", "FORMAT", "IIF", "NZ",
                              "ISNULL", "ISNUMERIC", "ISDATE"}) {
            std::string lower;
            for (const char* p = f; *p; ++p) lower += char(*p - 'A' + 'a');
            m.emplace(f, "jet_" + lower);
        }
        return m;
    }();
    return names;
}

bool nameBefore(const Tokens& t, std::size_t i) {
    if (i == 0) return false;
    const Token& p = t[i - 1];
    return p.isPunct(".") || p.is("INTO") || p.is("TABLE") || p.is("UPDATE") || p.is("FROM") ||
           p.is("JOIN") || p.is("INDEX") || p.is("ON");
}

void rewriteWords(Tokens& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        Token& w = t[i];
        if (w.type != Type::Word) continue;
        bool call = i + 1 < t.size() && t[i + 1].isPunct("(");
        bool dotted = (i > 0 && t[i - 1].isPunct(".")) || (i + 1 < t.size() && t[i + 1].isPunct("."));
        if (!call && !dotted && (w.upper == "TRUE" || w.upper == "FALSE")) {
            w.type = Type::Number;
            w.text = w.upper == "TRUE" ? "-1" : "0";
        } else if (!call && !dotted && w.upper == "MOD") {
            w.type = Type::Punct;
            w.text = "%";
        } else if (call && !dotted && !nameBefore(t, i)) {
            auto f = functionNames().find(w.upper);
            if (f != functionNames().end()) {
                w.text = f->second;
                w.upper = detail::asciiUpper(f->second);
            } else if (std::string added = addedFunctionName(w.upper); !added.empty()) {
                w.upper = detail::asciiUpper(added);
                w.text = std::move(added);
            }
        }
    }
}

std::size_t matchParen(const Tokens& t, std::size_t open, std::size_t e) {
    int depth = 0;
    for (std::size_t i = open; i < e; ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")") && --depth == 0) return i;
    }
    syntax("语句中的括号不成对。");
}

// For each "(" of paired parentheses the index of its ")" (0 for every other token).
std::vector<std::size_t> closingParens(const Tokens& t) {
    std::vector<std::size_t> close(t.size(), 0), opened;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].isPunct("(")) {
            opened.push_back(i);
        } else if (t[i].isPunct(")") && !opened.empty()) {
            close[opened.back()] = i;
            opened.pop_back();
        }
    return close;
}

// Each level of parentheses is a call deeper in the passes below, and no
// statement nested this deep is one SQLite would run.
constexpr int kMostNested = 1000;

void checkParens(const Tokens& t) {
    int depth = 0;
    for (const Token& k : t) {
        if (k.isPunct("(")) {
            if (++depth > kMostNested) syntax("语句中的括号嵌套超过 " + std::to_string(kMostNested) + " 层。");
        } else if (k.isPunct(")") && --depth < 0) {
            break;
        }
    }
    if (depth != 0) syntax("语句中的括号不成对。");
}

Token punct(const char* p) {
    Token k;
    k.text = p;
    return k;
}

// ---- & joins ----------------------------------------------------------------
// Jet's & binds looser than arithmetic and tighter than comparisons; Null joins
// as "".

// Whether a single token stands between operands of & (before: the token before it).
bool concatBoundary(const Token& k, const Token* before) {
    if (k.type == Type::Punct) {
        static const std::set<std::string> ops = {",", "=", "<>", "<", ">", "<=", ">=", "!=", "==", ";"};
        return ops.count(k.text) > 0;
    }
    if (k.type == Type::Word) {
        static const std::set<std::string> words = {
            "AND", "OR", "NOT", "XOR", "EQV", "IMP", "LIKE", "IS", "IN", "BETWEEN", "SELECT", "FROM",
            "WHERE", "GROUP", "BY", "HAVING", "ORDER", "AS", "ON", "WHEN", "THEN", "ELSE", "END",
            "CASE", "SET", "VALUES", "INTO", "DISTINCT", "DISTINCTROW", "ALL", "TOP", "PERCENT",
            "UNION", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "ASC", "DESC", "ESCAPE", "DELETE",
            "UPDATE", "INSERT"};
        return words.count(k.upper) > 0;
    }
    return k.type == Type::Number && before && before->is("TOP");
}

// Each chain a & b & c becomes jet_concat(a, b, c), at every level of
// parentheses: the edits are marked on the tokens (a call opened before a
// token, closed after one, an & made a comma, a blank dropped) and written out
// in one pass, each level gone over once, so that the work grows with the
// statement's length however deep it is nested.
Tokens rewriteConcat(const Tokens& t) {
    const std::size_t n = t.size();
    bool anyAmp = false;
    for (const Token& k : t) anyAmp = anyAmp || k.isPunct("&");
    if (!anyAmp) return t;
    const std::vector<std::size_t> match = closingParens(t);  // paired (checkParens)
    std::vector<std::uint8_t> callBefore(n, 0), comma(n, 0), noBlank(n, 0);
    std::vector<std::uint32_t> closesAfter(n, 0);
    // The levels still to go over: [b, e) inside a pair of parentheses, or the whole.
    std::vector<std::pair<std::size_t, std::size_t>> levels{{0, n}};
    std::vector<std::pair<std::size_t, std::size_t>> units;  // of one level: first and last token
    while (!levels.empty()) {
        const auto [b, e] = levels.back();
        levels.pop_back();
        units.clear();
        bool amp = false;
        for (std::size_t i = b; i < e;) {
            if (t[i].isPunct("(")) {
                const std::size_t j = match[i];
                levels.emplace_back(i + 1, j);
                units.emplace_back(i, j);
                i = j + 1;
            } else {
                amp = amp || t[i].isPunct("&");
                units.emplace_back(i, i);
                ++i;
            }
        }
        if (!amp) continue;
        auto isAmp = [&](std::size_t u) { return units[u].first == units[u].second && t[units[u].first].isPunct("&"); };
        // A parenthesised group is an operand; a single token may stand between operands.
        auto boundary = [&](std::size_t u) {
            return units[u].first == units[u].second &&
                   concatBoundary(t[units[u].first], u > 0 ? &t[units[u].first - 1] : nullptr);
        };
        std::size_t emitted = 0;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (!isAmp(u)) continue;
            std::size_t s = u;
            while (s > emitted && !boundary(s - 1) && !isAmp(s - 1)) --s;
            if (s == u) syntax("& 前面缺少表达式。");
            callBefore[units[s].first] = 1;
            std::size_t k = s;
            for (;;) {
                const std::size_t opStart = k;
                while (k < units.size() && !isAmp(k) && !boundary(k)) ++k;
                if (k == opStart) syntax("& 后面缺少表达式。");
                noBlank[units[opStart].first] = 1;
                if (k < units.size() && isAmp(k)) {
                    comma[units[k].first] = 1;
                    ++k;
                    continue;
                }
                break;
            }
            ++closesAfter[units[k - 1].second];
            emitted = k;
            u = k - 1;
        }
    }
    Tokens out;
    out.reserve(n + n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        if (callBefore[i]) {
            Token fn;
            fn.type = Type::Word;
            fn.text = fn.name = "jet_concat";
            fn.upper = "JET_CONCAT";
            fn.space = t[i].space;
            out.push_back(std::move(fn));
            out.push_back(punct("("));
        }
        if (comma[i]) {
            out.push_back(punct(","));
        } else {
            out.push_back(t[i]);
            if (noBlank[i]) out.back().space = false;
        }
        for (std::uint32_t c = 0; c < closesAfter[i]; ++c) out.push_back(punct(")"));
    }
    return out;
}

// ---- SQLite helpers ---------------------------------------------------------

struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

}  // namespace

[[noreturn]] void raiseSqliteError(sqlite3* db) {
    std::string msg = sqlite3_errmsg(db);
    auto after = [&](std::string_view prefix, std::string& rest) {
        if (msg.compare(0, prefix.size(), prefix) != 0) return false;
        rest = msg.substr(prefix.size());
        return true;
    };
    std::string name;
    if (after("no such table: ", name)) {
        if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
        throw vb::VbError(vb::err::NoSuchTable, "找不到表或查询 '" + name + "'。");
    }
    if (after("no such column: ", name)) throw vb::VbError(vb::err::SyntaxError, "没有字段 '" + name + "'。");
    if (after("no such function: ", name)) throw vb::VbError(vb::err::SyntaxError, "表达式中有未定义的函数 '" + name + "'。");
    throw vb::VbError(vb::err::SyntaxError, "SQL 语句错误：" + msg);
}

namespace {

// Every look at the database a translation takes goes through prepare():
// a translation that took none is a matter of the statement's text alone.
thread_local unsigned consultations = 0;

Stmt prepare(sqlite3* db, const std::string& sql) {
    ++consultations;
    sqlite3_stmt* s = nullptr;
    // A schema that cannot be read (the file locked by another program, a
    // failing disk) is said as such, not as a fault of the statement.
    if (const int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &s, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(s);
        ado::detail::raiseDbCode(db, rc, sql);
    }
    return Stmt(s);
}

bool tableExists(sqlite3* db, const std::string& name) {
    Stmt s = prepare(db, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
    sqlite3_bind_text(s.get(), 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    // Only a schema read whole tells that a table is not there.
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ado::detail::raiseDbCode(db, rc, name);
    return rc == SQLITE_ROW;
}

std::vector<std::string> columnNames(sqlite3* db, const std::string& sql) {
    Stmt s = prepare(db, sql);
    std::vector<std::string> names;
    for (int i = 0, n = sqlite3_column_count(s.get()); i < n; ++i) names.emplace_back(sqlite3_column_name(s.get(), i));
    return names;
}

// ---- Dates in arithmetic and in writes ---------------------------------------
// Jet adds days to a date and takes dates apart as numbers: date ± number is a
// date, date - date the days between them. SQLite holds dates as texts, so a
// sum or difference with a date operand is stated over the operands' serials
// (jet_serial) and a date result is turned back into the stored text
// (jet_asdate). What is a date is seen in the statement: a #date#, a call of a
// Jet function that gives a date, a column the table declares as a date.

// The place of the first word `word` from `from` on that stands outside
// every parenthesis (n where there is none).
std::size_t outsideParens(const Tokens& t, std::size_t from, std::size_t n, const char* word) {
    int depth = 0;
    for (std::size_t i = from; i < n; ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) --depth;
        else if (depth == 0 && t[i].is(word)) return i;
    }
    return n;
}

// A table's columns, in their order, and which of them the table declares as dates.
struct TableColumns {
    std::vector<std::string> names;  // upper case
    std::vector<bool> date;
    int find(const std::string& upperName) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == upperName) return int(i);
        return -1;
    }
};

TableColumns tableColumns(sqlite3* db, const std::string& table) {
    Stmt s = prepare(db, "SELECT name, type FROM pragma_table_info(?1)");
    sqlite3_bind_text(s.get(), 1, table.c_str(), int(table.size()), SQLITE_TRANSIENT);
    TableColumns cols;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        FieldForm form;
        long size;
        bool known;
        ado::detail::formFromDeclaration(type ? type : "", form, size, known);
        cols.names.push_back(detail::asciiUpper(name ? name : ""));
        cols.date.push_back(known && form == FieldForm::Date);
    }
    if (rc != SQLITE_DONE) ado::detail::raiseDbCode(db, rc, table);
    return cols;
}

bool isKeyword(const Token& k) {
    static const std::set<std::string> words = {
        "AND", "OR", "NOT", "XOR", "EQV", "IMP", "LIKE", "IS", "IN", "BETWEEN", "SELECT", "FROM", "WHERE",
        "GROUP", "BY", "HAVING", "ORDER", "AS", "ON", "WHEN", "THEN", "ELSE", "END", "CASE", "SET", "VALUES",
        "INTO", "DISTINCT", "DISTINCTROW", "ALL", "TOP", "PERCENT", "UNION", "JOIN", "INNER", "LEFT", "RIGHT",
        "OUTER", "ASC", "DESC", "ESCAPE", "DELETE", "UPDATE", "INSERT", "NULL", "EXISTS", "TABLE", "DROP"};
    return k.type == Type::Word && words.count(k.upper) > 0;
}

// The tables a statement names (after From, Join, Update, Into, and the commas
// of a From list), by the names and aliases its columns are qualified with;
// their columns read from the database at the first question.
class Scope {
public:
    Scope(sqlite3* db, const Tokens& t) : db_(db), t_(t) {}

    // Whether the column (qualifier "" where none) is one the tables declare as a date.
    bool isDate(const std::string& qualifier, const std::string& column) {
        load();
        const std::string col = detail::asciiUpper(column);
        if (!qualifier.empty()) {
            auto it = byName_.find(detail::asciiUpper(qualifier));
            if (it == byName_.end()) return false;
            const int i = tables_[it->second].find(col);
            return i >= 0 && tables_[it->second].date[std::size_t(i)];
        }
        bool date = false;
        for (const TableColumns& tc : tables_) {
            const int i = tc.find(col);
            if (i < 0) continue;
            if (!tc.date[std::size_t(i)]) return false;  // also a column of another form: not said
            date = true;
        }
        return date;
    }

private:
    void load() {
        if (loaded_) return;
        loaded_ = true;
        bool inFrom = false;
        int depth = 0;
        std::vector<int> fromDepth;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            const Token& k = t_[i];
            if (k.isPunct("(")) ++depth;
            else if (k.isPunct(")")) --depth, inFrom = false;
            if (k.is("FROM")) inFrom = true;
            else if (k.is("WHERE") || k.is("GROUP") || k.is("ORDER") || k.is("HAVING") || k.is("UNION") ||
                     k.is("SELECT") || k.is("SET"))
                inFrom = false;
            const bool tablePlace = k.is("FROM") || k.is("JOIN") || k.is("UPDATE") || k.is("INTO") ||
                                    (inFrom && k.isPunct(","));
            if (!tablePlace || i + 1 >= t_.size() || !t_[i + 1].isName() || isKeyword(t_[i + 1])) continue;
            if (i + 2 < t_.size() && t_[i + 2].isPunct(".")) continue;  // another database's table
            const std::string name = t_[i + 1].name;
            std::size_t index = tables_.size();
            tables_.push_back(tableColumns(db_, name));
            byName_[detail::asciiUpper(name)] = index;
            std::size_t a = i + 2;
            if (a < t_.size() && t_[a].is("AS")) ++a;
            if (a < t_.size() && t_[a].isName() && !isKeyword(t_[a])) byName_[detail::asciiUpper(t_[a].name)] = index;
        }
    }

    sqlite3* db_;
    const Tokens& t_;
    bool loaded_ = false;
    std::vector<TableColumns> tables_;
    std::map<std::string, std::size_t> byName_;
};

Token word(const std::string& text, bool space = false) {
    Token w;
    w.type = Type::Word;
    w.text = w.name = text;
    w.upper = detail::asciiUpper(text);
    w.space = space;
    return w;
}

bool isArithmetic(const Token& k) {
    return k.type == Type::Punct && (k.text == "+" || k.text == "-" || k.text == "*" || k.text == "/" ||
                                     k.text == "\\" || k.text == "^" || k.text == "%");
}

// Whether an operand is a date: known from the statement, or a column's,
// asked of the tables only where the operand stands in a sum.
struct Datedness {
    bool date = false;
    bool column = false;  // a column's: qualifier.name, the form its table declares
    std::string qualifier, name;
};

class DateArithmetic {
public:
    // The parentheses are paired (checkParens).
    DateArithmetic(sqlite3* db, const Tokens& t) : t_(t), scope_(db, t), close_(closingParens(t)) {}

    // What a level of parentheses is restated as: tokens, and in the place of
    // each group inside it what that group is restated as (sub), so that no
    // level copies what the levels inside it hold.
    static constexpr std::size_t kToken = static_cast<std::size_t>(-1);
    struct Piece {
        Token token;
        std::size_t sub = kToken;
    };
    using Pieces = std::vector<Piece>;

    // Tokens [b, e) restated (as the part rewrite returns); how tells whether
    // they are one expression that gives a date.
    std::size_t rewrite(std::size_t b, std::size_t e, Datedness& how) {
        struct Unit {
            Pieces tokens;
            enum class Kind { Operand, Operator, Boundary } kind = Kind::Operand;
            Datedness how;
        };
        std::vector<Unit> units;
        for (std::size_t i = b; i < e;) {
            Unit u;
            const Token& k = t_[i];
            if (k.isPunct("(")) {
                const std::size_t j = close_[i];
                u.tokens.push_back(Piece{k});
                u.tokens.push_back(Piece{Token{}, rewrite(i + 1, j, u.how)});
                u.tokens.push_back(Piece{t_[j]});
                i = j + 1;
            } else if (k.type == Type::Word && i + 1 < e && t_[i + 1].isPunct("(") && !isKeyword(k)) {
                static const std::set<std::string> dateFns = {"JET_NOW", "JET_DATE", "JET_DATEADD", "JET_DATESERIAL",
                                                              "JET_DATEVALUE", "JET_CDATE", "JET_ASDATE"};
                const std::size_t j = close_[i + 1];
                Datedness inner;
                u.tokens.push_back(Piece{k});
                u.tokens.push_back(Piece{t_[i + 1]});
                u.tokens.push_back(Piece{Token{}, rewrite(i + 2, j, inner)});
                u.tokens.push_back(Piece{t_[j]});
                u.how.date = dateFns.count(k.upper) > 0;
                i = j + 1;
            } else if (k.isName() && !isKeyword(k) && i + 2 < e && t_[i + 1].isPunct(".") && t_[i + 2].isName()) {
                for (std::size_t k3 = i; k3 < i + 3; ++k3) u.tokens.push_back(Piece{t_[k3]});
                u.how = column(k.name, t_[i + 2].name, i);
                i += 3;
            } else {
                u.tokens.push_back(Piece{k});
                const bool afterTop = k.type == Type::Number && i > b && t_[i - 1].is("TOP");
                if (isArithmetic(k)) u.kind = Unit::Kind::Operator;
                else if (afterTop || (isKeyword(k) && !k.is("NULL")) || (k.type == Type::Punct && !k.isPunct(")")))
                    u.kind = Unit::Kind::Boundary;
                else if (k.type == Type::String) u.how.date = k.date;
                else if (k.isName()) u.how = column("", k.name, i);
                ++i;
            }
            units.push_back(std::move(u));
        }
        // Each stretch between boundaries is one expression of + and - over terms.
        Pieces out;
        std::size_t segments = 0;
        Datedness last;
        for (std::size_t s = 0; s < units.size();) {
            if (units[s].kind == Unit::Kind::Boundary) {
                out.insert(out.end(), units[s].tokens.begin(), units[s].tokens.end());
                ++s;
                continue;
            }
            std::size_t f = s;
            while (f < units.size() && units[f].kind != Unit::Kind::Boundary) ++f;
            ++segments;
            // Terms split at the binary + and -.
            std::vector<std::pair<std::size_t, std::size_t>> terms;
            std::vector<std::string> ops;
            std::size_t termStart = s;
            for (std::size_t k = s; k < f; ++k) {
                const Token& x = units[k].tokens[0].token;
                const bool binary = units[k].kind == Unit::Kind::Operator && (x.text == "+" || x.text == "-") &&
                                    k > termStart && units[k - 1].kind == Unit::Kind::Operand;
                if (!binary) continue;
                terms.emplace_back(termStart, k);
                ops.push_back(x.text);
                termStart = k + 1;
            }
            terms.emplace_back(termStart, f);
            auto single = [&](std::size_t n) { return terms[n].second - terms[n].first == 1; };
            if (terms.size() == 1) {
                for (std::size_t k = s; k < f; ++k) out.insert(out.end(), units[k].tokens.begin(), units[k].tokens.end());
                last = single(0) ? units[s].how : Datedness{};
                s = f;
                continue;
            }
            std::vector<bool> dated(terms.size());
            bool anyDate = false, whole = true;
            for (std::size_t n = 0; n < terms.size(); ++n) whole = whole && terms[n].second > terms[n].first;
            for (std::size_t n = 0; n < terms.size() && whole; ++n) {
                dated[n] = single(n) && isDate(units[terms[n].first].how);
                anyDate = anyDate || dated[n];
            }
            if (!anyDate) {
                for (std::size_t k = s; k < f; ++k) out.insert(out.end(), units[k].tokens.begin(), units[k].tokens.end());
                last = Datedness{};
                s = f;
                continue;
            }
            // date + number and number + date are dates, date - date a number of days.
            bool date = dated[0];
            for (std::size_t n = 1; n < terms.size(); ++n) date = ops[n - 1] == "-" && date && dated[n] ? false : date || dated[n];
            const bool space = units[s].tokens[0].token.space;
            if (date) out.push_back(Piece{word("jet_asdate", space)});
            Token open = punct("(");
            open.space = !date && space;
            out.push_back(Piece{open});
            for (std::size_t n = 0; n < terms.size(); ++n) {
                if (n > 0) {
                    Token op = punct(ops[n - 1] == "+" ? "+" : "-");
                    op.space = true;
                    out.push_back(Piece{op});
                }
                if (dated[n]) {
                    out.push_back(Piece{word("jet_serial", n > 0)});
                    out.push_back(Piece{punct("(")});
                }
                for (std::size_t k = terms[n].first; k < terms[n].second; ++k) {
                    Pieces piece = units[k].tokens;
                    if (k == terms[n].first) piece[0].token.space = n > 0 && !dated[n];
                    out.insert(out.end(), piece.begin(), piece.end());
                }
                if (dated[n]) out.push_back(Piece{punct(")")});
            }
            out.push_back(Piece{punct(")")});
            last = Datedness{};
            last.date = date;
            s = f;
        }
        const bool whole = segments == 1 && !units.empty() && units.front().kind != Unit::Kind::Boundary &&
                           units.back().kind != Unit::Kind::Boundary;
        how = whole ? last : Datedness{};
        parts_.push_back(std::move(out));
        return parts_.size() - 1;
    }

    // What rewrite returned, as tokens.
    void flatten(std::size_t part, Tokens& out) const {
        for (const Piece& p : parts_[part]) {
            if (p.sub == kToken) out.push_back(p.token);
            else flatten(p.sub, out);
        }
    }

private:
    // A column name at position i (qualified by qualifier); a name used as no
    // column (a table, an alias) is none.
    Datedness column(const std::string& qualifier, const std::string& name, std::size_t i) const {
        Datedness d;
        if (i > 0 && (t_[i - 1].is("AS") || t_[i - 1].is("FROM") || t_[i - 1].is("JOIN") || t_[i - 1].is("UPDATE") ||
                      t_[i - 1].is("INTO") || t_[i - 1].is("TABLE")))
            return d;
        d.column = true;
        d.qualifier = qualifier;
        d.name = name;
        return d;
    }
    bool isDate(const Datedness& d) { return d.date || (d.column && scope_.isDate(d.qualifier, d.name)); }

    const Tokens& t_;
    Scope scope_;
    std::vector<std::size_t> close_;
    std::vector<Pieces> parts_;
};

// Rewrites the + and - that have a date operand. The tables are asked only
// where a column stands in such a sum.
Tokens rewriteDateArithmetic(sqlite3* db, const Tokens& t) {
    bool anyOp = false;
    for (std::size_t i = 1; i + 1 < t.size() && !anyOp; ++i) anyOp = t[i].isPunct("+") || t[i].isPunct("-");
    if (!anyOp) return t;
    Datedness how;
    DateArithmetic arithmetic(db, t);
    const std::size_t whole = arithmetic.rewrite(0, t.size(), how);
    Tokens out;
    out.reserve(t.size());
    arithmetic.flatten(whole, out);
    return out;
}

// A value that may be a text: one written in the statement, bound to a
// parameter, read from a column or given by a function. Numbers, #dates# and
// Null are written as they are.
bool mayBeText(const Tokens& t, std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i)
        if ((t[i].type == Type::String && !t[i].date) || t[i].type == Type::Param ||
            (t[i].isName() && !t[i].is("NULL")))
            return true;
    return false;
}

// The items between top-level commas of [b, e).
std::vector<std::pair<std::size_t, std::size_t>> commaItems(const Tokens& t, std::size_t b, std::size_t e) {
    std::vector<std::pair<std::size_t, std::size_t>> items;
    int depth = 0;
    std::size_t start = b;
    for (std::size_t i = b; i < e; ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) --depth;
        else if (depth == 0 && t[i].isPunct(",")) {
            items.emplace_back(start, i);
            start = i + 1;
        }
    }
    items.emplace_back(start, e);
    return items;
}

// An Insert or Update writes a date column's text in the stored form
// (jet_storeddate), as a recordset's Update does, where the text is a date.
Tokens storeDatesAsDates(sqlite3* db, const Tokens& t, std::vector<int>& dateParams) {
    const std::size_t n = t.size();
    std::vector<std::pair<std::size_t, std::size_t>> wrap;
    std::optional<TableColumns> cols;
    auto columns = [&](const std::string& table) -> const TableColumns& {
        if (!cols) cols = tableColumns(db, table);
        return *cols;
    };
    auto isDate = [&](const std::string& table, const std::string& column) {
        const TableColumns& tc = columns(table);
        const int i = tc.find(detail::asciiUpper(column));
        return i >= 0 && tc.date[std::size_t(i)];
    };
    if (n > 3 && t[0].is("UPDATE") && t[1].isName() && t[2].is("SET")) {
        const std::string table = t[1].name;
        const std::size_t end = outsideParens(t, 3, n, "WHERE");
        for (auto [b, e] : commaItems(t, 3, end)) {
            std::size_t c = b;
            if (e - b >= 4 && t[b].isName() && t[b + 1].isPunct(".") && detail::asciiUpper(t[b].name) == detail::asciiUpper(table))
                c = b + 2;
            if (c + 2 >= e || !t[c].isName() || !t[c + 1].isPunct("=")) continue;
            if (mayBeText(t, c + 2, e) && isDate(table, t[c].name)) wrap.emplace_back(c + 2, e);
        }
    } else if (n > 3 && t[0].is("INSERT") && t[1].is("INTO") && t[2].isName()) {
        const std::string table = t[2].name;
        std::size_t i = 3;
        std::vector<std::string> named;
        if (i < n && t[i].isPunct("(")) {
            const std::size_t close = matchParen(t, i, n);
            for (auto [b, e] : commaItems(t, i + 1, close)) named.push_back(e == b + 1 && t[b].isName() ? t[b].name : "");
            i = close + 1;
        }
        auto columnDate = [&](std::size_t k) {
            if (!named.empty()) return k < named.size() && !named[k].empty() && isDate(table, named[k]);
            const TableColumns& tc = columns(table);
            return k < tc.date.size() && tc.date[k];
        };
        auto consider = [&](std::size_t k, std::size_t b, std::size_t e) {
            if (b < e && mayBeText(t, b, e) && columnDate(k)) wrap.emplace_back(b, e);
        };
        if (i < n && t[i].is("VALUES")) {
            // An import binds a date for every line: a lone parameter is
            // converted as it is bound, not by a function a row.
            int params = 0;
            for (std::size_t j = 0; j < i; ++j) params += t[j].type == Type::Param;
            for (std::size_t g = i + 1; g < n && t[g].isPunct("(");) {
                const std::size_t close = matchParen(t, g, n);
                std::size_t k = 0;
                for (auto [b, e] : commaItems(t, g + 1, close)) {
                    if (e == b + 1 && t[b].type == Type::Param) {
                        ++params;
                        if (columnDate(k++)) dateParams.push_back(params);
                        continue;
                    }
                    for (std::size_t j = b; j < e; ++j) params += t[j].type == Type::Param;
                    consider(k++, b, e);
                }
                g = close + 1;
                if (g < n && t[g].isPunct(",")) ++g;
            }
        } else if (i < n && t[i].is("SELECT")) {
            std::size_t b = i + 1;
            while (b < n && (t[b].is("DISTINCT") || t[b].is("DISTINCTROW") || t[b].is("ALL"))) ++b;
            if (b + 1 < n && t[b].is("TOP")) {
                b += 2;
                if (b < n && t[b].is("PERCENT")) ++b;
            }
            std::size_t end = n;
            int depth = 0;
            for (std::size_t j = b; j < n && end == n; ++j) {
                if (t[j].isPunct("(")) ++depth;
                else if (t[j].isPunct(")")) --depth;
                else if (depth == 0 && (t[j].is("FROM") || t[j].is("INTO") || t[j].is("WHERE") || t[j].is("UNION") ||
                                        t[j].is("GROUP") || t[j].is("ORDER") || t[j].is("HAVING")))
                    end = j;
            }
            std::size_t k = 0;
            for (auto [ib, ie] : commaItems(t, b, end)) {
                if (ie - ib >= 3 && t[ie - 2].is("AS") && t[ie - 1].isName()) ie -= 2;
                consider(k++, ib, ie);
            }
        }
    }
    if (wrap.empty()) return t;
    Tokens out;
    std::size_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (w < wrap.size() && wrap[w].first == i) {
            out.push_back(word("jet_storeddate", t[i].space));
            out.push_back(punct("("));
            Token first = t[i];
            first.space = false;
            out.push_back(first);
        } else {
            out.push_back(t[i]);
        }
        if (w < wrap.size() && wrap[w].second == i + 1) {
            out.push_back(punct(")"));
            ++w;
        }
    }
    return out;
}

// ---- Select -----------------------------------------------------------------

struct Range {
    std::size_t b = 0, e = 0;
    bool empty() const { return b >= e; }
};

struct Select {
    bool distinct = false;
    bool top = false;
    std::string topN;
    bool percent = false;
    Range list;
    bool into = false;
    std::string intoName;
    bool hasFrom = false;
    Range from, where, group, having, order, unionTail;
    bool hasUnion = false;
};

Select parseSelect(const Tokens& t, std::size_t b, std::size_t e) {
    Select s;
    std::size_t i = b + 1;
    for (;;) {
        if (i < e && t[i].is("DISTINCT")) {
            s.distinct = true;
            ++i;
        } else if (i < e && (t[i].is("DISTINCTROW") || t[i].is("ALL"))) {
            ++i;
        } else if (i < e && t[i].is("TOP")) {
            ++i;
            if (i >= e || t[i].type != Type::Number) syntax("Top 后面应当是一个数。");
            s.top = true;
            s.topN = t[i].text;
            ++i;
            if (i < e && t[i].is("PERCENT")) {
                s.percent = true;
                ++i;
            } else if (s.topN.find_first_not_of("0123456789") != std::string::npos) {
                syntax("Top 后面应当是一个整数：" + s.topN);
            }
        } else {
            break;
        }
    }
    // Clause boundaries at this level.
    Range* current = &s.list;
    current->b = i;
    current->e = e;
    int depth = 0;
    auto start = [&](Range& r, std::size_t at, std::size_t skip) {
        if (current) current->e = at;
        if (r.b != 0) syntax("子句重复：" + t[at].text);
        r.b = at + skip;
        r.e = e;
        current = &r;
    };
    for (; i < e; ++i) {
        const Token& k = t[i];
        if (k.isPunct("(")) ++depth;
        else if (k.isPunct(")")) --depth;
        if (depth != 0 || k.type != Type::Word) continue;
        bool by = i + 1 < e && t[i + 1].is("BY");
        if (k.upper == "INTO" && current == &s.list) {
            current->e = i;
            if (i + 1 >= e || !t[i + 1].isName()) syntax("Into 后面应当是表名。");
            s.into = true;
            s.intoName = t[i + 1].name;
            if (i + 2 < e && t[i + 2].is("IN")) syntax("不支持 Select … Into … In 外部数据库。");
            if (i + 2 < e && !t[i + 2].is("FROM")) syntax("Into 表名后面应当是 From：" + render(t, i, e));
            ++i;
            current = nullptr;
        } else if (k.upper == "FROM" && (current == &s.list || current == nullptr)) {
            if (current) current->e = i;
            s.hasFrom = true;
            s.from.b = i + 1;
            s.from.e = e;
            current = &s.from;
        } else if (k.upper == "WHERE") {
            start(s.where, i, 1);
        } else if (k.upper == "GROUP" && by) {
            start(s.group, i, 2);
            ++i;
        } else if (k.upper == "HAVING") {
            start(s.having, i, 1);
        } else if (k.upper == "ORDER" && by) {
            start(s.order, i, 2);
            ++i;
        } else if (k.upper == "UNION") {
            start(s.unionTail, i, 1);
            s.hasUnion = true;
            break;
        }
    }
    if (s.list.empty()) syntax("Select 后面缺少字段列表。");
    if (s.hasUnion && (s.top || s.into)) syntax("不支持 Union 与 Top 或 Into 同用。");
    return s;
}

// The items of a select list (top-level commas).
std::vector<Range> splitList(const Tokens& t, Range r) {
    std::vector<Range> items;
    int depth = 0;
    std::size_t b = r.b;
    for (std::size_t i = r.b; i < r.e; ++i) {
        if (t[i].isPunct("(")) ++depth;
        else if (t[i].isPunct(")")) --depth;
        else if (depth == 0 && t[i].isPunct(",")) {
            items.push_back({b, i});
            b = i + 1;
        }
    }
    items.push_back({b, r.e});
    for (const Range& it : items)
        if (it.empty()) syntax("字段列表中有空项。");
    return items;
}

bool hasAlias(const Tokens& t, Range it) {
    return it.e - it.b >= 3 && t[it.e - 2].is("AS") && t[it.e - 1].isName();
}
Range withoutAlias(const Tokens& t, Range it) {
    return hasAlias(t, it) ? Range{it.b, it.e - 2} : it;
}
bool isStar(const Tokens& t, Range it) {
    std::size_t n = it.e - it.b;
    return (n == 1 && t[it.b].isPunct("*")) || (n == 3 && t[it.b].isName() && t[it.b + 1].isPunct(".") && t[it.b + 2].isPunct("*"));
}
bool isPlainColumn(const Tokens& t, Range it) {
    std::size_t n = it.e - it.b;
    return (n == 1 && t[it.b].isName()) ||
           (n == 3 && t[it.b].isName() && t[it.b + 1].isPunct(".") && t[it.b + 2].isName());
}

class Writer {
public:
    Writer(sqlite3* db, const Tokens& t) : db_(db), t_(t) {}

    // Tokens [b, e) as SQLite text, sub-selects in parentheses restated.
    std::string expr(std::size_t b, std::size_t e) const {
        std::string r;
        for (std::size_t i = b; i < e; ++i) {
            if (!r.empty() && t_[i].space) r += ' ';
            if (t_[i].isPunct("(") && i + 1 < e && t_[i + 1].is("SELECT")) {
                std::size_t j = matchParen(t_, i, e);
                r += "(" + subSelect(i + 1, j) + ")";
                i = j;
            } else {
                r += t_[i].text;
            }
        }
        return r;
    }
    std::string expr(Range r) const { return expr(r.b, r.e); }

    // A select inside parentheses: no Into, no default order, Top by LIMIT or
    // (with an Order By, keeping ties) by rank over its items.
    std::string subSelect(std::size_t b, std::size_t e) const {
        Select s = parseSelect(t_, b, e);
        if (s.into) syntax("子查询中不能有 Into。");
        std::string tail = clauses(s);
        std::string head = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
        std::string order = s.order.empty() ? "" : " ORDER BY " + expr(s.order);
        std::string uni = s.hasUnion ? " UNION " + expr(s.unionTail) : "";
        if (!s.top) return head + expr(s.list) + tail + order + uni;
        if (s.percent) syntax("子查询中不支持 Top … Percent。");
        if (s.order.empty()) return head + expr(s.list) + tail + " LIMIT " + s.topN;
        if (s.distinct) syntax("子查询中不支持 Distinct 与 Top … Order By 同用。");
        std::vector<Range> items = splitList(t_, s.list);
        std::string inner = "SELECT ", outer = "SELECT ";
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (isStar(t_, items[k])) syntax("子查询中的 Top … Order By 不能选 *。");
            std::string alias = "\"__jet_c" + std::to_string(k + 1) + "\"";
            inner += expr(withoutAlias(t_, items[k])) + " AS " + alias + ", ";
            outer += (k ? ", " : "") + alias;
        }
        inner += "rank() OVER (ORDER BY " + expr(s.order) + ") AS \"__jet_rank\"" + tail;
        return outer + " FROM (" + inner + ") WHERE \"__jet_rank\" <= " + s.topN;
    }

    // " FROM … WHERE … GROUP BY … HAVING …"
    std::string clauses(const Select& s) const {
        std::string r;
        if (s.hasFrom) r += " FROM " + expr(s.from);
        if (!s.where.empty()) r += " WHERE " + expr(s.where);
        if (!s.group.empty()) r += " GROUP BY " + expr(s.group);
        if (!s.having.empty()) r += " HAVING " + expr(s.having);
        return r;
    }

    // The select list with Jet's names for unnamed expressions (Expr1000, …).
    std::string namedList(const Select& s) const {
        std::string r;
        int expr1000 = 1000;
        for (const Range& it : splitList(t_, s.list)) {
            if (!r.empty()) r += ", ";
            r += expr(it);
            if (!hasAlias(t_, it) && !isStar(t_, it) && !isPlainColumn(t_, it))
                r += " AS \"Expr" + std::to_string(expr1000++) + "\"";
        }
        return r;
    }

    struct Query {
        std::string core;  // SELECT … FROM … WHERE … GROUP BY … HAVING … (no order, no Top)
        std::string sql;   // the whole statement
    };

    Query query(const Select& s) const {
        Query q;
        std::string head = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "");
        std::string list = namedList(s);
        std::string tail = clauses(s);
        q.core = head + list + tail;
        if (s.hasUnion) {
            q.sql = q.core + " UNION " + expr(s.unionTail);
            return q;
        }
        // Group By and Distinct return their rows in key order, as Jet did.
        bool explicitOrder = !s.order.empty();
        std::string order;
        if (explicitOrder) {
            order = expr(s.order);
        } else if (!s.group.empty()) {
            for (std::size_t i = s.group.b; i < s.group.e; ++i)
                if (t_[i].type == Type::Param) syntax("Group By 中不能有参数。");
            order = expr(s.group);
        } else if (s.distinct) {
            std::size_t n = 0;
            bool star = false;
            for (const Range& it : splitList(t_, s.list)) star = star || isStar(t_, it), ++n;
            if (star) n = columnNames(db_, q.core).size();
            for (std::size_t k = 1; k <= n; ++k) order += (k > 1 ? ", " : "") + std::to_string(k);
        }
        std::string orderBy = order.empty() ? "" : " ORDER BY " + order;
        if (!s.top) {
            q.sql = q.core + orderBy;
            return q;
        }
        if (!s.percent && !explicitOrder) {
            q.sql = q.core + orderBy + " LIMIT " + s.topN;
            return q;
        }
        // Top keeping ties (and Top … Percent): rank the rows, keep those within N.
        std::vector<std::string> names = columnNames(db_, q.core);
        std::string outer = "SELECT ";
        for (std::size_t k = 0; k < names.size(); ++k) outer += (k ? ", " : "") + quoteIdent(names[k]);
        std::string ranks = order.empty() ? "row_number() OVER () AS \"__jet_rank\", row_number() OVER () AS \"__jet_row\""
                                          : "rank() OVER w AS \"__jet_rank\", row_number() OVER w AS \"__jet_row\"";
        if (s.percent) ranks += ", count(*) OVER () AS \"__jet_count\"";
        std::string window = order.empty() ? "" : " WINDOW w AS (ORDER BY " + order + ")";
        std::string inner;
        if (s.distinct) {
            // Distinct rows first, then ranked by the order (which names their columns).
            inner = "SELECT *, " + ranks + " FROM (" + q.core + ")" + window;
        } else {
            inner = head + list + ", " + ranks + tail + window;
        }
        std::string limit = s.topN;
        if (s.percent) {
            std::string share = "(\"__jet_count\" * " + s.topN + " / 100.0)";
            limit = "(CAST(" + share + " AS INTEGER) + (" + share + " > CAST(" + share + " AS INTEGER)))";
        }
        q.sql = outer + " FROM (" + inner + ") WHERE \"__jet_rank\" <= " + limit + " ORDER BY \"__jet_row\"";
        return q;
    }

private:
    sqlite3* db_;
    const Tokens& t_;
};

// ---- Make-table ------------------------------------------------------------

// The declaration of the column an expression reads, from the table it comes
// from ("" when it is no column).
std::string originDeclaration(sqlite3* db, sqlite3_stmt* s, int i, bool* pk = nullptr, bool* autoinc = nullptr) {
    const char* table = sqlite3_column_table_name(s, i);
    const char* column = sqlite3_column_origin_name(s, i);
    const char* dbName = sqlite3_column_database_name(s, i);
    if (!table || !column) return "";
    const char* type = nullptr;
    const char* coll = nullptr;
    int notNull = 0, primary = 0, autoInc = 0;
    if (sqlite3_table_column_metadata(db, dbName, table, column, &type, &coll, &notNull, &primary, &autoInc) != SQLITE_OK)
        return "";
    std::string decl = type ? type : "";
    if (coll && detail::asciiUpper(coll) != "BINARY") decl += std::string(decl.empty() ? "" : " ") + "COLLATE " + coll;
    if (pk) *pk = primary && detail::asciiUpper(type ? type : "") == "INTEGER";
    if (autoinc) *autoinc = autoInc;
    return decl;
}

struct ColumnDecl {
    std::string name;
    std::string declaration;
};

std::vector<ColumnDecl> makeTableColumns(sqlite3* db, const Tokens& t, const Select& s, const Writer& w,
                                         const std::string& core) {
    Stmt st = prepare(db, core);
    int n = sqlite3_column_count(st.get());
    std::vector<Range> items = splitList(t, s.list);
    bool star = false;
    for (const Range& it : items) star = star || isStar(t, it);
    bool oneToOne = !star && int(items.size()) == n;
    bool keyAllowed = s.group.empty() && !s.distinct;
    bool keyUsed = false;
    std::vector<ColumnDecl> cols;
    for (int i = 0; i < n; ++i) {
        ColumnDecl c;
        c.name = sqlite3_column_name(st.get(), i);
        bool pk = false, autoinc = false;
        std::string decl = originDeclaration(db, st.get(), i, &pk, &autoinc);
        if (!decl.empty()) {
            if (pk && keyAllowed && !keyUsed) {
                decl = autoinc ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "INTEGER PRIMARY KEY";
                keyUsed = true;
            }
        } else if (oneToOne) {
            Range e = withoutAlias(t, items[std::size_t(i)]);
            const Token& head = t[e.b];
            std::string fn = head.type == Type::Word && e.e - e.b > 1 && t[e.b + 1].isPunct("(") ? detail::asciiUpper(head.text) : "";
            if (fn == "COUNT") {
                decl = "INTEGER";
            } else if (fn == "SUM" || fn == "AVG") {
                decl = "DOUBLE";
            } else if ((fn == "MAX" || fn == "MIN" || fn == "JET_FIRST" || fn == "JET_LAST") && s.hasFrom) {
                // The form of the column it takes its value from.
                std::size_t close = matchParen(t, e.b + 1, e.e);
                try {
                    Stmt one = prepare(db, "SELECT " + w.expr(e.b + 2, close) + " FROM " + w.expr(s.from));
                    decl = originDeclaration(db, one.get(), 0);
                } catch (const vb::VbError&) {
                    // Only a probe for the column's form: the statement itself
                    // reports its own errors when it runs; the form is then
                    // found from the expression, as for any other column.
                }
            }
            if (decl.empty()) {
                static const std::set<std::string> textFns = {
                    "JET_CONCAT", "JET_LEFT", "JET_RIGHT", "JET_MID", "JET_TRIM", "JET_LTRIM", "JET_RTRIM",
                    "JET_UCASE", "JET_LCASE", "JET_REPLACE", "JET_SPACE", "JET_STR", "JET_CSTR", "JET_FORMAT"};
                static const std::set<std::string> dateFns = {"JET_NOW", "JET_DATE", "JET_DATEADD", "JET_DATESERIAL",
                                                              "JET_DATEVALUE", "JET_CDATE", "JET_ASDATE"};
                bool text = false, date = false;
                for (std::size_t k = e.b; k < e.e; ++k) {
                    const Token& x = t[k];
                    std::string up = detail::asciiUpper(x.text);
                    // A date taken as its serial in a difference of days is no date of the result.
                    if (up == "JET_SERIAL" && k + 1 < e.e && t[k + 1].isPunct("(")) {
                        k = matchParen(t, k + 1, e.e);
                        continue;
                    }
                    if (x.type == Type::String && x.date) date = true;
                    else if (x.type == Type::String) text = true;
                    else if (x.type == Type::Word && textFns.count(up)) text = true;
                    else if (x.type == Type::Word && dateFns.count(up)) date = true;
                }
                if (fn == "JET_IIF" || fn == "JET_NZ") date = false;  // follows its values
                decl = text ? "TEXT(255) COLLATE NOCASE" : date ? "DATE" : "";
            }
        }
        if (decl.empty()) {
            const char* d = sqlite3_column_decltype(st.get(), i);
            decl = d && *d ? d : "DOUBLE";
        }
        c.declaration = decl;
        cols.push_back(std::move(c));
    }
    return cols;
}

Translation makeTable(sqlite3* db, const Tokens& t, const Select& s) {
    Writer w(db, t);
    if (tableExists(db, s.intoName)) throw vb::VbError(vb::err::SyntaxError, "表 '" + s.intoName + "' 已存在。");
    Writer::Query q = w.query(s);
    std::vector<ColumnDecl> cols = makeTableColumns(db, t, s, w, q.core);
    std::set<std::string> seen;
    std::string create = "CREATE TABLE " + quoteIdent(s.intoName) + " (";
    std::string names;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (!seen.insert(detail::asciiUpper(cols[i].name)).second)
            syntax("Select … Into 的字段名重复：" + cols[i].name);
        create += (i ? ", " : "") + quoteIdent(cols[i].name) + " " + cols[i].declaration;
        names += (i ? ", " : "") + quoteIdent(cols[i].name);
    }
    create += ")";
    Translation tr;
    tr.kind = Translation::Kind::MakeTable;
    tr.table = s.intoName;
    tr.statements.push_back(create);
    tr.statements.push_back("INSERT INTO " + quoteIdent(s.intoName) + " (" + names + ") " + q.sql);
    return tr;
}

std::string shortText(std::string_view sql) {
    std::string s(sql.substr(0, 80));
    if (sql.size() > 80) s += "…";
    return s;
}

}  // namespace

namespace {

Translation translateNow(sqlite3* db, std::string_view jetSql);

}  // namespace

namespace {

// A connection's translations that looked at its database, each with the
// state of the schema it saw.
struct ConsultedTranslations {
    struct Kept {
        ado::detail::SchemaStamp stamp;
        Translation translation;
    };
    std::unordered_map<std::string, Kept> byText;
};

}  // namespace

Translation translate(sqlite3* db, std::string_view jetSql) {
    if (!ado::detail::shortcutsOn()) return translateNow(db, jetSql);
    // The windows run the same few hundred statements again and again; those
    // whose translation needs nothing of the database are kept by their text.
    static std::mutex guard;
    static std::unordered_map<std::string, Translation> kept;
    const std::string text(jetSql);
    {
        std::lock_guard<std::mutex> lock(guard);
        const auto it = kept.find(text);
        if (it != kept.end()) return it->second;
    }
    // Those that looked at the database (a table's columns, its dates) are
    // kept for the connection while its schema is the one they saw.
    ConsultedTranslations* consulted = db ? ado::detail::keptIfAny<ConsultedTranslations>(db) : nullptr;
    if (consulted)
        if (const auto it = consulted->byText.find(text); it != consulted->byText.end()) {
            if (it->second.stamp == ado::detail::schemaStamp(db)) return it->second.translation;
            consulted->byText.erase(it);
        }
    const unsigned before = consultations;
    Translation tr = translateNow(db, jetSql);
    if (consultations == before) {
        std::lock_guard<std::mutex> lock(guard);
        if (kept.size() >= 1024) kept.clear();
        kept.emplace(text, tr);
    } else if (const ado::detail::SchemaStamp stamp = ado::detail::schemaStamp(db); stamp.known()) {
        // Taken after the translation, which changes no schema.
        auto& mine = ado::detail::keptFor<ConsultedTranslations>(db).byText;
        if (mine.size() >= 256) mine.clear();
        mine.insert_or_assign(text, ConsultedTranslations::Kept{stamp, tr});
    }
    return tr;
}

namespace {

Translation translateNow(sqlite3* db, std::string_view jetSql) {
    Tokens t = detail::tokenize(jetSql);
    while (!t.empty() && t.back().isPunct(";")) t.pop_back();
    if (t.empty()) syntax("空的 SQL 语句。");
    for (const Token& k : t)
        if (k.isPunct(";")) syntax("一次只能执行一条 SQL 语句：" + shortText(jetSql));
    checkParens(t);
    rewriteWords(t);
    t = rewriteConcat(t);
    t = rewriteDateArithmetic(db, t);
    std::vector<int> dateParams;
    t = storeDatesAsDates(db, t, dateParams);
    Writer w(db, t);
    Translation tr;
    tr.dateParams = std::move(dateParams);
    const Token& first = t[0];
    std::size_t n = t.size();
    auto nameAt = [&](std::size_t i, const char* what) -> std::string {
        if (i >= n || !t[i].isName()) syntax(std::string(what) + "后面应当是表名：" + shortText(jetSql));
        return t[i].name;
    };

    if (first.is("SELECT")) {
        Select s = parseSelect(t, 0, n);
        if (s.into) return makeTable(db, t, s);
        tr.kind = Translation::Kind::Query;
        tr.statements.push_back(w.query(s).sql);
    } else if (first.is("DELETE")) {
        // Delete [*|T.*|T] From T [Where …]
        std::size_t i = 1;
        if (i < n && t[i].isPunct("*")) i += 1;
        else if (i + 2 < n && t[i].isName() && t[i + 1].isPunct(".") && t[i + 2].isPunct("*")) i += 3;
        else if (i + 1 < n && t[i].isName() && t[i + 1].is("FROM")) i += 1;
        if (i >= n || !t[i].is("FROM")) syntax("Delete 语句应当是 Delete * From 表名：" + shortText(jetSql));
        tr.kind = Translation::Kind::Action;
        tr.table = nameAt(i + 1, "From ");
        tr.everyRow = i + 2 == n;
        tr.statements.push_back("DELETE FROM " + w.expr(i + 1, n));
    } else if (first.is("DROP") && n > 1 && t[1].is("TABLE")) {
        std::string name = nameAt(2, "Drop Table ");
        if (n > 3) syntax("Drop Table 语句只能有一个表名：" + shortText(jetSql));
        if (!tableExists(db, name)) throw vb::VbError(vb::err::NoSuchTable, "表 '" + name + "' 不存在。");
        tr.kind = Translation::Kind::DropTable;
        tr.table = name;
        tr.statements.push_back("DROP TABLE " + quoteIdent(name));
    } else if (first.is("INSERT")) {
        if (n < 3 || !t[1].is("INTO")) syntax("Insert 语句应当是 Insert Into 表名 …：" + shortText(jetSql));
        tr.kind = Translation::Kind::Action;
        tr.table = nameAt(2, "Insert Into ");
        const std::size_t sel = outsideParens(t, 3, n, "SELECT");
        std::string head = w.expr(0, sel);
        if (sel < n) {
            Select s = parseSelect(t, sel, n);
            if (s.into) syntax("Insert Into … Select 中不能再有 Into。");
            head += " " + w.query(s).sql;
        }
        tr.statements.push_back(head);
    } else if (first.is("UPDATE")) {
        tr.kind = Translation::Kind::Action;
        tr.table = nameAt(1, "Update ");
        tr.statements.push_back(w.expr(0, n));
    } else if (first.is("CREATE") || first.is("ALTER") || first.is("DROP")) {
        tr.kind = Translation::Kind::Action;
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (t[i].is("TABLE")) {
                tr.table = t[i + 1].name;
                break;
            }
        tr.statements.push_back(w.expr(0, n));
    } else {
        syntax("不支持的 SQL 语句：" + shortText(jetSql));
    }
    return tr;
}

}  // namespace

}  // namespace ado::jet
