#pragma once
// Helpers shared by the data layer's sources (private to platform/ado).
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <typeindex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/ado/row_store.h"

namespace ado::detail {

// ---- Shortcuts -------------------------------------------------------------

// False when TOLVIX_NO_SHORTCUTS=1 is in the environment: every way the data
// layer answers without reading the database as written (rows kept or copied
// from another set, the equality index, the sort shortcuts, the translation
// cache, the one-statement updates, late reads) then does the full work, so
// that the two runs of a suite hold each shortcut against a plain read. The
// environment is read once per process; every part of the data layer asks
// here.
bool shortcutsOn();
// For tests that hold a shortcut's answer against the full work in one run:
// true or false sets the shortcuts on or off from now on, nullopt gives them
// back to the environment. Returns the setting it replaced.
std::optional<bool> setShortcutsForTest(std::optional<bool> on);

// ---- SQLite ----------------------------------------------------------------

// A prepared statement that finalizes itself.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string_view sql, std::string_view context = {});
    // A query run again and again on one connection: taken from the few the
    // connection keeps prepared (or prepared now) and given back, reset,
    // when the Stmt goes. Only for a query whose columns are read after its
    // first step: a kept statement learns of a changed schema at that step.
    static Stmt kept(sqlite3* db, std::string_view sql, std::string_view context = {});
    ~Stmt() { release(); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : s_(o.s_), db_(o.db_), kept_(o.kept_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept {
        if (this != &o) {
            release();
            s_ = o.s_;
            db_ = o.db_;
            kept_ = o.kept_;
            o.s_ = nullptr;
        }
        return *this;
    }
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }
    // Steps once; true for a row, false when done; raises on an error.
    bool step(std::string_view context = {});

private:
    void release();
    sqlite3_stmt* s_ = nullptr;
    sqlite3* db_ = nullptr;
    bool kept_ = false;
};

// What the data layer keeps for one connection handle (the statements it
// keeps, what it knows of its tables): each kind made at its first use, and
// every kind dropped together as the connection closes, so that no cache
// outlives the handle it was made for, whichever file keeps it.
std::shared_ptr<void>* connectionSlot(sqlite3* db, std::type_index kind, bool make);
template <class T>
T& keptFor(sqlite3* db) {
    std::shared_ptr<void>& slot = *connectionSlot(db, typeid(T), true);
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}
// The same, where it was made already (else nullptr).
template <class T>
T* keptIfAny(sqlite3* db) {
    std::shared_ptr<void>* slot = connectionSlot(db, typeid(T), false);
    return slot && *slot ? static_cast<T*>(slot->get()) : nullptr;
}
// Before a connection closes: everything kept for it goes (kept statements are finalized).
void dropKeptFor(sqlite3* db);

// The state of a connection's schema as far as what is known of it may be
// kept: equal stamps, the same schema. Known only for a shop's connection
// (one whose writes the table marks count) with no other database attached:
// both schemas' versions, the connection's opening and its rollbacks (a
// change of the schema rolled back gives its version back to the next).
struct SchemaStamp {
    std::uint64_t opening = 0, rollbacks = 0;
    std::int64_t main = -1, temp = -1;
    bool known() const { return opening != 0; }
    bool operator==(const SchemaStamp&) const = default;
};
SchemaStamp schemaStamp(sqlite3* db);

// Resets a statement that is run again (and lets go of its bound values)
// when the scope ends, however it ends.
class ResetAfter {
public:
    explicit ResetAfter(sqlite3_stmt* s) : s_(s) {}
    ~ResetAfter() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    ResetAfter(const ResetAfter&) = delete;
    ResetAfter& operator=(const ResetAfter&) = delete;

private:
    sqlite3_stmt* s_;
};

// Counts a table as wholly changed when the scope ends, however it ends (after
// a run of a delete of its every row); an empty name counts nothing.
class EmptiedAfter {
public:
    EmptiedAfter(Connection& conn, std::string table) : conn_(conn), table_(std::move(table)) {}
    ~EmptiedAfter() {
        if (!table_.empty()) conn_.noteEmptied(table_);
    }
    EmptiedAfter(const EmptiedAfter&) = delete;
    EmptiedAfter& operator=(const EmptiedAfter&) = delete;

private:
    Connection& conn_;
    std::string table_;
};

// Raises the connection's last error as a VbError: "no such table" gives
// NoSuchTable, other statement errors SyntaxError, anything else the provider's
// general failure. The context (usually the statement as written) is appended.
[[noreturn]] void raiseDb(sqlite3* db, std::string_view context);
[[noreturn]] void raiseDbCode(sqlite3* db, int rc, std::string_view context);

// What went wrong with the disk or the database file, when a failure (rc, on
// connection db) comes from there rather than from the statement: the disk
// could not be read, the disk is read-only, the file is empty or damaged.
// "" for any other failure. Every failure raised by the data layer is told in
// these words (raiseDbCode, the opening, the commit). The file is named as db
// names it, else as file names it (a connection that failed to open).
std::string fileTroubleText(sqlite3* db, int rc, const std::string& file = "");
// A database file that is empty or damaged, with SQLite's own words.
std::string damagedFileText(const std::string& path, std::string_view sqliteMessage);
// A database file its disk failed to read, with SQLite's own words.
std::string unreadableFileText(const std::string& path, std::string_view sqliteMessage);
// Raises the text of a file that is empty or damaged where db's database
// file no longer holds a database's header (emptied or cut short by another
// program): SQLite reads such a file as a database without tables, and a
// write would make the tables it creates the file's whole contents.
void refuseEmptiedFile(sqlite3* db);

// How long a read or write waits for another program's lock on the file
// before it gives up as the file in use: one wait for every kind.
inline constexpr int kLockWaitMs = 5000;

// The description of a failure because another connection holds the file
// (isLockConflict), with SQLite's own words.
std::string lockConflictText(std::string_view sqliteMessage);

// The description of a write that found the disk full, with SQLite's own words.
std::string diskFullText(std::string_view sqliteMessage);
// Whether a failure (rc, on connection db) is a full disk: SQLite's own, or
// an I/O error or a file not opened for want of space or quota (the errno
// the disk gave).
bool fullDisk(sqlite3* db, int rc);

// Runs statements without parameters or rows.
void exec(sqlite3* db, const std::string& sql, std::string_view context = {});

// The data layer's own reads of a moment (a mark, rows read again by their
// ids, what the schema says of them, a set's one query read anew) made as
// one read of the file. Outside a transaction SQLite takes the file's lock
// and lets it go, and looks for a journal, at every statement; inside one
// read it does so once, and the statements see one state of the file.
// Nothing of the program's own (no event, no window) runs inside, and a
// statement that would write is refused as it is prepared (the table marks'
// authorizer): the end has nothing to store and cannot fail. Within a
// transaction already open it does nothing.
class ReadTogether {
public:
    explicit ReadTogether(sqlite3* db);
    ~ReadTogether() { end(); }
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;
    // Ends the read here (the lock let go), before the scope ends.
    void end() noexcept;
    // Whether the transaction open on db is only such a read: rows read
    // later, outside it, are read as they would be without it.
    static bool holds(sqlite3* db);

private:
    sqlite3* db_ = nullptr;  // where this began the read
};

// Runs the statement that ends db's open transaction (COMMIT, or the release
// of the savepoint that began it). A failure is judged by what became of the
// transaction's journal while the file was still held (journal_layer.h):
// stored and sure to last, it returns as after a success and the user is
// told by the stored-write notice; rolled back, or where it cannot be told,
// it raises saying which. Every end of a transaction goes through here.
void endTransaction(sqlite3* db, const std::string& statement);

// Steps s to its end and returns the rows it changed. A write in autocommit
// runs as a transaction of its own, so that its end is a COMMIT judged by
// endTransaction and its count is read before that end.
long runWrite(sqlite3* db, sqlite3_stmt* s, std::string_view context);

// The release of a savepoint: where the savepoint began the transaction
// (endsTransaction), the release ends it and is judged as every end is.
void releaseSavepoint(sqlite3* db, const std::string& name, bool endsTransaction, std::string_view context);

// Binds a value to a parameter (1-based) in the form SQLite stores it: dates as
// ISO text, flags as -1/0, Empty and Null as NULL. A text is bound where it
// stands, not copied: the value must outlive the stepping of the statement
// (every caller binds values it holds until the statement is done).
void bindValue(sqlite3_stmt* s, int index, const Variant& v);
// Binds params in order; those numbered in dateParams (1 for the first) as
// the date a text spells, in the stored form (storedDateText).
void bindParams(sqlite3_stmt* s, const Params& params, std::string_view context,
                const std::vector<int>& dateParams = {});
// A text a statement writes to a date column, in the stored form a
// recordset's Update writes where the text spells a date; empty where it
// stays as it is (already in that form, or no date).
std::string storedDateText(std::string_view text);

// A SQL identifier in double quotes.
std::string ident(std::string_view name);

// ---- Field forms -----------------------------------------------------------

// The form and size a column declaration gives ("TEXT(50)", "DOUBLE", "DATE",
// "INTEGER"...). known is false for an empty or unrecognised declaration.
void formFromDeclaration(std::string_view decl, FieldForm& form, long& size, bool& known);
// Whether SQLite keeps the numbers of a column so declared as doubles (REAL
// affinity), and a text written to it as that text (TEXT affinity).
bool keepsDoubles(std::string_view declaration);
bool keepsTexts(std::string_view declaration);

// ---- Values ----------------------------------------------------------------

// A byte of a text as Jet compares it: an ASCII capital as its small letter,
// every other byte as it stands. The one rule of folding for the filter,
// sorting and the equality index alike.
inline unsigned char foldedByte(char c) {
    const auto x = static_cast<unsigned char>(c);
    return x >= 'A' && x <= 'Z' ? static_cast<unsigned char>(x + 32) : x;
}

// Compares texts as Jet does: bytes folded by foldedByte and compared in
// turn (UTF-8 byte order is code-point order). <0, 0, >0.
int compareFolded(std::string_view a, std::string_view b);

// Fast reading of a stored date ("YYYY-MM-DD" or with " HH:MM:SS"); false when
// the text is no date.
bool readStoredDate(std::string_view text, double& serial);

// A value looked up from a cell or a pending edit, without copying texts.
struct CellView {
    Tag tag = Tag::Null;
    union {
        double d = 0;      // Real, Date
        std::int64_t i;    // Int
    };
    std::string_view s;    // Text
};

CellView viewOf(const RowStore& store, const Cell& c);
CellView viewOf(const Variant& v);  // v must be in a stored form (see toStoredForm)

// The text of a value as the recordset shows it: numbers as numText, dates as
// year-month-day without leading zeros.
std::string textOfView(const CellView& v);

// The value a field of the given form reads as.
Variant variantOf(const CellView& v, FieldForm form);

// Converts an assigned value to the field's form; raises MultiStep for a text
// longer than the field, TypeMismatch for a value the form cannot take. The
// result is Null, a String, a Double, a Long, a Date or a Boolean.
Variant toFieldForm(const Variant& v, const FieldInfo& f);

// Puts a converted value into a row's cell.
void storeInto(RowStore& store, std::uint32_t row, int column, const Variant& v);

}  // namespace ado::detail
