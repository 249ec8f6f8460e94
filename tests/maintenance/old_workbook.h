#pragma once
// An Excel 5/95 workbook (BIFF5 in a compound file) laid out byte by byte,
// by no library: worksheets of cells written as the bytes given (a text) or
// as numbers, and a CODEPAGE record naming the page the writer says its
// texts are in, which Excel 5 and 95 wrote whatever they were.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/cli/biff_workbook.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace mainttest {

struct OldSheet {
    std::string name;  // bytes
    // Rows of cells: a text's bytes; "#" and digits a number; "" an empty cell.
    std::vector<std::vector<std::string>> rows;
};

namespace old_workbook {

inline std::string record(std::uint16_t type, const std::string& data) {
    return little(type, 2) + little(data.size(), 2) + data;
}

inline std::string sheetStream(const OldSheet& sheet) {
    std::uint16_t cols = 0;
    for (const auto& r : sheet.rows) cols = std::max<std::uint16_t>(cols, std::uint16_t(r.size()));
    std::string s = record(0x0809, little(0x0500, 2) + little(0x0010, 2) + little(0x0DBB, 2) + little(0x07CC, 2));
    s += record(0x0200, little(0, 2) + little(sheet.rows.size(), 2) + little(0, 2) + little(cols, 2) + little(0, 2));
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
            const std::string& v = sheet.rows[r][c];
            if (v.empty()) continue;
            const std::string at = little(r, 2) + little(c, 2) + little(0, 2);
            if (v[0] == '#') {
                const double x = std::stod(v.substr(1));
                std::uint64_t bits = 0;
                std::memcpy(&bits, &x, sizeof x);
                s += record(0x0203, at + little(bits, 8));
            } else {
                s += record(0x0204, at + little(v.size(), 2) + v);
            }
        }
    return s + record(0x000A, "");
}

// The header of a compound file of sectors of 512 bytes whose allocation
// table is sector 0 and directory sector 1, with the first sector of its
// mini table (none: kEnd).
constexpr std::uint32_t kEnd = readers::kEndOfChain, kFree = readers::kFreeSector, kNone = readers::kFreeSector;
inline void put(std::string& b, std::size_t at, std::uint64_t v, int bytes) { b.replace(at, std::size_t(bytes), little(v, bytes)); }
inline std::string compoundHeader(std::uint32_t miniTable) { return readers::compoundHeader(1, 1, miniTable); }
using readers::directoryEntry;

// The compound file of one stream named "Book".
inline std::string compoundFile(const std::string& stream) {
    std::string file = readers::compoundFileOf(stream);
    if (file.empty()) throw std::runtime_error("too large a stream for the compound file");
    return file;
}

}  // namespace old_workbook

// The bytes of the workbook: its CODEPAGE record names codePage; 0 writes none.
inline std::string oldWorkbook(const std::vector<OldSheet>& sheets, std::uint16_t codePage) {
    using old_workbook::record;
    std::string globals = record(0x0809, little(0x0500, 2) + little(0x0005, 2) + little(0x0DBB, 2) + little(0x07CC, 2));
    if (codePage != 0) globals += record(0x0042, little(codePage, 2));
    // One cell format, the general one, which the cells name.
    globals += record(0x00E0, little(0, 2) + little(0, 2) + little(0xFFF5, 2) + little(0x20, 2) + std::string(8, '\0'));
    // The stream of a workbook this small would go in the compound file's
    // mini stream: records of no meaning to a reader of cells make it 4 kB.
    for (int k = 0; k < 3; ++k) globals += record(0x00E1, std::string(1400, '\0'));
    std::vector<std::string> streams;
    std::size_t sheetsAt = globals.size();
    for (const OldSheet& s : sheets) sheetsAt += 4 + 6 + 1 + s.name.size();
    sheetsAt += 4;  // the globals' end
    std::string bound;
    for (const OldSheet& s : sheets) {
        bound += record(0x0085, little(sheetsAt, 4) + std::string(2, '\0') + static_cast<char>(s.name.size()) + s.name);
        streams.push_back(old_workbook::sheetStream(s));
        sheetsAt += streams.back().size();
    }
    std::string stream = globals + bound + record(0x000A, "");
    for (const std::string& s : streams) stream += s;
    return old_workbook::compoundFile(stream);
}

}  // namespace mainttest
