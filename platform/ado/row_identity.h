#pragma once
// How a recordset finds the rows of its base table again (private to
// platform/ado).
//
// A row is found by its row id only. SQLite calls a column the row id only
// where it is the table's one-column INTEGER PRIMARY KEY, and not where that
// key is declared DESC in the column or shares the key with other columns:
// such a column holds numbers that are not the row ids, and a write "Where
// k = ?" by them lands on another row. Without that column the row id goes
// by "rowid", "oid" or "_rowid_", but a column of the table may take each of
// those names for itself.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/ado/ado.h"

namespace ado::detail {

struct TableFacts {
    bool found = false;         // the table exists in the database named
    bool withoutRowid = false;  // a table WITHOUT ROWID
    // The column that is the row id ("" where none is).
    std::string idColumn;
    // The name a statement finds the rows by: idColumn, else "rowid", "oid"
    // or "_rowid_", whichever no column takes; "" where the rows have no id
    // under any name.
    std::string rowidName;
    // The table computes a column from the others (a generated column, stored or not).
    bool generates = false;
};

TableFacts tableFacts(sqlite3* db, const std::string& database, const std::string& table);
// The same, asked of SQLite once while the table's mark says its definition
// stands: the connection opened the same time, no change of the schema that
// this connection did not prepare, none naming the table. A table of an
// attached database is asked every time (its mark does not follow it).
TableFacts knownTableFacts(sqlite3* db, const std::string& database, const std::string& table,
                           const Connection::TableVersion& mark);

// How often the statement names table as a source of its rows (after From,
// Join, or a comma or parenthesis of the From list), subqueries not counted:
// twice in a join of the table with itself.
int timesReadFrom(std::string_view jetSql, std::string_view table);

// A SQLite statement each of whose rows is one row of one table, written
// without a join, grouping, Distinct or a compound: the table it reads (as
// named) and the name its columns are qualified by. A grouping by an
// aggregate alone is not seen here (the statement's program says it).
struct OneTableRead {
    std::string table;      // the table's name, unquoted
    std::string qualifier;  // its alias, or its name, as written
    std::size_t from = 0;   // where the statement's From stands
};
bool readsRowsOfOneTable(std::string_view sql, OneTableRead& read);
// The statement (read so) with the row id of the table appended to its
// columns, by the name rowidName: "" where read is not of that table or the
// statement's program aggregates rows.
std::string withRowId(sqlite3* db, const std::string& sql, const OneTableRead& read, const std::string& table,
                      const std::string& rowidName);

}  // namespace ado::detail
