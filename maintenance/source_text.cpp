// Text files by the text driver's rules: the first line names the fields,
// values are comma-delimited, a value in double quotes may hold commas, line
// breaks and doubled quotes; every value is text. The file is read in one
// encoding, UTF-8 or GB18030, decided for the whole of it (decode below).
#include <fstream>
#include <sstream>

#include "maintenance/import_source.h"

namespace importing {
namespace {

using Record = std::vector<std::string>;

class TextSource : public ImportSource {
public:
    TextSource(std::string name, std::vector<std::string> names, std::vector<Record> rows)
        : name_(std::move(name)), names_(std::move(names)), rows_(std::move(rows)) {}

    std::vector<std::string> tables() override { return {name_}; }

    std::vector<SourceField> fields(const std::string& table) override {
        check(table);
        std::vector<SourceField> out;
        for (const auto& n : names_) out.push_back({n, ado::FieldForm::Text, 255});
        return out;
    }

    void readRows(const std::string& table, const RowSink& sink) override {
        check(table);
        SourceRow row(names_.size());
        for (const Record& r : rows_) {
            for (std::size_t i = 0; i < r.size(); ++i)
                row[i] = r[i].empty() ? vb::Variant::null() : vb::Variant(r[i]);
            sink(row);
        }
    }

private:
    void check(const std::string& table) const {
        if (table != name_) sourceError("数据源中没有表 " + table + "。");
    }
    std::string name_;
    std::vector<std::string> names_;
    std::vector<Record> rows_;
};

// Splits the text into records; a line number in a message counts the file's lines.
std::vector<Record> parse(const std::string& text) {
    std::vector<Record> out;
    Record rec;
    std::string field;
    bool quoted = false, fieldStarted = false, afterQuote = false;
    long line = 1, recordLine = 1;
    const std::size_t n = text.size();
    auto endField = [&] {
        rec.push_back(std::move(field));
        field.clear();
        fieldStarted = afterQuote = false;
    };
    auto endRecord = [&] {
        // A line with nothing on it is no record.
        if (!(rec.empty() && !fieldStarted && field.empty())) {
            endField();
            out.push_back(std::move(rec));
        }
        rec.clear();
        fieldStarted = afterQuote = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == ',') {
            endField();
            fieldStarted = true;  // a comma means another field follows
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else if (c == '"' && field.empty() && !afterQuote) {
            quoted = true;
            fieldStarted = true;
        } else if (afterQuote) {
            if (c != ' ' && c != '\t')
                sourceError("文本文件第 " + std::to_string(line) + " 行的引号后有多余的字符。");
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) sourceError("文本文件在第 " + std::to_string(recordLine) + " 行的引号内结束，文件不完整。");
    endRecord();
    return out;
}

// Why a file is refused whose UTF-8 is damaged on this line.
std::string damagedUtf8(long line) { return "文本文件第 " + std::to_string(line) + " 行的 UTF-8 文字已损坏"; }

// The line (1 for the first) of the byte at offset; a line ends at CR LF, at
// LF or at a CR alone, as the records do.
long lineOf(std::string_view bytes, std::size_t offset) {
    long line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
    return line;
}

// The file's text as UTF-8, in one encoding for the whole file, never a
// mixture. A BOM says UTF-8: a byte that is no part of a UTF-8 character
// refuses the file, naming its line. Without a BOM, a file that reads as
// UTF-8 throughout is UTF-8. Otherwise the share of its bytes that do form
// UTF-8 characters decides: Chinese text in GB18030 forms one here and there
// by chance, its stray bytes outnumbering those characters' bytes about two
// to one, while UTF-8 damaged in a few places keeps many characters beside a
// few stray bytes. So characters' bytes at least twice the stray ones are
// damaged UTF-8, refused, naming the line of the first stray byte; fewer are
// GB18030.
std::string decode(std::string_view bytes, const std::string& path) {
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) bytes.remove_prefix(3);
    const Utf8Reading utf8 = readAsUtf8(bytes);
    if (utf8.stray == 0) return std::string(bytes);
    if (bom || utf8.good >= 2 * utf8.stray) sourceError(damagedUtf8(lineOf(bytes, utf8.firstStray)));
    try {
        return convertToUtf8(bytes, "GB18030");
    } catch (const vb::VbError&) {
        sourceError("文件 " + path + " 既不是 UTF-8 也不是 GB18030 编码的文本。");
    }
}

}  // namespace

std::unique_ptr<ImportSource> openTextSource(const std::string& path, const std::string& tableName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) sourceError("不能打开文本文件 " + path + "。");
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string bytes = buf.str();
    if (in.bad()) sourceError("不能读取文本文件 " + path + "。");
    if (bytes.find('\0') != std::string::npos) sourceError("文件 " + path + " 不是文本文件。");
    std::vector<Record> records = parse(decode(bytes, path));
    if (records.empty()) sourceError("文本文件 " + path + " 是空的，没有字段名。");
    std::vector<std::string> names = std::move(records.front());
    records.erase(records.begin());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) names[i] = "F" + std::to_string(i + 1);
        for (std::size_t k = 0; k < i; ++k)
            if (vb::compareText(names[k], names[i]) == 0) sourceError("文本文件的字段名 " + names[i] + " 重复。");
    }
    for (std::size_t r = 0; r < records.size(); ++r)
        if (records[r].size() != names.size())
            sourceError("文本文件第 " + std::to_string(r + 1) + " 条记录有 " + std::to_string(records[r].size()) +
                        " 个值，与字段名的个数 " + std::to_string(names.size()) + " 不符，文件可能已损坏。");
    return std::make_unique<TextSource>(tableName, std::move(names), std::move(records));
}

}  // namespace importing
