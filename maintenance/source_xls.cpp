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
#include <cstdint>

#include "maintenance/import_source.h"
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

// Kept where it was made: the cells' texts point into its stream.
struct Workbook {
    std::string stream;  // the reader's output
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

bool parse(Workbook& book) {
    WireReader in(book.stream);
    if (!in.magic(wire::kMagic)) return false;
    std::size_t measured = 0;
    Sheet* current = nullptr;  // the worksheet whose cells follow
    std::uint64_t next = 0;    // the first position its next cell may take
    for (;;) {
        unsigned char tag = 0;
        if (!in.byte(tag)) return false;
        switch (tag) {
        case wire::kEnd:
            // Every worksheet named was measured (none is named after a refusal).
            return in.atEnd() && measured == book.sheets.size();
        case wire::kRefused: {
            unsigned char why = 0;
            if (book.refused || !book.sheets.empty() || !in.byte(why)) return false;
            if (why < 1 || why > 4) return false;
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
    case CellKind::Number: return vb::numText(v.number);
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

class XlsSource : public ImportSource {
public:
    XlsSource(std::unique_ptr<const Workbook> book, std::string path) : book_(std::move(book)), path_(std::move(path)) {}

    std::vector<std::string> tables() override {
        std::vector<std::string> names;
        for (const Sheet& s : book_->sheets) names.push_back(s.name);
        return names;
    }

    std::vector<SourceField> fields(const std::string& table) override {
        select(table);
        // A damaged worksheet can keep its dimensions and lose its cells (or
        // name rows and no column): it would read as rows of nothing. An empty
        // worksheet has no dimensions and says so when it is loaded.
        if ((rows_ > 0 || cols_ > 0) && !holdsAValue()) sourceError(emptyWorksheet(table));
        std::vector<SourceField> out;
        for (unsigned short c = 0; c < cols_; ++c) {
            SourceField f;
            f.name = rows_ > 0 ? cellText(cell(0, c)) : std::string();
            if (f.name.empty()) f.name = "F" + std::to_string(c + 1);
            for (const auto& o : out)
                if (vb::compareText(o.name, f.name) == 0)
                    sourceError("工作表 " + table + " 的字段名 " + f.name + " 重复。");
            bool numbers = true, dates = true, any = false;
            for (unsigned int r = 1; r < rows_; ++r) {
                const Cell v = cell(r, c);
                if (isBlank(v)) continue;
                any = true;
                numbers = numbers && isNumber(v);
                dates = dates && isDate(v);
            }
            if (any && numbers) f.form = ado::FieldForm::Number, f.size = 8;
            else if (any && dates) f.form = ado::FieldForm::Date, f.size = 8;
            else f.form = ado::FieldForm::Text, f.size = 255;
            out.push_back(f);
        }
        return out;
    }

    void readRows(const std::string& table, const RowSink& sink) override {
        const std::vector<SourceField> fs = fields(table);
        SourceRow row(fs.size());
        for (unsigned int r = 1; r < rows_; ++r) {
            for (unsigned short c = 0; c < cols_; ++c) {
                const Cell v = cell(r, c);
                vb::Variant& out = row[c];
                if (isBlank(v)) out = vb::Variant::null();
                else if (fs[c].form == ado::FieldForm::Number) out = vb::Variant(v.number);
                else if (fs[c].form == ado::FieldForm::Date) {
                    vb::DateSerial d = 0;
                    if (vb::parseDate(v.text, d)) out = vb::Variant::date(d);
                    else out = vb::Variant(cellText(v));
                } else {
                    out = vb::Variant(cellText(v));
                }
            }
            sink(row);
        }
    }

private:
    void select(const std::string& table) {
        for (const Sheet& s : book_->sheets) {
            if (s.name != table) continue;
            if (!s.measured) sourceError("不能读取 Excel 文件 " + path_ + " 的工作表 " + table + "。");
            sheet_ = &s;
            rows_ = s.rows;
            cols_ = s.cols;
            return;
        }
        sourceError("Excel 文件中没有工作表 " + table + "。");
    }
    bool holdsAValue() const {
        for (unsigned int r = 0; r < rows_; ++r)
            for (unsigned short c = 0; c < cols_; ++c)
                if (!isBlank(cell(r, c))) return true;
        return false;
    }
    // The cell as the reader found it; a cell it did not write is empty.
    Cell cell(unsigned int r, unsigned short c) const {
        const std::vector<Cell>& cells = sheet_->cells;
        const auto at = std::lower_bound(cells.begin(), cells.end(), std::pair<unsigned int, unsigned short>(r, c),
                                         [](const Cell& x, const std::pair<unsigned int, unsigned short>& p) {
                                             return x.row != p.first ? x.row < p.first : x.column < p.second;
                                         });
        if (at == cells.end() || at->row != r || at->column != c) return Cell{};
        if (at->kind == CellKind::Unreadable)
            sourceError("Excel 文件 " + path_ + " 的单元格（第 " + std::to_string(r + 1) + " 行，第 " +
                        std::to_string(c + 1) + " 列）不能读取，文件可能已损坏。");
        return *at;
    }

    std::unique_ptr<const Workbook> book_;
    std::string path_;
    const Sheet* sheet_ = nullptr;
    unsigned int rows_ = 0;
    unsigned short cols_ = 0;
};

}  // namespace

std::unique_ptr<ImportSource> openXlsSource(const std::string& path) {
    ReaderRun run = runReaderOn(kReader, path, "Excel");
    auto made = std::make_unique<Workbook>();
    Workbook& book = *made;
    book.stream = std::move(run.out);
    // A reader that crashed, hung or ended without its whole stream met a
    // workbook its library cannot read.
    if (run.outcome != ReaderRun::Outcome::Finished || run.status != 0 || !parse(book))
        sourceError("Excel 文件 " + path + " 已损坏");
    if (book.refused) {
        switch (book.refusal) {
        case wire::Refusal::NotAWorkbook:
            sourceError("不能打开 Excel 文件 " + path + "：它不是 Excel 工作簿（.xls）或已损坏。");
        case wire::Refusal::Password: sourceError("Excel 文件 " + path + " 有密码保护，不能读取。");
        case wire::Refusal::NoSheetCount: sourceError("不能读取 Excel 文件 " + path + " 的工作表。");
        case wire::Refusal::NoSheetName: sourceError("不能读取 Excel 文件 " + path + " 的工作表名。");
        }
    }
    if (book.sheets.empty()) sourceError(noWorksheet(path));
    return std::make_unique<XlsSource>(std::move(made), path);
}

}  // namespace importing
