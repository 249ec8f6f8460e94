// Text files by the text driver's rules: the first line names the fields,
// values are comma-delimited (tab-delimited where the first line says so, as
// a spreadsheet's "Unicode text" and other tab-separated exports are), a
// value in double quotes may hold delimiters, line breaks and doubled quotes;
// every value is text. A line whose every value is empty is no record. The file is read in one
// encoding, decided for the whole of it (decode below).
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>

#include "maintenance/import_source.h"

namespace importing {
namespace {

// The records of a file, their values one after another in one text: a
// file of a million values is not a million strings.
class Records {
public:
    std::size_t count() const { return records_.size(); }
    std::size_t fieldsOf(std::size_t r) const { return records_[r] - first(r); }
    // The line of the file (1 for the first) the record starts on.
    long lineOf(std::size_t r) const { return lines_[r]; }
    std::string_view value(std::size_t r, std::size_t i) const {
        const std::size_t k = first(r) + i;
        const std::size_t from = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(values_).substr(from, ends_[k] - from);
    }

    // The value being read: appended to, then ended.
    void append(char c) { values_ += c; }
    void append(std::string_view s) { values_.append(s); }
    bool valueEmpty() const { return values_.size() == valueStart(); }
    void endValue() { ends_.push_back(values_.size()); }
    std::size_t valuesInRecord() const { return ends_.size() - recordStart(); }
    bool recordEmpty() const { return values_.size() == (recordStart() == 0 ? 0 : ends_[recordStart() - 1]); }
    void endRecord(long line) {
        records_.push_back(ends_.size());
        lines_.push_back(line);
    }
    // Room for a text of so many bytes, values and records.
    void reserve(std::size_t bytes, std::size_t values, std::size_t records) {
        values_.reserve(bytes);
        ends_.reserve(values);
        records_.reserve(records);
        lines_.reserve(records);
    }
    // Takes back the values of the record being read.
    void dropRecord() {
        ends_.resize(recordStart());
        values_.resize(ends_.empty() ? 0 : ends_.back());
    }

private:
    std::size_t first(std::size_t r) const { return r == 0 ? 0 : records_[r - 1]; }
    std::size_t recordStart() const { return records_.empty() ? 0 : records_.back(); }
    std::size_t valueStart() const { return ends_.empty() ? 0 : ends_.back(); }

    std::string values_;
    std::vector<std::size_t> ends_;     // per value, where it ends in values_
    std::vector<std::size_t> records_;  // per record, the end of its values in ends_
    std::vector<long> lines_;           // per record, the line it starts on
};

class TextSource : public ImportSource {
public:
    TextSource(std::string name, std::vector<std::string> names, Records rows)
        : name_(std::move(name)), names_(std::move(names)), rows_(std::move(rows)) {}

    std::vector<std::string> tables() override { return {name_}; }

    std::vector<SourceField> fields(const std::string& table) override {
        check(table);
        std::vector<SourceField> out;
        for (const auto& n : names_) out.push_back({n, ado::FieldForm::Text, 255, {}});
        return out;
    }

    // Every record after the one that names the fields.
    void readRows(const std::string& table, const RowSink& sink) override {
        check(table);
        SourceRow row(names_.size());
        for (std::size_t r = 1; r < rows_.count(); ++r) {
            for (std::size_t i = 0, n = rows_.fieldsOf(r); i < n; ++i) {
                const std::string_view v = rows_.value(r, i);
                row[i] = v.empty() ? vb::Variant::null() : vb::Variant(std::string(v));
            }
            sink(row);
        }
    }

private:
    void check(const std::string& table) const {
        if (table != name_) sourceError("数据源中没有表 " + table + "。");
    }
    std::string name_;
    std::vector<std::string> names_;
    Records rows_;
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

// Splits the text into records; a line number in a message counts the file's lines.
Records parse(const std::string& text, const std::string& path) {
    const char delimiter = delimiterOf(text);
    Records out;
    {
        // Each value ends at a delimiter or a line's end, each record at a line's end.
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        const auto delimiters = static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter));
        out.reserve(text.size(), lines + delimiters, lines);
    }
    bool quoted = false, fieldStarted = false, afterQuote = false;
    long line = 1, recordLine = 1;
    const std::size_t n = text.size();
    // The bytes that end a run of plain characters outside quotes.
    std::array<bool, 256> special{};
    for (const char c : {delimiter, '\r', '\n', '"'}) special[static_cast<unsigned char>(c)] = true;
    auto endField = [&] {
        out.endValue();
        fieldStarted = afterQuote = false;
    };
    auto endRecord = [&] {
        // A line with nothing on it is no record; nor is one of delimiters
        // alone (",,,," below the data), unless it names the fields.
        if (!(out.valuesInRecord() == 0 && !fieldStarted && out.valueEmpty())) {
            endField();
            if (out.count() == 0 || !out.recordEmpty()) out.endRecord(recordLine);
            else out.dropRecord();
        }
        fieldStarted = afterQuote = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    out.append('"');
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                // The run up to the next quote.
                std::size_t end = text.find('"', i);
                if (end == std::string::npos) end = n;
                // A line ends at CR LF, LF or a CR alone, inside quotes too.
                for (std::size_t k = i; k < end; ++k)
                    if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= n || text[k + 1] != '\n'))) ++line;
                out.append(std::string_view(text).substr(i, end - i));
                i = end - 1;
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
        } else if (c == '"' && out.valueEmpty() && !afterQuote) {
            quoted = true;
            fieldStarted = true;
        } else if (afterQuote) {
            if (c != ' ' && c != '\t')
                sourceError("文本文件 " + path + " 第 " + std::to_string(line) + " 行的引号后有多余的字符。");
        } else {
            // The run of plain characters from here.
            std::size_t end = i + 1;
            while (end < n && !special[static_cast<unsigned char>(text[end])]) ++end;
            out.append(std::string_view(text).substr(i, end - i));
            fieldStarted = true;
            i = end - 1;
        }
    }
    if (quoted) sourceError("文本文件 " + path + " 在第 " + std::to_string(recordLine) + " 行的引号内结束，文件不完整。");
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

// The offset of the first line of text that is no plausible text
// (weighText), or, when suspicious, that holds what another encoding's bytes
// give read as GB18030; npos when none is.
std::size_t firstImplausibleLine(std::string_view text, bool suspicious) {
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        const Plausibility p = weighText(text.substr(from, end - from));
        if (!p.plausible() || (suspicious && p.suspicious())) return from;
        from = end + 1;
    }
    return std::string_view::npos;
}

// The file's lines in turn, for a question about its readings: visit(line,
// where) for each, where naming its line.
EachText eachLine(std::string_view bytes, const std::string& path) {
    return [bytes, path](const TextVisit& visit) {
        for (std::size_t from = 0; from < bytes.size();) {
            std::size_t end = bytes.find_first_of("\r\n", from);
            if (end == std::string_view::npos) end = bytes.size();
            if (!visit(bytes.substr(from, end - from), [&] {
                    return "文本文件 " + path + " 第 " + std::to_string(lineAtEnd(bytes.substr(0, from))) + " 行";
                }))
                return;
            from = end + 1;
        }
    };
}

// A file with a NUL character in it is no text file (a spreadsheet or a program).
[[noreturn]] void notText(const std::string& path) { sourceError("文件 " + path + " 不是文本文件。"); }

// Whether a byte is a control character no text holds: NUL and the others
// below the blank but the tab and the line breaks (a DOS end-of-file mark
// at the very end aside).
bool controlIn(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    return false;
}

// The text of a file that may be UTF-16 without its byte-order mark (as some
// programs save "Unicode text"): the byte order whose reading is whole text
// with no control character in it, or where both are, the likelier by the
// margin, else the one that is plausible text. Where the bytes may as well
// be text of one byte a character (no NUL in them), the reading must also be
// plausible text with nothing suspect in it. None where no order qualifies.
std::optional<Decoded> utf16WithoutMark(std::string_view bytes, bool mayBeBytes) {
    // A DOS program's end-of-file mark after the characters.
    if (bytes.size() % 2 == 1 && bytes.back() == '\x1A') bytes.remove_suffix(1);
    Decoded readings[2] = {decodeUtf16(bytes, false), decodeUtf16(bytes, true)};
    std::optional<Plausibility> weights[2];
    for (int k = 0; k < 2; ++k)
        if (readings[k].whole() && !controlIn(readings[k].text)) weights[k] = weighText(readings[k].text);
    const auto takes = [&](int k) {
        if (!weights[k] || (mayBeBytes && (!weights[k]->plausible() || weights[k]->suspicious()))) return false;
        const std::optional<Plausibility>& other = weights[1 - k];
        return !other || weights[k]->score >= other->score + kEncodingMargin ||
               (weights[k]->plausible() && !other->plausible());
    };
    for (int k = 0; k < 2; ++k)
        if (takes(k)) return std::move(readings[k]);
    return std::nullopt;
}

// The bytes of the line (1 for the first) of text; a line ends at CR LF, at
// LF or at a CR alone.
std::string_view lineOf(std::string_view text, long line) {
    std::size_t from = 0;
    for (long l = 1; l < line && from < text.size(); ++l) {
        const std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) return {};
        from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const std::size_t end = std::min(text.find_first_of("\r\n", from), text.size());
    return text.substr(from, end - from);
}

// The file's text as UTF-8, in one encoding for the whole file, never a
// mixture. A byte-order mark names the encoding: UTF-8, or UTF-16 (a
// spreadsheet's "Unicode text"); bytes that cannot be text of one byte a
// character are UTF-16 in the order that reads. Otherwise what the text
// says decides between UTF-8 and GB18030 (judgeEncoding), and where two
// readings are alike believable the user does (ask). A byte that is no
// character of that encoding refuses the file, naming its line, and so does
// a GB18030 reading that is no plausible text, naming its first implausible
// line; a file that ends inside a character is refused as cut short.
std::string decode(std::string&& file, const std::string& path, const AskEncoding& ask) {
    std::string_view bytes = file;
    const std::string_view utf8Bom = "\xEF\xBB\xBF", littleBom = "\xFF\xFE", bigBom = "\xFE\xFF";
    Decoded text;
    ClaimedReading reading;  // the encoding the file is read in, as a refusal names it
    reading.judged = true;
    std::size_t implausibleAt = std::string_view::npos;
    const bool nul = bytes.find('\0') != std::string_view::npos;
    std::optional<Decoded> utf16;
    if (bytes.substr(0, 3) == utf8Bom) {
        bytes.remove_prefix(3);
        text = decodeAs(bytes, TextEncoding::Utf8);
        reading.encoding = "UTF-8";
    } else if (bytes.substr(0, 2) == littleBom || bytes.substr(0, 2) == bigBom) {
        // UTF-16 characters are two bytes each: a 0x1A at the end is one's half.
        const bool big = bytes.substr(0, 2) == bigBom;
        bytes.remove_prefix(2);
        text = decodeUtf16(bytes, big);
        reading.encoding = "UTF-16";
    } else if ((nul || controlIn(bytes)) && (utf16 = utf16WithoutMark(bytes, !nul))) {
        text = std::move(*utf16);
        reading.encoding = "UTF-16";
    } else if (nul) {
        notText(path);
    } else {
        // DOS programs end a text file with Ctrl-Z; it is no character of the text.
        if (!bytes.empty() && bytes.back() == '\x1A') bytes.remove_suffix(1);
        // A file cut inside its last character says its encoding by what comes before.
        const std::string_view judged = withoutCutEnd(bytes);
        // A text file claims nothing of its encoding.
        reading = readUnderClaim(judged, PageClaim{});
        chooseReading(reading, judged, eachLine(judged, path), ask);
        if (const std::string refusal = namedRefusal(reading.doubt); !refusal.empty())
            sourceError("文本文件 " + path + " " + refusal);
        if (reading.chosen || (reading.encoding != "UTF-8" && reading.encoding != "GB18030")) {
            text = decodeIn(bytes, reading.encoding);
        } else if (reading.encoding == "UTF-8") {
            // Whole UTF-8 is the file's own bytes; no copy of them is made.
            if (isValidUtf8(bytes)) {
                file.resize(bytes.size());
                text.text = std::move(file);
                bytes = text.text;
            } else {
                text = decodeAs(bytes, TextEncoding::Utf8);
            }
        } else {
            text = decodeAs(bytes, TextEncoding::Gb18030);
            // Shift-JIS or Western bytes read as GB18030 whole, as rare hanzi,
            // kana and private-use codes: no shop's text.
            const bool foreign = reading.doubt == Doubt::Foreign;
            if (text.whole() && (foreign || reading.implausible))
                implausibleAt = firstImplausibleLine(text.text, foreign);
            if (foreign && implausibleAt == std::string_view::npos) implausibleAt = 0;
        }
    }
    if (text.text.find('\0') != std::string::npos) notText(path);
    // What came before the first bad byte or the first implausible line.
    std::string_view before = text.text;
    if (implausibleAt != std::string_view::npos) before = before.substr(0, implausibleAt);
    if (!text.whole() || implausibleAt != std::string_view::npos) {
        const long line = lineAtEnd(before);
        sourceError("文本文件 " + path + " 第 " + std::to_string(line) + " 行" +
                    notReadable(reading, lineOf(bytes, line), text.cut ? CutBy::FileEnd : CutBy::Nothing));
    }
    return std::move(text.text);
}

}  // namespace

std::unique_ptr<ImportSource> openTextSource(const std::string& path, const std::string& tableName,
                                             const AskEncoding& ask) {
    std::ifstream in(path, std::ios::binary);
    if (!in) sourceError("不能打开文本文件 " + path + "。");
    std::string bytes;
    std::error_code ec;
    std::size_t pieceSize = std::size_t(1) << 20;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) {
        bytes.reserve(static_cast<std::size_t>(size));
        // A short file is read in a piece of its own size (one byte more, to
        // meet its end), not a megabyte cleared for each file.
        pieceSize = static_cast<std::size_t>(std::min<std::uintmax_t>(pieceSize, size + 1));
    }
    std::vector<char> piece(pieceSize);
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad()) sourceError("不能读取文本文件 " + path + "。");
    Records records = parse(decode(std::move(bytes), path, ask), path);
    if (records.count() == 0) sourceError("文本文件 " + path + " 是空的，没有字段名。");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < records.fieldsOf(0); ++i) {
        names.emplace_back(records.value(0, i));
        if (names[i].empty()) names[i] = "F" + std::to_string(i + 1);
    }
    checkFieldNames(names, "文本文件 " + path + " ");
    for (std::size_t r = 1; r < records.count(); ++r)
        if (records.fieldsOf(r) != names.size())
            sourceError("文本文件 " + path + " 第 " + std::to_string(records.lineOf(r)) + " 行有 " +
                        std::to_string(records.fieldsOf(r)) + " 个值，与字段名的个数 " + std::to_string(names.size()) +
                        " 不符，文件可能已损坏。");
    return std::make_unique<TextSource>(tableName, std::move(names), std::move(records));
}

}  // namespace importing
