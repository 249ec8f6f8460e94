// Rows read late: a set on "Select * From T" reads what is asked of it.
//
// The rule. Every answer of such a set is the answer of a set that read the
// whole table at its opening. It holds nothing until a row is asked for; a
// filter set first that names one text of a text column ("订单号 = '12'",
// alone or as a part of an And) reads the rows of that text, found by the
// column's index with the text bound as a parameter; every other request
// (another filter, a sort, a look at a row not held, a change of the schema
// of T, the connection closing) reads the rest first. The rows read late are
// the table's at the opening: from the opening on, SQLite's pre-update hook
// hands over each row of T before this connection first changes or removes
// it (a trigger's and a failed statement's writes too), and the id of each
// row put in, so a late read takes the rows kept in place of the table's and
// leaves out the rows that came since. A rollback restores rows without a
// hook, but only to what they were before, which is what is kept. Only an
// opening outside a transaction is late (a rollback past it would restore
// rows the opening saw to what it never saw), only a table whose rows are
// stored as written (no replacing conflict, no generated column), in the
// main database, read with its INTEGER PRIMARY KEY.
//
// Where the state at the opening cannot be given (another program committed
// since, or the table's columns changed past the Jet statements, by a raw
// statement on the handle), the set reads its statement again, every row of
// the table as it stands, in one read: never rows of two states. A read that
// fails goes to the caller (a set never passes for whole with rows missing);
// only a table this connection dropped is a table gone, whose rows held are
// all the set has.
// The hook's functions are declared where the library has them (Debian's
// SQLite is built with the pre-update hook).
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "platform/ado/lazy_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <string_view>

#include "platform/ado/detail.h"
#include "platform/ado/jet_tokens.h"
#include "platform/ado/recordset_impl.h"

namespace ado {

namespace detail {

void storeValue(RowStore& store, std::uint32_t row, int column, sqlite3_value* v, FieldForm form) {
    Cell cell{};
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        if (form == FieldForm::Number || form == FieldForm::Date) {
            cell.tag = form == FieldForm::Date ? Tag::Date : Tag::Real;
            cell.d = static_cast<double>(i);
        } else {
            cell.tag = Tag::Int;
            cell.i = i;
        }
        break;
    }
    case SQLITE_FLOAT:
        cell.tag = form == FieldForm::Date ? Tag::Date : Tag::Real;
        cell.d = sqlite3_value_double(v);
        break;
    default: {
        const char* p = static_cast<const char*>(sqlite3_value_blob(v));
        std::string_view txt(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        double serial;
        if (form == FieldForm::Date && readStoredDate(txt, serial)) {
            cell.tag = Tag::Date;
            cell.d = serial;
        } else {
            store.setText(cell, txt);
        }
    }
    }
    store.put(row, column, cell);
}

namespace {

// The sets waiting for rows, by connection handle. Never destroyed: sets
// and connections that outlive main end their waits in their destructors.
std::unordered_map<sqlite3*, std::vector<LateRows*>>& waiting() {
    static auto* sets = new std::unordered_map<sqlite3*, std::vector<LateRows*>>();
    return *sets;
}

// What is known of the tables of a connection handle, until it closes.
struct LateTables {
    std::unordered_map<std::string, LateTable> byName;
};

void onPreupdate(void*, sqlite3* db, int op, const char* database, const char* table, sqlite3_int64 oldId,
                 sqlite3_int64 newId) {
    if (!database || std::string_view(database) != "main" || !table) return;
    auto it = waiting().find(db);
    if (it == waiting().end()) return;
    for (LateRows* l : it->second)
        if (compareFolded(l->table, table) == 0) l->beforeChange(op, oldId, newId);
}

// The first word of a statement in capitals, and the position after it.
std::string wordFrom(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z') || s[i] == '_')) ++i;
    return jet::detail::asciiUpper(s.substr(start, i - start));
}

}  // namespace

LateTable& lateTable(sqlite3* db, const std::string& table) {
    std::string key;
    key.reserve(table.size());
    for (char c : table) key += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return keptFor<LateTables>(db).byName[key];
}

LateRows::LateRows(sqlite3* handle, std::string t, std::vector<FieldForm> fs)
    : db(handle), table(std::move(t)), forms(std::move(fs)) {
    before.reset(static_cast<int>(forms.size()));
    auto& sets = waiting()[db];
    if (sets.empty()) sqlite3_preupdate_hook(db, onPreupdate, nullptr);
    sets.push_back(this);
}

LateRows::~LateRows() {
    auto it = waiting().find(db);
    if (it == waiting().end()) return;
    std::erase(it->second, this);
    if (it->second.empty()) {
        // No set waits: SQLite's own shortcuts (a whole-table delete as a
        // truncation) come back.
        sqlite3_preupdate_hook(db, nullptr, nullptr);
        waiting().erase(it);
    }
}

bool LateRows::holdsPartial(std::int64_t id) const {
    return partial && std::binary_search(held.begin(), held.end(), id);
}

void LateRows::beforeChange(int op, std::int64_t oldId, std::int64_t newId) {
    if (op == SQLITE_INSERT) {
        added.insert(newId);
        return;
    }
    if (!lost && !added.count(oldId) && !beforeRow.count(oldId) && !holdsPartial(oldId)) {
        if (sqlite3_preupdate_count(db) != static_cast<int>(forms.size())) {
            lost = true;
        } else {
            const std::uint32_t r = before.addRowToFill();
            for (std::size_t c = 0; c < forms.size(); ++c) {
                const int column = static_cast<int>(c);
                sqlite3_value* v = nullptr;
                if (sqlite3_preupdate_old(db, column, &v) != SQLITE_OK || !v) {
                    before.put(r, column, Cell());
                    lost = true;
                } else {
                    storeValue(before, r, column, v, forms[c]);
                }
            }
            before.rowid[r] = oldId;
            beforeRow.emplace(oldId, r);
        }
    }
    if (op == SQLITE_UPDATE && newId != oldId) added.insert(newId);
}

namespace {

// Every set waiting for rows of the table (of every table where none is
// named) reads them: before a change of the schema, or as the connection closes.
void readLateRowsNow(sqlite3* db, const std::string* table, bool closing) {
    auto it = waiting().find(db);
    if (it == waiting().end()) return;
    // Reading the rest ends a set's wait, which changes the list.
    std::vector<LateRows*> sets = it->second;
    for (LateRows* l : sets) {
        auto now = waiting().find(db);
        if (now == waiting().end() || std::find(now->second.begin(), now->second.end(), l) == now->second.end())
            continue;
        if (table && compareFolded(*table, l->table) != 0) continue;
        if (closing) l->owner->readRestBeforeClose();
        else l->owner->readRestNow();
    }
}

}  // namespace

namespace {

// While the connection closes: another program's lock is waited for once for
// every set that still reads, as long as one read would wait, and each read
// after the wait is over meets it at once (the database in use).
class OneWait {
public:
    explicit OneWait(sqlite3* db) : db_(db) {
        sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs_);
        if (vfs_) sqlite3_busy_handler(db, &OneWait::onBusy, this);
    }
    ~OneWait() {
        if (vfs_) sqlite3_busy_timeout(db_, kLockWaitMs);
    }
    OneWait(const OneWait&) = delete;
    OneWait& operator=(const OneWait&) = delete;

private:
    static int onBusy(void* self, int count) {
        // The pauses of SQLite's own wait, longer as it goes on.
        static constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
        auto* me = static_cast<OneWait*>(self);
        const int left = kLockWaitMs - me->waitedMs_;
        if (left <= 0) return 0;
        const int n = static_cast<int>(std::size(kPausesMs));
        const int pause = std::min(left, kPausesMs[count < n ? count : n - 1]);
        me->vfs_->xSleep(me->vfs_, pause * 1000);
        me->waitedMs_ += pause;
        return 1;
    }
    sqlite3* db_;
    sqlite3_vfs* vfs_ = nullptr;
    int waitedMs_ = 0;
};

}  // namespace

void readLateRowsNow(sqlite3* db) {
    if (waiting().find(db) == waiting().end()) return;
    const OneWait wait(db);
    readLateRowsNow(db, nullptr, true);
}

namespace {

// The table named at i (quoted or not), "" where it cannot be told (a
// schema name before it).
std::string tableNameAt(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    std::string table;
    if (i < s.size() && (s[i] == '"' || s[i] == '[' || s[i] == '`')) {
        const char close = s[i] == '[' ? ']' : s[i];
        for (++i; i < s.size(); ++i) {
            if (s[i] == close) {
                if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                    table += close;
                    ++i;
                    continue;
                }
                break;
            }
            table += s[i];
        }
        if (i < s.size()) ++i;
        if (i < s.size() && s[i] == '.') table.clear();
    } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != ';' && s[i] != '(' && s[i] != '\n' &&
               s[i] != '\r')
            table += s[i++];
        if (table.find('.') != std::string::npos) table.clear();
    }
    return table;
}

// Whether s deletes every row of one table ("DELETE FROM T"), and which.
bool deletesEveryRow(std::string_view s, std::string& table) {
    std::size_t i = 0;
    if (wordFrom(s, i) != "DELETE" || wordFrom(s, i) != "FROM") return false;
    table = tableNameAt(s, i);
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == ';')) ++i;
    return !table.empty() && i == s.size();
}

bool waitsFor(sqlite3* db, const std::string& table) {
    auto it = waiting().find(db);
    if (it == waiting().end()) return false;
    for (const LateRows* l : it->second)
        if (compareFolded(l->table, table) == 0) return true;
    return false;
}

}  // namespace

void beforeStatement(sqlite3* db, std::string_view s) {
    if (waiting().find(db) == waiting().end()) return;
    std::size_t i = 0;
    const std::string first = wordFrom(s, i);
    if ((first != "DROP" && first != "ALTER") || wordFrom(s, i) != "TABLE") return;
    std::size_t j = i;
    if (wordFrom(s, j) == "IF") {
        wordFrom(s, j);  // EXISTS
        i = j;
    }
    // Where the table cannot be told, every set reads.
    const std::string table = tableNameAt(s, i);
    readLateRowsNow(db, table.empty() ? nullptr : &table, false);
}

void beforePreparedRun(sqlite3* db, std::string_view s) {
    beforeStatement(db, s);
    // Prepared while no set waited, a delete of every row may be a
    // truncation, which hands no row to the hook.
    std::string table;
    if (waiting().find(db) != waiting().end() && deletesEveryRow(s, table) && waitsFor(db, table))
        readLateRowsNow(db, &table, false);
}

PreparingStatement::PreparingStatement(sqlite3* db, std::string_view sql) {
    // SQLite makes a delete of every row a truncation only while no
    // pre-update hook is set: a table no set waits for keeps that.
    std::string table;
    if (waiting().find(db) == waiting().end() || !deletesEveryRow(sql, table) || waitsFor(db, table)) return;
    db_ = db;
    sqlite3_preupdate_hook(db, nullptr, nullptr);
}

PreparingStatement::~PreparingStatement() {
    if (db_) sqlite3_preupdate_hook(db_, onPreupdate, nullptr);
}

void beforeStatements(sqlite3* db, const std::vector<std::string>& statements) {
    if (waiting().find(db) == waiting().end()) return;
    for (const std::string& s : statements) beforeStatement(db, s);
}

}  // namespace detail

using detail::Cell;
using detail::Tag;

// ---- the opening ---------------------------------------------------------------------

bool Recordset::Impl::openLate(sqlite3* db, std::vector<FieldInfo>& fs, const std::vector<bool>& known,
                               bool ownDatabase) {
    bool star = false;
    if (wholeOnly || !detail::shortcutsOn() || pkCol < 0 || !ownDatabase ||
        (!sqlite3_get_autocommit(db) && !detail::ReadTogether::holds(db)) ||
        !readsEveryRow(fs, &star) || !star)
        return false;
    for (bool k : known)
        if (!k) return false;
    // The table in the main database, every column of it read and stored as
    // written; asked once for each definition of the schema.
    const Connection::TableVersion& mark = describedVersion;
    detail::LateTable& definition = detail::lateTable(db, table);
    if (definition.opening != mark.opening || definition.schema != mark.schema || definition.columns != fs.size()) {
        detail::Stmt s(db, "SELECT count(*) FROM pragma_table_xinfo(?1, 'main')", source);
        sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        definition.late = s.step(source) && sqlite3_column_int64(s, 0) == static_cast<sqlite3_int64>(fs.size()) &&
                     !mayStoreOtherwise();
        definition.opening = mark.opening;
        definition.schema = mark.schema;
        definition.columns = fs.size();
        definition.foldedColumns.clear();
    }
    if (!definition.late) return false;

    std::vector<FieldForm> forms;
    for (const auto& f : fs) forms.push_back(f.form);
    fields = std::move(fs);
    late = std::make_unique<detail::LateRows>(db, table, std::move(forms));
    late->owner = this;
    late->opening = mark;
    readMaxId = -1;
    ownWrites = 0;
    idsAscending = true;
    versioned = false;
    readInIdOrder = true;
    rowsRead = 0;
    orderNatural = true;
    pos = 0;
    onDeleted = false;
    open = true;
    return true;
}

// ---- late reads ----------------------------------------------------------------------

std::optional<std::vector<std::uint32_t>> Recordset::Impl::readLate(int coverColumn, const std::string& coverText) {
    detail::LateRows& l = *late;
    sqlite3* db = conn->handle();
    // Another program's commit since the opening: what the table held then
    // is not known any more (the hook sees this connection's writes only).
    // Asked here so that a file that cannot be read says so.
    if (conn->committedElsewhereSince(l.opening)) return std::nullopt;
    std::string sql = "SELECT * FROM main." + detail::ident(table);
    if (coverColumn >= 0) {
        const FieldInfo& f = fields[static_cast<std::size_t>(coverColumn)];
        sql += " WHERE (" + detail::ident(f.baseColumn) + " = ?1";
        // The column's own collation lets the statement use its index.
        auto& columns = detail::lateTable(db, table).foldedColumns;
        auto known = columns.find(f.baseColumn);
        if (known == columns.end()) {
            const char* collation = nullptr;
            const bool folded = sqlite3_table_column_metadata(db, "main", table.c_str(), f.baseColumn.c_str(), nullptr,
                                                              &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
                                collation && detail::compareFolded(collation, "NOCASE") == 0;
            known = columns.emplace(f.baseColumn, folded).first;
        }
        if (!known->second) sql += " COLLATE NOCASE";
        // A text stored as a blob (another program or tool can write one)
        // equals no text in SQLite, while a whole read holds it as the text
        // its bytes are: the blobs are read too (they sort after every text,
        // in the index as well) and those of another text left out below.
        sql += " OR " + detail::ident(f.baseColumn) + " >= x'')";
    }
    // In the order of the row ids (the id column names them whatever else
    // a column is called), as a scan of the table gives them; where rows of
    // a text are read, sorted after the read, which leaves the column's index
    // to find them.
    sql += " ORDER BY " + std::string(coverColumn >= 0 ? "+" : "") +
           detail::ident(fields[static_cast<std::size_t>(pkCol)].baseColumn);

    // The rows kept from before this connection changed them, in the order of their ids.
    std::vector<std::pair<std::int64_t, std::uint32_t>> kept;
    if (!l.lost)
        for (const auto& [id, row] : l.beforeRow) {
            if (l.holdsPartial(id)) continue;
            if (coverColumn >= 0) {
                const Cell c = l.before.at(row, coverColumn);
                if (c.tag != Tag::Text || detail::compareFolded(l.before.text(c), coverText) != 0) continue;
            }
            kept.emplace_back(id, row);
        }
    std::sort(kept.begin(), kept.end());

    const int ncols = static_cast<int>(fields.size());
    std::vector<std::uint32_t> rows;
    auto takeKept = [&](std::size_t k) {
        const std::uint32_t r = store.addRowToFill();
        for (int c = 0; c < ncols; ++c) {
            Cell cell = l.before.at(kept[k].second, c);
            if (cell.tag == Tag::Text) store.setText(cell, l.before.text(cell));
            store.put(r, c, cell);
        }
        store.rowid[r] = kept[k].first;
        rows.push_back(r);
    };
    std::size_t k = 0;
    detail::Stmt s;
    // False where the table this connection dropped is gone (the rows kept
    // are all there is) or no longer has these columns (s stays empty). Any
    // other failure (a file busy, cut short or unreadable, a table gone that
    // this connection did not drop) goes to the caller, so that no set
    // passes for whole with part of its rows.
    auto prepare = [&](bool keptOne) {
        try {
            s = keptOne ? detail::Stmt::kept(db, sql, source) : detail::Stmt(db, sql, source);
        } catch (const vb::VbError&) {
            if ((sqlite3_errcode(db) & 0xff) != SQLITE_ERROR || (tableGone(db) && !droppedHere())) throw;
            return false;
        }
        if (coverColumn >= 0) sqlite3_bind_text(s, 1, coverText.data(), static_cast<int>(coverText.size()), SQLITE_STATIC);
        return true;
    };
    bool row = false;
    if (prepare(true)) {
        try {
            row = s.step(source);
        } catch (const vb::VbError&) {
            // A kept statement prepares itself again at its first step after a
            // change of the schema: its failure there is the preparing's. A file
            // that is busy or fails to read fails the same way however prepared.
            const int rc = sqlite3_errcode(db) & 0xff;
            if (rc != SQLITE_ERROR && rc != SQLITE_SCHEMA) throw;
            s = detail::Stmt();
            if (prepare(false)) row = s.step(source);
        }
    }
    if (!s.get()) {
        // The columns are not the set's any more: changed past the data layer.
        if (!tableGone(db)) return std::nullopt;
    } else if (!sameColumns(s)) {
        // Changed past the data layer (a kept statement learns of other
        // columns only at its first step).
        return std::nullopt;
    }
    const bool changed = !l.lost && (!l.added.empty() || !l.beforeRow.empty());
    for (; row; row = s.step(source)) {
        const std::int64_t id = sqlite3_column_int64(s, pkCol);
        if (changed && (l.added.count(id) || l.beforeRow.count(id))) continue;
        if (l.partial && l.holdsPartial(id)) continue;
        if (coverColumn >= 0 && sqlite3_column_type(s, coverColumn) == SQLITE_BLOB) {
            const void* bytes = sqlite3_column_blob(s, coverColumn);
            const std::string_view blob(static_cast<const char*>(bytes ? bytes : ""),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, coverColumn)));
            if (detail::compareFolded(blob, coverText) != 0) continue;
        }
        while (k < kept.size() && kept[k].first < id) takeKept(k++);
        const std::uint32_t r = store.addRowToFill();
        for (int c = 0; c < ncols; ++c) detail::storeValue(store, r, c, sqlite3_column_value(s, c), fields[c].form);
        store.rowid[r] = id;
        rows.push_back(r);
    }
    while (k < kept.size()) takeKept(k++);
    return rows;
}

bool Recordset::Impl::tableGone(sqlite3* db) const {
    // Asked of the schema: the table named is not in the main database.
    detail::Stmt s(db, "SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", source);
    sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    return s.step(source) && sqlite3_column_int64(s, 0) == 0;
}

bool Recordset::Impl::droppedHere() const {
    // Counted as this connection prepares a change of the table's schema.
    return conn->tableVersion(table).emptied != late->opening.emptied;
}

bool Recordset::Impl::sameColumns(sqlite3_stmt* s) const {
    if (sqlite3_column_count(s) != static_cast<int>(fields.size())) return false;
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const char* name = sqlite3_column_name(s, static_cast<int>(c));
        if (!name || detail::compareFolded(name, fields[c].baseColumn) != 0) return false;
    }
    return true;
}

void Recordset::Impl::lateFilter(const detail::Predicate* p) {
    if (!late) return;
    int column = -1;
    std::string_view text;
    const bool coverable = p && sortKeys.empty() && p->equalText(column, text) && column >= 0 &&
                           column < static_cast<int>(fields.size()) && fields[column].form == FieldForm::Text &&
                           !fields[column].baseColumn.empty() && detail::keepsTexts(fields[column].declaration);
    if (!coverable) {
        readRest();
        return;
    }
    for (const auto& [c, t] : late->covers)
        if (c == column && detail::compareFolded(t, text) == 0) return;  // held already
    const std::string cover(text);
    std::optional<std::vector<std::uint32_t>> read = readLate(column, cover);
    if (!read) {
        readAsItStands();
        return;
    }
    const std::vector<std::uint32_t>& rows = *read;
    late->partial = true;
    late->covers.emplace_back(column, cover);
    placeLateRows(rows);
    if (order.size() == rows.size()) {  // the first rows read
        detail::copyRows(view, order);
        pos = 0;
        onDeleted = false;
    }
}

void Recordset::Impl::placeLateRows(const std::vector<std::uint32_t>& rows) {
    detail::LateRows& l = *late;
    if (rows.empty()) return;
    // Each row's id as read; rows added by the set itself read -1.
    l.readId.resize(rows.front(), -1);
    for (std::uint32_t r : rows) {
        l.readId.resize(r, -1);
        l.readId.push_back(store.rowid[r]);
    }
    std::vector<std::int64_t> ids;
    ids.reserve(l.held.size() + rows.size());
    std::size_t a = 0, b = 0;
    while (a < l.held.size() || b < rows.size()) {
        if (b == rows.size() || (a < l.held.size() && l.held[a] < store.rowid[rows[b]])) ids.push_back(l.held[a++]);
        else ids.push_back(store.rowid[rows[b++]]);
    }
    l.held = std::move(ids);
    // The rows read stand at the head of the order by the ids they were
    // read at, the rows the set added after them, as a read of the whole
    // table at the opening would have them.
    auto readAt = [&l](std::uint32_t r) { return r < l.readId.size() ? l.readId[r] : -1; };
    std::vector<std::uint32_t> merged;
    merged.reserve(order.size() + rows.size());
    std::size_t i = 0, j = 0;
    while (i < order.size() && readAt(order[i]) >= 0) {
        const std::int64_t id = readAt(order[i]);
        while (j < rows.size() && store.rowid[rows[j]] < id) merged.push_back(rows[j++]);
        merged.push_back(order[i++]);
    }
    while (j < rows.size()) merged.push_back(rows[j++]);
    while (i < order.size()) merged.push_back(order[i++]);
    order = std::move(merged);
    // The rows read are stored after every row stored before them, deleted
    // ones too, which a view made again has taken out of the order: the
    // stored ids go on rising only where these rise past the last of those.
    for (std::uint32_t r : rows) noteAppendedId(r);
}

void Recordset::Impl::readRest() {
    if (!late) return;
    const bool wasPartial = late->partial;
    const Connection::TableVersion opening = late->opening;
    std::optional<std::vector<std::uint32_t>> read = readLate(-1, std::string());
    if (!read) {
        readAsItStands();
        return;
    }
    std::vector<std::uint32_t>& rest = *read;
    if (wasPartial) {
        // The rows not read yet fail the filter (it names a cover's text):
        // the view stays as it is.
        placeLateRows(rest);
        late.reset();
        return;
    }
    late.reset();
    // The whole table as it stood at the opening, as a read then would hold it.
    versioned = true;
    readVersion = opening;
    conn->noteWholeTable(table, self->shared_from_this());
    order = std::move(rest);
    orderNatural = true;
    orderHasGone = false;
    if (filter) rebuildView();
    else detail::copyRows(view, order);
    pos = 0;
    onDeleted = false;
}

void Recordset::Impl::readAsItStands() {
    // The rows held so far and the rest would be of two states of the table:
    // the statement is read again, whole, with the filter and sort it has.
    const std::int64_t current = hasCurrent() && pkCol >= 0 ? store.rowid[view[pos]] : kNoId;
    const std::string filterWas = filterText, sortWas = sortText;
    // Another program's change of the schema is learnt at the first step of a
    // statement that reads it: one does now, before the statement is described.
    tableGone(conn->handle());
    wholeOnly = true;
    try {
        load();
    } catch (...) {
        wholeOnly = false;
        closedByFailedLoad();
        throw;
    }
    wholeOnly = false;
    if (!open) {
        closedByFailedLoad();
        throw vb::VbError(vb::err::ObjectClosed, "记录集的语句不再返回记录。");
    }
    shapeAfterLoad(filterWas, sortWas);
    pos = 0;
    if (current != kNoId && pkCol >= 0)
        for (std::size_t i = 0; i < view.size(); ++i)
            if (store.rowid[view[i]] == current) {
                pos = static_cast<long>(i);
                break;
            }
}

void Recordset::Impl::readRestNow() { readRest(); }

void Recordset::Impl::readRestBeforeClose() {
    try {
        readRest();
    } catch (const vb::VbError& e) {
        late.reset();
        readLost.emplace(e.number(), e.description());
    } catch (const std::exception& e) {
        late.reset();
        readLost.emplace(vb::err::DatabaseOpen, std::string("读取记录失败：") + e.what());
    }
}

}  // namespace ado
