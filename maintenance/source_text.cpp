// Text files by the text driver's rules: the first line names the fields,
// values are comma-delimited (tab-delimited where the first line says so, as
// a spreadsheet's "Unicode text" and other tab-separated exports are), a
// value in double quotes may hold delimiters, line breaks and doubled quotes;
// every value is text. A line whose every value is empty is no record. The file is read in one
// encoding, decided for the whole of it (decode below).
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
        for (const auto& n : names_) out.push_back({n, ado::FieldForm::Text, 255, {}});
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

// The delimiter of the file: a tab where its first line holds tabs and no
// comma outside quotes, else the comma.
char delimiterOf(std::string_view text) {
    bool quoted = false, tab = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        else if (quoted) continue;
        else if (c == ',') return ',';
        else if (c == '\t') tab = true;
        else if (c == '\r' || c == '\n') break;
    }
    return tab ? '\t' : ',';
}

bool emptyRecord(const Record& r) {
    for (const std::string& v : r)
        if (!v.empty()) return false;
    return true;
}

// Splits the text into records; a line number in a message counts the file's lines.
std::vector<Record> parse(const std::string& text) {
    const char delimiter = delimiterOf(text);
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
        // A line with nothing on it is no record; nor is one of delimiters
        // alone (",,,," below the data), unless it names the fields.
        if (!(rec.empty() && !fieldStarted && field.empty())) {
            endField();
            if (out.empty() || !emptyRecord(rec)) out.push_back(std::move(rec));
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
        if (c == delimiter) {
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

// The line (1 for the first) at the end of text; a line ends at CR LF, at LF
// or at a CR alone, as the records do.
long lineAtEnd(std::string_view text) {
    long line = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

// The offset of the first line of text whose characters are mostly against
// it (weighText), npos when none is.
std::size_t firstImplausibleLine(std::string_view text) {
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        if (!weighText(text.substr(from, end - from)).plausible()) return from;
        from = end + 1;
    }
    return std::string_view::npos;
}

// A file with a NUL character in it is no text file (a spreadsheet or a program).
[[noreturn]] void notText(const std::string& path) { sourceError("文件 " + path + " 不是文本文件。"); }

// The file's text as UTF-8, in one encoding for the whole file, never a
// mixture. A byte-order mark names the encoding: UTF-8, or UTF-16 (a
// spreadsheet's "Unicode text"). Without one, what the text says decides
// between UTF-8 and GB18030 (judgeEncoding). A byte that is no character of
// that encoding refuses the file, naming its line, and so does a GB18030
// reading that is no plausible text, naming its first implausible line.
std::string decode(std::string_view bytes, const std::string& path) {
    const std::string_view utf8Bom = "\xEF\xBB\xBF", littleBom = "\xFF\xFE", bigBom = "\xFE\xFF";
    Decoded text;
    std::string damage;
    std::size_t implausibleAt = std::string_view::npos;
    if (bytes.substr(0, 3) == utf8Bom) {
        text = decodeAs(bytes.substr(3), TextEncoding::Utf8);
        damage = "的 UTF-8 文字已损坏";
    } else if (bytes.substr(0, 2) == littleBom || bytes.substr(0, 2) == bigBom) {
        text = decodeUtf16(bytes.substr(2), bytes.substr(0, 2) == bigBom);
        damage = "的 UTF-16 文字已损坏";
    } else if (bytes.find('\0') != std::string_view::npos) {
        notText(path);
    } else if (const Judgement judged = judgeEncoding(bytes); judged.encoding == TextEncoding::Utf8) {
        text = decodeAs(bytes, TextEncoding::Utf8);
        damage = "的 UTF-8 文字已损坏";
    } else {
        text = decodeAs(bytes, TextEncoding::Gb18030);
        damage = "既不是 UTF-8 也不是 GB18030 编码的文字";
        // Big5 or Shift-JIS bytes read as GB18030 whole, as rare hanzi,
        // kana and private-use codes: no shop's text.
        if (text.whole() && !judged.weight.plausible()) implausibleAt = firstImplausibleLine(text.text);
    }
    if (text.text.find('\0') != std::string::npos) notText(path);
    // What came before the first bad byte or the first implausible line.
    std::string_view before = text.text;
    if (implausibleAt != std::string_view::npos) before = before.substr(0, implausibleAt);
    if (!text.whole() || implausibleAt != std::string_view::npos)
        sourceError("文本文件 " + path + " 第 " + std::to_string(lineAtEnd(before)) + " 行" + damage + "。");
    return std::move(text.text);
}

}  // namespace

std::unique_ptr<ImportSource> openTextSource(const std::string& path, const std::string& tableName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) sourceError("不能打开文本文件 " + path + "。");
    std::ostringstream buf;
    buf << in.rdbuf();
    std::string bytes = buf.str();
    if (in.bad()) sourceError("不能读取文本文件 " + path + "。");
    std::vector<Record> records = parse(decode(bytes, path));
    if (records.empty()) sourceError("文本文件 " + path + " 是空的，没有字段名。");
    std::vector<std::string> names = std::move(records.front());
    records.erase(records.begin());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].empty()) names[i] = "F" + std::to_string(i + 1);
    checkFieldNames(names, "文本文件 " + path + " ");
    for (std::size_t r = 0; r < records.size(); ++r)
        if (records[r].size() != names.size())
            sourceError("文本文件第 " + std::to_string(r + 1) + " 条记录有 " + std::to_string(records[r].size()) +
                        " 个值，与字段名的个数 " + std::to_string(names.size()) + " 不符，文件可能已损坏。");
    return std::make_unique<TextSource>(tableName, std::move(names), std::move(records));
}

}  // namespace importing
