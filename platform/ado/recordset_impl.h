#pragma once
// The state of a Recordset (private to platform/ado; shared by recordset.cpp
// and field.cpp).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/column_index.h"
#include "platform/ado/criteria.h"
#include "platform/ado/detail.h"
#include "platform/ado/lazy_rows.h"
#include "platform/ado/row_store.h"

namespace ado {

using Edits = std::vector<std::pair<int, Variant>>;  // column, value in the field's form

struct Recordset::Impl final : detail::ValueSource, detail::LateRows::Owner {
    Recordset* self = nullptr;
    Connection* conn = nullptr;
    std::string source;
    Params params;
    bool open = false;

    std::vector<FieldInfo> fields;
    detail::RowStore store;
    int pkCol = -1;     // the column holding the base table's row id (流水号)
    std::string table;  // the one base table writes go to ("" when none)
    // The name the table's rows are found by (row_identity.h); "" where they
    // have none: the set's rows cannot be written.
    std::string rowidName;
    // The set reads each row's id beside its fields, as no field of its own
    // (the statement reads the rows of its one table without the id column):
    // its rows are written by those ids, as a set with the id column's are.
    bool hiddenId = false;
    // Raises where the table's row of the held row's id is gone, or holds
    // other values than the set read of it (in the fields' forms).
    void requireAsRead(std::uint32_t row);
    // The error of a write whose row was changed or deleted since the read.
    std::string unlocatedText() const {
        return "无法为更新定位行：表 " + table + " 中的这一行在读取后已被更改或删除。";
    }
    // Why they have none: every name of the row id is a column's (else the table is WITHOUT ROWID).
    bool rowidNamesTaken = false;
    // The error of a write to a set whose table's rows have no row id (doing what: "更改它的行").
    [[noreturn]] void raiseNoRowid(std::string_view doing) const;

    std::vector<std::uint32_t> order;  // stored rows in the current sort order (may hold deleted rows)
    std::vector<std::uint32_t> view;   // rows of order that are live and pass the filter
    long pos = 0;                      // index in view; -1 before the first, view.size() after the last
    bool onDeleted = false;            // the current row was deleted; it sat just before view[pos]

    std::string filterText, sortText;
    // The view holds exactly the rows that pass the filter with their values
    // as held (no value changed since the filter last went over them).
    bool viewFresh = false;
    // The row ids of the held rows rise with their storage order (as a
    // statement over one table reads them), so a row is found by its id in
    // a binary search.
    bool idsAscending = false;
    // For a statement that reads every row of its table without the id
    // column: the table's largest row id when the rows were read (-1
    // otherwise). A row of a larger id is one the set does not hold.
    std::int64_t readMaxId = -1;
    // The base table's rows have row ids under a name (rowidName).
    bool rowids = true;
    // For "Select * From T" over a table with row ids, read in their order:
    // the table's mark when the rows were read. While the table's mark is
    // the same, reading the statement again would give these rows again
    // (kept_rows.cpp says why).
    bool versioned = false;
    // For "Select * From T" over a table with row ids but no id column, the
    // ids read beside the rows and rising: the table's mark when the rows
    // were read. Such a set only gives its rows to a read of some of T's
    // columns (copyFromWholeTable), and only while the mark is exactly this
    // one and the set holds the rows it read and nothing else.
    bool wholeWithoutIdColumn = false;
    Connection::TableVersion wholeReadVersion;
    bool oneQuery = false;  // the last read ran the set's statement as one query, nothing before it
    Connection::TableVersion readVersion;
    // The base table's mark taken as the statement was described, at its
    // first step, while its read of the file holds: a commit of another
    // program after it makes the rows count as changed.
    Connection::TableVersion describedVersion;
    // The rows this set's own Update wrote since readVersion, each one write
    // of the table that left it storing what the row now holds (the values'
    // kinds in their columns' affinities say so; kept_rows.cpp says when).
    std::uint64_t ownWrites = 0;
    // The rows this set wrote or added inside the connection's open
    // transaction, each by the row id it had before (the id it was added
    // under), and whether it wrote every row (UpdateAllRows): a rollback
    // has them read again (rereadAfterRollback).
    std::vector<std::pair<std::uint32_t, std::int64_t>> transactionWrites;
    bool transactionWroteAll = false;
    // The set read its rows inside the open transaction (an opening, a
    // Requery, rows kept by one), or deleted a row in it: what it holds may
    // be what the transaction alone left, and a rollback reads the
    // statement again.
    bool transactionReadsAgain = false;
    void noteTransactionWrite(std::uint32_t row, std::int64_t id);
    // Where the connection's transaction is open: a rollback of it reads the set's statement again.
    void noteReadInTransaction();
    void rereadAfterRollback();
    // After Update wrote the edits e to a held row: counts the write where
    // the table stores exactly the values held.
    void noteOwnWrite(const Edits& e);
    // Whether the table's definition could store a written row otherwise
    // than as written, or change other rows on the way (a conflict resolved
    // by replacing, a generated column).
    bool mayStoreOtherwise();
    // Whether a write of a row may leave it holding more than was assigned:
    // a generated column, or a trigger (whose statements may write the row).
    bool changesBeyondWritten();
    // Also brings the own writes counted into the mark noted, where they are
    // the only change of the table since the read.
    bool unchangedSinceRead();
    // Whether the set holds every row of its table as stored now, in the
    // order of their ids, for a read of some of the table's columns to take.
    bool givesWholeTable();
    // Stored rows the table no longer holds, as a Resync that kept the mark
    // found them (rising): they stay deleted when the rows are kept.
    std::vector<std::uint32_t> goneRows;
    // After Resync(ids) read those rows again, the mark having been `before`
    // as it began and being the same after: where the rows read again are
    // every row written on this connection since the read and nothing else
    // changed the table, the rows held are the table's rows as stored, and
    // the mark noted moves on.
    void noteResynced(const std::vector<std::int64_t>& ids, const Connection::TableVersion& before);
    // Whether the held rows are the rows read and nothing besides: no row
    // added, deleted or edited in the set and not yet written (rows of
    // goneRows aside).
    bool rowsAsStored() const;
    void noteAppendedId(std::uint32_t row) {
        if (row > 0 && store.rowid[row - 1] >= store.rowid[row]) idsAscending = false;
    }
    // The statement reads every row of its one table in the order of the
    // rows' ids, as a scan of the table gives them: a row read back after
    // the read belongs where its id falls.
    bool readInIdOrder = false;
    std::uint32_t rowsRead = 0;  // the rows the read itself stored (their ids unknown without an id column)
    // Whether a before b in the order reading the statement again would give.
    bool naturalBefore(std::uint32_t a, std::uint32_t b) const {
        if (readInIdOrder) {
            if (pkCol < 0) {
                // Rows the read stored come first, in their order; rows added later (ids above the read's) by id.
                const bool ra = a < rowsRead, rb = b < rowsRead;
                if (ra || rb) return ra && rb ? a < b : ra;
            }
            const std::int64_t ia = store.rowid[a], ib = store.rowid[b];
            if (ia != ib) return ia < ib;
        }
        return a < b;
    }
    // Without a sort, order holds the rows as naturalBefore places them
    // (false once a row kept its place against it: an added row, a changed id).
    bool orderNatural = true;
    // order as reading the statement again would give it, every stored row.
    void naturalOrder();
    std::unique_ptr<detail::Predicate> filter;
    std::vector<detail::SortKey> sortKeys;
    // order may still hold rows deleted since it was last made.
    bool orderHasGone = false;
    // The rows by the text of the column an equality filter last named
    // (made at the first such filter over many rows).
    std::unique_ptr<detail::ColumnIndex> textIndex;
    // A held row's stored value in column changed (-1: in every column).
    void storedChanged(std::uint32_t row, int column) {
        if (textIndex && (column < 0 || column == textIndex->column())) textIndex->changed(row);
    }
    // The view of an equality filter from the index; false (view untouched)
    // where the filter or the set is not of that kind.
    bool viewFromIndex();
    // The index of a column's values, made anew when there is none of that column or it is worn.
    detail::ColumnIndex& indexOf(int column);

    enum class Mode { None, Edit, Add } mode = Mode::None;
    std::uint32_t editRow = 0;
    Edits edits;  // the program's pending assignments

    std::unordered_map<std::uint32_t, Edits> grid;  // pending grid edits per stored row

    // ---- bookmarks ----
    // A bookmark is a stored row's index + 1, with the reading it was taken
    // in above the low 32 bits: a reading ends where a load replaces the rows
    // held (a Requery that reads them again), and stored indexes then name
    // other rows. A bookmark of an earlier reading names the row of the same
    // id in the rows held now; where there is none, or the set's rows have no
    // ids, it is refused. Readings are numbered across every set of the
    // process, so that a bookmark of another set names no reading of this one.
    static std::uint32_t nextReading();
    std::uint32_t reading = nextReading();
    mutable bool markGiven = false;  // a bookmark of this reading was handed out
    struct PastReading {
        std::uint32_t reading;
        std::vector<std::int64_t> ids;  // by stored row; kNoId for none
    };
    static constexpr std::int64_t kNoId = INT64_MIN;
    static constexpr std::size_t kPastReadings = 16;
    std::vector<PastReading> pastReadings;  // the most recent last
    // Before the rows held are replaced by a new read of the statement.
    void newReading();
    Recordset::Bookmark bookmarkOf(std::uint32_t row) const;
    // The stored row a bookmark names; raises where it names none.
    std::uint32_t rowOfBookmark(Recordset::Bookmark b);

    long pageSize = 10;
    std::vector<std::pair<int, Listener>> listeners;
    int nextListener = 1;
    int noticesHeld = 0;        // holds in force (Recordset::holdNotices)
    bool noticeMissed = false;  // a change came while they were

    // ---- values ----
    detail::CellView value(std::uint32_t row, int column) const override {
        if (store.flags[row] & detail::RowPending) {
            auto it = grid.find(row);
            if (it != grid.end())
                for (const auto& e : it->second)
                    if (e.first == column) return detail::viewOf(e.second);
        }
        return detail::viewOf(store, store.at(row, column));
    }
    detail::CellView stored(std::uint32_t row, int column) const {
        return detail::viewOf(store, store.at(row, column));
    }

    // ---- rows read late (lazy_rows.cpp) ----
    // Set while some rows of the statement are not read yet.
    std::unique_ptr<detail::LateRows> late;
    // For "Select * From T" where its rows may be read late: holds the
    // fields fs and no row yet; false (nothing taken) where not.
    bool openLate(sqlite3* db, std::vector<FieldInfo>& fs, const std::vector<bool>& known, bool ownDatabase);
    // Before a filter p goes over the rows: reads the rows it needs.
    void lateFilter(const detail::Predicate* p);
    // Reads every row not read yet; the rows held keep their places.
    void readRest();
    // Puts rows just read late (rising ids) in the order among those read before.
    void placeLateRows(const std::vector<std::uint32_t>& rows);
    void readRestNow() override;
    void readRestBeforeClose() override;
    // Appends the table's rows as they stood at the opening (of one text in
    // a column, or all not held), in the order of their ids; nullopt, with
    // nothing appended, where that state cannot be given any more (another
    // program's commit, other columns).
    std::optional<std::vector<std::uint32_t>> readLate(int coverColumn, const std::string& coverText);
    // Reads the statement again, every row of the table as it stands, and
    // keeps the filter, the sort and the current row where it still is.
    void readAsItStands();
    // Set while a load must read every row at once.
    bool wholeOnly = false;
    // Counts the loads that replaced the rows held.
    std::uint64_t loads = 0;
    // The table is not in the main database any more; this connection
    // changed its schema (dropped it) since the opening.
    bool tableGone(sqlite3* db) const;
    bool droppedHere() const;
    // The statement's columns are the set's fields.
    bool sameColumns(sqlite3_stmt* s) const;
    // Where the rest could not be read before the connection closed: the
    // failure (number, description), raised by every later use of the rows.
    std::optional<std::pair<int, std::string>> readLost;
    // Nothing read yet: every use of the rows reads them first.
    bool nothingRead() const { return late && !late->partial; }

    // ---- checks ----
    // Open, and (where nothing was read yet) holding the rows.
    void requireOpen() const;
    // Open, whatever it holds.
    void requireOpenAsIs() const;
    void requireColumn(int column) const;
    long count() const { return static_cast<long>(view.size()); }
    bool hasCurrent() const { return mode != Mode::Add && !onDeleted && pos >= 0 && pos < count(); }
    // The stored row of the current row; raises at BOF/EOF or on a deleted row.
    std::uint32_t currentRow() const;
    int lookup(std::string_view name) const;

    // The cell of a view row: the current row's edit of it when there is one,
    // else nullptr with the value in stored. Raises for a row or column out of range.
    const Variant* cellAt(long viewRow, int column, detail::CellView& stored) const;

    // ---- field access ----
    Variant fieldValue(int column) const;
    Variant fieldOriginal(int column) const;
    void setFieldValue(int column, const Variant& v);
    void requireWritable(int column) const;

    // ---- work ----
    void load();
    // After a load that failed or found no rows to return: the set is closed.
    void closedByFailedLoad();
    // After a load: the filter and sort of the set before it, where the
    // fields it names are still there (else none), and the view made anew.
    void shapeAfterLoad(const std::string& filterWas, const std::string& sortWas);
    // The statement's columns: their names, forms and base columns, the id
    // column and the one base table. False where a column comes from a
    // table of an attached database.
    bool describe(sqlite3* db, sqlite3_stmt* s, std::vector<FieldInfo>& fs, std::vector<bool>& known);
    // Holds the statement's rows in the columns' forms; s is stepped once
    // already, and row says whether that step gave a row.
    void readRows(detail::Stmt& s, bool row, const std::vector<FieldInfo>& fs, const std::vector<bool>& known);
    // Columns without a declaration take their form from their values.
    void formsFromValues(std::vector<FieldInfo>& fs, const std::vector<bool>& known);
    // After the rows are held: what the shortcuts of kept_rows.cpp need to
    // know of them (the largest id read, whether the ids rise, the mark).
    void noteRead(sqlite3* db, bool ownDatabase, bool copied);
    // What a load leaves, for rows held that the statement would read again
    // unchanged: no pending change, every row in storage order.
    void keepRows();
    void rebuildView();
    void applySort();
    // The sort by one key where every value of it is a number or Null, on
    // keys read once; false (order untouched) where another value is held.
    bool sortByOneNumber(const detail::SortKey& key);
    bool standsSortedByNumber(const detail::SortKey& key) const;
    void cancelEdit();
    void notify(Change c);
    std::int64_t rowidOf(std::uint32_t row);
    void writeRow(std::uint32_t row, const Edits& edits);
    // False (the row untouched) when the table has no row of that id.
    bool readBack(std::uint32_t row, std::int64_t rowid);
    // Reads the table's rows of these ids (rising, each once) into rows:
    // rows[i] names the stored row that takes id i, or UINT32_MAX for a new
    // row, which is added (and its index written back). found[i] says
    // whether the table has the id; a row it lacks is left as it was.
    void readBackMany(const std::vector<std::int64_t>& ids, std::vector<std::uint32_t>& rows,
                      std::vector<bool>& found);
    // Reads every held row again from the table; rows it no longer holds
    // leave the view as deleted ones do (true where any did).
    bool readAllAgain();
    // The same for the given rows (pairs of a stored row and the id it is read by).
    bool readAgain(std::vector<std::pair<std::int64_t, std::uint32_t>> held);
    // Whether the statement reads every row of its one table, each field a
    // column of it ("Select * From T", "Select a, b From T").
    bool readsEveryRow(bool* star = nullptr) const { return readsEveryRow(fields, star); }
    bool readsEveryRow(const std::vector<FieldInfo>& fs, bool* star) const;
    // Takes the rows of the statement (its fields fs, known says which have
    // a declared form) from a recordset that holds its whole table as
    // stored, where the statement reads that table's rows in their order;
    // false, with nothing held, where none does.
    bool copyFromWholeTable(sqlite3* db, const std::string& sql, const std::vector<FieldInfo>& fs,
                            const std::vector<bool>& known);

    // The statements a row-by-row write runs again and again, prepared once:
    // the update of the last set of columns, the insert, the read back.
    struct Prepared {
        std::string sql;
        detail::Stmt stmt;
    };
    Prepared updateStmt, insertStmt, readStmt, asReadStmt;
    // The statement of slot prepared for sql on the connection; the caller
    // resets it when done (ResetAfter).
    sqlite3_stmt* prepared(Prepared& slot, const std::string& sql);
};

}  // namespace ado
