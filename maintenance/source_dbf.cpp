// dBase files through shapelib's DBF reader: the chosen file itself. Texts are
// decoded by the code page that the .cpg file beside it or the language byte
// of its header names; without either, by the one encoding, UTF-8 or
// GB18030, that makes the whole file's texts plausible (judgeEncoding).
#include <shapefil.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "maintenance/import_source.h"

namespace importing {
namespace {

// The iconv name of a code page as shapelib reports it ("LDID/77" from the
// header's language byte, or the .cpg file's text); "" when unknown.
std::string encodingOf(const char* codePage) {
    if (!codePage || !*codePage) return {};
    std::string cp(codePage);
    while (!cp.empty() && std::isspace(static_cast<unsigned char>(cp.back()))) cp.pop_back();
    std::string up;
    for (char c : cp) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up.rfind("LDID/", 0) == 0) {
        switch (std::atoi(up.c_str() + 5)) {
        case 0x01: return "CP437";
        case 0x02: return "CP850";
        case 0x03: case 0x57: return "CP1252";
        case 0x13: case 0x7B: return "CP932";
        case 0x4D: case 0x7A: return "GB18030";
        case 0x4E: case 0x79: return "CP949";
        case 0x4F: case 0x78: return "CP950";
        case 0x64: return "CP852";
        case 0x65: return "CP866";
        case 0xC8: return "CP1250";
        case 0xC9: return "CP1251";
        case 0xCA: return "CP1254";
        case 0xCB: return "CP1253";
        default: return {};
        }
    }
    if (up == "UTF-8" || up == "UTF8" || up == "65001") return "UTF-8";
    if (up == "936" || up == "CP936" || up == "GBK" || up == "GB2312" || up == "GB18030" || up == "ANSI 936")
        return "GB18030";
    bool digits = !up.empty();
    for (char c : up) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return "CP" + up;
    if (up.rfind("ANSI ", 0) == 0) return "CP" + up.substr(5);
    return up;
}

class DbfSource : public ImportSource {
public:
    DbfSource(DBFHandle h, std::string path, std::string name) : h_(h), path_(std::move(path)), name_(std::move(name)) {
        encoding_ = encodingOf(DBFGetCodePage(h_));
        if (!encoding_.empty() && encoding_ != "UTF-8") {
            // A code page iconv does not know is read as if none were named.
            try {
                (void)convertToUtf8("a", encoding_);
            } catch (const vb::VbError&) {
                encoding_.clear();
            }
        }
        const int n = DBFGetFieldCount(h_);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            const DBFFieldType t = DBFGetFieldInfo(h_, i, name, &width, &decimals);
            const char native = DBFGetNativeFieldType(h_, i);
            SourceField f;
            names.emplace_back(name);
            if (t == FTInteger || t == FTDouble) f.form = ado::FieldForm::Number, f.size = 8;
            else if (t == FTDate) f.form = ado::FieldForm::Date, f.size = 8;
            else f.form = ado::FieldForm::Text, f.size = native == 'C' && width > 0 ? width : 255;
            fields_.push_back(f);
        }
        checkSize();
        decideEncoding(names);
        for (int i = 0; i < n; ++i) {
            SourceField& f = fields_[static_cast<std::size_t>(i)];
            f.name = decodeText(names[static_cast<std::size_t>(i)], -1, i);
            if (f.name.empty()) f.name = "F" + std::to_string(i + 1);
        }
    }
    ~DbfSource() override { DBFClose(h_); }

    std::vector<std::string> tables() override { return {name_}; }
    std::vector<SourceField> fields(const std::string& table) override {
        check(table);
        return fields_;
    }

    void readRows(const std::string& table, const RowSink& sink) override {
        check(table);
        const int records = DBFGetRecordCount(h_);
        const int n = static_cast<int>(fields_.size());
        SourceRow row(fields_.size());
        for (int r = 0; r < records; ++r) {
            // shapelib gives NULL for a record it cannot read (a cut file).
            if (!DBFReadTuple(h_, r))
                sourceError("dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录不能读取，文件可能已损坏。");
            if (DBFIsRecordDeleted(h_, r)) continue;
            for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = value(r, i);
            sink(row);
        }
    }

private:
    void check(const std::string& table) const {
        if (table != name_) sourceError("数据源中没有表 " + table + "。");
    }

    // The header promises so many records of so many bytes: a shorter file was cut.
    void checkSize() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        if (ec) return;
        const auto need = static_cast<std::uintmax_t>(h_->nHeaderLength) +
                          static_cast<std::uintmax_t>(h_->nRecordLength) * static_cast<std::uintmax_t>(h_->nRecords);
        if (size < need)
            sourceError("dBase 文件 " + path_ + " 不完整：文件头记载 " + std::to_string(h_->nRecords) +
                        " 条记录，文件却没有那么长。");
    }

    // The encoding of a file whose header and .cpg name none, decided once
    // for the whole file from its field names and every value read as text
    // (all but the numbers and the binary fields) of the records to be read:
    // a GB18030 text whose bytes happen to be UTF-8 too ("纸") is read as the
    // rest of its file says. A record that cannot be read ends the look;
    // reading the rows reports it.
    void decideEncoding(const std::vector<std::string>& names) {
        if (!encoding_.empty()) return;
        std::string texts;
        for (const std::string& name : names) texts.append(name).append(1, '\n');
        [&] {
            const int records = DBFGetRecordCount(h_);
            for (int r = 0; r < records; ++r) {
                if (!DBFReadTuple(h_, r)) return;
                if (DBFIsRecordDeleted(h_, r)) continue;
                for (std::size_t i = 0; i < fields_.size(); ++i) {
                    if (fields_[i].form == ado::FieldForm::Number || binaryType(static_cast<int>(i))) continue;
                    const char* raw = DBFReadStringAttribute(h_, r, static_cast<int>(i));
                    if (!raw) return;
                    texts.append(raw).append(1, '\n');
                }
            }
        }();
        judged_ = true;
        encoding_ = judgeEncoding(texts) == TextEncoding::Utf8 ? "UTF-8" : "GB18030";
    }

    // The text of bytes in the file's encoding, leading and trailing blanks
    // removed: the value of field i in record r (from 0), or the name of
    // field i when r is negative. Bytes that are no text in it refuse the
    // file, naming the file, the record and the field.
    std::string decodeText(std::string_view bytes, int r, int i) const {
        while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
        while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
        if (encoding_ == "UTF-8" || encoding_ == "GB18030") {
            Decoded d = decodeAs(bytes, encoding_ == "UTF-8" ? TextEncoding::Utf8 : TextEncoding::Gb18030);
            if (d.whole()) return std::move(d.text);
            if (!judged_) sourceError(where(r, i) + "不是 " + encoding_ + " 编码的文字。");
            sourceError(where(r, i) + (encoding_ == "UTF-8" ? "的 UTF-8 文字已损坏。" : "既不是 UTF-8 也不是 GB18030 编码的文字。"));
        }
        try {
            return convertToUtf8(bytes, encoding_);
        } catch (const vb::VbError&) {
            sourceError(where(r, i) + "不是 " + encoding_ + " 编码的文字。");
        }
    }

    // Where a text stands, for a message: the value of field i in record r,
    // or the name of field i when r is negative.
    std::string where(int r, int i) const {
        if (r < 0) return "dBase 文件 " + path_ + " 的第 " + std::to_string(i + 1) + " 个字段名";
        return "dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录中字段 " +
               fields_[static_cast<std::size_t>(i)].name + " ";
    }

    // The binary fields of Visual FoxPro (a four-byte integer I, a double B,
    // a currency Y) hold no text: read as text they would give bytes, never
    // their number.
    bool binaryType(int i) const {
        const char t = DBFGetNativeFieldType(h_, i);
        return t == 'I' || t == 'B' || t == 'Y';
    }
    [[noreturn]] void binaryField(int r, int i) const {
        sourceError(where(r, i) + "是二进制字段（类型 " + std::string(1, DBFGetNativeFieldType(h_, i)) +
                    "），不能导入。");
    }

    // One read of the field's text per value; a blank value is Null.
    vb::Variant value(int r, int i) const {
        const char* raw = DBFReadStringAttribute(h_, r, i);
        if (!raw) sourceError("dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录不能读取，文件可能已损坏。");
        const SourceField& f = fields_[static_cast<std::size_t>(i)];
        if (binaryType(i)) binaryField(r, i);
        if (f.form == ado::FieldForm::Number) {
            std::string_view t(raw);
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            // Blank, or stars for a value too wide for its field (dBase's null).
            if (t.empty() || t.front() == '*') return vb::Variant::null();
            return vb::Variant(std::strtod(raw, nullptr));
        }
        if (f.form == ado::FieldForm::Date) {
            std::string_view t(raw);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            if (t.empty() || t == "00000000") return vb::Variant::null();
            // YYYYMMDD; a value that is no calendar date stays as it was written.
            if (t.size() == 8) {
                bool digits = true;
                for (char c : t) digits = digits && c >= '0' && c <= '9';
                if (digits) {
                    const int y = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
                    const int m = (t[4] - '0') * 10 + (t[5] - '0'), d = (t[6] - '0') * 10 + (t[7] - '0');
                    const vb::DateSerial serial = vb::DateSerialOf(y, m, d);
                    int yy, mm, dd;
                    vb::splitDate(serial, yy, mm, dd);
                    if (yy == y && mm == m && dd == d) return vb::Variant::date(serial);
                }
            }
            return vb::Variant(decodeText(t, r, i));
        }
        std::string s = decodeText(raw, r, i);
        if (s.empty()) return vb::Variant::null();
        return vb::Variant(std::move(s));
    }

    DBFHandle h_;
    std::string path_, name_, encoding_;
    bool judged_ = false;  // the encoding was judged from the texts, not named by the file
    std::vector<SourceField> fields_;
};

}  // namespace

std::unique_ptr<ImportSource> openDbfSource(const std::string& path, const std::string& tableName) {
    DBFHandle h = DBFOpen(path.c_str(), "rb");
    if (!h) sourceError("不能打开 dBase 文件 " + path + "：它不是 dBase 数据文件或已损坏。");
    try {
        return std::make_unique<DbfSource>(h, path, tableName);
    } catch (...) {
        // The constructor failed before the source took the handle over.
        DBFClose(h);
        throw;
    }
}

}  // namespace importing
