// Client-side recordsets: all rows held, cursor, views, edits and paging.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/ado/ado.h"
#include "platform/ado/bulk_memory.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_tokens.h"
#include "platform/ado/kept_rows.h"
#include "platform/ado/recordset_impl.h"
#include "platform/ado/row_identity.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace ado {

using detail::Tag;
using vb::VbError;
namespace err = vb::err;

namespace {

// From this many cells (a row's id and flags counted as one) a set's rows are
// worth giving back to the system.
constexpr std::uint64_t kManyCells = std::uint64_t(1) << 16;

const char* kNoCurrent = "BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。";
const char* kDeleted = "当前的记录已被删除。";
const char* kClosed = "对象关闭时，不允许操作。";
const char* kConnClosed = "连接已关闭，不能读写数据库。";

bool sameValue(const detail::CellView& a, const detail::CellView& b) {
    if (a.tag != b.tag) return false;
    switch (a.tag) {
    case Tag::Null: return true;
    case Tag::Int: return a.i == b.i;
    case Tag::Real:
    case Tag::Date: return a.d == b.d;
    case Tag::Text: return a.s == b.s;
    }
    return false;
}

// Column i of the statement's row into the row's cell, in the field's form.
void storeColumn(detail::RowStore& store, std::uint32_t row, int column, sqlite3_stmt* s, int i, FieldForm form) {
    detail::storeValue(store, row, column, sqlite3_column_value(s, i), form);
}

// The form the values of a column without a declared form are stored in,
// for the form its values gave it (formsFromValues): integers as integers,
// texts as texts, and dates as dates once every value read was one.
FieldForm storedFormUnknown(FieldForm fromValues) {
    return fromValues == FieldForm::Date ? FieldForm::Date : FieldForm::Integer;
}

// The form a field's values are stored in, at the read and at every read back alike.
FieldForm storedForm(const FieldInfo& f) {
    FieldForm declared;
    long size;
    bool known;
    detail::formFromDeclaration(f.declaration, declared, size, known);
    return known ? f.form : storedFormUnknown(f.form);
}

void bindView(sqlite3_stmt* s, int index, const detail::CellView& v) {
    switch (v.tag) {
    case Tag::Null: sqlite3_bind_null(s, index); break;
    case Tag::Int: sqlite3_bind_int64(s, index, v.i); break;
    case Tag::Real: sqlite3_bind_double(s, index, v.d); break;
    case Tag::Date: {
        std::string t = vb::isoDate(v.d);
        sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Tag::Text:
        sqlite3_bind_text(s, index, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
        break;
    }
}

}  // namespace

// ---- Impl: checks ---------------------------------------------------------------

void Recordset::Impl::raiseNoRowid(std::string_view doing) const {
    if (rowidNamesTaken)
        throw VbError(err::NotUpdatable, "表 " + table + " 的字段占用了行号的每一个名字（rowid、oid、_rowid_），不能通过记录集" +
                                             std::string(doing) + "。");
    throw VbError(err::NotUpdatable, "表 " + table + " 没有行号（WITHOUT ROWID），不能通过记录集" + std::string(doing) + "。");
}

void Recordset::Impl::requireOpenAsIs() const {
    if (!open) throw VbError(err::ObjectClosed, kClosed);
    if (readLost) throw VbError(readLost->first, readLost->second);
}

void Recordset::Impl::requireOpen() const {
    requireOpenAsIs();
    // Every use of rows but a first filter reads them (lazy_rows.cpp).
    if (nothingRead()) const_cast<Impl*>(this)->readRest();
}

void Recordset::Impl::requireColumn(int column) const {
    requireOpenAsIs();
    if (column < 0 || column >= static_cast<int>(fields.size()))
        throw VbError(err::ItemNotFound, "在对应所需名称或序数的集合中，未找到项目（没有序号为 " +
                                             std::to_string(column) + " 的字段）。");
}

std::uint32_t Recordset::Impl::currentRow() const {
    if (onDeleted) throw VbError(err::RowDeleted, kDeleted);
    if (pos < 0 || pos >= count()) throw VbError(err::BofOrEof, kNoCurrent);
    return view[pos];
}

int Recordset::Impl::lookup(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (detail::compareFolded(fields[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

void Recordset::Impl::notify(Change c) {
    if (noticesHeld > 0) {
        noticeMissed = true;
        return;
    }
    auto copy = listeners;
    for (auto& l : copy) l.second(c);
}

void Recordset::Impl::cancelEdit() {
    mode = Mode::None;
    edits.clear();
}

// ---- Impl: field access -----------------------------------------------------------

Variant Recordset::Impl::fieldValue(int column) const {
    requireOpen();
    requireColumn(column);
    const FieldForm form = fields[column].form;
    if (mode == Mode::Add) {
        for (const auto& e : edits)
            if (e.first == column) return e.second;
        return Variant::null();
    }
    const std::uint32_t r = currentRow();
    if (mode == Mode::Edit && editRow == r)
        for (const auto& e : edits)
            if (e.first == column) return e.second;
    return detail::variantOf(value(r, column), form);
}

Variant Recordset::Impl::fieldOriginal(int column) const {
    requireOpen();
    requireColumn(column);
    if (mode == Mode::Add) return Variant::null();
    return detail::variantOf(stored(currentRow(), column), fields[column].form);
}

void Recordset::Impl::requireWritable(int column) const {
    const FieldInfo& f = fields[column];
    if (table.empty() || f.baseColumn.empty() || detail::compareFolded(f.baseTable, table) != 0)
        throw VbError(err::MultiStep, "字段 " + f.name + " 不能更改：它不是数据库中某一个表的字段。");
}

void Recordset::Impl::setFieldValue(int column, const Variant& v) {
    requireOpen();
    requireColumn(column);
    if (mode != Mode::Add) currentRow();  // raises without a current row
    requireWritable(column);
    Variant conv = detail::toFieldForm(v, fields[column]);
    if (mode == Mode::None) {
        mode = Mode::Edit;
        editRow = view[pos];
    }
    for (auto& e : edits)
        if (e.first == column) {
            e.second = std::move(conv);
            if (mode == Mode::Edit) notify(Change::Values);
            return;
        }
    edits.emplace_back(column, std::move(conv));
    if (mode == Mode::Edit) notify(Change::Values);
}

// ---- Impl: loading -------------------------------------------------------------------

void Recordset::Impl::load() {
    sqlite3* db = conn->handle();
    if (!db) throw VbError(err::ObjectClosed, kConnClosed);
    jet::Translation t = jet::translate(db, source);
    if (t.statements.empty()) throw VbError(err::SyntaxError, "语句为空：\"" + source + "\"。");
    oneQuery = t.kind == jet::Translation::Kind::Query && t.statements.size() == 1;
    detail::beforeStatements(db, t.statements);
    for (std::size_t i = 0; i + 1 < t.statements.size(); ++i) {
        detail::Stmt s(db, t.statements[i], source);
        while (s.step(source)) {
        }
    }
    detail::Stmt s(db, t.statements.back(), source);
    detail::bindParams(s, params, source);
    if (t.kind != jet::Translation::Kind::Query || sqlite3_column_count(s) == 0) {
        while (s.step(source)) {
        }
        open = false;
        return;
    }

    // Hold the rows. Until they are all read the recordset is closed, so a
    // failure part-way leaves it closed.
    open = false;
    grid.clear();
    edits.clear();
    mode = Mode::None;
    order.clear();
    view.clear();
    orderHasGone = false;
    textIndex.reset();
    late.reset();
    readLost.reset();
    ++loads;
    newReading();
    // A statement is prepared on the schema as this connection last read it;
    // where another program changed the schema since, SQLite prepares it
    // again at its first step, with the columns as they now stand. The
    // columns are described after that step.
    hiddenId = false;
    if (detail::OneTableRead read; t.statements.size() == 1 && detail::readsRowsOfOneTable(t.statements.back(), read)) {
        // Without the id column among them, the rows of one table are read
        // with their ids all the same.
        std::vector<FieldInfo> fs(static_cast<std::size_t>(sqlite3_column_count(s)));
        std::vector<bool> known(fs.size());
        describe(db, s, fs, known);
        const std::string withId = !table.empty() && rowids && pkCol < 0
                                       ? detail::withRowId(db, t.statements.back(), read, table, rowidName)
                                       : "";
        if (!withId.empty()) {
            s = detail::Stmt(db, withId, source);
            detail::bindParams(s, params, source);
            hiddenId = true;
        }
    }
    const bool row = s.step(source);
    const int ncols = sqlite3_column_count(s) - (hiddenId ? 1 : 0);
    std::vector<FieldInfo> fs(ncols);
    std::vector<bool> known(ncols);
    const bool ownDatabase = describe(db, s, fs, known);
    hiddenId = hiddenId && pkCol < 0 && !table.empty() && rowids;
    store.reset(ncols);
    // Rows read inside a transaction may be what the transaction alone
    // left, and rows written in it were noted by their places in the rows
    // held before, which are gone: a rollback reads the statement again.
    transactionWrites.clear();
    transactionWroteAll = false;
    noteReadInTransaction();
    if (openLate(db, fs, known, ownDatabase)) return;
    const bool copied = pkCol < 0 && copyFromWholeTable(db, t.statements.back(), fs, known);
    if (!copied) readRows(s, row, fs, known);
    formsFromValues(fs, known);
    fields = std::move(fs);
    noteRead(db, ownDatabase, copied);
    readInIdOrder = (pkCol < 0 || idsAscending) && readsEveryRow();
    rowsRead = store.rows();

    detail::keepRoom(order, store.rows());
    order.resize(store.rows());
    std::iota(order.begin(), order.end(), 0u);
    orderNatural = true;
    detail::copyRows(view, order);
    pos = 0;
    onDeleted = false;
    open = true;
}

bool Recordset::Impl::describe(sqlite3* db, sqlite3_stmt* s, std::vector<FieldInfo>& fs, std::vector<bool>& known) {
    const int ncols = static_cast<int>(fs.size());
    pkCol = -1;
    // A table's mark sees other connections' commits to the main database
    // only: the rows of an attached database's table are read again at
    // every requery.
    bool ownDatabase = true;
    std::string tableDatabase;
    for (int c = 0; c < ncols; ++c) {
        FieldInfo& f = fs[c];
        const char* name = sqlite3_column_name(s, c);
        f.name = name ? name : "";
        const char* decl = sqlite3_column_decltype(s, c);
        f.declaration = decl ? decl : "";
        bool k;
        detail::formFromDeclaration(f.declaration, f.form, f.definedSize, k);
        known[c] = k;
        const char* tbl = sqlite3_column_table_name(s, c);
        const char* org = sqlite3_column_origin_name(s, c);
        const char* dbn = sqlite3_column_database_name(s, c);
        if (tbl && org) {
            ownDatabase = ownDatabase && dbn && (std::string_view(dbn) == "main" || std::string_view(dbn) == "temp");
            f.baseTable = tbl;
            f.baseColumn = org;
            if (tableDatabase.empty() && dbn) tableDatabase = dbn;
            int autoinc = 0;
            if (sqlite3_table_column_metadata(db, dbn, tbl, org, nullptr, nullptr, nullptr, nullptr, &autoinc) ==
                SQLITE_OK)
                f.autoIncrement = autoinc != 0;
        }
    }
    table.clear();
    bool several = false;
    for (const auto& f : fs) {
        if (f.baseTable.empty()) continue;
        if (table.empty()) table = f.baseTable;
        else if (detail::compareFolded(table, f.baseTable) != 0) several = true;
    }
    // Fields of a table read under two names (joined with itself) cannot be
    // told apart: none says which of its rows it came from.
    if (several || (!table.empty() && detail::timesReadFrom(source, table) > 1)) table.clear();
    rowidName.clear();
    rowidNamesTaken = false;
    rowids = true;
    if (!table.empty()) {
        describedVersion = conn->tableVersion(table);
        const detail::TableFacts facts = detail::knownTableFacts(db, tableDatabase, table, describedVersion);
        rowidName = facts.rowidName;
        rowidNamesTaken = facts.found && !facts.withoutRowid && rowidName.empty();
        rowids = !rowidName.empty();
        if (!facts.idColumn.empty())
            for (int c = 0; c < ncols && pkCol < 0; ++c)
                if (detail::compareFolded(fs[c].baseTable, table) == 0 &&
                    detail::compareFolded(fs[c].baseColumn, facts.idColumn) == 0)
                    pkCol = c;
    }
    return ownDatabase;
}

void Recordset::Impl::readRows(detail::Stmt& s, bool row, const std::vector<FieldInfo>& fs,
                                const std::vector<bool>& known) {
    const int ncols = static_cast<int>(fs.size());
    std::vector<FieldForm> forms(ncols);
    for (int c = 0; c < ncols; ++c) forms[c] = known[c] ? fs[c].form : storedFormUnknown(FieldForm::Integer);
    for (; row; row = s.step(source)) {
        const std::uint32_t r = store.rows();
        store.addRowToFill();
        for (int c = 0; c < ncols; ++c) storeColumn(store, r, c, s, c, forms[c]);
        if (pkCol >= 0 && store.tag(r, pkCol) == Tag::Int) store.rowid[r] = store.at(r, pkCol).i;
        else if (hiddenId && sqlite3_column_type(s, ncols) == SQLITE_INTEGER)
            store.rowid[r] = sqlite3_column_int64(s, ncols);
    }
}

void Recordset::Impl::formsFromValues(std::vector<FieldInfo>& fs, const std::vector<bool>& known) {
    const int ncols = static_cast<int>(fs.size());
    const std::uint32_t nrows = store.rows();
    for (int c = 0; c < ncols; ++c) {
        if (known[c]) continue;
        Tag first = Tag::Null;
        for (std::uint32_t r = 0; r < nrows && first == Tag::Null; ++r) first = store.tag(r, c);
        FieldInfo& f = fs[c];
        if (first == Tag::Int) {
            f.form = FieldForm::Integer;
            f.definedSize = 4;
        } else if (first == Tag::Real) {
            f.form = FieldForm::Number;
            f.definedSize = 8;
        } else {
            f.form = FieldForm::Text;
            f.definedSize = 255;
            // An expression over dates (Max(日期)) reads as dates when every value is one.
            bool allDates = first == Tag::Text;
            for (std::uint32_t r = 0; r < nrows && allDates; ++r) {
                const detail::Cell cell = store.at(r, c);
                if (cell.tag == Tag::Null) continue;
                double serial;
                std::string_view txt = store.text(cell);
                allDates = cell.tag == Tag::Text && txt.size() >= 10 && txt[4] == '-' && txt[7] == '-' &&
                           detail::readStoredDate(txt, serial);
            }
            if (allDates) {
                f.form = FieldForm::Date;
                f.definedSize = 8;
                for (std::uint32_t r = 0; r < nrows; ++r) {
                    detail::Cell cell = store.at(r, c);
                    if (cell.tag != Tag::Text) continue;
                    double serial = 0;
                    detail::readStoredDate(store.text(cell), serial);
                    cell.tag = Tag::Date;
                    cell.d = serial;
                    store.put(r, c, cell);
                }
            }
        }
    }
}

void Recordset::Impl::naturalOrder() {
    detail::keepRoom(order, store.rows());
    order.resize(store.rows());
    std::iota(order.begin(), order.end(), 0u);
    orderNatural = true;
    orderHasGone = true;  // every stored row, deleted ones too
    for (std::size_t i = 1; i < order.size(); ++i)
        if (naturalBefore(order[i], order[i - 1])) {
            std::sort(order.begin(), order.end(),
                      [this](std::uint32_t a, std::uint32_t b) { return naturalBefore(a, b); });
            return;
        }
}

void Recordset::Impl::rebuildView() {
    viewFresh = true;
    if (orderHasGone) {
        order.erase(std::remove_if(order.begin(), order.end(),
                                   [this](std::uint32_t r) { return (store.flags[r] & detail::RowDeleted) != 0; }),
                    order.end());
        orderHasGone = false;
    }
    if (!filter) {
        detail::copyRows(view, order);
        return;
    }
    if (viewFromIndex()) return;
    view.clear();
    for (const std::uint32_t r : order)
        if (filter->eval(*this, r)) view.push_back(r);
}

// Below this many rows a filter compares every row: an index would cost more than it saves.
constexpr std::size_t kIndexedRows = 4096;

detail::ColumnIndex& Recordset::Impl::indexOf(int column) {
    if (!textIndex || textIndex->column() != column || textIndex->worn())
        textIndex = std::make_unique<detail::ColumnIndex>(column);
    return *textIndex;
}

bool Recordset::Impl::viewFromIndex() {
    int column = -1;
    std::string_view text;
    if (!detail::shortcutsOn() || order.size() < kIndexedRows || !sortKeys.empty() || !orderNatural ||
        !filter->equalText(column, text))
        return false;
    std::vector<std::uint32_t> rows = indexOf(column).candidates(store, text);
    for (const auto& g : grid) rows.push_back(g.first);  // a pending edit is the value the filter sees
    auto before = [this](std::uint32_t a, std::uint32_t b) { return naturalBefore(a, b); };
    std::sort(rows.begin(), rows.end(), before);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    view.clear();
    for (const std::uint32_t r : rows)
        if (!(store.flags[r] & detail::RowDeleted) && filter->eval(*this, r)) view.push_back(r);
    return true;
}

namespace {

// A row of a sort by one number: its key, its place in the order before the
// sort (which settles ties, as a stable sort would) and the row.
template <class Key>
struct NumberItem {
    Key key;
    std::uint32_t place;
    std::uint32_t row;
};

template <class Key>
void sortNumbers(std::vector<NumberItem<Key>>& items, bool descending) {
    auto before = [descending](const NumberItem<Key>& a, const NumberItem<Key>& b) {
        if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
        return a.place < b.place;
    };
    std::sort(items.begin(), items.end(), before);
}

template <class Key>
void appendRows(std::vector<std::uint32_t>& out, const std::vector<NumberItem<Key>>& items) {
    for (const auto& item : items) out.push_back(item.row);
}

}  // namespace

bool Recordset::Impl::sortByOneNumber(const detail::SortKey& key) {
    // Nulls come first (last when descending), then numbers as compareForSort
    // orders them: integers exactly when all are integers, doubles when none is.
    if (standsSortedByNumber(key)) {
        std::erase_if(order, [this](std::uint32_t r) { return (store.flags[r] & detail::RowDeleted) != 0; });
        orderHasGone = false;
        return true;
    }
    std::vector<std::uint32_t> nulls;
    std::vector<NumberItem<double>> reals;
    std::vector<NumberItem<std::int64_t>> ints;
    std::uint32_t place = 0;
    for (const std::uint32_t r : order) {
        if (store.flags[r] & detail::RowDeleted) continue;
        const detail::CellView v = value(r, key.column);
        switch (v.tag) {
        case Tag::Null: nulls.push_back(r); break;
        case Tag::Int:
            if (!reals.empty()) return false;
            ints.push_back({v.i, place, r});
            break;
        case Tag::Real:
        case Tag::Date:
            if (!ints.empty() || v.d != v.d) return false;  // mixed, or not a number
            reals.push_back({v.d, place, r});
            break;
        case Tag::Text: return false;
        }
        ++place;
    }
    sortNumbers(reals, key.descending);
    sortNumbers(ints, key.descending);
    order.clear();
    if (!key.descending) order.insert(order.end(), nulls.begin(), nulls.end());
    appendRows(order, reals);
    appendRows(order, ints);
    if (key.descending) order.insert(order.end(), nulls.begin(), nulls.end());
    orderHasGone = false;
    return true;
}

bool Recordset::Impl::standsSortedByNumber(const detail::SortKey& key) const {
    // The rows as they stand already pass the sort (a journal kept in the
    // order of its dates): nothing to gather or move.
    bool nulls = false, numbers = false, ints = false, reals = false;
    detail::CellView last;
    for (const std::uint32_t r : order) {
        if (store.flags[r] & detail::RowDeleted) continue;
        const detail::CellView v = value(r, key.column);
        if (v.tag == Tag::Null) {
            if (numbers && !key.descending) return false;
            nulls = true;
            continue;
        }
        if (v.tag == Tag::Text || (v.tag != Tag::Int && v.d != v.d)) return false;
        if (nulls && key.descending) return false;
        (v.tag == Tag::Int ? ints : reals) = true;
        if (ints && reals) return false;
        if (numbers) {
            const bool rises = v.tag == Tag::Int ? last.i < v.i : last.d < v.d;
            const bool falls = v.tag == Tag::Int ? last.i > v.i : last.d > v.d;
            if (key.descending ? rises : falls) return false;
        }
        numbers = true;
        last = v;
    }
    return true;
}

void Recordset::Impl::applySort() {
    if (sortKeys.empty()) {
        naturalOrder();
        return;
    }
    // From the rows as a new reading of the statement would give them, not
    // the last sort's order: equal keys stand as a reopened set places them.
    naturalOrder();
    orderNatural = false;
    if (sortKeys.size() == 1 && detail::shortcutsOn() && sortByOneNumber(sortKeys.front())) return;
    // The first key is read once per row; later keys only for its ties.
    struct Item {
        std::uint32_t row;
        detail::CellView key;
    };
    const auto& keys = sortKeys;
    const detail::SortKey first = keys.front();
    std::vector<Item> items;
    items.reserve(order.size());
    for (const std::uint32_t r : order)
        if (!(store.flags[r] & detail::RowDeleted)) items.push_back({r, value(r, first.column)});
    order.resize(items.size());
    orderHasGone = false;
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        int c = detail::compareForSort(a.key, b.key);
        if (c != 0) return first.descending ? c > 0 : c < 0;
        for (std::size_t k = 1; k < keys.size(); ++k) {
            c = detail::compareForSort(value(a.row, keys[k].column), value(b.row, keys[k].column));
            if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].row;
}

// ---- Impl: writing --------------------------------------------------------------------

std::int64_t Recordset::Impl::rowidOf(std::uint32_t row) {
    if (!rowids) raiseNoRowid("更改它的行");
    if (pkCol >= 0 || hiddenId) {
        if (store.rowid[row] < 0)
            throw VbError(err::RowDeleted, "无法在表 " + table + " 中定位这一行：它没有流水号。");
        if (hiddenId) requireAsRead(row);
        return store.rowid[row];
    }
    // No id column: the row is the table's one row that holds the values the
    // set holds. Where the set holds those values in another row too, or the
    // table in none or several, which row the user is on cannot be told (an
    // id known already must be that row's too: the row may have changed since).
    const std::string unlocated = unlocatedText();
    std::string sql = "SELECT " + detail::ident(rowidName) + " FROM " + detail::ident(table) + " WHERE ";
    std::vector<int> cols;
    for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
        if (fields[c].baseColumn.empty()) continue;
        if (!cols.empty()) sql += " AND ";
        sql += detail::ident(fields[c].baseColumn) + " IS ?";
        cols.push_back(c);
    }
    if (cols.empty()) throw VbError(err::NotUpdatable, "记录集中没有可以用来定位行的表字段。");
    for (std::uint32_t r = 0; r < store.rows(); ++r) {
        if (r == row || (store.flags[r] & detail::RowDeleted)) continue;
        bool alike = true;
        for (std::size_t i = 0; i < cols.size() && alike; ++i)
            alike = sameValue(stored(r, cols[i]), stored(row, cols[i]));
        if (alike) throw VbError(err::RowDeleted, unlocated);
    }
    sql += " LIMIT 2";
    detail::Stmt s(conn->handle(), sql, source);
    for (std::size_t i = 0; i < cols.size(); ++i) bindView(s, static_cast<int>(i + 1), stored(row, cols[i]));
    if (!s.step(source)) throw VbError(err::RowDeleted, unlocated);
    const std::int64_t id = sqlite3_column_int64(s, 0);
    if (s.step(source) || (store.rowid[row] >= 0 && store.rowid[row] != id)) throw VbError(err::RowDeleted, unlocated);
    store.rowid[row] = id;
    return id;
}

void Recordset::Impl::requireAsRead(std::uint32_t row) {
    std::string list;
    std::vector<int> cols;
    for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
        if (fields[c].baseColumn.empty()) continue;
        list += (cols.empty() ? "" : ", ") + detail::ident(fields[c].baseColumn);
        cols.push_back(c);
    }
    const std::string unlocated = unlocatedText();
    if (cols.empty()) throw VbError(err::NotUpdatable, "记录集中没有可以用来定位行的表字段。");
    sqlite3_stmt* s = prepared(asReadStmt, "SELECT " + list + " FROM " + detail::ident(table) + " WHERE " +
                                               detail::ident(rowidName) + " = ?");
    detail::ResetAfter reset(s);
    sqlite3_bind_int64(s, 1, store.rowid[row]);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) throw VbError(err::RowDeleted, unlocated);
    if (rc != SQLITE_ROW) detail::raiseDbCode(conn->handle(), rc, source);
    // Each value as the read would hold it, beside the one held.
    detail::RowStore now;
    now.reset(static_cast<int>(fields.size()));
    now.addRow();
    for (std::size_t j = 0; j < cols.size(); ++j) {
        storeColumn(now, 0, cols[j], s, static_cast<int>(j), storedForm(fields[cols[j]]));
        if (!sameValue(detail::viewOf(now, now.at(0, cols[j])), stored(row, cols[j])))
            throw VbError(err::RowDeleted, unlocated);
    }
}

sqlite3_stmt* Recordset::Impl::prepared(Prepared& slot, const std::string& sql) {
    sqlite3* db = conn->handle();
    if (!db) throw VbError(err::ObjectClosed, kConnClosed);
    if (!slot.stmt.get() || slot.sql != sql || sqlite3_db_handle(slot.stmt) != db) {
        slot.stmt = detail::Stmt(db, sql, source);
        slot.sql = sql;
    }
    return slot.stmt;
}

void Recordset::Impl::writeRow(std::uint32_t row, const Edits& e) {
    if (e.empty()) return;
    const std::int64_t id = rowidOf(row);
    std::string sql = "UPDATE " + detail::ident(table) + " SET ";
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (i) sql += ", ";
        sql += detail::ident(fields[e[i].first].baseColumn) + " = ?";
    }
    sql += " WHERE " + detail::ident(rowidName) + " = ?";
    sqlite3_stmt* s = prepared(updateStmt, sql);
    detail::ResetAfter reset(s);
    for (std::size_t i = 0; i < e.size(); ++i) detail::bindValue(s, static_cast<int>(i + 1), e[i].second);
    sqlite3_bind_int64(s, static_cast<int>(e.size() + 1), id);
    if (detail::runWrite(conn->handle(), s, source) == 0)
        throw VbError(err::RowDeleted, "无法为更新定位行：表 " + table + " 中已没有这一行。");
}

void Recordset::Impl::noteOwnWrite(const Edits& e) {
    if (!versioned || e.empty()) return;
    for (const auto& [column, v] : e) {
        const FieldInfo& f = fields[static_cast<std::size_t>(column)];
        if (column == pkCol || f.baseColumn.empty()) return;
        if (v.isNull() || v.isEmpty()) continue;
        const bool exact = v.type() == vb::VarType::String ? detail::keepsTexts(f.declaration)
                           : v.type() == vb::VarType::Double || v.type() == vb::VarType::Single
                               ? detail::keepsDoubles(f.declaration) && !(v.number() == 0 && std::signbit(v.number()))
                               : false;
        if (!exact) return;
    }
    ++ownWrites;
}

bool Recordset::Impl::readBack(std::uint32_t row, std::int64_t rowid) {
    std::vector<std::uint32_t> rows{row};
    std::vector<bool> found;
    readBackMany({rowid}, rows, found);
    return found.front();
}

void Recordset::Impl::readBackMany(const std::vector<std::int64_t>& ids, std::vector<std::uint32_t>& rows,
                                   std::vector<bool>& found) {
    found.assign(ids.size(), false);
    std::vector<int> cols;
    std::vector<FieldForm> forms;
    std::string list;
    for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
        if (fields[c].baseColumn.empty()) continue;
        list += ", " + detail::ident(fields[c].baseColumn);
        cols.push_back(c);
        forms.push_back(storedForm(fields[c]));
    }
    if (cols.empty() || ids.empty()) return;
    // One statement for each run of consecutive ids (an import's new rows are one run).
    const std::string id = detail::ident(rowidName);
    sqlite3_stmt* s = prepared(readStmt, "SELECT " + id + list + " FROM " + detail::ident(table) + " WHERE " + id +
                                             " BETWEEN ?1 AND ?2 ORDER BY " + id);
    std::size_t i = 0;
    while (i < ids.size()) {
        std::size_t end = i + 1;
        while (end < ids.size() && ids[end] == ids[end - 1] + 1) ++end;
        detail::ResetAfter reset(s);
        sqlite3_bind_int64(s, 1, ids[i]);
        sqlite3_bind_int64(s, 2, ids[end - 1]);
        std::size_t k = i;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) detail::raiseDbCode(conn->handle(), rc, source);
            const std::int64_t id = sqlite3_column_int64(s, 0);
            while (k < end && ids[k] < id) ++k;
            if (k == end) break;
            if (ids[k] != id) continue;
            std::uint32_t& r = rows[k];
            if (r == UINT32_MAX) {
                r = store.addRow();
                store.rowid[r] = id;
                noteAppendedId(r);
            }
            for (std::size_t j = 0; j < cols.size(); ++j)
                storeColumn(store, r, cols[j], s, static_cast<int>(j + 1), forms[j]);
            storedChanged(r, -1);
            found[k] = true;
        }
        i = end;
    }
}

bool Recordset::Impl::readAllAgain() {
    std::vector<std::pair<std::int64_t, std::uint32_t>> held;
    for (std::uint32_t r = 0; r < store.rows(); ++r)
        if (!(store.flags[r] & detail::RowDeleted)) held.emplace_back(store.rowid[r], r);
    return readAgain(std::move(held));
}

bool Recordset::Impl::readAgain(std::vector<std::pair<std::int64_t, std::uint32_t>> held) {
    versioned = false;
    std::sort(held.begin(), held.end());
    std::vector<std::int64_t> ids;
    std::vector<std::uint32_t> rows;
    for (const auto& [id, r] : held) {
        ids.push_back(id);
        rows.push_back(r);
    }
    std::vector<bool> found;
    readBackMany(ids, rows, found);
    const bool hadCurrent = hasCurrent();
    const std::uint32_t current = hadCurrent ? view[static_cast<std::size_t>(pos)] : 0;
    bool left = false;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!found[i]) {
            store.flags[rows[i]] = detail::RowDeleted;
            grid.erase(rows[i]);
            orderHasGone = left = true;
        }
    if (!left) return false;
    // Rows gone from the table leave the view; a current row gone stands as one deleted.
    auto gone = [this](std::uint32_t r) { return (store.flags[r] & detail::RowDeleted) != 0; };
    const long before = static_cast<long>(std::count_if(view.begin(), view.begin() + std::clamp(pos, 0L, count()), gone));
    view.erase(std::remove_if(view.begin(), view.end(), gone), view.end());
    if (pos > 0) pos -= before;
    if (hadCurrent && gone(current)) onDeleted = true;
    return true;
}

void Recordset::Impl::noteTransactionWrite(std::uint32_t row, std::int64_t id) {
    if (!conn->inTransaction()) return;
    if (transactionWrites.empty() && !transactionWroteAll && !transactionReadsAgain)
        conn->noteTransactionWrite(self->shared_from_this());
    transactionWrites.emplace_back(row, id);
}

void Recordset::Impl::noteReadInTransaction() {
    if (!conn->inTransaction()) return;
    if (transactionWrites.empty() && !transactionWroteAll && !transactionReadsAgain)
        conn->noteTransactionWrite(self->shared_from_this());
    transactionReadsAgain = true;
}

void Recordset::Impl::rereadAfterRollback() {
    std::vector<std::pair<std::uint32_t, std::int64_t>> written;
    written.swap(transactionWrites);
    const bool all = transactionWroteAll, again = transactionReadsAgain;
    transactionWroteAll = transactionReadsAgain = false;
    if (!open || (written.empty() && !all && !again)) return;
    if (again) {
        // The file holds again what it held before the transaction: rows
        // the set read in it or deleted in it are read as they now stand.
        try {
            readAsItStands();
        } catch (const VbError& e) {
            // The rollback is done; the set tells the failure at its next use,
            // and a Requery reads it again (a set closed by it said so).
            if (open) readLost.emplace(e.number(), e.description());
            return;
        }
        viewFresh = false;
        notify(Change::Rows);
        return;
    }
    // Each row by the id it had before the write: an id the write gave it
    // is no longer the table's.
    std::vector<std::pair<std::int64_t, std::uint32_t>> held;
    std::vector<bool> seen(store.rows(), false);
    for (const auto& [row, id] : written) {
        if (row >= store.rows() || seen[row] || (store.flags[row] & detail::RowDeleted)) continue;
        seen[row] = true;
        if (store.rowid[row] != id) {
            store.rowid[row] = id;
            idsAscending = false;
            orderNatural = false;
        }
        held.emplace_back(id, row);
    }
    if (all) readAllAgain();
    else readAgain(std::move(held));
    viewFresh = false;
    notify(Change::Rows);
}

// ---- Recordset --------------------------------------------------------------------------

void Recordset::transactionEnded(bool rolledBack) {
    if (rolledBack) {
        d->rereadAfterRollback();
    } else {
        d->transactionWrites.clear();
        d->transactionWroteAll = d->transactionReadsAgain = false;
    }
}

Recordset::Recordset() : d(std::make_unique<Impl>()) { d->self = this; }
Recordset::~Recordset() {
    // Rows held in many small pieces live on the heap, which keeps freed pages
    // for itself: a large set that goes lets the heap give them back soon.
    if (d && std::uint64_t(d->store.rows()) * std::uint64_t(d->store.columns() + 1) >= kManyCells) detail::trimHeapSoon();
}

RecordsetPtr Recordset::open(Connection& conn, const std::string& jetSql, const Params& params) {
    RecordsetPtr rs(new Recordset());
    rs->d->conn = &conn;
    rs->d->source = jetSql;
    rs->d->params = params;
    rs->d->load();
    return rs;
}

RecordsetPtr Recordset::reopen(RecordsetPtr previous, Connection& conn, const std::string& jetSql,
                               const Params& params) {
    return reopenFrom(previous, conn, jetSql, params);
}

RecordsetPtr Recordset::reopenFrom(RecordsetPtr& previous, Connection& conn, const std::string& jetSql,
                                   const Params& params) {
    const bool takeRows = previous && previous->d->conn == &conn && params.empty() &&
                          detail::sameStatement(previous->d->source, jetSql) && previous->d->unchangedSinceRead() &&
                          (previous.use_count() == 1 || previous->d->rowsAsStored());
    if (!takeRows) {
        // A file another program holds is met here, while previous still
        // stands: the marks' read waits the one wait and raises it in use.
        if (previous && previous->d->open) conn.tableVersion(previous->d->table);
        previous.reset();
        return open(conn, jetSql, params);
    }
    // Nothing but this call holds previous: its rows move to the new object,
    // which reads as a fresh opening of the same statement. A set someone
    // still holds (a window showing it) keeps its rows and shares them.
    Impl& o = *previous->d;
    const bool alone = previous.use_count() == 1;
    RecordsetPtr rs(new Recordset());
    Impl& n = *rs->d;
    n.conn = &conn;
    n.source = jetSql;
    if (alone) {
        n.fields = std::move(o.fields);
        n.store = std::move(o.store);
        n.textIndex = std::move(o.textIndex);
    } else {
        n.fields = o.fields;
        n.store = o.store.share();
    }
    n.pkCol = o.pkCol;
    n.hiddenId = o.hiddenId;
    n.table = o.table;
    n.rowidName = o.rowidName;
    n.idsAscending = o.idsAscending;
    n.readMaxId = o.readMaxId;
    n.versioned = true;
    n.readVersion = o.readVersion;
    n.goneRows = o.goneRows;
    n.readInIdOrder = o.readInIdOrder;
    n.rowsRead = o.rowsRead;
    n.open = true;
    previous.reset();
    n.keepRows();
    conn.noteWholeTable(n.table, rs);
    return rs;
}

RecordsetPtr Recordset::create() { return RecordsetPtr(new Recordset()); }

int Recordset::State() const { return d->open ? adStateOpen : adStateClosed; }

void Recordset::Close() {
    if (!d->open) return;
    d->open = false;
    d->late.reset();
    d->readLost.reset();
    d->cancelEdit();
    d->grid.clear();
    d->store.reset(1);
    d->store = detail::RowStore();
    d->textIndex.reset();
    std::vector<std::uint32_t>().swap(d->order);
    std::vector<std::uint32_t>().swap(d->view);
    d->filter.reset();
    d->filterText.clear();
    d->sortKeys.clear();
    d->sortText.clear();
    d->pos = 0;
    d->onDeleted = false;
    d->notify(Change::Closed);
}

void Recordset::Impl::closedByFailedLoad() {
    if (open) return;
    store = detail::RowStore();
    notify(Change::Closed);
}

void Recordset::Impl::shapeAfterLoad(const std::string& filterWas, const std::string& sortWas) {
    auto by = [this](std::string_view n) { return lookup(n); };
    filter.reset();
    filterText.clear();
    sortKeys.clear();
    sortText.clear();
    try {
        if (!sortWas.empty()) {
            sortKeys = detail::parseSort(sortWas, by);
            sortText = sortWas;
        }
        if (!filterWas.empty()) {
            filter = detail::parseCriteria(filterWas, fields, by, "筛选条件");
            filterText = filterWas;
        }
    } catch (const VbError&) {
        // The statement now returns other fields: a sort or filter naming one
        // it lost is dropped, and the rows show as a new opening shows them.
    }
    lateFilter(filter.get());
    applySort();
    rebuildView();
}

void Recordset::Requery() {
    // Reading again is also the way past a read that failed.
    d->readLost.reset();
    d->requireOpenAsIs();
    std::string filterText = d->filterText, sortText = d->sortText;
    // The mark, the statement's description and its rows, read as one
    // (a statement that writes, or runs others before it, reads as it goes).
    detail::ReadTogether reading(d->oneQuery ? d->conn->handle() : nullptr);
    try {
        if (d->unchangedSinceRead())
            d->keepRows();  // the table holds what was read: reading it again would give the same rows
        else
            d->load();
    } catch (...) {
        d->closedByFailedLoad();
        throw;
    }
    if (!d->open) {  // the statement no longer returns rows
        reading.end();
        d->notify(Change::Closed);
        return;
    }
    d->shapeAfterLoad(filterText, sortText);
    reading.end();
    d->pos = 0;
    d->notify(Change::Rows);
    d->notify(Change::CurrentRow);
}

void Recordset::Resync(const std::vector<std::int64_t>& rowids) {
    d->requireOpen();
    if (rowids.empty()) return;
    if (d->late) {
        // Rows not held are read first, as a whole read would hold them.
        bool held = d->orderNatural;
        for (std::size_t i = 0; i < rowids.size() && held; ++i)
            held = std::find(d->store.rowid.begin(), d->store.rowid.end(), rowids[i]) != d->store.rowid.end();
        if (!held) d->readRest();
    }
    // The mark, the rows and what the schema says of them, read as one.
    detail::ReadTogether reading(d->conn->handle());
    // The mark as the rows are read again (noteResynced).
    const Connection::TableVersion markBefore =
        d->versioned && detail::shortcutsOn() ? d->conn->tableVersion(d->table) : Connection::TableVersion{};
    // Rows are found by their ids: those of the id column, or those of rows
    // added since the read when the statement reads every row of its table.
    const bool every = d->readsEveryRow();
    if (d->table.empty() || (d->pkCol < 0 && !every)) {
        reading.end();
        Requery();
        return;
    }
    std::vector<std::int64_t> ids(rowids);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    auto indexOf = [&ids](std::int64_t id) -> std::size_t {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        return at != ids.end() && *at == id ? static_cast<std::size_t>(at - ids.begin()) : ids.size();
    };

    // The stored row of each id held (UINT32_MAX: not held).
    std::vector<std::uint32_t> held(ids.size(), UINT32_MAX);
    const std::uint32_t rows = d->store.rows();
    const auto& stored = d->store.rowid;
    if (d->idsAscending) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            for (auto at = std::lower_bound(stored.begin(), stored.end(), ids[i]); at != stored.end() && *at == ids[i];
                 ++at) {
                const auto row = static_cast<std::uint32_t>(at - stored.begin());
                if (!(d->store.flags[row] & detail::RowDeleted)) held[i] = row;
            }
    } else {
        const std::int64_t low = ids.front(), high = ids.back();
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::int64_t id = stored[r];
            if (id < low || id > high || (d->store.flags[r] & detail::RowDeleted)) continue;
            const std::size_t i = indexOf(id);
            if (i < ids.size()) held[i] = r;
        }
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (held[i] == UINT32_MAX && (!every || (d->pkCol < 0 && ids[i] <= d->readMaxId))) {
            // A row the set may hold under no known id, or one the statement may not read.
            reading.end();
            Requery();
            return;
        }

    // Where the cursor stands, to stand there again.
    const bool hadCurrent = d->hasCurrent();
    const std::uint32_t currentRow = hadCurrent ? d->view[static_cast<std::size_t>(d->pos)] : 0;
    const long oldPos = d->pos, oldCount = d->count();
    if (d->mode == Impl::Mode::Edit && indexOf(d->store.rowid[d->editRow]) < ids.size()) d->cancelEdit();

    std::vector<std::uint32_t> target(held);
    std::vector<bool> found;
    d->readBackMany(ids, target, found);

    // Without a sort, order and view hold rows as a read gives them: each
    // row read again is put in or taken out where it belongs (a new row where
    // its id falls), and the other rows keep what the filter last said of
    // them. With a sort, the view is made again once all are read.
    const bool unsorted = d->sortKeys.empty() && d->orderNatural;
    auto before = [this](std::uint32_t a, std::uint32_t b) { return d->naturalBefore(a, b); };
    auto place = [this, unsorted, &before](std::uint32_t r) {
        if (!unsorted) return;
        auto at = std::lower_bound(d->view.begin(), d->view.end(), r, before);
        const bool in = at != d->view.end() && *at == r;
        const bool passes = !(d->store.flags[r] & detail::RowDeleted) && (!d->filter || d->filter->eval(*d, r));
        if (passes && !in) d->view.insert(at, r);
        else if (!passes && in) d->view.erase(at);
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::uint32_t r = target[i];
        if (r == UINT32_MAX) continue;  // neither held nor in the table
        if (held[i] == UINT32_MAX) {
            if (unsorted) d->order.insert(std::lower_bound(d->order.begin(), d->order.end(), r, before), r);
            else d->order.push_back(r);
        }
        d->grid.erase(r);
        // A row gone from the table stays in order until the next rebuild drops it.
        d->store.flags[r] = found[i] ? 0 : detail::RowDeleted;
        if (!found[i]) d->orderHasGone = true;
        place(r);
    }
    if (!unsorted) {
        d->applySort();
        d->rebuildView();
    }

    d->onDeleted = false;
    long p = 0;
    if (hadCurrent) {
        auto it = unsorted ? std::lower_bound(d->view.begin(), d->view.end(), currentRow, before)
                           : std::find(d->view.begin(), d->view.end(), currentRow);
        if (it != d->view.end() && *it == currentRow) p = static_cast<long>(it - d->view.begin());
        // Gone or filtered out: the row now after it.
        else p = unsorted ? static_cast<long>(it - d->view.begin()) : std::min(oldPos, d->count());
    } else {
        p = oldPos < 0 ? -1 : oldPos >= oldCount ? d->count() : std::min(oldPos, d->count());
    }
    d->pos = p;
    if (d->versioned && detail::shortcutsOn()) d->noteResynced(ids, markBefore);
    reading.end();
    // A bound grid follows the current row with the rows (as after Delete).
    d->notify(Change::Rows);
}

void Recordset::Forget(const std::string& criterion) {
    d->requireOpen();
    d->readRest();
    d->versioned = false;  // the rows held are no longer the table's
    const std::unique_ptr<detail::Predicate> p =
        detail::parseCriteria(criterion, d->fields, [this](std::string_view n) { return d->lookup(n); }, "条件");
    d->cancelEdit();
    auto gone = [&](std::uint32_t r) { return (d->store.flags[r] & detail::RowDeleted) != 0; };
    for (std::uint32_t r : d->order)
        if (!gone(r) && p->eval(*d, r)) {
            d->store.flags[r] = detail::RowDeleted;
            d->grid.erase(r);
        }
    d->order.erase(std::remove_if(d->order.begin(), d->order.end(), gone), d->order.end());
    d->view.erase(std::remove_if(d->view.begin(), d->view.end(), gone), d->view.end());
    d->pos = 0;
    d->onDeleted = false;
    d->notify(Change::Rows);
    d->notify(Change::CurrentRow);
}

bool Recordset::UpdateAllRows(const std::string& field, const std::string& jetExpression) {
    d->requireOpen();
    d->readRest();
    const int col = d->lookup(field);
    if (col < 0) Fields(field);  // raises: no such field
    const FieldInfo& f = d->fields[static_cast<std::size_t>(col)];
    // The guard of a row's own Update before its rows are kept: a statement
    // over a table that may store a row otherwise than written, or drop rows
    // on the way, leaves the held rows stale.
    if (!detail::shortcutsOn() || !d->unchangedSinceRead() || !d->goneRows.empty() || d->filter || !d->grid.empty() ||
        d->mode != Impl::Mode::None || f.baseColumn.empty() || col == d->pkCol || f.form != FieldForm::Number ||
        d->mayStoreOtherwise())
        return false;
    // The program reads every number as a double, also those of a field
    // declared as an integer: where SQLite would keep a number the
    // expression names as an integer, the statement's arithmetic is not the
    // program's.
    for (const jet::detail::Token& token : jet::detail::tokenize(jetExpression)) {
        const int c = token.isName() ? d->lookup(token.name) : -1;
        if (c < 0) continue;
        const FieldInfo& n = d->fields[static_cast<std::size_t>(c)];
        if (n.form != FieldForm::Text && n.form != FieldForm::Date && !detail::keepsDoubles(n.declaration)) return false;
    }
    const Connection::TableVersion before = d->readVersion;
    const long rows = static_cast<long>(d->store.rows());
    const long written = d->conn->Execute("Update " + quoteName(d->table) + " Set " + quoteName(f.baseColumn) + " = " +
                                          jetExpression);
    if (d->conn->inTransaction()) {
        if (d->transactionWrites.empty() && !d->transactionWroteAll) d->conn->noteTransactionWrite(shared_from_this());
        d->transactionWroteAll = true;
    }
    // The field's new values, row for row (the rows are held in the order of their ids).
    sqlite3* db = d->conn->handle();
    const std::string id = detail::ident(d->rowidName);
    detail::Stmt s(db, "SELECT " + id + ", " + detail::ident(f.baseColumn) + " FROM " + detail::ident(d->table) +
                           " ORDER BY " + id, d->source);
    std::uint32_t r = 0;
    const std::uint32_t n = d->store.rows();
    const FieldForm form = storedForm(f);
    bool whole = written == rows;
    while (s.step(d->source)) {
        const std::int64_t id = sqlite3_column_int64(s, 0);
        while (r < n && d->store.rowid[r] < id) ++r;
        if (r == n || d->store.rowid[r] != id) {
            whole = false;
            continue;
        }
        storeColumn(d->store, r, col, s, 1, form);
    }
    if (d->textIndex && d->textIndex->column() == col) d->textIndex.reset();
    // The statement wrote that field of each row once and nothing else
    // touched the table: the rows held are the table's still.
    Connection::TableVersion now = d->conn->tableVersion(d->table);
    Connection::TableVersion expected = before;
    expected.writes += static_cast<std::uint64_t>(rows);
    const bool rowsLeft = !(whole && now == expected) && d->readAllAgain();
    if (!rowsLeft && whole && now == expected) d->readVersion = now;
    d->viewFresh = false;  // each row stays where it is, as after its own update
    d->notify(rowsLeft ? Change::Rows : Change::Values);
    return true;
}

// ---- cursor ----

long Recordset::RecordCount() const {
    d->requireOpen();
    return d->count();
}

bool Recordset::BOF() const {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add || d->onDeleted) return false;
    return d->count() == 0 || d->pos < 0;
}

bool Recordset::EOF_() const {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add || d->onDeleted) return false;
    return d->count() == 0 || d->pos >= d->count();
}

void Recordset::MoveFirst() {
    d->requireOpen();
    d->cancelEdit();
    if (d->count() == 0) throw VbError(err::BofOrEof, kNoCurrent);
    const bool moved = d->pos != 0 || d->onDeleted;
    d->pos = 0;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

void Recordset::MoveLast() {
    d->requireOpen();
    d->cancelEdit();
    if (d->count() == 0) throw VbError(err::BofOrEof, kNoCurrent);
    const bool moved = d->pos != d->count() - 1 || d->onDeleted;
    d->pos = d->count() - 1;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

void Recordset::MoveNext() {
    d->requireOpen();
    d->cancelEdit();
    if (d->onDeleted) {
        d->onDeleted = false;  // the row after the deleted one is already at pos
        d->notify(Change::CurrentRow);
        return;
    }
    if (d->count() == 0 || d->pos >= d->count())
        throw VbError(err::BofOrEof, kNoCurrent);
    ++d->pos;
    d->notify(Change::CurrentRow);
}

void Recordset::MovePrevious() {
    d->requireOpen();
    d->cancelEdit();
    if (d->onDeleted) {
        d->onDeleted = false;
        --d->pos;
        d->notify(Change::CurrentRow);
        return;
    }
    if (d->count() == 0 || d->pos < 0)
        throw VbError(err::BofOrEof, kNoCurrent);
    --d->pos;
    d->notify(Change::CurrentRow);
}

void Recordset::Move(long n) {
    d->requireOpen();
    d->cancelEdit();
    const long cnt = d->count();
    long base = d->pos;
    if (d->onDeleted) {
        if (n == 0) throw VbError(err::RowDeleted, kDeleted);
        base = n > 0 ? d->pos - 1 : d->pos;
    } else if (n != 0) {
        if (n > 0 && (cnt == 0 || d->pos >= cnt))
            throw VbError(err::BofOrEof, kNoCurrent);
        if (n < 0 && (cnt == 0 || d->pos < 0))
            throw VbError(err::BofOrEof, kNoCurrent);
    } else {
        return;
    }
    long target = base + n;
    if (target < 0) target = -1;
    if (target > cnt) target = cnt;
    d->pos = target;
    d->onDeleted = false;
    d->notify(Change::CurrentRow);
}

long Recordset::AbsolutePosition() const {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add || d->onDeleted || d->count() == 0) return adPosUnknown;
    if (d->pos < 0) return adPosBOF;
    if (d->pos >= d->count()) return adPosEOF;
    return d->pos + 1;
}

void Recordset::setAbsolutePosition(long pos) {
    d->requireOpen();
    if (pos < 1 || pos > d->count())
        throw VbError(err::BadFilter, "参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突（位置 " +
                                          std::to_string(pos) + " 不在 1 到 " + std::to_string(d->count()) + " 之间）。");
    d->cancelEdit();
    const bool moved = d->pos != pos - 1 || d->onDeleted;
    d->pos = pos - 1;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

std::uint32_t Recordset::Impl::nextReading() {
    // Above 0 and below 2^31: a bookmark is a positive number.
    static std::atomic<std::uint32_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) % 0x7fffffffu + 1;
}

void Recordset::Impl::newReading() {
    if (!markGiven) return;  // no bookmark of the rows held is out
    PastReading past{reading, {}};
    if (pkCol >= 0) {
        // A deleted row's bookmark names its id too: the row is not in the
        // rows read now, or is again where a rollback gave it back.
        past.ids.resize(store.rows(), kNoId);
        for (std::uint32_t r = 0; r < store.rows(); ++r) past.ids[r] = store.rowid[r];
    }
    pastReadings.push_back(std::move(past));
    if (pastReadings.size() > kPastReadings) pastReadings.erase(pastReadings.begin());
    reading = nextReading();
    markGiven = false;
}

Recordset::Bookmark Recordset::Impl::bookmarkOf(std::uint32_t row) const {
    markGiven = true;
    return static_cast<Recordset::Bookmark>((static_cast<std::uint64_t>(reading) << 32) | (std::uint64_t(row) + 1));
}

std::uint32_t Recordset::Impl::rowOfBookmark(Recordset::Bookmark b) {
    static const char* const kForeign = "书签无效：它不属于这个记录集。";
    if (b < 1) throw VbError(err::BadFilter, kForeign);
    const auto of = static_cast<std::uint32_t>(static_cast<std::uint64_t>(b) >> 32);
    const std::uint64_t index = (static_cast<std::uint64_t>(b) & 0xffffffffu);
    if (index < 1) throw VbError(err::BadFilter, kForeign);
    if (of == reading) {
        if (index > store.rows()) throw VbError(err::BadFilter, kForeign);
        return static_cast<std::uint32_t>(index - 1);
    }
    const auto past = std::find_if(pastReadings.begin(), pastReadings.end(),
                                   [of](const PastReading& p) { return p.reading == of; });
    if (past == pastReadings.end() || index > past->ids.size() || past->ids[index - 1] == kNoId || pkCol < 0)
        throw VbError(err::BadFilter, kForeign);
    // The row of that id among those held now.
    const std::int64_t id = past->ids[index - 1];
    auto find = [&]() -> std::uint32_t {
        for (std::uint32_t r = 0; r < store.rows(); ++r)
            if (store.rowid[r] == id && !(store.flags[r] & detail::RowDeleted)) return r;
        return UINT32_MAX;
    };
    std::uint32_t r = find();
    if (r == UINT32_MAX && late) {
        readRest();
        r = find();
    }
    if (r == UINT32_MAX) throw VbError(err::BadFilter, "书签所指的记录已不在记录集中。");
    return r;
}

Recordset::Bookmark Recordset::getBookmark() const {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add) throw VbError(err::BofOrEof, kNoCurrent);
    return d->bookmarkOf(d->currentRow());
}

void Recordset::setBookmark(Bookmark b) {
    d->requireOpen();
    const std::uint32_t r = d->rowOfBookmark(b);
    if (d->store.flags[r] & detail::RowDeleted) throw VbError(err::RowDeleted, "书签所指的记录已被删除。");
    auto it = std::find(d->view.begin(), d->view.end(), r);
    if (it == d->view.end())
        throw VbError(err::BadFilter, "书签所指的记录不在当前的筛选结果中。");
    d->cancelEdit();
    const long p = static_cast<long>(it - d->view.begin());
    const bool moved = d->pos != p || d->onDeleted;
    d->pos = p;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

// ---- views ----

const std::string& Recordset::Filter() const {
    d->requireOpenAsIs();
    return d->filterText;
}

void Recordset::setFilter(const std::string& criteria) {
    d->requireOpenAsIs();
    std::unique_ptr<detail::Predicate> p;
    if (!vb::Trim(criteria).empty())
        p = detail::parseCriteria(criteria, d->fields, [this](std::string_view n) { return d->lookup(n); }, "筛选条件");
    if (d->late) {
        const std::uint64_t loads = d->loads;
        d->lateFilter(p.get());
        d->viewFresh = false;
        // Read again as the table stands, with fields of its own now.
        if (d->loads != loads && p)
            p = detail::parseCriteria(criteria, d->fields, [this](std::string_view n) { return d->lookup(n); },
                                      "筛选条件");
    }
    d->cancelEdit();
    // The same filter over a view that is still exact selects the same rows:
    // a large set is not gone over again.
    const bool same = detail::shortcutsOn() && d->viewFresh && (p ? criteria : std::string()) == d->filterText;
    d->filter = std::move(p);
    d->filterText = d->filter ? criteria : std::string();
    if (!same) d->rebuildView();
    d->pos = 0;
    d->onDeleted = false;
    d->notify(Change::Rows);
    d->notify(Change::CurrentRow);
}

void Recordset::optimize(const std::string& fieldName) {
    d->requireOpen();
    const int column = d->lookup(fieldName);
    if (column < 0)
        throw VbError(err::ItemNotFound, "在对应所需名称或序数的集合中，未找到项目（记录集中没有字段 " + fieldName + "）。");
    if (d->order.size() >= kIndexedRows) d->indexOf(column).fileNewRows(d->store);
}

const std::string& Recordset::Sort() const {
    d->requireOpenAsIs();
    return d->sortText;
}

void Recordset::setSort(const std::string& sort) {
    d->requireOpen();
    d->readRest();
    std::vector<detail::SortKey> keys;
    if (!vb::Trim(sort).empty()) keys = detail::parseSort(sort, [this](std::string_view n) { return d->lookup(n); });
    d->cancelEdit();
    d->sortKeys = std::move(keys);
    d->sortText = d->sortKeys.empty() ? std::string() : sort;
    d->applySort();
    d->rebuildView();
    d->pos = 0;
    d->onDeleted = false;
    d->notify(Change::Rows);
    d->notify(Change::CurrentRow);
}

void Recordset::Find(const std::string& criterion, long skipRecords) {
    d->requireOpen();
    auto p = detail::parseCriteria(criterion, d->fields, [this](std::string_view n) { return d->lookup(n); }, "查找条件");
    d->cancelEdit();
    const long cnt = d->count();
    long start;
    if (d->onDeleted) start = d->pos + std::max(0L, skipRecords - 1);
    else start = (d->pos < 0 ? 0 : d->pos) + skipRecords;
    if (start < 0) start = 0;
    long found = cnt;
    for (long i = start; i < cnt; ++i)
        if (p->eval(*d, d->view[i])) {
            found = i;
            break;
        }
    const bool moved = d->pos != found || d->onDeleted;
    d->pos = found;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

// ---- fields ----

int Recordset::FieldCount() const {
    d->requireOpenAsIs();
    return static_cast<int>(d->fields.size());
}

Field Recordset::Fields(int index) {
    d->requireColumn(index);
    return Field(this, index);
}

Field Recordset::Fields(const std::string& name) {
    d->requireOpenAsIs();
    const int i = d->lookup(name);
    if (i < 0)
        throw VbError(err::ItemNotFound, "在对应所需名称或序数的集合中，未找到项目（记录集中没有字段 " + name + "）。");
    return Field(this, i);
}

const FieldInfo& Recordset::fieldInfo(int index) const {
    d->requireColumn(index);
    return d->fields[index];
}

int Recordset::fieldIndex(const std::string& name) const {
    d->requireOpenAsIs();
    return d->lookup(name);
}

// ---- program edits ----

void Recordset::AddNew() {
    d->requireOpen();
    if (d->table.empty())
        throw VbError(err::NotUpdatable, "不能向这个记录集添加行：它的字段不是来自数据库中的同一个表。");
    if (!d->rowids) d->raiseNoRowid("向它添加行");
    if (d->mode != Impl::Mode::None) Update();
    d->mode = Impl::Mode::Add;
    d->edits.clear();
    d->notify(Change::CurrentRow);
}

void Recordset::Update() {
    d->requireOpen();
    if (d->mode == Impl::Mode::None) return;
    // The row written (or added) stays where it is, whatever the filter would say.
    d->viewFresh = false;
    sqlite3* db = d->conn->handle();
    if (!db) throw VbError(err::ObjectClosed, kConnClosed);
    if (d->mode == Impl::Mode::Add) {
        std::string sql = "INSERT INTO " + detail::ident(d->table);
        if (d->edits.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string cols, marks;
            for (std::size_t i = 0; i < d->edits.size(); ++i) {
                if (i) cols += ", ", marks += ", ";
                cols += detail::ident(d->fields[d->edits[i].first].baseColumn);
                marks += "?";
            }
            sql += " (" + cols + ") VALUES (" + marks + ")";
        }
        sqlite3_stmt* s = d->prepared(d->insertStmt, sql);
        // The insert and its read back succeed together or leave the table
        // and the set as they were, the new row still being edited.
        const bool endsTransaction = sqlite3_get_autocommit(db) != 0;
        detail::exec(db, "SAVEPOINT ado_add", d->source);
        std::uint32_t r = UINT32_MAX;
        try {
            {
                detail::ResetAfter reset(s);
                for (std::size_t i = 0; i < d->edits.size(); ++i)
                    detail::bindValue(s, static_cast<int>(i + 1), d->edits[i].second);
                const int rc = sqlite3_step(s);
                if (rc != SQLITE_DONE && rc != SQLITE_ROW) detail::raiseDbCode(db, rc, d->source);
            }
            const std::int64_t id = sqlite3_last_insert_rowid(db);
            r = d->store.addRow();
            for (const auto& e : d->edits) detail::storeInto(d->store, r, e.first, e.second);
            d->store.rowid[r] = id;
            d->noteAppendedId(r);
            d->readBack(r, id);
            detail::releaseSavepoint(db, "ado_add", endsTransaction, d->source);
            d->noteTransactionWrite(r, id);
        } catch (...) {
            // The row stored stays out of every order and view, as a deleted one.
            if (r != UINT32_MAX) d->store.flags[r] = detail::RowDeleted;
            sqlite3_exec(db, "ROLLBACK TO ado_add; RELEASE ado_add", nullptr, nullptr, nullptr);
            throw;
        }
        // The added row stands last, wherever a read would put it.
        if (!d->order.empty() && d->naturalBefore(r, d->order.back())) d->orderNatural = false;
        d->order.push_back(r);
        d->view.push_back(r);
        d->pos = d->count() - 1;
        d->onDeleted = false;
        d->cancelEdit();
        d->notify(Change::Rows);
        d->notify(Change::CurrentRow);
        return;
    }
    const std::uint32_t r = d->editRow;
    d->writeRow(r, d->edits);
    d->noteTransactionWrite(r, d->store.rowid[r]);
    d->noteOwnWrite(d->edits);
    for (const auto& e : d->edits) {
        detail::storeInto(d->store, r, e.first, e.second);
        d->storedChanged(r, e.first);
        if (e.first == d->pkCol && e.second.isNumber()) {
            d->store.rowid[r] = e.second.integer();
            d->idsAscending = false;
            d->orderNatural = false;  // the row keeps its place under its new id
        }
    }
    // What the table made of the row (a generated column, a trigger's write) is what the set holds of it.
    if (d->changesBeyondWritten()) d->readBack(r, d->store.rowid[r]);
    auto it = d->grid.find(r);
    if (it != d->grid.end()) {
        auto& g = it->second;
        g.erase(std::remove_if(g.begin(), g.end(),
                               [&](const auto& ge) {
                                   for (const auto& e : d->edits)
                                       if (e.first == ge.first) return true;
                                   return false;
                               }),
                g.end());
        if (g.empty()) {
            d->grid.erase(it);
            d->store.flags[r] &= static_cast<std::uint8_t>(~detail::RowPending);
        }
    }
    d->cancelEdit();
    d->notify(Change::Values);
}

void Recordset::CancelUpdate() {
    d->requireOpen();
    if (d->mode == Impl::Mode::None) return;
    const bool adding = d->mode == Impl::Mode::Add;
    d->cancelEdit();
    d->notify(adding ? Change::CurrentRow : Change::Values);
}

void Recordset::Resync() {
    d->requireOpen();
    if (d->table.empty()) return;
    d->cancelEdit();
    const std::uint32_t r = d->currentRow();
    d->readBack(r, d->rowidOf(r));
    d->viewFresh = false;  // the row keeps its place, whatever the filter would say now
    d->notify(Change::Values);
}

bool Recordset::editing() const {
    d->requireOpen();
    return d->mode != Impl::Mode::None;
}

void Recordset::Delete() {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add) {
        d->cancelEdit();
        d->notify(Change::CurrentRow);
        return;
    }
    const std::uint32_t r = d->currentRow();
    if (d->table.empty())
        throw VbError(err::NotUpdatable, "不能从这个记录集删除行：它的字段不是来自数据库中的同一个表。");
    sqlite3* db = d->conn->handle();
    if (!db) throw VbError(err::ObjectClosed, kConnClosed);
    d->cancelEdit();
    const std::int64_t id = d->rowidOf(r);
    detail::Stmt s(db, "DELETE FROM " + detail::ident(d->table) + " WHERE " + detail::ident(d->rowidName) + " = ?",
                   d->source);
    sqlite3_bind_int64(s, 1, id);
    detail::runWrite(db, s, d->source);
    // Rolled back, the row is the table's again: the set reads its rows anew.
    d->noteReadInTransaction();
    d->store.flags[r] = detail::RowDeleted;
    d->orderHasGone = true;
    d->grid.erase(r);
    d->view.erase(d->view.begin() + d->pos);
    d->onDeleted = true;
    d->notify(Change::Rows);
}

bool Recordset::currentDeleted() const {
    d->requireOpen();
    return d->onDeleted;
}

// ---- grid edits ----

void Recordset::UpdateBatch() {
    d->requireOpen();
    d->viewFresh = false;
    if (d->grid.empty()) return;
    sqlite3* db = d->conn->handle();
    if (!db) throw VbError(err::ObjectClosed, kConnClosed);
    std::vector<std::uint32_t> rows;
    rows.reserve(d->grid.size());
    for (const auto& g : d->grid) rows.push_back(g.first);
    std::sort(rows.begin(), rows.end());
    const bool endsTransaction = sqlite3_get_autocommit(db) != 0;
    detail::exec(db, "SAVEPOINT ado_batch", d->source);
    try {
        for (std::uint32_t r : rows) d->writeRow(r, d->grid[r]);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO ado_batch; RELEASE ado_batch", nullptr, nullptr, nullptr);
        throw;
    }
    detail::releaseSavepoint(db, "ado_batch", endsTransaction, d->source);
    for (std::uint32_t r : rows) d->noteTransactionWrite(r, d->store.rowid[r]);
    for (std::uint32_t r : rows) {
        for (const auto& e : d->grid[r]) {
            detail::storeInto(d->store, r, e.first, e.second);
            d->storedChanged(r, e.first);
        }
        d->store.flags[r] &= static_cast<std::uint8_t>(~detail::RowPending);
    }
    d->grid.clear();
    if (d->changesBeyondWritten())
        for (std::uint32_t r : rows) d->readBack(r, d->store.rowid[r]);
    d->notify(Change::Values);
}

void Recordset::CancelBatch() {
    d->requireOpen();
    d->viewFresh = false;
    if (d->grid.empty()) return;
    for (const auto& g : d->grid) d->store.flags[g.first] &= static_cast<std::uint8_t>(~detail::RowPending);
    d->grid.clear();
    d->notify(Change::Values);
}

bool Recordset::hasPendingBatch() const {
    d->requireOpen();
    return !d->grid.empty();
}

// ---- paging ----

long Recordset::PageSize() const {
    d->requireOpen();
    return d->pageSize;
}

void Recordset::setPageSize(long n) {
    d->requireOpen();
    if (n < 1) throw VbError(err::BadFilter, "每页的行数至少为 1（给的是 " + std::to_string(n) + "）。");
    d->pageSize = n;
}

long Recordset::PageCount() const {
    d->requireOpen();
    const long cnt = d->count();
    return (cnt + d->pageSize - 1) / d->pageSize;
}

long Recordset::AbsolutePage() const {
    d->requireOpen();
    if (d->mode == Impl::Mode::Add || d->onDeleted || d->count() == 0) return -1;
    if (d->pos < 0) return -2;
    if (d->pos >= d->count()) return -3;
    return d->pos / d->pageSize + 1;
}

void Recordset::setAbsolutePage(long page) {
    d->requireOpen();
    const long pages = PageCount();
    if (page < 1 || page > pages)
        throw VbError(err::BadFilter, "参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突（页号 " +
                                          std::to_string(page) + " 不在 1 到 " + std::to_string(pages) + " 之间）。");
    d->cancelEdit();
    const long p = (page - 1) * d->pageSize;
    const bool moved = d->pos != p || d->onDeleted;
    d->pos = p;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

// ---- row access by view position ----

long Recordset::viewCount() const {
    d->requireOpen();
    return d->count();
}

const Variant* Recordset::Impl::cellAt(long viewRow, int column, detail::CellView& stored) const {
    requireOpen();
    requireColumn(column);
    if (viewRow < 0 || viewRow >= count())
        throw VbError(err::SubscriptOutOfRange, "下标越界：第 " + std::to_string(viewRow) + " 行不在当前的 " +
                                                    std::to_string(count()) + " 行之内。");
    const std::uint32_t r = view[static_cast<std::size_t>(viewRow)];
    if (mode == Mode::Edit && editRow == r)
        for (const auto& e : edits)
            if (e.first == column) return &e.second;
    stored = value(r, column);
    return nullptr;
}

Variant Recordset::cell(long viewRow, int column) const {
    detail::CellView v;
    if (const Variant* edited = d->cellAt(viewRow, column, v)) return *edited;
    return detail::variantOf(v, d->fields[column].form);
}

Variant Recordset::storedCell(long viewRow, int column) const {
    detail::CellView unused;
    d->cellAt(viewRow, column, unused);  // checks the row and the column
    return detail::variantOf(d->stored(d->view[static_cast<std::size_t>(viewRow)], column), d->fields[column].form);
}

void Recordset::cellText(long viewRow, int column, std::string& out) const {
    detail::CellView v;
    if (const Variant* edited = d->cellAt(viewRow, column, v)) out = vb::textOf(*edited);
    else if (v.tag == detail::Tag::Text) out.assign(v.s);  // a text reads as itself in every form
    else out = vb::textOf(detail::variantOf(v, d->fields[column].form));
}

void Recordset::setGridCell(long viewRow, int column, const Variant& v) {
    d->requireOpen();
    d->viewFresh = false;
    d->requireColumn(column);
    if (viewRow < 0 || viewRow >= d->count())
        throw VbError(err::SubscriptOutOfRange, "下标越界：第 " + std::to_string(viewRow) + " 行不在当前的 " +
                                                    std::to_string(d->count()) + " 行之内。");
    d->requireWritable(column);
    Variant conv = detail::toFieldForm(v, d->fields[column]);
    const std::uint32_t r = d->view[viewRow];
    const bool same = sameValue(detail::viewOf(conv), d->stored(r, column));
    auto it = d->grid.find(r);
    if (it == d->grid.end()) {
        if (same) return;
        it = d->grid.emplace(r, Edits{}).first;
    }
    auto& g = it->second;
    auto e = std::find_if(g.begin(), g.end(), [&](const auto& x) { return x.first == column; });
    if (same) {
        if (e != g.end()) g.erase(e);
    } else if (e != g.end()) {
        e->second = std::move(conv);
    } else {
        g.emplace_back(column, std::move(conv));
    }
    if (g.empty()) {
        d->grid.erase(it);
        d->store.flags[r] &= static_cast<std::uint8_t>(~detail::RowPending);
    } else {
        d->store.flags[r] |= detail::RowPending;
    }
    d->notify(Change::Values);
}

long Recordset::currentViewRow() const {
    d->requireOpen();
    return d->hasCurrent() ? d->pos : -1;
}

void Recordset::setCurrentViewRow(long viewRow) {
    d->requireOpen();
    if (viewRow < 0 || viewRow >= d->count())
        throw VbError(err::SubscriptOutOfRange, "下标越界：第 " + std::to_string(viewRow) + " 行不在当前的 " +
                                                    std::to_string(d->count()) + " 行之内。");
    d->cancelEdit();
    const bool moved = d->pos != viewRow || d->onDeleted;
    d->pos = viewRow;
    d->onDeleted = false;
    if (moved) d->notify(Change::CurrentRow);
}

// ---- listeners ----

int Recordset::addListener(Listener l) {
    const int id = d->nextListener++;
    d->listeners.emplace_back(id, std::move(l));
    return id;
}

void Recordset::removeListener(int id) {
    auto& ls = d->listeners;
    ls.erase(std::remove_if(ls.begin(), ls.end(), [id](const auto& p) { return p.first == id; }), ls.end());
}

void Recordset::holdNotices() { ++d->noticesHeld; }

void Recordset::releaseNotices() {
    if (d->noticesHeld == 0 || --d->noticesHeld > 0 || !d->noticeMissed) return;
    d->noticeMissed = false;
    d->notify(Change::Rows);
}

Connection& Recordset::connection() const {
    if (!d->conn) throw VbError(err::ObjectClosed, kClosed);
    return *d->conn;
}
const std::string& Recordset::source() const { return d->source; }

bool isOpen(const RecordsetPtr& rs) noexcept {
    try {
        return rs && rs->State() == adStateOpen;
    } catch (const std::exception&) {
        return false;
    }
}

bool hasRows(const RecordsetPtr& rs) noexcept {
    try {
        return isOpen(rs) && rs->RecordCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string fieldText(Recordset& rs, const std::string& field) { return vb::trimmedText(rs.Fields(field).Value()); }

}  // namespace ado
