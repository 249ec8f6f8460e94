// Excel workbooks (.xls): the worksheets in workbook order, the first row
// naming the fields, each cell its own value. A column whose cells are all
// numbers arrives as numbers, one whose cells are all dates as dates; any
// other column as texts, each cell written as its own value reads.
//
// The workbook is read by the reader program tolvix-xlsread (FreeXL), in a
// process of its own with a time limit, and its whole stream is read back
// here (maintenance/workbook_wire.h): a workbook on which the library crashes
// or hangs is then a damaged file, and the user's session goes on.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "maintenance/import_source.h"
#include "maintenance/encoding_decision.h"
#include "maintenance/reader_program.h"
#include "maintenance/wire_reader.h"
#include "maintenance/workbook_wire.h"

namespace importing {
namespace {

namespace wire = importing::wire;
using wire::CellKind;

const char* const kReader = "tolvix-xlsread";

// A cell the reader wrote. A cell it did not write is empty, and reads here
// as an empty text, as the library gives an empty cell.
struct Cell {
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    CellKind kind = CellKind::Text;
    double number = 0;
    std::string_view text;  // into the stream the workbook keeps
};

struct Sheet {
    std::string name;
    bool measured = false;
    std::uint32_t rows = 0;
    std::uint16_t cols = 0;
    std::vector<Cell> cells;  // the cells that are not empty, in row order, then column order
};

// Kept where it was made: the cells' texts point into its stream, or into
// its texts where they were read from the workbook's own bytes.
struct Workbook {
    std::string stream;  // the reader's output
    std::optional<std::uint16_t> codePage;  // the page of the workbook's own bytes
    std::deque<std::string> texts;
    bool refused = false;
    wire::Refusal refusal = wire::Refusal::NotAWorkbook;
    std::vector<Sheet> sheets;
};

bool readCell(WireReader& in, Sheet& sheet, std::uint64_t& next) {
    std::uint32_t row = 0;
    std::uint16_t column = 0;
    unsigned char kind = 0;
    if (!in.little(row, 4) || !in.little(column, 2) || !in.byte(kind)) return false;
    // Inside the worksheet, and after the cell before it.
    if (row >= sheet.rows || column >= sheet.cols) return false;
    const std::uint64_t position = std::uint64_t(row) * sheet.cols + column;
    if (position < next) return false;
    next = position + 1;
    Cell c;
    c.row = row;
    c.column = column;
    c.kind = static_cast<CellKind>(kind);
    switch (c.kind) {
    case CellKind::Number:
        if (!in.number(c.number)) return false;
        break;
    case CellKind::Text:
    case CellKind::Date:
    case CellKind::Time:
        if (!in.text(c.text)) return false;
        break;
    case CellKind::Unreadable:
    case CellKind::Other: break;
    default: return false;
    }
    sheet.cells.push_back(c);
    return true;
}

// Reads the stream into book; false when it is not one whole stream (which
// only a reader that ended half-way, or not ours, writes), when a worksheet
// claims more rows or columns than the format has, or when reading it would
// take the program past the deadline (late is then set).
bool parse(Workbook& book, std::chrono::steady_clock::time_point deadline, bool& late) {
    WireReader in(book.stream);
    if (!in.magic(wire::kMagic)) return false;
    std::uint32_t records = 0;
    std::size_t measured = 0;
    Sheet* current = nullptr;  // the worksheet whose cells follow
    std::uint64_t next = 0;    // the first position its next cell may take
    for (;;) {
        unsigned char tag = 0;
        if (!in.byte(tag)) return false;
        if (++records % 65536 == 0 && std::chrono::steady_clock::now() > deadline) {
            late = true;
            return false;
        }
        switch (tag) {
        case wire::kCodePage: {
            std::uint16_t page = 0;
            if (records != 1 || !in.little(page, 2)) return false;
            book.codePage = page;
            break;
        }
        case wire::kEnd:
            // Every worksheet named was measured (none is named after a refusal).
            return in.atEnd() && measured == book.sheets.size();
        case wire::kRefused: {
            unsigned char why = 0;
            if (book.refused || !book.sheets.empty() || !in.byte(why)) return false;
            if (why < 1 || why > 5) return false;
            book.refused = true;
            book.refusal = static_cast<wire::Refusal>(why);
            break;
        }
        case wire::kSheet: {
            std::string_view name;
            if (book.refused || measured > 0 || !in.text(name)) return false;
            book.sheets.emplace_back().name = std::string(name);
            break;
        }
        case wire::kDimensions:
        case wire::kUnmeasured: {
            current = nullptr;
            if (measured >= book.sheets.size()) return false;
            Sheet& s = book.sheets[measured++];
            if (tag == wire::kDimensions) {
                if (!in.little(s.rows, 4) || !in.little(s.cols, 2)) return false;
                if (s.rows > wire::kMaxRows || s.cols > wire::kMaxColumns) return false;
                s.measured = true;
                current = &s;
                next = 0;
            }
            break;
        }
        case wire::kCell:
            if (!current || !readCell(in, *current, next)) return false;
            break;
        default: return false;
        }
    }
}

std::string cellText(const Cell& v) {
    switch (v.kind) {
    case CellKind::Number: return numberText(v.number);
    case CellKind::Text:
    case CellKind::Time: return std::string(v.text);
    case CellKind::Date: {
        vb::DateSerial d = 0;
        if (vb::parseDate(v.text, d)) return vb::dateText(d);
        return std::string(v.text);
    }
    default: return {};
    }
}

bool isNumber(const Cell& v) { return v.kind == CellKind::Number; }
bool isDate(const Cell& v) { return v.kind == CellKind::Date; }
bool isBlank(const Cell& v) { return v.kind == CellKind::Text && v.text.empty(); }

// Why a workbook is refused that lists no worksheet: every workbook has one.
std::string noWorksheet(const std::string& path) { return "Excel 文件 " + path + " 中没有工作表，文件可能已损坏"; }
// Why a worksheet is refused whose dimensions promise cells of which not one
// holds a value.
std::string emptyWorksheet(const std::string& sheet) { return "工作表 " + sheet + " 读不出任何数据，文件可能已损坏"; }

// The texts of a workbook that gives them as its own bytes (an Excel 5/95
// workbook), read in what they say beside the page the workbook names, all
// of them together: each worksheet's name and its cells of text. Where two
// readings are alike likely, the user chooses (ask).
void readOwnBytes(Workbook& book, const std::string& path, const AskEncoding& ask) {
    std::string all;
    for (const Sheet& s : book.sheets) {
        all.append(s.name).append(1, '\n');
        for (const Cell& c : s.cells)
            if (c.kind == CellKind::Text) all.append(c.text).append(1, '\n');
    }
    // Page 0: the workbook names none, and its texts say what they are.
    ClaimedReading reading = readUnderClaim(all, *book.codePage ? workbookClaim(*book.codePage) : PageClaim{});
    const auto sheetName = [&](std::size_t k) {
        return "Excel 文件 " + path + " 的第 " + std::to_string(k + 1) + " 个工作表名";
    };
    const auto cellAt = [&](const std::string& sheet, const Cell& c) {
        return "Excel 文件 " + path + " 的工作表 " + sheet + " 的单元格（第 " + std::to_string(c.row + 1) + " 行，第 " +
               std::to_string(c.column + 1) + " 列）";
    };
    chooseReading(reading, all, [&](const TextVisit& visit) {
        for (std::size_t k = 0; k < book.sheets.size(); ++k) {
            const Sheet& s = book.sheets[k];
            if (!visit(s.name, [&] { return sheetName(k); })) return;
            for (const Cell& c : s.cells)
                // The names read alike before a cell that does not: either reading names its sheet.
                if (c.kind == CellKind::Text &&
                    !visit(c.text, [&] { return cellAt(decodeIn(s.name, reading.encoding).text, c); }))
                    return;
        }
    }, ask);
    const auto read = [&](std::string_view bytes, const std::string& where) {
        if (const std::string doubt = doubtOf(bytes, reading); !doubt.empty()) sourceError(where + doubt);
        Decoded d = readText(bytes, reading);
        if (!d.whole()) sourceError(where + notReadable(reading, bytes));
        return std::move(d.text);
    };
    for (std::size_t k = 0; k < book.sheets.size(); ++k) {
        Sheet& s = book.sheets[k];
        s.name = read(s.name, sheetName(k));
        for (Cell& c : s.cells)
            if (c.kind == CellKind::Text) c.text = book.texts.emplace_back(read(c.text, cellAt(s.name, c)));
    }
}

class XlsSource : public ImportSource {
public:
    XlsSource(std::unique_ptr<const Workbook> book, std::string path) : book_(std::move(book)), path_(std::move(path)) {}

    std::vector<std::string> tables() override {
        std::vector<std::string> names;
        for (const Sheet& s : book_->sheets) names.push_back(s.name);
        return names;
    }

    std::vector<SourceField> fields(const std::string& table) override { return describe(table).fields; }

    void readRows(const std::string& table, const RowSink& sink) override {
        const Described& d = describe(table);
        const std::vector<SourceField>& fs = d.fields;
        // Only the cells the worksheet holds are walked: a row without any is
        // empty, and an empty row is no data.
        const std::vector<Cell>& cells = d.sheet->cells;
        SourceRow row(fs.size());
        std::size_t i = 0;
        while (i < cells.size() && cells[i].row == 0) ++i;
        while (i < cells.size()) {
            const std::uint32_t r = cells[i].row;
            std::fill(row.begin(), row.end(), vb::Variant::null());
            bool any = false;
            for (; i < cells.size() && cells[i].row == r; ++i) {
                const Cell& v = cells[i];
                if (isBlank(v)) continue;
                any = true;
                vb::Variant& out = row[v.column];
                if (fs[v.column].form == ado::FieldForm::Number) out = vb::Variant(v.number);
                else if (fs[v.column].form == ado::FieldForm::Date) {
                    vb::DateSerial date = 0;
                    if (vb::parseDate(v.text, date)) out = vb::Variant::date(date);
                    else out = vb::Variant(cellText(v));
                } else {
                    out = vb::Variant(cellText(v));
                }
            }
            if (any) sink(row);
        }
    }

private:
    // A worksheet's fields, worked out once from the cells it holds.
    struct Described {
        const Sheet* sheet = nullptr;
        std::vector<SourceField> fields;
    };

    const Described& describe(const std::string& table) {
        if (described_.sheet && described_.sheet->name == table) return described_;
        const Sheet& s = select(table);
        Described d;
        d.sheet = &s;
        bool held = false;
        for (const Cell& c : s.cells) {
            if (c.kind == CellKind::Unreadable)
                sourceError("Excel 文件 " + path_ + " 的单元格（第 " + std::to_string(c.row + 1) + " 行，第 " +
                            std::to_string(c.column + 1) + " 列）不能读取，文件可能已损坏。");
            held = held || !isBlank(c);
        }
        // A damaged worksheet can keep its dimensions and lose its cells (or
        // name rows and no column): it would read as rows of nothing. An empty
        // worksheet has no dimensions and says so when it is loaded.
        if ((s.rows > 0 || s.cols > 0) && !held) sourceError(emptyWorksheet(table));
        std::vector<std::string> names(s.cols);
        // Per column: whether a value was met, and whether all were numbers, all dates.
        std::vector<char> any(s.cols, 0), numbers(s.cols, 1), dates(s.cols, 1);
        for (const Cell& c : s.cells) {
            if (c.row == 0) {
                names[c.column] = cellText(c);
                continue;
            }
            if (isBlank(c)) continue;
            any[c.column] = 1;
            numbers[c.column] = numbers[c.column] && isNumber(c);
            dates[c.column] = dates[c.column] && isDate(c);
        }
        for (std::size_t c = 0; c < names.size(); ++c)
            if (names[c].empty()) names[c] = "F" + std::to_string(c + 1);
        checkFieldNames(names, "工作表 " + table + " ");
        for (std::size_t c = 0; c < names.size(); ++c) {
            SourceField f;
            f.name = names[c];
            if (any[c] && numbers[c]) f.form = ado::FieldForm::Number, f.size = 8;
            else if (any[c] && dates[c]) f.form = ado::FieldForm::Date, f.size = 8;
            else f.form = ado::FieldForm::Text, f.size = 255;
            d.fields.push_back(std::move(f));
        }
        described_ = std::move(d);
        return described_;
    }

    const Sheet& select(const std::string& table) const {
        for (const Sheet& s : book_->sheets) {
            if (s.name != table) continue;
            if (!s.measured) sourceError("不能读取 Excel 文件 " + path_ + " 的工作表 " + table + "。");
            return s;
        }
        sourceError("Excel 文件中没有工作表 " + table + "。");
    }

    std::unique_ptr<const Workbook> book_;
    std::string path_;
    Described described_;
};

}  // namespace

std::unique_ptr<ImportSource> openXlsSource(const std::string& path, const AskEncoding& ask) {
    // One time limit for the whole reading: the reader's and the program's.
    const std::chrono::milliseconds limit = readerTimeLimit(path);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool late = false;
    ReaderRun run = runReaderOn(kReader, path, "Excel", limit, [&](std::string_view s) {
        Workbook probe;
        probe.stream = s;
        return s.ends_with(char(wire::kEnd)) && parse(probe, deadline, late);
    });
    auto made = std::make_unique<Workbook>();
    Workbook& book = *made;
    book.stream = std::move(run.out);
    // A reading that ran out of time may be a large workbook on a busy
    // machine as well as a damaged one: it says so, not that the file is
    // damaged. A reader that crashed, or ended without its whole stream, met
    // a workbook its library cannot read.
    const bool whole = saidAll(run) && parse(book, deadline, late);
    if (run.outcome == ReaderRun::Outcome::TimedOut || late) tookTooLong("Excel", path, limit);
    const std::string damaged = "Excel 文件 " + path + " 已损坏";
    if (!whole) sourceError(damaged);
    if (book.refused) {
        switch (book.refusal) {
        case wire::Refusal::NotAWorkbook:
            sourceError("不能打开 Excel 文件 " + path + "：它不是 Excel 工作簿（.xls）或已损坏。");
        case wire::Refusal::Password: sourceError("Excel 文件 " + path + " 有密码保护，不能读取。");
        case wire::Refusal::NoSheetCount: sourceError("不能读取 Excel 文件 " + path + " 的工作表。");
        case wire::Refusal::NoSheetName: sourceError("不能读取 Excel 文件 " + path + " 的工作表名。");
        case wire::Refusal::Damaged: sourceError(damaged);
        }
    }
    if (book.sheets.empty()) sourceError(noWorksheet(path));
    if (book.codePage) readOwnBytes(book, path, ask);
    return std::make_unique<XlsSource>(std::move(made), path);
}

}  // namespace importing
