// Helpers shared by the data layer's sources.
#include "platform/ado/detail.h"
#include "platform/ado/lazy_rows.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_tokens.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace ado::detail {

using vb::VbError;
namespace err = vb::err;

// ---- Shortcuts -------------------------------------------------------------

namespace {

// Empty means that nothing is forced and the environment decides. A function's static exists from
// its first use, whichever source calls first.
std::optional<bool>& shortcutsForced() {
    static std::optional<bool> forced;
    return forced;
}

}  // namespace

// The environment is read once, at the first call, so a later change to the variable has no
// effect. The forced value is looked up at each call and wins over it.
bool shortcutsOn() {
    static const bool on = [] {
        const char* v = std::getenv("TOLVIX_NO_SHORTCUTS");
        return !(v && std::strcmp(v, "1") == 0);
    }();
    const std::optional<bool>& forced = shortcutsForced();
    return forced ? *forced : on;
}

// Returns the setting it replaces, so a test can put it back afterwards; an empty value hands the
// choice back to the environment.
std::optional<bool> setShortcutsForTest(std::optional<bool> on) { return std::exchange(shortcutsForced(), on); }

// ---- SQLite ----------------------------------------------------------------

Stmt::Stmt(sqlite3* db, std::string_view sql, std::string_view context) : db_(db) {
    int rc;
    {
        // Lives only for the prepare call: the inner block ends it before an error is raised
        // below.
        PreparingStatement preparing(db, sql);
        // The length is passed, so the view needs no closing zero. SQLite compiles the first
        // statement of the text and no more.
        rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s_, nullptr);
    }
    if (rc != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so anything prepared has to be let go
        // here.
        if (s_) sqlite3_finalize(s_);
        s_ = nullptr;
        raiseDbCode(db, rc, context.empty() ? sql : context);
    }
}

namespace {

// By connection: the statements kept, the most recently given back last.
// Never destroyed: a connection held in a static closes as the program ends,
// after statics made later are gone, and the sets still waiting for rows
// read them there through these statements; the connection's close
// finalizes its own.
struct KeptStatements {
    KeptStatements() = default;
    // A copy would hold the same handles, and both destructors would finalize them.
    KeptStatements(const KeptStatements&) = delete;
    KeptStatements& operator=(const KeptStatements&) = delete;
    // Runs when the connection's entry is dropped, and finalizes the statements idle at that time;
    // one in use is not in the list.
    ~KeptStatements() {
        for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    }
    std::vector<sqlite3_stmt*> list;
};

// By connection handle, until it closes.
std::unordered_map<sqlite3*, std::unordered_map<std::type_index, std::shared_ptr<void>>>& keptByConnection() {
    static auto* kept = new std::unordered_map<sqlite3*, std::unordered_map<std::type_index, std::shared_ptr<void>>>();
    return *kept;
}
// Counts idle statements only, since one in use has been taken out of the list.
constexpr std::size_t kKeptPerConnection = 8;

}  // namespace

// Hands out an idle statement with the same SQL text, or prepares a new one marked to be kept.
// release() later puts it into the connection's list.
Stmt Stmt::kept(sqlite3* db, std::string_view sql, std::string_view context) {
    // With shortcuts off the statement is not marked as kept, so release() finalizes it.
    if (!shortcutsOn()) return Stmt(db, sql, context);
    auto& kept = keptFor<KeptStatements>(db).list;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const char* text = sqlite3_sql(*it);
        // The texts must agree byte for byte; another spacing or letter case prepares a statement
        // of its own.
        if (text && sql == text) {
            Stmt s;
            s.s_ = *it;
            s.db_ = db;
            s.kept_ = true;
            // A reverse iterator's base() is one place further on, so next(it).base() is the
            // element itself. Taking it out of the list keeps two users from sharing one
            // statement: a second request for the same SQL meanwhile gets its own.
            kept.erase(std::next(it).base());
            return s;
        }
    }
    Stmt s(db, sql, context);
    s.kept_ = true;
    return s;
}

// Gives the statement up once: s_ is cleared first, so a second call does nothing.
void Stmt::release() {
    if (!s_) return;
    sqlite3_stmt* s = s_;
    s_ = nullptr;
    // Looks the list up without making one, so that a closed connection does not get a new entry
    // under its old handle.
    KeptStatements* kept = kept_ ? keptIfAny<KeptStatements>(db_) : nullptr;
    if (!kept) {
        // Not kept, or its connection has closed meanwhile.
        sqlite3_finalize(s);
        return;
    }
    // The reset ends the statement's read and lets go of what it holds in the database; an idle
    // statement left unreset could keep a lock.
    sqlite3_reset(s);
    // bindValue binds texts without a copy, so an idle statement would otherwise keep pointers to
    // values that may be gone.
    sqlite3_clear_bindings(s);
    kept->list.push_back(s);
    // The front is the one longest unused, as statements are given back at the end. The ninth idle
    // one pushes out the first.
    if (kept->list.size() > kKeptPerConnection) {
        sqlite3_finalize(kept->list.front());
        kept->list.erase(kept->list.begin());
    }
}

// Finds the place where a connection keeps its cache of one kind. Without make it adds nothing and
// returns null when there is none. The pointer survives later insertions, since an unordered_map
// doesn't move its elements, but not dropKeptFor.
std::shared_ptr<void>* connectionSlot(sqlite3* db, std::type_index kind, bool make) {
    auto& all = keptByConnection();
    auto it = all.find(db);
    if (it == all.end()) {
        if (!make) return nullptr;
        it = all.emplace(db, std::unordered_map<std::type_index, std::shared_ptr<void>>()).first;
    }
    auto at = it->second.find(kind);
    if (at == it->second.end()) {
        if (!make) return nullptr;
        // A new slot starts out empty, and filling it is left to the caller.
        at = it->second.emplace(kind, nullptr).first;
    }
    return &at->second;
}

// Lets go of what is kept for a connection. It belongs before the close: sqlite3_close refuses a
// connection with unfinalized statements, and a later connection may get the same address and must
// not find the old entries.
void dropKeptFor(sqlite3* db) {
    auto& all = keptByConnection();
    const auto it = all.find(db);
    if (it == all.end()) return;
    // Out of the registry first: what a cache's end does finds nothing kept.
    auto kept = std::move(it->second);
    all.erase(it);
    kept.clear();
}

// True when a row is ready to be read, false at the end; any other result is raised as an error.
bool Stmt::step(std::string_view context) {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // sqlite3_sql can return null, which must not become a string_view.
    raiseDbCode(db_, rc, context.empty() ? std::string_view(sqlite3_sql(s_) ? sqlite3_sql(s_) : "") : context);
}

// Goes from the particular to the general: trouble with the file, then errors of the statement,
// then a voided transaction, and last the primary code. The statement errors are worded from the
// connection's state, so they are used only while its last error is still rc.
void raiseDbCode(sqlite3* db, int rc, std::string_view /*context*/) {
    // The disk or the file in trouble, said as such whatever the statement.
    if (std::string trouble = fileTroubleText(db, rc); !trouble.empty())
        throw VbError(err::DatabaseOpen, std::move(trouble));
    // Statement errors in the adapter's words (a missing table named, the rest
    // as syntax errors); other failures as the provider's general failure.
    if (db && ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_RANGE || (rc & 0xff) == SQLITE_MISMATCH) &&
        sqlite3_errcode(db) == rc)
        jet::raiseSqliteError(db);
    // A write of a transaction an inner RollbackTrans made void (connection.cpp's commit hook).
    if (db && (rc & 0xff) == SQLITE_CONSTRAINT && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_COMMITHOOK)
        throw VbError(err::DatabaseOpen, "事务已被内层的回滚（RollbackTrans）撤销，什么也没有写入。");
    // Without a connection there is no message of its own, only SQLite's general text for the
    // code.
    const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    std::string why;
    // The low byte of an extended code is its primary code: 2067, a broken unique constraint, &
    // 0xff is 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: why = "数据库拒绝了这个值："; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw VbError(err::DatabaseLocked, lockConflictText(msg));
    case SQLITE_READONLY: why = "数据库是只读的，不能写入："; break;
    case SQLITE_FULL: throw VbError(err::DatabaseOpen, diskFullText(msg));
    // Still needed when there is no connection, or when its last error is no longer rc, as the
    // step above is then passed over.
    case SQLITE_ERROR: throw VbError(err::SyntaxError, "SQL 语句错误：" + msg);
    default: why = "数据库操作失败："; break;
    }
    throw VbError(err::DatabaseOpen, why + msg + "。");
}

std::string diskFullText(std::string_view sqliteMessage) {
    return "磁盘已满，不能写入数据库：" + std::string(sqliteMessage) + "。";
}

std::string lockConflictText(std::string_view sqliteMessage) {
    return "数据库正被另一个程序使用，请稍后再试：" + std::string(sqliteMessage) + "。";
}

// Takes the connection's latest code, so it has to be called before anything else runs on the
// connection.
void raiseDb(sqlite3* db, std::string_view context) { raiseDbCode(db, sqlite3_errcode(db), context); }

// May run several statements in one text. SQLite stops at the first that fails, and what ran
// before it stays done unless a transaction around it is rolled back.
void exec(sqlite3* db, const std::string& sql, std::string_view context) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    // Freed before the raise, which would otherwise leak it; raiseDbCode asks the connection for
    // the message itself.
    if (msg) sqlite3_free(msg);
    if (rc != SQLITE_OK) raiseDbCode(db, rc, context.empty() ? std::string_view(sql) : context);
}

namespace {
// The connection whose open transaction a ReadTogether began (one at a time:
// an inner one on the same connection begins nothing).
thread_local sqlite3* readingTogether = nullptr;
}  // namespace

// Puts several reads into one transaction, so that they see the same state of the database. With a
// transaction already open, or when BEGIN fails, db_ is not set and end() has nothing to do; a
// failed BEGIN is not reported.
ReadTogether::ReadTogether(sqlite3* db) {
    if (db && sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {
        db_ = db;
        readingTogether = db;
    }
}

// The exchange makes a second call do nothing. COMMIT is sent only if the transaction is still
// open, as an error may have made SQLite roll it back.
void ReadTogether::end() noexcept {
    sqlite3* db = std::exchange(db_, nullptr);
    if (!db) return;
    if (readingTogether == db) readingTogether = nullptr;
    // Only reads ran: the end lets go of the lock and has nothing to store.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The mark alone is not enough: once the connection is back in autocommit, the transaction has
// ended. The mark belongs to the thread, so another thread gets false.
bool ReadTogether::holds(sqlite3* db) { return db && readingTogether == db && !sqlite3_get_autocommit(db); }

// index counts from 1, as SQLite does. Dates go in as ISO text and Booleans as integers; Empty and
// Null both become NULL.
void bindValue(sqlite3_stmt* s, int index, const Variant& v) {
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
        sqlite3_bind_null(s, index);
        break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::Boolean:
        sqlite3_bind_int64(s, index, v.integer());
        break;
    case vb::VarType::Single:
    case vb::VarType::Double:
        sqlite3_bind_double(s, index, v.number());
        break;
    case vb::VarType::Date: {
        std::string t = vb::isoDate(v.dateValue());
        // t ends with this block, so SQLite is told to make its own copy.
        sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case vb::VarType::String:
        // SQLite keeps only the pointer here: the variant must stay alive and unchanged until the
        // parameter is bound anew or cleared.
        sqlite3_bind_text(s, index, v.text().data(), static_cast<int>(v.text().size()), SQLITE_STATIC);
        break;
    }
}

namespace {

// The stored form itself ("2024-01-05", "2024-01-05 10:30:00", midnight as the
// date alone): a text in it needs no parsing.
bool inStoredDateForm(std::string_view t) {
    const std::size_t n = t.size();
    auto digits = [t](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    // Reads two digits without a check, so it may be used only on places that digits() has passed.
    auto two = [t](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
    if (n != 10 && n != 19) return false;
    if (!digits(0, 4) || t[4] != '-' || !digits(5, 7) || t[7] != '-' || !digits(8, 10)) return false;
    const int year = two(0) * 100 + two(2), month = two(5), day = two(8);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets 29 days here; the next line takes the day back in common years. 1900 is
    // divisible by 100 but not by 400 and has none, while 2000 has one.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return false;
    if (n == 10) return true;
    if (t[10] != ' ' || !digits(11, 13) || t[13] != ':' || !digits(14, 16) || t[16] != ':' || !digits(17, 19)) return false;
    const int h = two(11), m = two(14), sec = two(17);
    // A time of 00:00:00 is turned down, because midnight is stored as the date alone. "2024-01-05
    // 00:00:00" therefore goes on to be rewritten.
    return h < 24 && m < 60 && sec < 60 && (h | m | sec) != 0;
}

}  // namespace

// An empty result means "leave the text as it is", either because it already has the stored form
// or because it is no date.
std::string storedDateText(std::string_view text) {
    if (inStoredDateForm(text)) return {};
    const std::string t = vb::Trim(std::string(text));
    vb::DateSerial d;
    if (t.empty() || !vb::parseDate(t, d)) return {};
    return vb::isoDate(d);
}

// Binds the values, then rewrites the texts listed in dateParams into the stored date form, so
// that they compare with stored dates as text. Other texts are not copied, so params must outlive
// the statement's run.
void bindParams(sqlite3_stmt* s, const Params& params, std::string_view context, const std::vector<int>& dateParams) {
    const int n = sqlite3_bind_parameter_count(s);
    if (static_cast<std::size_t>(n) != params.size())
        throw VbError(err::SyntaxError, "语句需要 " + std::to_string(n) + " 个参数，但给了 " +
                                            std::to_string(params.size()) + " 个：" + std::string(context));
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, params[i]);
    for (int i : dateParams) {
        // dateParams counts from 1 like SQLite, while params counts from 0; a number outside the
        // statement's parameters is passed over.
        if (i < 1 || i > n) continue;
        const Variant& v = params[static_cast<std::size_t>(i - 1)];
        if (v.type() != vb::VarType::String) continue;
        const std::string stored = storedDateText(v.text());
        // This second bind replaces the first. The text is a local one and so has to be copied.
        if (!stored.empty()) sqlite3_bind_text(s, i, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
    }
}

// Quotes a name for SQL and doubles the quotes inside it, so that a"b becomes "a""b" and the name
// can't end early.
std::string ident(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// ---- Field forms -----------------------------------------------------------

void formFromDeclaration(std::string_view decl, FieldForm& form, long& size, bool& known) {
    std::string up;
    for (char c : decl) up += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    std::size_t b = up.find_first_not_of(" \t");
    if (b == std::string::npos) {
        known = false;
        form = FieldForm::Text;
        size = 255;
        return;
    }
    std::size_t e = b;
    while (e < up.size() && ((up[e] >= 'A' && up[e] <= 'Z') || up[e] == '_')) ++e;
    std::string base = up.substr(b, e - b);
    // Stays -1 without a parenthesis. Only the digits right after "(" are read, so DECIMAL(10,2)
    // gives 10, and just the text forms make use of it.
    long n = -1;
    std::size_t p = up.find('(', e);
    if (p != std::string::npos) {
        n = 0;
        for (std::size_t i = p + 1; i < up.size() && up[i] >= '0' && up[i] <= '9'; ++i) n = n * 10 + (up[i] - '0');
    }
    known = true;
    if (base == "TEXT" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || base == "NCHAR" ||
        base == "STRING" || base == "CHARACTER" || base == "CLOB") {
        form = FieldForm::Text;
        // A length of 0 counts as none given.
        size = n > 0 ? n : 255;
    } else if (base == "MEMO" || base == "LONGTEXT") {
        form = FieldForm::Text;
        size = n > 0 ? n : 1073741823;
    } else if (base == "DOUBLE" || base == "REAL" || base == "FLOAT" || base == "NUMERIC" || base == "DECIMAL" ||
               base == "CURRENCY" || base == "MONEY" || base == "SINGLE" || base == "NUMBER") {
        form = FieldForm::Number;
        size = 8;
    } else if (base == "DATE" || base == "DATETIME" || base == "TIME" || base == "TIMESTAMP") {
        form = FieldForm::Date;
        size = 8;
    } else if (base == "INTEGER" || base == "INT" || base == "LONG" || base == "COUNTER" || base == "SMALLINT" ||
               base == "BIGINT" || base == "TINYINT" || base == "AUTOINCREMENT" || base == "BYTE") {
        form = FieldForm::Integer;
        size = 4;
    } else if (base == "BOOLEAN" || base == "BIT" || base == "YESNO" || base == "LOGICAL" || base == "BOOL") {
        form = FieldForm::Boolean;
        size = 2;
    } else {
        known = false;
        form = FieldForm::Text;
        size = 255;
    }
}

// ---- Values ----------------------------------------------------------------

int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldedByte(a[i]), y = foldedByte(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// Counts the days from 1970-01-01 in the Gregorian calendar, negative before it.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count with the year before, so a leap day is the last day of its year
    // and shifts no other month.
    y -= m <= 2;
    // The calendar repeats every 400 years, which have 146097 days. Subtracting 399 makes the
    // division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The day within a year that starts in March: March 1 gives 0 and February 29 gives 337 + 29 -
    // 1 = 365.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Day 0 of VB's date serials, at -25569 from 1970-01-01.
const std::int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

// Does no bounds check, so from + n must lie within the text. When it returns false, out may hold
// a part of the number.
bool digits(std::string_view t, std::size_t from, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}

}  // namespace

// Reads the stored form directly and leaves other texts to the slower parsers. False means that
// none of them could read it.
bool readStoredDate(std::string_view t, double& serial) {
    int y, m, d;
    // The length is tested first, which makes the fixed positions below valid.
    if ((t.size() == 10 || t.size() == 19) && t[4] == '-' && t[7] == '-' && digits(t, 0, 4, y) &&
        digits(t, 5, 2, m) && digits(t, 8, 2, d) && y >= 100 && m >= 1 && m <= 12 && d >= 1) {
        static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        const int dim = mdays[m - 1] + (m == 2 && leap ? 1 : 0);
        if (d <= dim) {
            // "1900-01-01" gives 2, since 1899-12-30 is 0.
            const std::int64_t day = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kSerialEpoch;
            if (t.size() == 10) {
                serial = static_cast<double>(day);
                return true;
            }
            int hh, mm, ss;
            // Before day 0 a VB serial counts its time away from zero: -1.25 is 06:00 on
            // 1899-12-29. Adding the fraction would be wrong there, so such texts go to the
            // parsers below.
            if (day >= 0 && t[10] == ' ' && t[13] == ':' && t[16] == ':' && digits(t, 11, 2, hh) &&
                digits(t, 14, 2, mm) && digits(t, 17, 2, ss) && hh < 24 && mm < 60 && ss < 60) {
                // 06:00:00 is 21600 of 86400 seconds, so "1900-01-01 06:00:00" gives 2.25.
                serial = static_cast<double>(day) + (hh * 3600 + mm * 60 + ss) / 86400.0;
                return true;
            }
        }
    }
    if (vb::parseIsoDate(t, serial)) return true;
    return vb::parseDate(t, serial);
}

CellView viewOf(const RowStore& store, const Cell& c) {
    CellView v;
    v.tag = c.tag;
    switch (c.tag) {
    case Tag::Null: break;
    case Tag::Int: v.i = c.i; break;
    case Tag::Real:
    case Tag::Date: v.d = c.d; break;
    case Tag::Text: v.s = store.text(c); break;
    }
    return v;
}

// Booleans become Int, so they compare and sort among the numbers. Empty and Null are one and the
// same here.
CellView viewOf(const Variant& x) {
    CellView v;
    switch (x.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: v.tag = Tag::Null; break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::Boolean: v.tag = Tag::Int; v.i = x.integer(); break;
    case vb::VarType::Single:
    case vb::VarType::Double: v.tag = Tag::Real; v.d = x.number(); break;
    case vb::VarType::Date: v.tag = Tag::Date; v.d = x.dateValue(); break;
    case vb::VarType::String: v.tag = Tag::Text; v.s = x.text(); break;
    }
    return v;
}

// A Null gives "", like an empty text; a caller that must tell them apart looks at the tag first,
// as TextCompare and LikeCompare do.
std::string textOfView(const CellView& v) {
    switch (v.tag) {
    case Tag::Null: return {};
    case Tag::Int: return std::to_string(v.i);
    case Tag::Real: return vb::numText(v.d);
    case Tag::Date: return vb::dateText(v.d);
    case Tag::Text: return std::string(v.s);
    }
    return {};
}

// The field's form picks the type: an Int 3 comes out of a Number field as a double. A text in a
// field of another form is handed out as that text, without a conversion that could fail.
Variant variantOf(const CellView& v, FieldForm form) {
    if (v.tag == Tag::Null) return Variant::null();
    switch (form) {
    case FieldForm::Text:
        if (v.tag == Tag::Text) return Variant(std::string(v.s));
        return Variant(textOfView(v));
    case FieldForm::Number:
        if (v.tag == Tag::Text) return Variant(std::string(v.s));
        return Variant(v.tag == Tag::Int ? static_cast<double>(v.i) : v.d);
    case FieldForm::Integer:
        if (v.tag == Tag::Int) return Variant(static_cast<long long>(v.i));
        if (v.tag == Tag::Text) return Variant(std::string(v.s));
        // A fraction in an integer field is kept as a double, not rounded.
        return Variant(v.d);
    case FieldForm::Date:
        if (v.tag == Tag::Text) return Variant(std::string(v.s));
        return Variant::date(v.tag == Tag::Int ? static_cast<double>(v.i) : v.d);
    case FieldForm::Boolean:
        if (v.tag == Tag::Text) return Variant(std::string(v.s));
        return Variant(v.tag == Tag::Int ? v.i != 0 : v.d != 0);
    }
    return Variant::null();
}

namespace {

// Does not return, so numberFor needs no value after it.
[[noreturn]] void mismatch(const FieldInfo& f, const Variant& v, const char* why) {
    std::string shown;
    try {
        shown = vb::textOf(v);
    } catch (...) {
        // A value without a text is named "" in the mismatch raised below.
    }
    throw VbError(err::TypeMismatch, "类型不匹配：字段 " + f.name + " 不能接受值 \"" + shown + "\"（" + why + "）。");
}

double numberFor(const Variant& v, const FieldInfo& f) {
    switch (v.type()) {
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::Boolean:
        return static_cast<double>(v.integer());
    case vb::VarType::Single:
    case vb::VarType::Double:
        return v.number();
    case vb::VarType::Date:
        return v.dateValue();
    case vb::VarType::String:
        if (!vb::IsNumeric(std::string_view(v.text())) || vb::Trim(v.text()).empty())
            mismatch(f, v, "不是数字");
        try {
            // A text may pass IsNumeric and still fail to convert; the error is then raised again
            // as a mismatch that names the field.
            return vb::CDbl(v);
        } catch (const VbError&) {
            mismatch(f, v, "不是数字");
        }
    default:
        mismatch(f, v, "不是数字");
    }
}

}  // namespace

// Brings a value to the type its field holds, or raises with the field's name. An autonumber field
// refuses every value, Null included, because that test comes first.
Variant toFieldForm(const Variant& v, const FieldInfo& f) {
    if (f.autoIncrement)
        throw VbError(err::MultiStep, "字段 " + f.name + " 由数据库自动编号，不能更改。");
    if (v.isNull() || v.isEmpty()) return Variant::null();
    switch (f.form) {
    case FieldForm::Text: {
        std::string s;
        switch (v.type()) {
        case vb::VarType::String: s = v.text(); break;
        case vb::VarType::Date: s = vb::dateText(v.dateValue()); break;
        default: s = vb::CStr(v); break;
        }
        // A defined size of 0 sets no limit.
        if (f.definedSize > 0 && vb::Len(s) > f.definedSize)
            throw VbError(err::MultiStep, "字段 " + f.name + " 的文本超过了它的长度（" +
                                              std::to_string(f.definedSize) + " 个字符）。");
        return Variant(std::move(s));
    }
    case FieldForm::Number:
        return Variant(numberFor(v, f));
    case FieldForm::Integer: {
        // A whole number is kept whole: a double holds integers exactly only up to 2^53.
        if (v.type() == vb::VarType::Integer || v.type() == vb::VarType::Long || v.type() == vb::VarType::Boolean)
            return Variant(static_cast<long long>(v.integer()));
        if (v.isText()) {
            const std::string t = vb::Trim(v.text());
            const std::size_t digits = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
            long long whole = 0;
            const char* end = t.data() + t.size();
            if (t.size() > digits && t.find_first_not_of("0123456789", digits) == std::string::npos &&
                std::from_chars(t.data() + (t[0] == '+' ? 1 : 0), end, whole).ptr == end)
                return Variant(whole);
        }
        double d = numberFor(v, f);
        // 2.5 becomes 2 and 3.5 becomes 4.
        double r = std::nearbyint(d);  // half to even under the default rounding mode
        // Written as a negated range so that a value that is not a number fails it too. The limits
        // lie just inside 64 bits, which keeps the cast defined.
        if (!(r >= -9.2e18 && r <= 9.2e18)) mismatch(f, v, "超出范围");
        return Variant(static_cast<long long>(r));
    }
    case FieldForm::Date: {
        if (v.isDate()) return v;
        if (v.isText()) {
            double serial;
            std::string t = vb::Trim(v.text());
            if (!t.empty() && vb::parseDate(t, serial)) return Variant::date(serial);
            mismatch(f, v, "不是日期");
        }
        // A number is taken as a date serial: 2 is 1900-01-01.
        return Variant::date(numberFor(v, f));
    }
    case FieldForm::Boolean: {
        if (v.isText()) {
            // The words count in any letter case; other texts have to be numbers, where 0 is false
            // and the rest true.
            std::string t = vb::LCase(vb::Trim(v.text()));
            if (t == "true") return Variant(true);
            if (t == "false") return Variant(false);
        }
        return Variant(numberFor(v, f) != 0);
    }
    }
    return Variant::null();
}

// The cell's tag follows the value's own type; the column's form is not looked at.
void storeInto(RowStore& store, std::uint32_t row, int column, const Variant& v) {
    Cell c{};
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: c.tag = Tag::Null; c.len = 0; c.i = 0; break;
    case vb::VarType::String: store.setText(c, v.text()); break;
    case vb::VarType::Single:
    case vb::VarType::Double:
        // SQLite stores a number that is not a number as Null.
        if (std::isnan(v.number())) {
            c.tag = Tag::Null;
            c.len = 0;
            c.i = 0;
        } else {
            c.tag = Tag::Real;
            c.d = v.number();
        }
        break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::Boolean: c.tag = Tag::Int; c.i = v.integer(); break;
    case vb::VarType::Date: c.tag = Tag::Date; c.d = v.dateValue(); break;
    }
    store.put(row, column, c);
}

namespace {
// A column's affinity by SQLite's rule for its declared type, the first that applies.
enum class Affinity { Integer, Text, Blob, Real, Numeric };
// The order decides: "FLOATING POINT" contains INT and is Integer, although FLOA stands in it as
// well. A blank declaration is Blob, and what nothing matches, such as DATE or DECIMAL(10,2), is
// Numeric.
Affinity affinityOf(std::string_view declaration) {
    const std::string d = jet::detail::asciiUpper(declaration);
    auto has = [&d](const char* w) { return d.find(w) != std::string::npos; };
    if (has("INT")) return Affinity::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
    if (has("BLOB") || d.find_first_not_of(" \t") == std::string::npos) return Affinity::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
    return Affinity::Numeric;
}
}  // namespace

// Whether SQLite keeps the numbers of a column so declared as doubles (REAL
// affinity): arithmetic over them in a statement is then the program's own
// arithmetic over the numbers it reads. Under another affinity an integer
// stays an integer, which a statement multiplies exactly where the program's
// doubles round.
bool keepsDoubles(std::string_view declaration) { return affinityOf(declaration) == Affinity::Real; }

// Whether SQLite keeps a text written to a column so declared as that text
// (TEXT affinity).
bool keepsTexts(std::string_view declaration) { return affinityOf(declaration) == Affinity::Text; }

}  // namespace ado::detail
