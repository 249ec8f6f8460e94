// Excel workbooks (.xls) through FreeXL: the worksheets in workbook order,
// the first row naming the fields, each cell its own value. A column whose
// cells are all numbers arrives as numbers, one whose cells are all dates as
// dates; any other column as texts, each cell written as its own value reads.
#include <freexl.h>

#include <cstdio>

#include "maintenance/import_source.h"

namespace importing {
namespace {

std::string cellText(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT: return vb::numText(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return vb::numText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME: return v.value.text_value ? v.value.text_value : "";
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        vb::DateSerial d = 0;
        if (v.value.text_value && vb::parseDate(v.value.text_value, d)) return vb::dateText(d);
        return v.value.text_value ? v.value.text_value : "";
    }
    default: return {};
    }
}

bool isNumber(const FreeXL_CellValue& v) { return v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE; }
bool isDate(const FreeXL_CellValue& v) { return v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME; }
bool isBlank(const FreeXL_CellValue& v) {
    if (v.type == FREEXL_CELL_NULL) return true;
    if ((v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT) && (!v.value.text_value || !*v.value.text_value))
        return true;
    return false;
}

// Why a workbook is refused that lists no worksheet: every workbook has one.
std::string noWorksheet(const std::string& path) { return "Excel 文件 " + path + " 中没有工作表，文件可能已损坏"; }
// Why a worksheet is refused whose dimensions promise cells of which not one
// holds a value.
std::string emptyWorksheet(const std::string& sheet) { return "工作表 " + sheet + " 读不出任何数据，文件可能已损坏"; }

class XlsSource : public ImportSource {
public:
    XlsSource(const void* h, std::string path) : h_(h), path_(std::move(path)) {
        unsigned int count = 0;
        if (freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            sourceError("不能读取 Excel 文件 " + path_ + " 的工作表。");
        if (count == 0) sourceError(noWorksheet(path_));
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(h_, i, &name) != FREEXL_OK || !name)
                sourceError("不能读取 Excel 文件 " + path_ + " 的工作表名。");
            sheets_.push_back(name);
        }
    }
    ~XlsSource() override { freexl_close(h_); }

    std::vector<std::string> tables() override { return sheets_; }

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
                const FreeXL_CellValue v = cell(r, c);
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
                const FreeXL_CellValue v = cell(r, c);
                vb::Variant& out = row[c];
                if (isBlank(v)) out = vb::Variant::null();
                else if (fs[c].form == ado::FieldForm::Number)
                    out = vb::Variant(v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value);
                else if (fs[c].form == ado::FieldForm::Date) {
                    vb::DateSerial d = 0;
                    if (v.value.text_value && vb::parseDate(v.value.text_value, d)) out = vb::Variant::date(d);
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
        for (unsigned short i = 0; i < sheets_.size(); ++i) {
            if (sheets_[i] != table) continue;
            if (freexl_select_active_worksheet(h_, i) != FREEXL_OK ||
                freexl_worksheet_dimensions(h_, &rows_, &cols_) != FREEXL_OK)
                sourceError("不能读取 Excel 文件 " + path_ + " 的工作表 " + table + "。");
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
    FreeXL_CellValue cell(unsigned int r, unsigned short c) const {
        FreeXL_CellValue v{};
        if (freexl_get_cell_value(h_, r, c, &v) != FREEXL_OK)
            sourceError("Excel 文件 " + path_ + " 的单元格（第 " + std::to_string(r + 1) + " 行，第 " +
                        std::to_string(c + 1) + " 列）不能读取，文件可能已损坏。");
        return v;
    }

    const void* h_;
    std::string path_;
    std::vector<std::string> sheets_;
    unsigned int rows_ = 0;
    unsigned short cols_ = 0;
};

}  // namespace

std::unique_ptr<ImportSource> openXlsSource(const std::string& path) {
    const void* h = nullptr;
    const int rc = freexl_open(path.c_str(), &h);
    if (rc != FREEXL_OK || !h) {
        if (h) freexl_close(h);
        sourceError("不能打开 Excel 文件 " + path + "：它不是 Excel 工作簿（.xls）或已损坏。");
    }
    unsigned int password = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(h);
        sourceError("Excel 文件 " + path + " 有密码保护，不能读取。");
    }
    try {
        return std::make_unique<XlsSource>(h, path);
    } catch (...) {
        freexl_close(h);
        throw;
    }
}

}  // namespace importing
