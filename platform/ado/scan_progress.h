#pragma once
// How far a long read of the database is, for a window that says so.
#include <cstdint>

namespace ado {

class Connection;

// How many rows the statements now reading on the connection have stepped
// over so far in whole scans of their tables: asked while a long read goes
// on (from the work's own painting), it says how far the read is. 0 while
// nothing reads.
std::int64_t rowsBeingScanned(const Connection& connection);

}  // namespace ado
