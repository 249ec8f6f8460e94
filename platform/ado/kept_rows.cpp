// Rows a recordset keeps instead of reading them again.
//
// THE RULE. Rows read by "Select * From T", where T is a table of the main
// database with row ids and an id column, read in the order of their ids,
// are T's rows as stored for as long as T's mark is the one noted at the
// read. Every shortcut here rests on that and on nothing else:
//   - Requery keeps the rows (keepRows);
//   - a read of some of T's columns copies them from such a set
//     (copyFromWholeTable), where SQLite would scan T in the order of its rows;
//   - UpdateAllRows writes a field of every row in one statement and keeps
//     the rows it holds;
//   - Update writes one held row by its id: where that write is the table's
//     only change since the read (the mark grew by exactly the own writes,
//     one each, nothing else) and the table stores each value written as the
//     row now holds it (a Null, a text in a column of text affinity, a
//     number other than -0 in a column of REAL affinity; no id changed; no
//     conflict resolved by replacing, which deletes rows past the hook; no
//     generated column), the rows held are again the table's rows as
//     stored, and the mark noted moves on;
//   - Resync reads rows again after writes made beside the set on its
//     connection: where the rows it read again are every row of T the
//     update hook named since the read (the last ids of each table are
//     kept, a few thousand; more is a doubt) and nothing else moved the mark
//     (no rollback, emptying, change of the schema, statement that may
//     replace rows, other connection's commit, opening, also while it read),
//     the rows held are again T's rows as stored, those it found gone stay
//     deleted, and the mark noted moves on. An update that may set T's id
//     column (the authorizer names each column a statement prepared here
//     sets) hands the hook only the new id: T's ids are then a doubt for as
//     long as the connection is open.
//
// The mark is a set of counts, each of which only grows, compared one by one,
// so that no two events can cancel out:
//   - the rows of T written on this connection: every insert, update and
//     delete of a table with row ids reaches the update hook, triggers'
//     writes and rows of a statement that fails part-way included. SQLite
//     empties a table by a delete without a condition at once, past the
//     hook; the authorizer switches that off for every delete but the ones
//     the connection and its commands prepare knowing that they delete
//     every row;
//   - the runs of those: each counts T as wholly changed, whether SQLite
//     emptied it at once or (with a trigger, or once it prepared the
//     statement again by itself) row by row;
//   - the rollbacks, whole or to a savepoint (rows written before a read and
//     taken back after it), each time one runs;
//   - the changes of the schema that name T: a table or view of that name
//     made or dropped (in the main or the temporary database, which could
//     hide it), an index of T made or dropped (which could change the order
//     of a read), T altered; the authorizer counts them as they are
//     prepared, each run right after;
//   - a change of the schema no statement prepared on this connection
//     explains (where another connection committed since the last look,
//     none explains it: that commit may have changed the schema too),
//     another connection's commits (data_version), and which opening of
//     the connection this is.
// Writes to a table without row ids reach no hook, and another connection's
// commits to an attached database do not show in data_version: the rows of
// such tables are read again every time.
#include "platform/ado/kept_rows.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <numeric>

#include "platform/ado/jet_tokens.h"
#include "platform/ado/recordset_impl.h"
#include "platform/ado/row_identity.h"

namespace ado {

namespace detail {

// ---- the table marks ------------------------------------------------------------

namespace {

// The marks counting a connection's writes, found by its handle.
struct MarksOf {
    const TableMarks* marks = nullptr;
};

}  // namespace


void TableMarks::detach() {
    for (sqlite3_stmt*& s : pragmas_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
}

std::int64_t TableMarks::pragma(sqlite3* db, int which, bool raises) const {
    static const char* const kPragmas[] = {"PRAGMA data_version", "PRAGMA schema_version",
                                           "PRAGMA temp.schema_version"};
    sqlite3_stmt*& s = pragmas_[which];
    int rc = SQLITE_OK;
    if (!s) {
        rc = sqlite3_prepare_v3(db, kPragmas[which], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            s = nullptr;
        }
    }
    std::int64_t v = -1;
    if (s) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
    }
    const bool read = rc == SQLITE_ROW;
    const std::string why = read ? std::string() : sqlite3_errmsg(db);
    if (s) sqlite3_reset(s);
    if (read || !raises) return v;
    // Another program holds the file: it has waited the one wait, and what the
    // file holds cannot be told; each read after it would only wait again.
    if (isLockConflict(rc)) throw vb::VbError(vb::err::DatabaseLocked, lockConflictText(why));
    // Any other failure: a count read as 0 could equal the count of a mark.
    raiseDbCode(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc, kPragmas[which]);
}

void TableMarks::attach(sqlite3* db) {
    detach();
    sqlite3_update_hook(db, &TableMarks::onWrite, this);
    sqlite3_rollback_hook(db, &TableMarks::onRollback, this);
    sqlite3_set_authorizer(db, &TableMarks::onAuthorize, this);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TableMarks::onStatement, this);
    // Unique in the process: what is known of a database by its connection's
    // handle and opening is never taken for another database opened later at
    // the same address.
    static std::atomic<std::uint64_t> openings{0};
    opening_ = ++openings;
    keptFor<MarksOf>(db).marks = this;
    db_ = db;
    answers_ = {};
    writes_.clear();
    setColumns_.clear();
    wholeReaders_.clear();
    emptied_.clear();
    emptying_.clear();
    shapes_.clear();
    lastSchema_ = static_cast<std::uint64_t>(pragma(db, 1, false)) ^ (static_cast<std::uint64_t>(pragma(db, 2, false)) << 32);
    lastDdl_ = ddl_;
    lastData_ = static_cast<std::uint64_t>(pragma(db, 0, false));
    lastCount_ = nullptr;
    dropping_ = false;
}

void TableMarks::allowEmptying(const std::string& table) { emptying_ = jet::detail::asciiUpper(table); }

void TableMarks::noteEmptied(const std::string& table) { ++emptied_[jet::detail::asciiUpper(table)]; }

void TableMarks::onWrite(void* self, int, const char*, const char* table, sqlite3_int64 id) {
    auto* m = static_cast<TableMarks*>(self);
    if (!m->lastCount_ || m->lastTable_ != table) {
        m->lastTable_ = table;
        m->lastCount_ = &m->writes_[jet::detail::asciiUpper(table)];
    }
    Written& w = *m->lastCount_;
    ++w.count;
    if (w.ids.size() == kKeptIds) {
        // Too many to name: the ones before this write are no longer known.
        w.ids.clear();
        w.kept = w.count - 1;
    }
    w.ids.push_back(id);
}

bool TableMarks::writtenIds(const std::string& table, std::uint64_t from, std::uint64_t to,
                            const std::string& idColumn, std::vector<std::int64_t>& ids) const {
    ids.clear();
    const std::string key = jet::detail::asciiUpper(table);
    const auto it = writes_.find(key);
    const std::uint64_t count = it == writes_.end() ? 0 : it->second.count;
    if (to != count || from > to) return false;
    if (from == to) return true;
    const Written& w = it->second;
    if (from < w.kept) return false;
    const auto set = setColumns_.find(key);
    if (set != setColumns_.end()) {
        const std::string id = jet::detail::asciiUpper(idColumn);
        for (const std::string& c : set->second)
            if (c == id || c == "ROWID" || c == "OID" || c == "_ROWID_") return false;
    }
    ids.assign(w.ids.begin() + static_cast<std::ptrdiff_t>(from - w.kept), w.ids.end());
    return true;
}

void TableMarks::onRollback(void* self) { ++static_cast<TableMarks*>(self)->rollbacks_; }

void TableMarks::reshaped(const char* table) {
    ++ddl_;
    if (table) ++shapes_[jet::detail::asciiUpper(table)];
}

int TableMarks::onStatement(unsigned, void* self, void* statement, void* text) {
    // A rollback to a savepoint reaches no hook: counted each time it runs,
    // a prepared one run again included (its text comes with every run).
    const char* t = static_cast<const char*>(text);
    if (!t) return 0;
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') ++t;
    static constexpr char kRollback[] = "ROLLBACK";
    std::size_t i = 0;
    for (; kRollback[i] && t[i]; ++i)
        if ((t[i] & ~0x20) != kRollback[i]) break;
    auto* m = static_cast<TableMarks*>(self);
    if (!kRollback[i]) ++m->rollbacks_;
    // A conflict resolved by replacing deletes rows past the update hook:
    // the ids written since are not all known. (A trigger's statements come
    // as a comment naming it; the definitions of triggers are looked at
    // where the ids are used.)
    if (!statement || !sqlite3_stmt_readonly(static_cast<sqlite3_stmt*>(statement))) {
        static constexpr std::string_view kReplace = "REPLACE";
        const std::string_view all(static_cast<const char*>(text));
        for (std::size_t at = 0; at + kReplace.size() <= all.size(); ++at) {
            std::size_t k = 0;
            while (k < kReplace.size() && (all[at + k] & ~0x20) == kReplace[k]) ++k;
            if (k == kReplace.size()) {
                ++m->replacing_;
                break;
            }
        }
    }
    return 0;
}

int TableMarks::onAuthorize(void* self, int action, const char* first, const char* second, const char*, const char*) {
    auto* m = static_cast<TableMarks*>(self);
    // The data layer's reads made as one read of the file write nothing: a
    // statement that would is refused, and says so, instead of being stored
    // unjudged at the read's end. (SQLite's own tables are asked of too as a
    // statement reads the schema; a change of the schema has its own action.)
    if (m->db_ && ReadTogether::holds(m->db_)) switch (action) {
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (first && jet::detail::asciiUpper(std::string_view(first).substr(0, 7)) == "SQLITE_") break;
            return SQLITE_DENY;
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TEMP_TABLE:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_CREATE_TEMP_VIEW:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_VTABLE:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_INDEX:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_DROP_TEMP_TRIGGER:
        case SQLITE_DROP_TEMP_VIEW:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_VTABLE:
        case SQLITE_ALTER_TABLE:
        case SQLITE_ATTACH:
        case SQLITE_DETACH: return SQLITE_DENY;
        default: break;
        }
    const bool afterDrop = m->dropping_;
    m->dropping_ = false;
    switch (action) {
    // What changes the schema, marked for the table whose rows it could
    // change as the statement is prepared (each is run right after).
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE: m->reshaped(first); break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_ALTER_TABLE: m->reshaped(second); break;
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: m->reshaped(nullptr); break;
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        m->reshaped(first);
        m->dropping_ = true;
        break;
    case SQLITE_UPDATE:
        // A statement that may set a table's id column hands the update hook
        // only the new id of each row it moves.
        if (first && second) {
            auto& set = m->setColumns_[jet::detail::asciiUpper(first)];
            std::string c = jet::detail::asciiUpper(second);
            if (std::find(set.begin(), set.end(), c) == set.end()) set.push_back(std::move(c));
        }
        break;
    case SQLITE_DELETE:
        // A drop asks for the delete of its rows in the schema, and of the
        // table or view dropped right after the drop itself; ignoring either
        // would silently keep the drop from happening.
        if (afterDrop || !first || jet::detail::asciiUpper(std::string_view(first).substr(0, 7)) == "SQLITE_") break;
        // The delete of every row the connection counts by its runs.
        if (!m->emptying_.empty() && jet::detail::asciiUpper(first) == m->emptying_) break;
        // Any other delete statement: its rows are deleted one by one, each
        // reaching the update hook, instead of the table being emptied at once.
        return SQLITE_IGNORE;
    default: break;
    }
    return SQLITE_OK;
}

Connection::TableVersion TableMarks::version(sqlite3* db, const std::string& table) const {
    Connection::TableVersion v;
    if (!db) return v;
    v.opening = opening_;
    v.rollbacks = rollbacks_;
    v.replacing = replacing_;
    const std::string key = jet::detail::asciiUpper(table);
    const auto it = writes_.find(key);
    v.writes = it == writes_.end() ? 0 : it->second.count;
    const auto e = emptied_.find(key);
    // The table wholly changed: emptied at once, or named by a change of the
    // schema (two counts that only grow, so their sum moves with either).
    const auto shape = shapes_.find(key);
    v.reshaped = shape == shapes_.end() ? 0 : shape->second;
    v.emptied = (e == emptied_.end() ? 0 : e->second) + v.reshaped;
    v.data = dataVersion(db);
    // A change of the schema that no statement prepared here explains (one
    // the authorizer never heard of) counts against every table. A change
    // prepared here explains the new schema only where no other connection
    // committed meanwhile: another program's change of the schema may have
    // come with it, and its tables are then not the ones known.
    const std::uint64_t schema = static_cast<std::uint64_t>(pragma(db, 1)) ^ (static_cast<std::uint64_t>(pragma(db, 2)) << 32);
    if (schema != lastSchema_) {
        if (ddl_ == lastDdl_ || v.data != lastData_) ++unexplained_;
        lastSchema_ = schema;
        lastDdl_ = ddl_;
    }
    lastData_ = v.data;
    v.schema = unexplained_;
    return v;
}

SchemaStamp TableMarks::schemaStamp(sqlite3* db) const {
    SchemaStamp s;
    s.opening = opening_;
    s.rollbacks = rollbacks_;
    s.main = pragma(db, 1, false);
    s.temp = pragma(db, 2, false);
    // A version that cannot be read leaves nothing known.
    if (s.main < 0 || s.temp < 0) return {};
    return s;
}

SchemaStamp schemaStamp(sqlite3* db) {
    const MarksOf* of = db ? keptIfAny<MarksOf>(db) : nullptr;
    if (!of || !of->marks || sqlite3_db_name(db, 2)) return {};
    return of->marks->schemaStamp(db);
}

bool TableMarks::schemaAnswer(sqlite3* db, const std::string& question, const std::function<bool()>& ask) {
    const std::int64_t main = pragma(db, 1), temp = pragma(db, 2);
    if (main != answers_.main || temp != answers_.temp || rollbacks_ != answers_.rollbacks) {
        answers_.byQuestion.clear();
        answers_.main = main;
        answers_.temp = temp;
        answers_.rollbacks = rollbacks_;
    }
    if (const auto it = answers_.byQuestion.find(question); it != answers_.byQuestion.end()) return it->second;
    const bool answer = ask();
    // Asking reads the schema and changes none of it; a rollback meanwhile
    // leaves the answer unkept.
    if (rollbacks_ == answers_.rollbacks) answers_.byQuestion.emplace(question, answer);
    return answer;
}

void TableMarks::noteWholeTable(const std::string& table, const std::shared_ptr<Recordset>& rs) {
    auto& readers = wholeReaders_[jet::detail::asciiUpper(table)];
    for (const auto& w : readers)
        if (w.lock() == rs) return;
    std::erase_if(readers, [](const std::weak_ptr<Recordset>& w) { return w.expired(); });
    readers.push_back(rs);
}

std::vector<std::shared_ptr<Recordset>> TableMarks::wholeTableReaders(const std::string& table) {
    std::vector<std::shared_ptr<Recordset>> out;
    const auto it = wholeReaders_.find(jet::detail::asciiUpper(table));
    if (it == wholeReaders_.end()) return out;
    for (const auto& w : it->second)
        if (auto rs = w.lock()) out.push_back(std::move(rs));
    return out;
}

}  // namespace detail

using detail::Tag;

// ---- what a read leaves for the shortcuts -------------------------------------------

bool Recordset::Impl::unchangedSinceRead() {
    if (!versioned || !open || !detail::shortcutsOn()) return false;
    const Connection::TableVersion now = conn->tableVersion(table);
    if (now == readVersion) return true;
    Connection::TableVersion expected = readVersion;
    expected.writes += ownWrites;
    if (ownWrites == 0 || now != expected || mayStoreOtherwise()) return false;
    readVersion = now;
    ownWrites = 0;
    return true;
}

namespace {

// The first row from `from` on whose flags are set (flags.size() where none
// is): a million rows' flags are gone through eight at a time.
std::size_t nextFlagged(const std::vector<std::uint8_t>& flags, std::size_t from) {
    const std::size_t n = flags.size();
    std::size_t r = from;
    for (; r + 8 <= n; r += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, flags.data() + r, 8);
        if (eight != 0) break;
    }
    while (r < n && flags[r] == 0) ++r;
    return r;
}

}  // namespace

bool Recordset::Impl::rowsAsStored() const {
    if (!open || late || mode != Mode::None || !edits.empty() || !grid.empty()) return false;
    const std::size_t rows = std::min<std::size_t>(store.rows(), store.flags.size());
    for (std::size_t r = nextFlagged(store.flags, 0); r < rows; r = nextFlagged(store.flags, r + 1))
        if (store.flags[r] != detail::RowDeleted ||
            !std::binary_search(goneRows.begin(), goneRows.end(), static_cast<std::uint32_t>(r)))
            return false;
    return true;
}

void Recordset::Impl::noteResynced(const std::vector<std::int64_t>& ids, const Connection::TableVersion& before) {
    if (!versioned || !open || late || !detail::shortcutsOn() || pkCol < 0) return;
    // Nothing but this connection's writes moved the mark: no rollback, no
    // emptying, no change of the schema, no other connection's commit, the
    // same opening.
    Connection::TableVersion others = before;
    others.writes = readVersion.writes;
    if (others != readVersion || before.writes < readVersion.writes) return;
    if (conn->tableVersion(table) != before) return;  // moved while the rows were read again
    std::vector<std::int64_t> written;
    if (!conn->writtenIds(table, readVersion.writes, before.writes, fields[static_cast<std::size_t>(pkCol)].baseColumn,
                          written))
        return;
    // ids is rising, each once.
    for (std::int64_t id : written)
        if (!std::binary_search(ids.begin(), ids.end(), id)) return;
    // A row held deleted is one the table lacks only where it was read again.
    std::vector<std::uint32_t> gone;
    const std::size_t rows = std::min<std::size_t>(store.rows(), store.flags.size());
    for (std::size_t r = nextFlagged(store.flags, 0); r < rows; r = nextFlagged(store.flags, r + 1)) {
        if (store.flags[r] != detail::RowDeleted || !std::binary_search(ids.begin(), ids.end(), store.rowid[r])) return;
        gone.push_back(static_cast<std::uint32_t>(r));
    }
    if (!written.empty()) {
        // Rows replaced (by a trigger's statement, or the table's own
        // conflict clause) or stored otherwise than written go past the hook.
        if (mayStoreOtherwise()) return;
        const bool replacingTrigger = conn->schemaAnswer("replacing trigger", [this] {
            detail::Stmt t(conn->handle(),
                           "SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' AND upper(sql) LIKE '%REPLACE%' "
                           "UNION ALL SELECT 1 FROM temp.sqlite_master WHERE type = 'trigger' AND upper(sql) LIKE "
                           "'%REPLACE%'",
                           source);
            return t.step(source);
        });
        if (replacingTrigger) return;
    }
    readVersion = before;
    ownWrites = 0;
    goneRows = std::move(gone);
}

bool Recordset::Impl::mayStoreOtherwise() {
    return conn->schemaAnswer("stores otherwise:" + jet::detail::asciiUpper(table), [this] {
        sqlite3* db = conn->handle();
        // A generated column: SQLite's own account of the columns says so, however the definition spells it.
        const detail::TableFacts facts = detail::tableFacts(db, "", table);
        if (!facts.found || facts.generates) return true;
        detail::Stmt s(db,
                       "SELECT sql FROM main.sqlite_master WHERE name = ?1 COLLATE NOCASE UNION ALL "
                       "SELECT sql FROM temp.sqlite_master WHERE name = ?1 COLLATE NOCASE",
                       source);
        sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        while (s.step(source)) {
            // A conflict resolved by replacing deletes rows past the update hook.
            const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (jet::detail::asciiUpper(sql ? sql : "").find("REPLACE") != std::string::npos) return true;
        }
        return false;
    });
}

bool Recordset::Impl::changesBeyondWritten() {
    return conn->schemaAnswer("changes beyond written:" + jet::detail::asciiUpper(table), [this] {
        const detail::TableFacts facts = detail::tableFacts(conn->handle(), "", table);
        if (facts.generates) return true;
        detail::Stmt t(conn->handle(),
                       "SELECT 1 FROM main.sqlite_master WHERE type = 'trigger' UNION ALL "
                       "SELECT 1 FROM temp.sqlite_master WHERE type = 'trigger'",
                       source);
        return t.step(source);
    });
}

void Recordset::Impl::noteRead(sqlite3* db, bool ownDatabase, bool copied) {
    const std::uint32_t nrows = store.rows();
    readMaxId = -1;
    ownWrites = 0;
    goneRows.clear();
    if (pkCol < 0 && readsEveryRow()) {
        detail::Stmt m(db, "SELECT max(" + detail::ident(rowidName) + ") FROM " + detail::ident(table), source);
        if (m.step(source)) readMaxId = sqlite3_column_type(m, 0) == SQLITE_NULL ? 0 : sqlite3_column_int64(m, 0);
    }
    idsAscending = pkCol >= 0;
    for (std::uint32_t r = 1; r < nrows && idsAscending; ++r) idsAscending = store.rowid[r - 1] < store.rowid[r];
    if (copied) idsAscending = true;  // the ids of the rows taken, in their order
    bool star = false;
    versioned = pkCol >= 0 && idsAscending && ownDatabase && readsEveryRow(&star) && star;
    if (versioned) {
        readVersion = describedVersion;
        conn->noteWholeTable(table, self->shared_from_this());
    }
    // The ids of a table without an id column may change (a VACUUM numbers
    // its rows again, and changes the schema, which moves every mark): its
    // rows are given on only while the mark is the very one of the read.
    wholeWithoutIdColumn = false;
    if (!versioned && pkCol < 0 && hiddenId && ownDatabase && !copied && readsEveryRow(&star) && star) {
        bool rising = true;
        for (std::uint32_t r = 1; r < nrows && rising; ++r) rising = store.rowid[r - 1] < store.rowid[r];
        if (rising) {
            wholeWithoutIdColumn = true;
            wholeReadVersion = describedVersion;
            conn->noteWholeTable(table, self->shared_from_this());
        }
    }
}

bool Recordset::Impl::givesWholeTable() {
    if (versioned) {
        const bool unchanged = unchangedSinceRead();
        return unchanged && idsAscending;
    }
    return wholeWithoutIdColumn && open && !late && detail::shortcutsOn() && store.rows() == rowsRead &&
           goneRows.empty() && rowsAsStored() && conn->tableVersion(table) == wholeReadVersion;
}

void Recordset::Impl::keepRows() {
    // Kept or read, these are the rows of a new reading: a bookmark handed
    // out before names its row by id from now on, as after a load, so that a
    // row deleted since (through the set, or found gone by a Resync) is one
    // no longer in the set, not one of the rows this reading holds deleted.
    newReading();
    grid.clear();
    std::fill(store.flags.begin(), store.flags.end(), std::uint8_t(0));
    for (std::uint32_t r : goneRows) store.flags[r] = detail::RowDeleted;
    edits.clear();
    mode = Mode::None;
    naturalOrder();
    if (!goneRows.empty())
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [this](std::uint32_t r) { return (store.flags[r] & detail::RowDeleted) != 0; }),
                    order.end());
    orderHasGone = false;  // no row is deleted any more
    detail::copyRows(view, order);
    pos = 0;
    onDeleted = false;
    noteReadInTransaction();
}

bool Recordset::Impl::copyFromWholeTable(sqlite3* db, const std::string& sql, const std::vector<FieldInfo>& fs,
                                          const std::vector<bool>& known) {
    if (!detail::shortcutsOn() || !readsEveryRow(fs, nullptr)) return false;
    for (bool k : known)
        if (!k) return false;
    Recordset* donor = nullptr;
    std::vector<int> from(fs.size(), -1);
    for (const RecordsetPtr& rs : conn->wholeTableReaders(table)) {
        Impl& o = *rs->d;
        // Rows are copied as stored, in their storage order.
        if (rs.get() == self || !o.givesWholeTable() || detail::compareFolded(o.table, table) != 0 ||
            !o.goneRows.empty())
            continue;
        bool all = true;
        for (std::size_t k = 0; k < fs.size() && all; ++k) {
            from[k] = -1;
            for (std::size_t j = 0; j < o.fields.size(); ++j)
                if (detail::compareFolded(o.fields[j].baseColumn, fs[k].baseColumn) == 0 && o.fields[j].form == fs[k].form)
                    from[k] = static_cast<int>(j);
            all = from[k] >= 0;
        }
        if (all) {
            donor = rs.get();
            break;
        }
    }
    if (!donor) return false;
    // The statement must read the table itself, row after row (not an index
    // that would give another order).
    {
        detail::Stmt plan(db, "EXPLAIN QUERY PLAN " + sql, source);
        int steps = 0;
        bool scan = false;
        while (plan.step(source)) {
            ++steps;
            const char* d = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
            const std::string detailText = d ? d : "";
            scan = detail::compareFolded(detailText, "SCAN " + table) == 0 ||
                   detail::compareFolded(detailText, "SCAN TABLE " + table) == 0;
        }
        if (steps != 1 || !scan) return false;
    }
    const Impl& o = *donor->d;
    const std::uint32_t n = o.store.rows();
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint32_t mine = store.addRow();
        store.rowid[mine] = o.store.rowid[r];
        for (std::size_t k = 0; k < fs.size(); ++k) {
            detail::Cell c = o.store.at(r, from[k]);
            if (c.tag == Tag::Text) store.setText(c, o.store.text(c));
            store.put(mine, static_cast<int>(k), c);
        }
    }
    return true;
}

// ---- whether a statement reads every row of one table --------------------------------

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The statement with each run of blanks outside quotes and brackets made one
// blank, and none at its ends.
std::string withOneBlank(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (blank(c)) {
            while (i < t.size() && blank(t[i])) ++i;
            if (!out.empty() && i < t.size()) out += ' ';
            continue;
        }
        if (c == '[' || c == '"' || c == '`' || c == '\'') {
            const char close = c == '[' ? ']' : c;
            const std::size_t e = t.find(close, i + 1);
            const std::size_t end = e == std::string_view::npos ? t.size() : e + 1;
            out.append(t.substr(i, end - i));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

namespace detail {

bool sameStatement(std::string_view a, std::string_view b) { return a == b || withOneBlank(a) == withOneBlank(b); }

}  // namespace detail

namespace {

std::size_t skipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

bool wordChar(char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ';' && c != '(' && c != ')'; }

// The word (a bare name or keyword) at i, or "" when none starts there.
std::string_view wordAt(std::string_view t, std::size_t i) {
    std::size_t e = i;
    while (e < t.size() && wordChar(t[e]) && t[e] != '[' && t[e] != '"' && t[e] != '\'' && t[e] != '`') ++e;
    return t.substr(i, e - i);
}

}  // namespace

bool Recordset::Impl::readsEveryRow(const std::vector<FieldInfo>& fs, bool* star) const {
    if (star) *star = false;
    // Rows are told apart by their row ids.
    if (!params.empty() || table.empty() || !rowids || fs.empty()) return false;
    for (const auto& f : fs)
        if (f.baseColumn.empty() || detail::compareFolded(f.baseTable, table) != 0) return false;
    // Select <columns> From <table>, nothing before the columns (Distinct,
    // Top) and nothing after the table (a condition, a join, an order).
    const std::string_view t(source);
    std::size_t i = skipBlanks(t, 0);
    if (jet::detail::asciiUpper(wordAt(t, i)) != "SELECT") return false;
    i = skipBlanks(t, i + 6);
    const std::string first = jet::detail::asciiUpper(wordAt(t, i));
    if (first == "DISTINCT" || first == "DISTINCTROW" || first == "TOP" || first == "ALL") return false;
    const bool all = i < t.size() && t[i] == '*';
    const std::size_t afterStar = all ? skipBlanks(t, i + 1) : 0;
    // The column list, to the From outside quotes; an expression has no place in it.
    std::size_t from = std::string_view::npos;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '[' || c == '"' || c == '`' || c == '\'') {
            const char close = c == '[' ? ']' : c;
            const std::size_t e = t.find(close, i + 1);
            if (e == std::string_view::npos) return false;
            i = e + 1;
        } else if (c == '(') {
            return false;
        } else if (wordChar(c)) {
            const std::string_view w = wordAt(t, i);
            if (w.empty()) {
                ++i;
                continue;
            }
            if (jet::detail::asciiUpper(w) == "FROM") {
                from = i;
                break;
            }
            i += w.size();
        } else {
            ++i;
        }
    }
    if (from == std::string_view::npos) return false;
    i = skipBlanks(t, from + 4);
    std::string_view name;
    if (i < t.size() && (t[i] == '[' || t[i] == '"' || t[i] == '`')) {
        const char close = t[i] == '[' ? ']' : t[i];
        const std::size_t e = t.find(close, i + 1);
        if (e == std::string_view::npos) return false;
        name = t.substr(i + 1, e - i - 1);
        i = e + 1;
    } else {
        name = wordAt(t, i);
        i += name.size();
    }
    i = skipBlanks(t, i);
    while (i < t.size() && t[i] == ';') i = skipBlanks(t, i + 1);
    const bool every = i == t.size() && !name.empty() && detail::compareFolded(name, table) == 0;
    if (star) *star = every && all && afterStar == from;
    return every;
}

}  // namespace ado
