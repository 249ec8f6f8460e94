#pragma once
// Rows a recordset reads late (private to platform/ado; lazy_rows.cpp says
// when and why the answers stay those of a full read).
//
// A set opened on "Select * From T" holds nothing at first. A filter set
// before any row is read that names a text of a text column reads only the
// rows of that text, with a bound parameter; anything else reads the rest.
// From the opening on, the connection's pre-update hook keeps each row of T
// as it stood before this connection first changed or removed it, and the
// ids of rows put in since, so that the rows read late are the rows the
// table held at the opening.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/row_store.h"

namespace ado::detail {

// Holds a SQLite value in a row's cell in the field's form, as a read of the
// statement holds it: numbers of a number or date field as doubles, dates
// from their stored text.
void storeValue(RowStore& store, std::uint32_t row, int column, sqlite3_value* v, FieldForm form);

// Whether a table's rows may be read late, as its definition says: known
// for the schema and opening of the connection that asked.
struct LateTable {
    std::uint64_t opening = ~std::uint64_t(0), schema = 0;
    std::size_t columns = 0;
    bool late = false;
    // Whether a column's declared collation folds letters as a filter does.
    std::unordered_map<std::string, bool> foldedColumns;
};
LateTable& lateTable(sqlite3* db, const std::string& table);

struct LateRows {
    LateRows(sqlite3* db, std::string table, std::vector<FieldForm> forms);
    ~LateRows();
    LateRows(const LateRows&) = delete;
    LateRows& operator=(const LateRows&) = delete;

    sqlite3* db;
    std::string table;
    std::vector<FieldForm> forms;
    // Rows of the table as they stood at the opening, where this connection
    // changed or removed them since; ids of rows that came since.
    RowStore before;
    std::unordered_map<std::int64_t, std::uint32_t> beforeRow;
    std::unordered_set<std::int64_t> added;
    // The table's mark at the opening.
    Connection::TableVersion opening;
    // A change the hook could not keep (a row of another width): the rows
    // read late are the table's as it stands.
    bool lost = false;

    // Some rows are held: those whose text in a column of a cover is the
    // cover's text (as a filter compares it), read at these ids (rising).
    bool partial = false;
    std::vector<std::pair<int, std::string>> covers;
    std::vector<std::int64_t> held;
    bool holdsPartial(std::int64_t id) const;
    // The id each stored row was read at, -1 for a row the set added itself
    // (and none for rows added after the last late read).
    std::vector<std::int64_t> readId;

    // Called by the hook before a row of the table changes.
    void beforeChange(int op, std::int64_t oldId, std::int64_t newId);
    // The owner, told to read the rest before the table can no longer be read.
    class Owner {
    public:
        virtual ~Owner() = default;
        // Before a change of the schema: a failure goes to the caller, and
        // the set still waits.
        virtual void readRestNow() = 0;
        // Before the connection closes: a failure ends the wait, and every
        // later use of the set's rows raises it.
        virtual void readRestBeforeClose() = 0;
    };
    Owner* owner = nullptr;
};

// Before the connection closes: every set still waiting for rows reads
// them (a set that cannot raises the failure at its next use).
void readLateRowsNow(sqlite3* db);
// Before SQLite statements run on db (those of one translated statement):
// the sets waiting for rows of a table that one of them drops or alters
// read them.
void beforeStatements(sqlite3* db, const std::vector<std::string>& statements);
void beforeStatement(sqlite3* db, std::string_view statement);
// Before a statement prepared earlier runs again (a prepared command): as
// beforeStatement, and a delete of every row of a table a set waits for
// (which SQLite may have made a truncation) makes those sets read first.
void beforePreparedRun(sqlite3* db, std::string_view statement);

// While a statement is prepared: SQLite makes a delete of every row a
// truncation only while no pre-update hook is set, so the hook is off while
// such a delete of a table that no set waits for is prepared.
class PreparingStatement {
public:
    PreparingStatement(sqlite3* db, std::string_view sql);
    ~PreparingStatement();
    PreparingStatement(const PreparingStatement&) = delete;
    PreparingStatement& operator=(const PreparingStatement&) = delete;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace ado::detail
