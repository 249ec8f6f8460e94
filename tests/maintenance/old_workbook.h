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
constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;
inline void put(std::string& b, std::size_t at, std::uint64_t v, int bytes) { b.replace(at, std::size_t(bytes), little(v, bytes)); }
inline std::string compoundHeader(std::uint32_t miniTable) {
    std::string header(512, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put(header, 0x18, 0x3E, 2);
    put(header, 0x1A, 3, 2);
    put(header, 0x1C, 0xFFFE, 2);
    put(header, 0x1E, 9, 2);
    put(header, 0x20, 6, 2);
    put(header, 0x2C, 1, 4);     // one sector of the allocation table
    put(header, 0x30, 1, 4);     // the directory in sector 1
    put(header, 0x38, 4096, 4);  // the mini stream's cut-off
    put(header, 0x3C, miniTable, 4);
    put(header, 0x40, miniTable == kEnd ? 0 : 1, 4);
    put(header, 0x44, kEnd, 4);  // no further lists of the table's sectors
    for (std::size_t i = 0; i < 109; ++i) put(header, 0x4C + 4 * i, i == 0 ? 0 : kFree, 4);
    return header;
}
// An entry of 128 bytes of the directory.
inline std::string directoryEntry(const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                                  std::uint32_t bytes) {
    std::string e(128, '\0');
    for (std::size_t i = 0; i < name.size(); ++i) e[2 * i] = name[i];
    put(e, 0x40, 2 * (name.size() + 1), 2);
    e[0x42] = static_cast<char>(type);
    e[0x43] = 1;
    put(e, 0x44, kNone, 4);
    put(e, 0x48, kNone, 4);
    put(e, 0x4C, child, 4);
    put(e, 0x74, start, 4);
    put(e, 0x78, bytes, 4);
    return e;
}

// The compound file of one stream named "Book": the header, the allocation
// table, the directory, then the stream.
inline std::string compoundFile(std::string stream) {
    const std::size_t size = stream.size();
    stream.resize((size + 511) / 512 * 512, '\0');
    const std::size_t sectors = stream.size() / 512;
    std::string fat;
    fat += little(0xFFFFFFFD, 4);  // the table's own sector
    fat += little(kEnd, 4);        // the directory
    for (std::size_t k = 0; k < sectors; ++k) fat += little(k + 1 < sectors ? k + 3 : kEnd, 4);
    if (fat.size() > 512) throw std::runtime_error("too large a stream for one sector of the allocation table");
    while (fat.size() < 512) fat += little(kFree, 4);
    std::string dir = directoryEntry("Root Entry", 5, 1, kEnd, 0) + directoryEntry("Book", 2, kNone, 2, std::uint32_t(size));
    dir.resize(512, '\0');
    return compoundHeader(kEnd) + fat + dir + stream;
}

}  // namespace old_workbook

// The bytes of the workbook: its CODEPAGE record names codePage.
inline std::string oldWorkbook(const std::vector<OldSheet>& sheets, std::uint16_t codePage) {
    using old_workbook::record;
    std::string globals = record(0x0809, little(0x0500, 2) + little(0x0005, 2) + little(0x0DBB, 2) + little(0x07CC, 2));
    globals += record(0x0042, little(codePage, 2));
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
