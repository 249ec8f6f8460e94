#pragma once
// The Jet dialect adapter: restates the statements the system writes in Jet SQL
// as SQLite statements. A small translator for the forms the system uses, not a
// general SQL parser.
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace ado::jet {

struct Translation {
    enum class Kind { Query, Action, MakeTable, DropTable };
    Kind kind = Kind::Query;
    // SQLite statements to run in order. For a Query the last one returns the
    // rows; for a MakeTable the first creates the copy with its columns'
    // declarations and the last fills it. "?" parameters are left in place and
    // belong to the last statement.
    std::vector<std::string> statements;
    std::string table;  // the table a MakeTable, DropTable or Action writes
    bool everyRow = false;  // a Delete without a condition
    // The "?" parameters (1 for the first) an Insert … Values writes alone to
    // a date column: bound as the date a text spells (detail::bindParams),
    // the stored form a recordset's Update writes, as jet_storeddate does for
    // the other values a statement writes there.
    std::vector<int> dateParams;
};

// Translates one Jet statement. The database is consulted for the columns of the
// tables a make-table or a Top query reads. Raises VbError(SyntaxError) on a
// statement it cannot state.
Translation translate(sqlite3* db, std::string_view jetSql);

// The error of a statement SQLite refused or failed on db (its last error): a
// missing table as VbError(NoSuchTable) naming the table, the rest as
// VbError(SyntaxError), with a description in the UI's language.
[[noreturn]] void raiseSqliteError(sqlite3* db);

// Registers the Jet functions (and anything else the translations rely on) on a
// connection. Called once by Connection::Open.
void registerFunctions(sqlite3* db);

// The name in the SQLite statement of a function added by ado::addFunction,
// by its upper-case name; empty when none was added by that name.
std::string addedFunctionName(const std::string& upperName);

}  // namespace ado::jet
