#pragma once
// ado::Command, the prepared action statement, is declared with the rest of
// the data layer in platform/ado/ado.h; here the writer of many rows built
// on it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ado/ado.h"

namespace ado {

// Rows appended to one table in the order given, many to a statement: SQLite
// sets up a statement's cursors once, not once a row. The rows written are
// those one Insert a row would write, in the same order. Run it inside a
// transaction; finish() writes what is left, and rows not finished are not
// written.
class RowInserter {
public:
    RowInserter(Connection& conn, const std::string& table, const std::vector<std::string>& columns,
                std::size_t rowsPerStatement = 64);
    // Values for the table's first `width` columns, by position.
    RowInserter(Connection& conn, const std::string& table, std::size_t width, std::size_t rowsPerStatement = 64);
    // One value of the row being made, column by column; a row is complete
    // when every column has its value.
    void add(Variant v);
    void finish();

private:
    RowInserter(Connection& conn, const std::string& head, std::size_t width, std::size_t rowsPerStatement, int);
    Command single_, many_;
    std::size_t width_, perStatement_;
    Params values_;
};

}  // namespace ado
