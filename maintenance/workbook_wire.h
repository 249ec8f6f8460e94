#pragma once
// What the workbook reader (tolvix-xlsread) writes on its standard output and
// the program reads back. The reader runs in its own process because the
// library that reads .xls files can crash or hang on a damaged workbook; the
// stream says everything the program needs, so the library's handle never
// crosses the process boundary.
//
// The stream is a magic line and then records, each a tag byte and its fields.
// Integers are little-endian; a number is the 8 bytes of its IEEE double, so
// it arrives exactly as the library read it; a text is a 4-byte length and
// that many bytes (any bytes: the program decides what they mean).
//
//   kMagic
//   'P' page:u16                  first, or not at all: the texts that follow
//                                 (names and cells) are the workbook's own
//                                 bytes, which it says are of that Windows
//                                 code page (an Excel 5/95 workbook), 0 where
//                                 it names none; without it they are UTF-8
//   'R' reason:u8                 the workbook is refused (Refusal); then 'E'
//   'S' name:text                 a worksheet, in workbook order; every 'S'
//                                 comes before the first 'D' or 'U'
//   'D' rows:u32 columns:u16      the next worksheet's dimensions, then its cells
//   'U'                           the next worksheet cannot be selected or measured
//   'C' row:u32 column:u16 kind:u8 [value]
//                                 a cell of the worksheet just measured that is
//                                 not empty, in row order and in column order
//                                 within a row; a cell not written is empty
//   'E'                           the end: a stream without it was cut short
//
// After the names comes one 'D' or 'U' for every worksheet, in the same order.
#include <cstdint>
#include <string_view>

namespace importing::wire {

inline constexpr std::string_view kMagic = "TOLVIX-XLS 1\n";

enum Tag : unsigned char {
    kCodePage = 'P',
    kRefused = 'R',
    kSheet = 'S',
    kDimensions = 'D',
    kUnmeasured = 'U',
    kCell = 'C',
    kEnd = 'E',
};

// What a worksheet of an .xls file holds at most (BIFF8; the older formats
// hold less). The reader writes no cells of a worksheet whose dimensions say
// more, and the program refuses it.
inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr std::uint16_t kMaxColumns = 256;

// Why a workbook is refused before any worksheet is read.
enum class Refusal : std::uint8_t {
    NotAWorkbook = 1,     // the library cannot open it
    Password = 2,         // its sheets are protected by a password
    NoSheetCount = 3,     // the number of its worksheets cannot be read
    NoSheetName = 4,      // a worksheet's name cannot be read
    Damaged = 5,          // its records do not lie whole in its stream
};

// What a cell holds, and so what follows its kind byte.
enum class CellKind : std::uint8_t {
    Number = 1,      // 8 bytes: the value (whole numbers too)
    Text = 2,        // text: the cell's text
    Date = 3,        // text: the library's date or date-and-time text
    Time = 4,        // text: the library's time text
    Unreadable = 5,  // nothing: the library could not read the cell
    Other = 6,       // nothing: a kind of value the program does not know
};

}  // namespace importing::wire
