#include "maintenance/cli/biff_workbook.h"

#include "maintenance/utf8_append.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace readers {
namespace {

std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

using maintenance::appendUtf8;

// UTF-16 code units as UTF-8; a surrogate without its partner is U+FFFD.
std::string utf8Of(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// The compound file's stream named "Workbook": its bytes, and where each
// block of them lies in the file. False when the file is no compound file
// or the stream cannot be followed whole.
bool workbookStream(std::string_view file, std::string& stream, BiffWorkbook& book) {
    if (file.size() < 512 || file.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return false;
    const std::uint32_t shift = le(file, 0x1E, 2), miniShift = le(file, 0x20, 2);
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    const std::uint64_t sector = std::uint64_t(1) << shift;
    const std::uint64_t sectors = (file.size() - 512) / sector + 1;
    auto at = [&](std::uint64_t n) { return (n + 1) * sector; };
    auto valid = [&](std::uint64_t n) { return n < sectors && at(n) + sector <= file.size(); };
    // The allocation table: its sectors from the header's list and the chain
    // of further lists. Its sectors are sectors of the file, so a count above
    // the file's is damage, as is a chain of lists that comes back to a list
    // it has passed: either would have the table made of the same few
    // sectors over and over, far larger than the file.
    std::vector<std::uint32_t> fatSectors;
    const std::uint32_t fatCount = le(file, 0x2C, 4);
    if (fatCount > sectors) return false;
    for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(le(file, 0x4C + 4 * i, 4));
    std::vector<bool> listed(std::size_t(sectors), false);
    for (std::uint32_t d = le(file, 0x44, 4); fatSectors.size() < fatCount;) {
        if (!valid(d) || listed[d]) return false;
        listed[d] = true;
        const std::uint64_t base = at(d);
        for (std::uint64_t i = 0; i + 1 < sector / 4 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le(file, std::size_t(base + 4 * i), 4));
        d = le(file, std::size_t(base + sector - 4), 4);
    }
    std::vector<std::uint32_t> fat;
    for (const std::uint32_t s : fatSectors) {
        if (!valid(s)) return false;
        for (std::uint64_t i = 0; i < sector / 4; ++i) fat.push_back(le(file, std::size_t(at(s) + 4 * i), 4));
    }
    // A chain of sectors, at most `limit` long; one that comes back to a
    // sector it has passed is damage.
    auto chain = [&](std::uint32_t first, const std::vector<std::uint32_t>& table, std::uint64_t limit,
                     std::vector<std::uint32_t>& out) {
        std::vector<bool> passed(table.size(), false);
        for (std::uint32_t s = first; s != 0xFFFFFFFEu; s = table[s]) {
            if (s >= table.size() || out.size() >= limit || passed[s]) return false;
            passed[s] = true;
            out.push_back(s);
        }
        return true;
    };
    std::vector<std::uint32_t> dir;
    if (!chain(le(file, 0x30, 4), fat, sectors, dir)) return false;
    std::string entries;
    for (const std::uint32_t s : dir) {
        if (!valid(s)) return false;
        entries.append(file.substr(std::size_t(at(s)), std::size_t(sector)));
    }
    std::uint32_t rootStart = 0, start = 0;
    std::uint64_t rootSize = 0, size = 0;
    bool found = false;
    for (std::size_t e = 0; e + 128 <= entries.size(); e += 128) {
        const std::string_view entry = std::string_view(entries).substr(e, 128);
        const std::uint32_t type = static_cast<unsigned char>(entry[0x42]);
        if (e == 0) {
            if (type != 5) return false;
            rootStart = le(entry, 0x74, 4);
            rootSize = le(entry, 0x78, 4);
            continue;
        }
        // Excel 97 names the stream "Workbook", Excel 5 and 95 "Book"; a file
        // that holds both is read by its "Workbook".
        const std::uint32_t nameBytes = le(entry, 0x40, 2);
        if (type != 2 || (nameBytes != 18 && nameBytes != 10)) continue;
        std::string name;
        for (std::size_t i = 0; 2 * i + 2 < nameBytes; ++i)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(entry[2 * i])));
        if ((name != "workbook" && name != "book") || entry[1] != 0 || (found && name == "book")) continue;
        start = le(entry, 0x74, 4);
        size = le(entry, 0x78, 4);
        found = true;
    }
    if (!found || size == 0) return false;
    book.streamSize = size;
    if (size >= le(file, 0x38, 4)) {
        std::vector<std::uint32_t> ss;
        if (!chain(start, fat, sectors, ss) || ss.size() * sector < size) return false;
        book.blockSize = std::uint32_t(sector);
        for (const std::uint32_t s : ss) {
            if (!valid(s)) return false;
            book.blocks.push_back(at(s));
        }
    } else {
        // A small stream lives in the mini stream, blocks of 64 bytes inside the root's sectors.
        std::vector<std::uint32_t> root, miniFatSectors, mini;
        if (!chain(rootStart, fat, sectors, root) || !chain(le(file, 0x3C, 4), fat, sectors, miniFatSectors)) return false;
        std::vector<std::uint32_t> miniFat;
        for (const std::uint32_t s : miniFatSectors) {
            if (!valid(s)) return false;
            for (std::uint64_t i = 0; i < sector / 4; ++i) miniFat.push_back(le(file, std::size_t(at(s) + 4 * i), 4));
        }
        if (!chain(start, miniFat, rootSize / 64 + 1, mini) || mini.size() * 64 < size) return false;
        book.blockSize = 64;
        for (const std::uint32_t m : mini) {
            const std::uint64_t offset = std::uint64_t(m) * 64;
            if (offset / sector >= root.size() || !valid(root[offset / sector])) return false;
            book.blocks.push_back(at(root[offset / sector]) + offset % sector);
        }
    }
    stream.clear();
    for (std::uint64_t done = 0, b = 0; done < size; ++b) {
        const std::uint64_t n = std::min<std::uint64_t>(book.blockSize, size - done);
        stream.append(file.substr(std::size_t(book.blocks[b]), std::size_t(n)));
        done += n;
    }
    return true;
}

// The payloads of records read as one run of bytes, where characters of a
// string that reach a record's end go on after a byte of flags in the next.
class Pieces {
public:
    explicit Pieces(std::vector<std::string_view> p) : p_(std::move(p)) {}
    bool bytes(std::size_t n, std::string* out = nullptr) {
        while (n > 0) {
            if (!next()) return false;
            const std::size_t k = std::min(n, p_[i_].size() - at_);
            if (out) out->append(p_[i_].substr(at_, k));
            at_ += k;
            n -= k;
        }
        return true;
    }
    bool number(int width, std::uint32_t& v) {
        std::string b;
        if (!bytes(std::size_t(width), &b)) return false;
        v = le(b, 0, width);
        return true;
    }
    // count characters, of two bytes each where wide.
    bool chars(std::uint32_t count, bool wide, std::vector<std::uint16_t>& out, bool& split) {
        while (count > 0) {
            if (at_ == p_[i_].size()) {
                // The string goes on in the next record, after its flags.
                if (i_ + 1 >= p_.size() || p_[i_ + 1].empty()) return false;
                ++i_;
                at_ = 1;
                wide = (static_cast<unsigned char>(p_[i_][0]) & 1) != 0;
                split = true;
            }
            const std::size_t left = p_[i_].size() - at_;
            const std::size_t n = std::min<std::size_t>(count, wide ? left / 2 : left);
            if (n == 0) return false;
            for (std::size_t k = 0; k < n; ++k)
                out.push_back(wide ? std::uint16_t(le(p_[i_], at_ + 2 * k, 2))
                                   : static_cast<unsigned char>(p_[i_][at_ + k]));
            at_ += wide ? 2 * n : n;
            count -= std::uint32_t(n);
        }
        return true;
    }

private:
    bool next() {
        while (i_ < p_.size() && at_ == p_[i_].size()) {
            if (i_ + 1 >= p_.size()) return false;
            ++i_;
            at_ = 0;
        }
        return i_ < p_.size();
    }
    std::vector<std::string_view> p_;
    std::size_t i_ = 0, at_ = 0;
};

bool sharedStrings(const std::vector<std::string_view>& pieces, BiffWorkbook& book) {
    Pieces in(pieces);
    std::uint32_t total = 0, unique = 0;
    if (!in.number(4, total) || !in.number(4, unique)) return false;
    for (std::uint32_t s = 0; s < unique; ++s) {
        std::uint32_t count = 0, flags = 0, runs = 0, ext = 0;
        if (!in.number(2, count) || !in.number(1, flags)) return false;
        if ((flags & 0x08) && !in.number(2, runs)) return false;
        if ((flags & 0x04) && !in.number(4, ext)) return false;
        std::vector<std::uint16_t> units;
        bool split = false;
        if (!in.chars(count, (flags & 1) != 0, units, split)) return false;
        if (!in.bytes(4 * std::size_t(runs) + ext)) return false;
        book.splitString = book.splitString || split;
        book.shared.push_back(utf8Of(units));
    }
    return true;
}

struct Record {
    std::uint32_t type = 0;
    std::string_view data;
    std::size_t at = 0;  // where it starts in the stream
};

class Records {
public:
    explicit Records(std::string_view s, std::size_t at = 0) : s_(s), at_(at) {}
    bool next(Record& r) {
        if (s_.size() < 4 || at_ > s_.size() - 4) return false;
        const std::uint32_t length = le(s_, at_ + 2, 2);
        if (length > s_.size() - at_ - 4) return false;
        r.type = le(s_, at_, 2);
        r.data = s_.substr(at_ + 4, length);
        r.at = at_;
        at_ += 4 + length;
        return true;
    }
    std::size_t at() const { return at_; }

private:
    std::string_view s_;
    std::size_t at_;
};

constexpr std::uint32_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kFilePass = 0x002F, kSheet = 0x0085, kSst = 0x00FC,
                        kContinue = 0x003C, kLabelSst = 0x00FD, kBoolErr = 0x0205, kFormula = 0x0006;

// Whether a cell's record is as long as its kind is, or as its text says:
// a length that lies about a record of a few bytes can bring the records
// after it back in step, the lie unseen but by this.
bool cellLengthRight(std::uint32_t type, std::string_view data, bool biff8) {
    switch (type) {
    case 0x00FD: return data.size() == 10;  // LABELSST
    case 0x0203: return data.size() == 14;  // NUMBER
    case 0x027E: return data.size() == 10;  // RK
    case 0x0201: return data.size() == 6;   // BLANK
    case 0x0205: return data.size() == 8;   // BOOLERR
    case 0x00BD: return data.size() >= 12 && (data.size() - 6) % 6 == 0;  // MULRK
    case 0x00BE: return data.size() >= 8 && data.size() % 2 == 0;         // MULBLANK
    case 0x0204: {                                                       // LABEL
        if (data.size() < 8) return false;
        const std::size_t count = le(data, 6, 2);
        if (!biff8) return data.size() == 8 + count;
        return data.size() > 8 && data.size() == 9 + count * ((data[8] & 1) ? 2 : 1);
    }
    default: return true;
    }
}

// Whether the records of the stream lie whole in it, one after another up
// to its end or to an end of a substream that bytes of no record follow (a
// writer may leave some), each cell's as long as it must be, and each of
// the places given (where worksheets start) is the start of one.
bool recordsWhole(std::string_view stream, std::vector<std::uint32_t> starts, bool biff8) {
    std::sort(starts.begin(), starts.end());
    std::size_t at = 0, next = 0;
    std::uint32_t last = 0;
    while (stream.size() - at >= 4) {
        if (next < starts.size() && starts[next] < at) return false;
        if (next < starts.size() && starts[next] == at) ++next;
        const std::size_t length = le(stream, at + 2, 2);
        if (length > stream.size() - at - 4) break;
        last = le(stream, at, 2);
        if (!cellLengthRight(last, stream.substr(at + 4, length), biff8)) return false;
        at += 4 + length;
    }
    if (next < starts.size()) return false;
    return last == kEof || std::all_of(stream.begin() + std::ptrdiff_t(at), stream.end(), [](char c) { return c == 0; });
}

bool worksheet(std::string_view stream, std::size_t at, const BiffWorkbook& book, BiffSheet& sheet) {
    Records in(stream, at);
    Record r;
    if (!in.next(r) || r.type != kBof || r.data.size() < 2 || le(r.data, 0, 2) != 0x0600) return false;
    for (int depth = 1; depth > 0;) {
        if (!in.next(r)) return false;
        if (r.type == kBof) ++depth;
        else if (r.type == kEof) --depth;
        if (depth != 1) continue;  // a chart inside the sheet
        if (r.type == kLabelSst && r.data.size() >= 10 && book.splitString) {
            const std::uint32_t index = le(r.data, 6, 4);
            if (index >= book.shared.size()) return false;
            sheet.strings.emplace_back(cellKey(le(r.data, 0, 2), le(r.data, 2, 2)), index);
        } else if (r.type == kBoolErr && r.data.size() >= 8 && r.data[7] != 0) {
            sheet.errors.push_back(cellKey(le(r.data, 0, 2), le(r.data, 2, 2)));
        } else if (r.type == kFormula && r.data.size() >= 14 && r.data[6] == 2 && le(r.data, 12, 2) == 0xFFFF) {
            // The value a formula gave when last calculated: an error.
            sheet.errors.push_back(cellKey(le(r.data, 0, 2), le(r.data, 2, 2)));
        }
    }
    std::sort(sheet.errors.begin(), sheet.errors.end());
    std::sort(sheet.strings.begin(), sheet.strings.end());
    return true;
}

// Writes to `to` a copy of the file at `from` whose workbook stream holds
// bytes from the stream's position `at` on.
bool copyReplacing(const std::string& from, const BiffWorkbook& book, std::uint64_t at, std::string_view bytes,
                   const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::uint64_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t s = at + i;
        if (s / book.blockSize >= book.blocks.size()) return false;
        const std::uint64_t offset = book.blocks[s / book.blockSize] + s % book.blockSize;
        if (offset >= file.size()) return false;
        file[std::size_t(offset)] = bytes[std::size_t(i)];
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    return bool(out.flush());
}

}  // namespace

BiffWorkbook readBiff(const std::string& path) {
    BiffWorkbook book;
    std::ifstream f(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string stream;
    if (!f.good() && !f.eof()) return book;
    if (!workbookStream(file, stream, book)) return {};
    Records in(stream);
    Record r;
    if (!in.next(r) || r.type != kBof || r.data.size() < 2) return {};
    {
        const bool biff8 = le(r.data, 0, 2) == 0x0600;
        // Where the worksheets start, as the workbook's globals say.
        std::vector<std::uint32_t> starts;
        for (Records globals(stream); globals.next(r) && r.type != kEof;)
            if (r.type == kSheet && r.data.size() >= 4) starts.push_back(le(r.data, 0, 4));
        book.recordsCut = !recordsWhole(stream, starts, biff8);
        in = Records(stream);
        in.next(r);
    }
    if (book.recordsCut) return book;
    if (le(r.data, 0, 2) == 0x0500) {
        // Excel 5/95: its texts are bytes in the code page it names. Nothing
        // more of it is read here.
        book.biff5 = true;
        while (in.next(r) && r.type != kEof) {
            if (r.type != kCodePage || r.data.size() != 2) continue;
            book.codePage = {true, le(r.data, 0, 2), r.at + 4};
            break;
        }
        return book;
    }
    if (le(r.data, 0, 2) != 0x0600) return {};
    std::vector<std::pair<std::uint32_t, std::string>> sheets;  // where each worksheet starts, its name
    for (;;) {
        if (!in.next(r)) return {};
        if (r.type == kEof) break;
        if (r.type == kFilePass) return {};
        if (r.type == kSheet) {
            if (r.data.size() < 8) return {};
            Pieces name({r.data.substr(6)});
            std::uint32_t count = 0, flags = 0;
            std::vector<std::uint16_t> units;
            bool split = false;
            if (!name.number(1, count) || !name.number(1, flags) || !name.chars(count, flags & 1, units, split)) return {};
            // Worksheets only: charts and macro sheets hold no cells to import.
            if (static_cast<unsigned char>(r.data[5]) == 0) sheets.emplace_back(le(r.data, 0, 4), utf8Of(units));
        } else if (r.type == kSst) {
            std::vector<std::string_view> pieces{r.data};
            book.sstFrom = r.at;
            Records more(stream, in.at());
            Record c;
            while (more.next(c) && c.type == kContinue) {
                pieces.push_back(c.data);
                in = more;
            }
            book.sstTo = in.at();
            if (!sharedStrings(pieces, book)) return {};
        }
    }
    for (const auto& [at, name] : sheets) {
        BiffSheet& s = book.sheets.emplace_back();
        s.name = name;
        if (!worksheet(stream, at, book, s)) return {};
    }
    book.read = true;
    return book;
}

bool writeWithStandInStrings(const std::string& from, const BiffWorkbook& book, const std::string& to) {
    if (!book.read || book.sstTo <= book.sstFrom) return false;
    // The same count of strings, each of one letter (the library refuses an
    // empty one), in records of at most 8,224 bytes, then records of no
    // meaning for the bytes left over.
    const std::uint64_t room = book.sstTo - book.sstFrom;
    const std::uint32_t count = std::uint32_t(book.shared.size());
    std::string region;
    auto record = [&](std::uint32_t type, const std::string& data) {
        region += static_cast<char>(type & 0xFF);
        region += static_cast<char>(type >> 8);
        region += static_cast<char>(data.size() & 0xFF);
        region += static_cast<char>(data.size() >> 8);
        region += data;
    };
    std::string data;
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) data += static_cast<char>((count >> (8 * k)) & 0xFF);
    std::uint32_t type = kSst;
    for (std::uint32_t s = 0; s < count; ++s) {
        if (data.size() + 4 > 8224) {
            record(type, data);
            type = kContinue;
            data.clear();
        }
        data.append("\x01\x00\x00x", 4);
    }
    record(type, data);
    while (region.size() < room) {
        const std::uint64_t left = room - region.size();
        if (left < 4) return false;
        // Never leaves fewer bytes than a record's head takes.
        std::uint64_t n = std::min<std::uint64_t>(left - 4, 8224);
        if (left - 4 - n > 0 && left - 4 - n < 4) n -= 4;
        // 0x00E1 (the start of an interface's records) means nothing to a reader of cells.
        record(0x00E1, std::string(std::size_t(n), '\0'));
    }
    if (region.size() != room) return false;
    return copyReplacing(from, book, book.sstFrom, region, to);
}

namespace {

std::string littleBytes(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}
std::string record(std::uint32_t type, const std::string& data) {
    return littleBytes(type, 2) + littleBytes(data.size(), 2) + data;
}

// A copy of the BIFF5 workbook at `from` with a CODEPAGE record naming
// `page` after its first record: its worksheets' places in the stream move
// by what is added, and records of no meaning to a reader of cells make the
// stream as long as a stream in sectors of its own must be.
bool writeWithAddedCodePage(const std::string& from, std::uint16_t page, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BiffWorkbook book;
    std::string stream;
    if (!workbookStream(file, stream, book)) return false;
    Records records(stream);
    Record r;
    if (!records.next(r) || r.type != kBof) return false;
    const std::size_t afterBof = records.at();
    std::vector<std::size_t> sheetPlaces;  // where a worksheet's place is written
    std::size_t eofAt = 0;
    for (;;) {
        if (!records.next(r)) return false;
        if (r.type == kEof) {
            eofAt = r.at;
            break;
        }
        if (r.type == kSheet && r.data.size() >= 4) sheetPlaces.push_back(r.at + 4);
    }
    const std::string codePage = record(kCodePage, littleBytes(page, 2));
    std::string filler;
    if (stream.size() + codePage.size() < 4096)
        filler = record(0x00E1, std::string(std::max<std::size_t>(4096 - stream.size() - codePage.size(), 4) - 4, '\0'));
    const std::size_t moved = codePage.size() + filler.size();
    for (const std::size_t at : sheetPlaces)
        stream.replace(at, 4, littleBytes(std::uint64_t(le(stream, at, 4)) + moved, 4));
    const std::string copy = stream.substr(0, afterBof) + codePage + stream.substr(afterBof, eofAt - afterBof) + filler +
                             stream.substr(eofAt);
    const std::string bytes = compoundFileOf(copy);
    if (bytes.empty()) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

}  // namespace

bool writeWithCodePage(const std::string& from, const BiffWorkbook& book, std::uint16_t page, const std::string& to) {
    if (!book.biff5) return false;
    if (!book.codePage.found) return writeWithAddedCodePage(from, page, to);
    const char bytes[2] = {static_cast<char>(page & 0xFF), static_cast<char>(page >> 8)};
    return copyReplacing(from, book, book.codePage.streamAt, std::string_view(bytes, 2), to);
}

namespace {

void put(std::string& b, std::size_t at, std::uint64_t v, int bytes) { b.replace(at, std::size_t(bytes), littleBytes(v, bytes)); }

}  // namespace

std::string compoundHeader(std::uint32_t tableSectors, std::uint32_t directory, std::uint32_t miniTable) {
    std::string header(512, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put(header, 0x18, 0x3E, 2);
    put(header, 0x1A, 3, 2);
    put(header, 0x1C, 0xFFFE, 2);
    put(header, 0x1E, 9, 2);
    put(header, 0x20, 6, 2);
    put(header, 0x2C, tableSectors, 4);
    put(header, 0x30, directory, 4);
    put(header, 0x38, 4096, 4);  // the mini stream's cut-off
    put(header, 0x3C, miniTable, 4);
    put(header, 0x40, miniTable == kEndOfChain ? 0 : 1, 4);
    put(header, 0x44, kEndOfChain, 4);  // no further lists of the table's sectors
    for (std::uint32_t i = 0; i < 109; ++i) put(header, 0x4C + 4 * i, i < tableSectors ? i : kFreeSector, 4);
    return header;
}

std::string directoryEntry(const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                           std::uint64_t bytes) {
    std::string e(128, '\0');
    for (std::size_t i = 0; i < name.size(); ++i) e[2 * i] = name[i];
    put(e, 0x40, 2 * (name.size() + 1), 2);
    e[0x42] = static_cast<char>(type);
    e[0x43] = 1;
    put(e, 0x44, kFreeSector, 4);
    put(e, 0x48, kFreeSector, 4);
    put(e, 0x4C, child, 4);
    put(e, 0x74, start, 4);
    put(e, 0x78, bytes, 4);
    return e;
}

std::string compoundFileOf(std::string stream) {
    const std::size_t size = stream.size();
    stream.resize((size + 511) / 512 * 512, '\0');
    const std::size_t sectors = stream.size() / 512;
    std::uint32_t tables = 1;
    while (128 * tables < sectors + tables + 1) ++tables;
    if (tables > 109) return {};
    std::string fat;
    for (std::uint32_t k = 0; k < tables; ++k) fat += littleBytes(0xFFFFFFFD, 4);  // the table's own sectors
    fat += littleBytes(kEndOfChain, 4);                                             // the directory
    const std::size_t first = tables + 1;
    for (std::size_t k = 0; k < sectors; ++k) fat += littleBytes(k + 1 < sectors ? first + k + 1 : kEndOfChain, 4);
    fat.resize(512 * tables, '\xFF');
    std::string dir = directoryEntry("Root Entry", 5, 1, kEndOfChain, 0) +
                      directoryEntry("Book", 2, kFreeSector, std::uint32_t(first), size);
    dir.resize(512, '\0');
    return compoundHeader(tables, tables, kEndOfChain) + fat + dir + stream;
}

}  // namespace readers
