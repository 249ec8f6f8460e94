// tolvix-xlsread WORKBOOK: reads an Excel workbook (.xls) with FreeXL and
// writes its worksheets and their cells on standard output in the stream of
// maintenance/workbook_wire.h. The import runs it as a program of its own, so
// that a crash or a hang of the library on a damaged workbook ends this
// process and not the user's session.
//
// What FreeXL gets wrong of a BIFF8 workbook is read from the file's own
// records (maintenance/cli/biff_workbook.h), and an Excel 5/95 workbook's
// texts are given as its own bytes (OwnBytes): error values, which it gives as
// the numbers 0 and 1, are empty cells; shared strings that continue into a
// following record, which it cuts or loses with their worksheet, are taken
// whole.
//
// Everything the library hands back is checked before it is used: a return
// code that is not FREEXL_OK, a missing name or text, dimensions beyond what
// the stream can say. The exit status is 0 when the whole stream was written
// (a refused workbook included), 1 when standard output failed, 2 for a wrong
// command line.
#include <freexl.h>

#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <unordered_map>
#include <vector>

#include "maintenance/cli/biff_workbook.h"
#include "maintenance/cli/reader_main.h"
#include "maintenance/workbook_wire.h"

namespace {

namespace wire = importing::wire;

const char* const kUsage =
    "usage: tolvix-xlsread [--] WORKBOOK\n"
    "Reads an Excel workbook (.xls) and writes its worksheets and cells on standard output\n"
    "in the binary form the Tolvix import reads back.\n";

using Out = readers::WireWriter;

// An Excel 5/95 workbook's texts are bytes in the code page its CODEPAGE
// record names, which is often not theirs (Western over GBK), and the
// library converts them by it, refusing the workbook where a byte is none of
// it. The library reads a copy that names code page 437 instead, whose 256
// characters are each one byte's, so that every text converts, and each is
// given back as the workbook's own bytes, for the program to weigh beside
// the page the workbook names.
constexpr std::uint16_t kEveryByte = 437;

class OwnBytes {
public:
    OwnBytes() {
        iconv_t cd = iconv_open("UTF-32LE", "CP437");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char u[4] = {};
            char* ip = &in;
            char* op = reinterpret_cast<char*>(u);
            std::size_t inLeft = 1, outLeft = 4;
            if (iconv(cd, &ip, &inLeft, &op, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0)
                byteOf_.emplace(char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 | char32_t(u[3]) << 24,
                                static_cast<char>(b));
        }
        iconv_close(cd);
    }
    bool ok() const { return byteOf_.size() == 256; }
    // The bytes whose code page 437 reading is the UTF-8 text.
    std::string operator()(const char* utf8) const {
        std::string out;
        if (!utf8) return out;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
            char32_t cp = *p;
            int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
            if (extra) cp &= 0x3F >> extra;
            ++p;
            for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) cp = (cp << 6) | (*p & 0x3F);
            const auto b = byteOf_.find(cp);
            out += b == byteOf_.end() ? '?' : b->second;
        }
        return out;
    }

private:
    std::unordered_map<char32_t, char> byteOf_;
};

// Where the workbook's own bytes are given, the converter back to them.
const OwnBytes* ownBytes = nullptr;

void text(Out& out, const char* s) {
    if (!ownBytes) return out.text(s);
    const std::string bytes = (*ownBytes)(s);
    out.text(bytes.data(), bytes.size());
}

void cell(Out& out, unsigned int row, unsigned short column, const FreeXL_CellValue& v) {
    auto head = [&](wire::CellKind kind) {
        out.tag(wire::kCell);
        out.u32(row);
        out.u16(column);
        out.byte(static_cast<unsigned char>(kind));
    };
    switch (v.type) {
    case FREEXL_CELL_NULL: return;
    case FREEXL_CELL_INT: head(wire::CellKind::Number), out.number(v.value.int_value); return;
    case FREEXL_CELL_DOUBLE: head(wire::CellKind::Number), out.number(v.value.double_value); return;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: head(wire::CellKind::Text), text(out, v.value.text_value); return;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: head(wire::CellKind::Date), out.text(v.value.text_value); return;
    case FREEXL_CELL_TIME: head(wire::CellKind::Time), out.text(v.value.text_value); return;
    default: head(wire::CellKind::Other); return;
    }
}

void refuse(Out& out, wire::Refusal why) {
    out.tag(wire::kRefused);
    out.byte(static_cast<unsigned char>(why));
}

// The cells a worksheet's own records say more of than the library gives:
// error values (which it gives as 0 or 1) and, where it could not read the
// shared strings, the cells of each; walked along with the cells in order.
class Corrections {
public:
    explicit Corrections(const readers::BiffSheet* sheet) : sheet_(sheet) {}
    bool error(std::uint64_t key) {
        if (!sheet_) return false;
        while (e_ < sheet_->errors.size() && sheet_->errors[e_] < key) ++e_;
        return e_ < sheet_->errors.size() && sheet_->errors[e_] == key;
    }
    // The index of the cell's shared string, or -1.
    long long shared(std::uint64_t key) {
        if (!sheet_) return -1;
        while (s_ < sheet_->strings.size() && sheet_->strings[s_].first < key) ++s_;
        if (s_ < sheet_->strings.size() && sheet_->strings[s_].first == key) return sheet_->strings[s_].second;
        return -1;
    }

private:
    const readers::BiffSheet* sheet_;
    std::size_t e_ = 0, s_ = 0;
};

void worksheet(Out& out, const void* h, unsigned short index, const readers::BiffWorkbook& biff,
               const std::string& name) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(h, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(h, &rows, &columns) != FREEXL_OK) {
        out.tag(wire::kUnmeasured);
        return;
    }
    out.tag(wire::kDimensions);
    out.u32(rows);
    out.u16(columns);
    // Dimensions beyond what an .xls worksheet can have are a damaged file,
    // which the program refuses from them alone: walking them would not end.
    if (rows > wire::kMaxRows || columns > wire::kMaxColumns) return;
    Corrections corrections(biff.read ? biff.sheet(name) : nullptr);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < columns; ++c) {
            const std::uint64_t key = readers::cellKey(r, c);
            // An error value is no value: the cell is empty.
            if (corrections.error(key)) continue;
            if (const long long k = corrections.shared(key); k >= 0) {
                const std::string& text = biff.shared[std::size_t(k)];
                out.tag(wire::kCell);
                out.u32(r);
                out.u16(static_cast<std::uint16_t>(c));
                out.byte(static_cast<unsigned char>(wire::CellKind::Text));
                out.text(text.data(), text.size());
                continue;
            }
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(h, r, static_cast<unsigned short>(c), &v) != FREEXL_OK) {
                out.tag(wire::kCell);
                out.u32(r);
                out.u16(static_cast<std::uint16_t>(c));
                out.byte(static_cast<unsigned char>(wire::CellKind::Unreadable));
                continue;
            }
            cell(out, r, static_cast<unsigned short>(c), v);
        }
    }
}

// A file of the reader's own, removed when it ends.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { remove(); }
    void remove() {
        if (!path.empty()) std::remove(path.c_str());
        path.clear();
    }
};

// The whole workbook, or its refusal; the stream's end is written by the caller.
void workbook(Out& out, const char* path) {
    // The library cuts or loses a shared string that continues into a
    // following record, and with it can lose the worksheet: it reads a copy
    // whose strings stand in for them, and each cell's string is taken from
    // the workbook's own records.
    const readers::BiffWorkbook biff = readers::readBiff(path);
    // A record whose length lies ends the library's reading of the rows
    // there without a word: the workbook is damaged, not shorter.
    if (biff.recordsCut) {
        refuse(out, wire::Refusal::Damaged);
        return;
    }
    static const OwnBytes back;
    // Every Excel 5/95 workbook: one without a CODEPAGE record, or with one
    // naming UTF-16 (1200), which no text of bytes can be in, the library
    // refuses; its texts are weighed as a text file's are.
    const bool ownPage = biff.biff5 && back.ok();
    TemporaryFile copy;
    if (biff.splitString || ownPage) {
        std::error_code ec;
        std::string name = (std::filesystem::temp_directory_path(ec) / "tolvix-xlsread-XXXXXX").string();
        if (const int fd = ec ? -1 : mkstemp(name.data()); fd >= 0) {
            close(fd);
            copy.path = name;
            if (biff.splitString ? readers::writeWithStandInStrings(path, biff, copy.path)
                                 : readers::writeWithCodePage(path, biff, kEveryByte, copy.path)) {
                path = copy.path.c_str();
                if (ownPage) {
                    ownBytes = &back;
                    out.tag(wire::kCodePage);
                    out.u16(static_cast<std::uint16_t>(biff.codePage.found ? biff.codePage.page : 0));
                }
            }
        }
    }
    const void* h = nullptr;
    const int opened = freexl_open(path, &h);
    // The library holds the copy open from here: it needs no name, and a
    // reader stopped from outside (at the time limit, at too much output, or
    // once its stream is whole) leaves no copy behind.
    copy.remove();
    if (opened != FREEXL_OK || !h) {
        if (h) freexl_close(h);
        refuse(out, wire::Refusal::NotAWorkbook);
        return;
    }
    unsigned int password = 0;
    unsigned int count = 0;
    std::vector<std::string> names;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        refuse(out, wire::Refusal::Password);
    } else if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        refuse(out, wire::Refusal::NoSheetCount);
    } else {
        // Worksheets are numbered by an unsigned short in the library's calls.
        const unsigned int usable = count > 0xFFFFu ? 0xFFFFu : count;
        bool named = true;
        for (unsigned int i = 0; i < usable && named; ++i) {
            const char* name = nullptr;
            named = freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &name) == FREEXL_OK && name;
            if (named) names.push_back(name);
        }
        if (!named) {
            refuse(out, wire::Refusal::NoSheetName);
        } else {
            for (const std::string& n : names) {
                out.tag(wire::kSheet);
                text(out, n.c_str());
            }
            for (unsigned int i = 0; i < names.size(); ++i)
                worksheet(out, h, static_cast<unsigned short>(i), biff, names[i]);
        }
    }
    freexl_close(h);
}

}  // namespace

int main(int argc, char** argv) {
    return readers::readerMain(argc, argv, "tolvix-xlsread", kUsage, wire::kMagic, wire::kEnd,
                                    workbook);
}
