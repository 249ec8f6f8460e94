#pragma once
// ADO-style data access over SQLite: one Connection, client-side Recordsets and
// their Fields. Statements are written in the Jet dialect; the adapter
// (jet_sql.h) states them in SQLite.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

struct sqlite3;

namespace ado {

using vb::Variant;
using Params = std::vector<Variant>;

// How a column's values are held and converted.
enum class FieldForm : std::uint8_t { Text, Number, Date, Integer, Boolean };

struct FieldInfo {
    std::string name;
    FieldForm form = FieldForm::Text;
    long definedSize = 0;        // characters for texts; 8 for numbers and dates; 4 for integers
    std::string declaration;     // the column declaration as stored, e.g. "TEXT(50)", "DOUBLE", "DATE"
    std::string baseTable;       // table the column came from ("" for an expression)
    std::string baseColumn;      // its name there
    bool autoIncrement = false;  // 流水号
};

class Recordset;
class Command;
using RecordsetPtr = std::shared_ptr<Recordset>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file. A missing file or one that is not a
    // database raises a VbError whose description names the file; a file that
    // another connection keeps locked past the wait raises err::DatabaseLocked.
    void Open(const std::string& path);
    // Opens a private, empty work database that SQLite keeps in a temporary
    // file and removes when the connection closes (the import's reading area).
    void OpenScratch();
    void Close();
    // Proves that the open database can be written, by a write that changes
    // nothing (rolled back): the file itself and a journal beside it. Raises a
    // VbError saying which of the two cannot be written and that the file is
    // not damaged; a file another connection is writing raises
    // err::DatabaseLocked. Inside a transaction it checks nothing.
    void checkWritable();
    bool isOpen() const;
    const std::string& path() const;

    // Runs an action statement (Jet dialect); returns the rows affected.
    long Execute(const std::string& jetSql, const Params& params = {});

    // Transactions nest: only the outermost Commit writes; a Rollback at any
    // depth rolls the whole outer transaction back. A COMMIT that fails says
    // whether the write is in the file, by what became of its journal while
    // the file was still held (journal_layer.h): rolled back, it raises;
    // stored and sure to last (the journal's removal done and the folder
    // synced, the disk having failed on the way), it returns as after a
    // success and the user is told by the stored-write notice
    // (setStoredWriteNotice); where it cannot be told (the removal done but
    // not sure to last), it raises saying so, never inviting a repeat.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // A mark of a table's rows as they stand: it differs after any row of the
    // table was written on this connection (also by a trigger, also when
    // rolled back), a rollback (also to a savepoint), a change of schema, a
    // commit by another connection, and after the connection was opened
    // again. Equal marks mean the table holds what it held, row for row, for
    // a table with row ids of the main database (platform/ado/kept_rows.cpp).
    struct TableVersion {
        std::uint64_t opening = 0, rollbacks = 0, writes = 0, emptied = 0, data = 0, schema = 0;
        // Runs of statements that may resolve a conflict by replacing rows,
        // which deletes them past the update hook.
        std::uint64_t replacing = 0;
        // Changes of the schema that name the table (counted in emptied too):
        // what is known of its definition holds while this stays.
        std::uint64_t reshaped = 0;
        bool operator==(const TableVersion&) const = default;
    };
    TableVersion tableVersion(const std::string& table) const;
    // Whether another connection committed to the main database since the
    // mark v was taken; raises where the file cannot tell.
    bool committedElsewhereSince(const TableVersion& v) const;
    // The ids of the rows of `table` written on this connection between the
    // write counts of two of its marks (the later being the one now), as the
    // update hook named them; false where they cannot all be named (too
    // many, ids moved by a statement setting `idColumn`).
    bool writtenIds(const std::string& table, std::uint64_t from, std::uint64_t to, const std::string& idColumn,
                    std::vector<std::int64_t>& ids) const;
    // What the schema says, asked by ask once for each state of the schema
    // (for the data layer's rules that hang on a table's definition or its
    // triggers).
    bool schemaAnswer(const std::string& question, const std::function<bool()>& ask) const;
    // The recordsets that read a whole table ("Select * From T") and say so
    // here, so that a later read of that table's columns can take the rows
    // they hold while the table is as they read it.
    void noteWholeTable(const std::string& table, const std::shared_ptr<Recordset>& rs);
    std::vector<std::shared_ptr<Recordset>> wholeTableReaders(const std::string& table);
    // The recordsets that wrote rows inside the open transaction say so
    // here; when it ends rolled back, each reads those rows again (rows it
    // added leave it), so that it shows what the database holds.
    void noteTransactionWrite(const std::shared_ptr<Recordset>& rs);
    // For the data layer's own runs of a delete of every row of `table`:
    // the statement made by `prepare` may let SQLite empty the table at once,
    // past the update hook, and each run of it is followed by noteEmptied,
    // which counts the table as wholly changed.
    void prepareEmptying(const std::string& table, const std::function<void()>& prepare);
    void noteEmptied(const std::string& table);
    // Copies the open database to a file with SQLite's online backup. The
    // copy replaces the target only when it is whole: it holds tables, each
    // of requiredTables among them, and the check of its pages and indexes
    // finds no fault. A failure raises with what failed and what to do (a
    // file another program holds past the one wait: err::DatabaseLocked);
    // the target is then as it was. Returns "" once the backup is on the
    // disk, or, where the disk did not confirm its new name, what says so.
    // progress, when given, is called between the backup's steps (often:
    // a window that shows it stays painted) with the stage and how far it is
    // (0 to 1); the check of the copy then runs on a thread of its own.
    enum class BackupStage { Copying, Checking };
    using BackupProgress = std::function<void(BackupStage stage, double done)>;
    std::string backupTo(const std::string& targetPath, const std::vector<std::string>& requiredTables = {},
                         const BackupProgress& progress = {});

    // A look-up run again and again on this connection (the same text gives
    // the same Command), prepared at its first use and kept until the
    // connection closes. The reference holds until the next call or the
    // close: a caller asks for it each time it runs it. With the shortcuts
    // off it is prepared afresh at every call.
    Command& keptCommand(const std::string& jetSql);

    // Whether a table exists; the declared columns of a table.
    bool tableExists(const std::string& table) const;
    std::vector<FieldInfo> tableFields(const std::string& table) const;

    sqlite3* handle() const;

private:
    // Takes an opened database over: the Jet functions registered, no transaction.
    void adopt(sqlite3* db, const std::string& path);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What the system says when a database cannot be written: the file itself
// (read-only, immutable, on a read-only medium), or its folder, where the
// journal of every write is made beside it. Either way the file is whole.
std::string unwritableFileText(const std::string& path);
std::string unwritableFolderText(const std::string& path);
// ... or the journal cannot be made beside it because the disk failed.
std::string journalNotMadeText(const std::string& path, std::string_view sqliteMessage);

// What tells the user of a write that is stored although its COMMIT failed
// (the disk did not confirm the write's end): the windows show it in a
// message box; without one it goes to the standard error. Returns the
// notice it replaces.
std::function<void(const std::string&)> setStoredWriteNotice(std::function<void(const std::string&)> notice);
// The texts of a failed COMMIT: stored, but not confirmed on the disk (the
// action is done and is not to be repeated); rolled back, nothing written;
// the disk cannot tell which (the user looks before doing it again).
std::string storedButUnconfirmedText(std::string_view sqliteMessage);
std::string rolledBackText(std::string_view why);
std::string unknownIfStoredText(std::string_view sqliteMessage);

// Whether a SQLite result code says that another connection holds the file's
// lock (busy past the connection's wait, or locked): the file is in use, not
// damaged. Such failures raise vb::err::DatabaseLocked.
bool isLockConflict(int sqliteResult);

// Runs a block as one transaction: commits when it returns, rolls back and
// rethrows when it throws.
template <class F>
void inTransaction(Connection& c, F&& body) {
    c.BeginTrans();
    try {
        body();
    } catch (...) {
        c.RollbackTrans();
        throw;
    }
    c.CommitTrans();
}

enum { adStateClosed = 0, adStateOpen = 1 };
enum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// What changed, for a bound grid.
enum class Change : std::uint8_t {
    CurrentRow,  // the current row moved (program or user)
    Rows,        // rows set changed: filter, sort, requery, add, delete
    Values,      // values of the current row changed (update, grid edit, batch)
    Closed
};

class Field {
public:
    Field(Recordset* rs, int column) : rs_(rs), col_(column) {}
    Variant Value() const;
    void setValue(const Variant& v) const;  // conversion to the field's form; refusals raise
    const Field& operator=(const Variant& v) const { setValue(v); return *this; }
    operator Variant() const { return Value(); }
    const std::string& Name() const;
    long DefinedSize() const;
    Variant OriginalValue() const;  // as read or last written to the database
    FieldForm form() const;
    int index() const { return col_; }

private:
    Recordset* rs_;
    int col_;
};

class Recordset : public std::enable_shared_from_this<Recordset> {
public:
    // Opens a recordset on a statement. A Select holds its rows; an action
    // statement runs and leaves the recordset closed; a failing statement raises.
    static RecordsetPtr open(Connection& conn, const std::string& jetSql, const Params& params = {});
    // Opens the statement as open does, in a new object, releasing previous.
    // Where previous held this statement's every row of its table, the table
    // unchanged since, and nothing else holds previous, the new object takes
    // those rows instead of reading them again.
    static RecordsetPtr reopen(RecordsetPtr previous, Connection& conn, const std::string& jetSql,
                               const Params& params = {});
    // As reopen, releasing previous from the variable given; where the opening
    // fails before previous is released (the file in use when its table's
    // marks are read), the variable still holds it as it was.
    static RecordsetPtr reopenFrom(RecordsetPtr& previous, Connection& conn, const std::string& jetSql,
                                   const Params& params = {});
    // A fresh recordset that was never opened: its state reads closed and every
    // other use raises ObjectClosed.
    static RecordsetPtr create();
    ~Recordset();

    int State() const;  // adStateOpen / adStateClosed
    void Close();
    void Requery();     // runs the statement again; drops filter-independent pending grid edits
    // Reads the rows of the base table with these row ids (流水号) again, for
    // a write made beside the recordset: a row held takes its stored values
    // (its pending grid edits are dropped) or leaves the set when the table
    // no longer has it; an id not held is added when the statement reads the
    // whole table ("Select * From T"), else the whole statement runs again.
    // The filter and the sort hold; the current row stays when it is still
    // there, otherwise the row now at its position becomes current.
    void Resync(const std::vector<std::int64_t>& rowids);
    // Sets a number field of every row to the value of an expression over
    // the row's number fields (Jet dialect) that gives a number for every
    // row, with one statement over the table, and reads the field's new
    // values back: what assigning the number and updating each row would
    // write, where that is so. It is so when the recordset holds every row of
    // its table as stored ("Select * From T", the table unchanged since it
    // was read), shows all of them (no filter), no change waits and every
    // number field keeps its values as doubles (declared Double, Real or
    // Float); otherwise it does nothing and returns false.
    bool UpdateAllRows(const std::string& field, const std::string& jetExpression);
    // Drops from the held rows, without touching the database, those that
    // match the criterion: for a write beside the recordset that removed
    // them, where the rows carry no row id to read again (Select Distinct).
    // The filter and the sort hold; the first row becomes current.
    void Forget(const std::string& criterion);
    // Reads the current row's fields again from its table (another statement
    // may have written it); the row keeps its place in the view and a pending
    // program edit is dropped. A row the table no longer holds keeps its
    // values. Raises without a current row.
    void Resync();

    // ---- cursor (within the current filter and sort) ----
    long RecordCount() const;
    bool BOF() const;
    bool EOF_() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();       // at EOF raises BofOrEof
    void MovePrevious();   // at BOF raises BofOrEof
    void Move(long n);
    long AbsolutePosition() const;  // 1-based, or adPosBOF / adPosEOF / adPosUnknown
    void setAbsolutePosition(long pos);
    using Bookmark = std::int64_t;
    Bookmark getBookmark() const;   // identifies the current row across filter and sort
    void setBookmark(Bookmark b);

    // ---- views ----
    const std::string& Filter() const;
    void setFilter(const std::string& criteria);  // "" clears; first row becomes current
    const std::string& Sort() const;
    void setSort(const std::string& sort);        // "" restores the statement's order
    // Makes now what the first filter "field = 'text'" over a large set would
    // make (an index of the field's values, as ADO's Optimize property of a
    // field does), so that the first such filter costs what the next ones do.
    // Unknown name raises ItemNotFound.
    void optimize(const std::string& fieldName);
    // From the current row forward (skip 1 starts at the next row); EOF when not found.
    void Find(const std::string& criterion, long skipRecords = 0);

    // ---- fields ----
    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const std::string& name);   // unknown name raises ItemNotFound
    Field operator[](int index) { return Fields(index); }
    Field operator[](const std::string& name) { return Fields(name); }
    const FieldInfo& fieldInfo(int index) const;
    int fieldIndex(const std::string& name) const;  // -1 when absent (names compare without case)

    // ---- program edits (written at Update) ----
    void AddNew();
    void Update();
    void CancelUpdate();
    // For the connection: the transaction the set wrote rows in ended,
    // rolled back or not (Connection::noteTransactionWrite).
    void transactionEnded(bool rolledBack);
    bool editing() const;  // an AddNew or assignment waits for Update
    void Delete();         // written at once; the row stays current until the next move
    bool currentDeleted() const;

    // ---- grid edits (batch) ----
    void UpdateBatch();
    void CancelBatch();
    bool hasPendingBatch() const;

    // ---- paging ----
    long PageSize() const;          // default 10
    void setPageSize(long n);
    long PageCount() const;
    long AbsolutePage() const;      // -1 unknown or empty, -2 BOF, -3 EOF
    void setAbsolutePage(long page);

    // ---- row access by view position, for grids and reports (0-based) ----
    // These neither move the cursor nor notify.
    long viewCount() const;                    // == RecordCount()
    Variant cell(long viewRow, int column) const;  // shows pending grid edits
    // The cell as read or last written to the database, without a pending
    // edit of it (a view row's OriginalValue).
    Variant storedCell(long viewRow, int column) const;
    // vb::textOf(cell(viewRow, column)) into out, a stored text copied
    // without a Variant made of it: for callers going over many cells.
    void cellText(long viewRow, int column, std::string& out) const;
    void setGridCell(long viewRow, int column, const Variant& v);  // a pending grid edit
    long currentViewRow() const;               // -1 at BOF/EOF or empty
    void setCurrentViewRow(long viewRow);      // moves the cursor, notifies CurrentRow

    // ---- change notification ----
    using Listener = std::function<void(Change)>;
    int addListener(Listener l);
    void removeListener(int id);
    // While a hold lasts the listeners are told nothing; when the last hold
    // ends they are told once that the rows changed, if anything did. A walk
    // over a recordset that a grid shows holds it (NoticesHeld), so that no
    // answer to the grid's row change can move the walk's cursor.
    void holdNotices();
    void releaseNotices();

    Connection& connection() const;
    const std::string& source() const;  // the statement as written

private:
    Recordset();
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Field;
};

// Holds a recordset's change notices for the lifetime of the object.
class NoticesHeld {
public:
    explicit NoticesHeld(Recordset& rs) : rs_(rs.shared_from_this()) { rs_->holdNotices(); }
    ~NoticesHeld() {
        try {
            rs_->releaseNotices();
        } catch (...) {
            // A listener's failure to redraw must not fail the walk that ends here.
        }
    }
    NoticesHeld(const NoticesHeld&) = delete;
    NoticesHeld& operator=(const NoticesHeld&) = delete;

private:
    RecordsetPtr rs_;
};

// ADO's Command with Prepared = True: one action statement (Jet dialect)
// prepared once and run many times with new parameters, for writes of many
// rows inside one transaction (an import). The connection must outlive it.
class Command {
public:
    Command(Connection& conn, const std::string& jetSql);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    // Runs the statement with these values bound to its "?"; returns the rows affected.
    long Execute(const Params& params);
    // For a prepared query (a look-up run many times): the first column of
    // its first row with these values bound, as stored (an integer, a double,
    // a text), Null when there is no row.
    Variant Scalar(const Params& params);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ---- guards the windows test a shared recordset variable with ----
// Whether the variable holds an open recordset; (and) one with rows. An error
// while testing counts as no.
bool isOpen(const RecordsetPtr& rs) noexcept;
bool hasRows(const RecordsetPtr& rs) noexcept;
// The text of the current row's field, trimmed of ASCII blanks (Null gives "").
std::string fieldText(Recordset& rs, const std::string& field);

// ---- helpers for criteria built from typed values ----
// A quoted text for a statement, filter or find: quotes doubled.
std::string quote(const std::string& value);
// A Like pattern matching the typed text anywhere, with %, *, _ and [ in it
// matched literally: "'%" + escaped + "%'".
std::string likeContains(const std::string& value);
// The typed text escaped for a Like pattern (no quotes, no wildcards added):
// each of %, *, _ and [ becomes [x]. Quotes are not doubled here; quote() the
// finished pattern: quote("%" + likeEscape(v) + "%") == likeContains(v).
std::string likeEscape(const std::string& value);
// A table or field name for a statement's text, in double quotes with inner
// double quotes doubled, so that a name from outside (an import source's
// field) stays one name whatever it holds.
std::string quoteName(const std::string& name);

}  // namespace ado
