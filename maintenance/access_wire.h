#pragma once
// What the Access reader (tolvix-mdbread) writes on its standard output and
// the program reads back. The reader runs in its own process because the
// library that reads Access files can crash on a damaged one; the stream
// says everything the import needs of the file, every table whole, so the
// library never runs inside the program.
//
// The stream is a magic line and then records, each a tag byte and its
// fields. Integers are little-endian; a text is a 4-byte length and that many
// bytes of UTF-8, as the library gives them.
//
//   kMagic
//   'R' reason:u8               the file is refused (Refusal); then 'E'
//   'T' name:text               a table, in the file's catalog order; every
//                               'T' comes before the first 'F' or 'U'
//   'U'                         the next table cannot be read
//   'F' columns:u32             the next table's columns, each as
//       name:text kind:u8 size:u32   (ColumnKind; size in characters of a text)
//   'W' {flag:u8 [value:text]}  a row of the table just described, one value
//                               per column: flag 0 for a blank value, 1 for a
//                               value, which follows as the library's text
//   'N' declared:u32            the end of that table's rows, and how many
//                               rows the table says it holds
//   'E'                         the end: a stream without it was cut short
//
// After the names comes one 'U', or one 'F' with its rows and 'N', for every
// table, in the same order.
#include <cstdint>
#include <string_view>

namespace importing::access_wire {

inline constexpr std::string_view kMagic = "TOLVIX-MDB 1\n";

enum Tag : unsigned char {
    kRefused = 'R',
    kTable = 'T',
    kUnreadable = 'U',
    kColumns = 'F',
    kRow = 'W',
    kRowsEnd = 'N',
    kEnd = 'E',
};

// Why a file is refused before any table is read.
enum class Refusal : std::uint8_t {
    NotADatabase = 1,  // the library cannot open it
    CutPage = 2,       // the file ends inside a page
    NoCatalog = 3,     // its catalog of tables cannot be read
};

// The form a column's values arrive in.
enum class ColumnKind : std::uint8_t {
    Number = 1,
    Date = 2,
    Text = 3,
};

}  // namespace importing::access_wire
