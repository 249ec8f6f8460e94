#pragma once
// The delivered database: every table the program expects to find, with the
// declared form and size of every field, and the seed rows.
#include <string>
#include <vector>

struct sqlite3;

namespace data {

// The statements that create a new database, in order.
const std::vector<std::string>& schemaStatements();

// Writes a new database file at path from the schema. Refuses (throws
// vb::VbError) when a file already exists there: a database is never overwritten.
void createDatabase(const std::string& path);

// Runs the schema on an open, empty SQLite database.
void createSchema(sqlite3* db);

}  // namespace data
