#pragma once
// What the workbook reader takes from an Excel 97-2003 workbook (BIFF8 in a
// compound file) itself, beside the library, and of an Excel 5/95 one (BIFF5)
// where its CODEPAGE record lies: the shared strings, read across
// the records they continue into (the library cuts or loses a string that
// does), where each worksheet's cells of shared strings are, and which of its
// cells hold an error value (#N/A, #DIV/0!, ...), which the library gives as
// the numbers 0 and 1.
//
// Every offset and length is checked against what the file holds; a file
// that is not such a workbook, or any part of it that does not read whole,
// gives a workbook not read, and the library's reading stands alone.
#include <cstdint>
#include <string>
#include <vector>

namespace readers {

// A cell's place as one number: its row, then its column.
inline std::uint64_t cellKey(std::uint32_t row, std::uint32_t column) { return (std::uint64_t(row) << 16) | column; }

struct BiffSheet {
    std::string name;  // UTF-8
    // Cells of an error value, by cellKey, ascending.
    std::vector<std::uint64_t> errors;
    // Cells of a shared string (by cellKey, ascending) and the string's index;
    // gathered only where some string continues into a following record.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> strings;
};

struct BiffWorkbook {
    bool read = false;          // the workbook read whole, as far as it is looked at here
    // The workbook stream was found, and its records do not lie whole in it,
    // one after another to its end, each worksheet starting at one: a
    // length that lies, which the library reads as the end of the rows.
    bool recordsCut = false;
    bool biff5 = false;         // an Excel 5/95 workbook
    bool splitString = false;   // a shared string continues into a following record
    std::vector<std::string> shared;  // the shared strings, UTF-8
    std::vector<BiffSheet> sheets;    // the worksheets, in workbook order

    // Where the workbook stream lies in the file, block by block, and where
    // its shared strings' records lie in the stream.
    std::uint32_t blockSize = 0;
    std::vector<std::uint64_t> blocks;
    std::uint64_t streamSize = 0;
    std::uint64_t sstFrom = 0, sstTo = 0;

    // An Excel 5/95 workbook (BIFF5): the code page its CODEPAGE record
    // names, and where that record's two bytes lie in the stream; found
    // false where it has none.
    struct CodePage {
        bool found = false;
        std::uint32_t page = 0;
        std::uint64_t streamAt = 0;
    } codePage;

    const BiffSheet* sheet(const std::string& name) const {
        for (const BiffSheet& s : sheets)
            if (s.name == name) return &s;
        return nullptr;
    }
};

BiffWorkbook readBiff(const std::string& path);

// A compound file's pieces, of sectors of 512 bytes: the header of one whose
// allocation table takes its first tableSectors sectors, whose directory
// starts at sector `directory` and whose mini table at sector miniTable
// (kEndOfChain: none); an entry of 128 bytes of its directory.
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE, kFreeSector = 0xFFFFFFFF;
std::string compoundHeader(std::uint32_t tableSectors, std::uint32_t directory, std::uint32_t miniTable);
std::string directoryEntry(const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                           std::uint64_t bytes);
// The compound file of one stream named "Book": the header, the allocation
// table, the directory, then the stream, which must be as long as the mini
// stream's cut-off (4,096 bytes) so as to lie in sectors of its own. Empty
// where the allocation table would not fit the header's list.
std::string compoundFileOf(std::string stream);

// Writes to `to` a copy of the BIFF5 workbook at `from` whose CODEPAGE
// record names `page` instead; where it has none, a compound file of its
// workbook stream with one added. False when it cannot.
bool writeWithCodePage(const std::string& from, const BiffWorkbook& book, std::uint16_t page, const std::string& to);

// Writes to `to` a copy of the workbook at `from` whose shared strings are
// each one letter and whose other bytes are as they were: what the library
// reads whole where it cannot read the strings themselves. False when it
// cannot.
bool writeWithStandInStrings(const std::string& from, const BiffWorkbook& book, const std::string& to);

}  // namespace readers
