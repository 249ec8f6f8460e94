// dBase files through shapelib's DBF reader: the chosen file itself. Texts are
// decoded by what the whole file's texts say, its field names among them:
// the code page that the .cpg file beside it or the language byte of its
// header names is a claim they must bear out (readUnderClaim); without
// either, the one encoding, UTF-8 or GB18030, that makes them plausible.
// Memo fields are read from the memo file beside it (.DBT of dBase III and
// IV, .FPT of FoxPro), in the file's encoding.
#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "maintenance/import_source.h"
#include "maintenance/encoding_decision.h"

namespace importing {
namespace {

// A memo file beside a dBase file: the memo texts that the records point to
// by block number, read with every offset and length checked against the
// file's size, so that a damaged memo file is refused and never read past.
class MemoFile {
public:
    enum class Kind { DBase3, DBase4, FoxPro };

    MemoFile(const std::filesystem::path& path, Kind kind, std::string dbfPath)
        : path_(path.string()), dbfPath_(std::move(dbfPath)), kind_(kind), in_(path, std::ios::binary) {
        std::error_code ec;
        size_ = std::filesystem::file_size(path, ec);
        if (ec || !in_) sourceError("dBase 文件 " + dbfPath_ + " 的备注文件 " + path_ + " 不能打开。");
        if (size_ < 512) damaged("没有完整的文件头");
        const std::string head = bytes(0, 512);
        if (kind_ == Kind::FoxPro) {
            // SET BLOCKSIZE TO 0 gives blocks of one byte.
            blockSize_ = (static_cast<unsigned char>(head[6]) << 8) | static_cast<unsigned char>(head[7]);
            if (blockSize_ == 0) blockSize_ = 1;
        } else if (kind_ == Kind::DBase4) {
            blockSize_ = static_cast<unsigned char>(head[20]) | (static_cast<unsigned char>(head[21]) << 8);
            if (blockSize_ == 0) blockSize_ = 512;
        }
    }

    // The bytes of the memo that starts at block n, for the record (1-based)
    // and field named in a refusal.
    std::string text(std::uint64_t n, long record, const std::string& field) {
        const std::uint64_t at = n * blockSize_;
        // The header takes the first 512 bytes; no memo starts inside it.
        if (n == 0 || at / blockSize_ != n || at < 512 || at >= size_) pointsOutside(record, field);
        if (kind_ == Kind::FoxPro) {
            if (size_ - at < 8) pointsOutside(record, field);
            const std::string h = bytes(at, 8);
            const std::uint64_t length = bigEndian(h, 4);
            if (length > size_ - at - 8) cut(record, field);
            return bytes(at + 8, length);
        }
        if (kind_ == Kind::DBase4) {
            const std::string h = bytes(at, std::min<std::uint64_t>(8, size_ - at));
            if (h.size() == 8 && h.compare(0, 4, "\xFF\xFF\x08\x00", 4) == 0) {
                // The length counts the eight bytes of the block's own head.
                const std::uint64_t length = littleEndian(h, 4);
                if (length < 8 || length - 8 > size_ - at - 8) cut(record, field);
                std::string t = bytes(at + 8, length - 8);
                if (const auto end = t.find('\x1A'); end != std::string::npos) t.resize(end);
                return t;
            }
        }
        // dBase III: the text runs to its end-of-file mark (two 0x1A bytes).
        std::string t;
        for (std::uint64_t pos = at; pos < size_;) {
            const std::string chunk = bytes(pos, std::min<std::uint64_t>(4096, size_ - pos));
            if (const auto end = chunk.find('\x1A'); end != std::string::npos) return t + chunk.substr(0, end);
            t += chunk;
            pos += chunk.size();
        }
        cut(record, field);
    }

private:
    std::string bytes(std::uint64_t at, std::uint64_t count) {
        std::string b(static_cast<std::size_t>(count), '\0');
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(at));
        if (count && !in_.read(b.data(), static_cast<std::streamsize>(count)))
            sourceError("dBase 文件 " + dbfPath_ + " 的备注文件 " + path_ + " 不能读取。");
        return b;
    }
    static std::uint64_t bigEndian(const std::string& b, std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
        return v;
    }
    static std::uint64_t littleEndian(const std::string& b, std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t k = 4; k-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
        return v;
    }
    [[noreturn]] void damaged(const std::string& why) const {
        sourceError("dBase 文件 " + dbfPath_ + " 的备注文件 " + path_ + " 已损坏：" + why + "。");
    }
    [[noreturn]] void pointsOutside(long record, const std::string& field) const {
        damaged("第 " + std::to_string(record) + " 条记录的备注字段 " + field + " 指向文件之外");
    }
    [[noreturn]] void cut(long record, const std::string& field) const {
        damaged("第 " + std::to_string(record) + " 条记录的备注字段 " + field + " 的文字不完整");
    }

    std::string path_, dbfPath_;
    Kind kind_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::uint64_t blockSize_ = 512;
};

// The memo file of a dBase file: the same name with .DBT or .FPT, in any
// case, the one its version byte says first. None when neither is there.
std::optional<std::pair<std::filesystem::path, MemoFile::Kind>> memoFileOf(const std::string& dbfPath,
                                                                           unsigned char version) {
    namespace fs = std::filesystem;
    const fs::path dbf(dbfPath);
    const auto folded = [](const std::string& t) { return vb::LCase(t); };
    const std::string stem = folded(dbf.stem().string());
    const bool foxPro = version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
    const fs::path folder = dbf.has_parent_path() ? dbf.parent_path() : fs::path(".");
    std::optional<fs::path> dbt, fpt;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (folded(p.stem().string()) != stem) continue;
        const std::string ext = folded(p.extension().string());
        if (ext == ".dbt" && (!dbt || p.filename() == dbf.stem().string() + ".DBT")) dbt = p;
        if (ext == ".fpt" && (!fpt || p.filename() == dbf.stem().string() + ".FPT")) fpt = p;
    }
    const auto dbase = version == 0x83 ? MemoFile::Kind::DBase3 : MemoFile::Kind::DBase4;
    if (foxPro && fpt) return std::pair{*fpt, MemoFile::Kind::FoxPro};
    if (dbt) return std::pair{*dbt, dbase};
    if (fpt) return std::pair{*fpt, MemoFile::Kind::FoxPro};
    return std::nullopt;
}

// The file under shapelib's reader, read in large pieces: shapelib seeks and
// reads each record on its own, which through stdio costs two system calls
// a record. Reads only; every byte comes from the file as it is.
class PieceFile {
public:
    static SAFile open(const char* path, const char* access) {
        if (!access || std::strchr(access, 'r') == nullptr || std::strchr(access, '+') || std::strchr(access, 'w'))
            return nullptr;
        std::FILE* f = std::fopen(path, "rb");
        if (!f) return nullptr;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        return reinterpret_cast<SAFile>(new PieceFile(f, ec ? 0 : size));
    }
    static SAOffset read(void* p, SAOffset size, SAOffset count, SAFile file) {
        return self(file)->read(static_cast<char*>(p), size, count);
    }
    static SAOffset write(void*, SAOffset, SAOffset, SAFile) { return 0; }
    static SAOffset seek(SAFile file, SAOffset offset, int whence) { return self(file)->seek(offset, whence); }
    static SAOffset tell(SAFile file) { return self(file)->pos_; }
    static int flush(SAFile) { return 0; }
    static int close(SAFile file) {
        delete self(file);
        return 0;
    }
    static void hooks(SAHooks& h) {
        SASetupDefaultHooks(&h);
        h.FOpen = open;
        h.FRead = read;
        h.FWrite = write;
        h.FSeek = seek;
        h.FTell = tell;
        h.FFlush = flush;
        h.FClose = close;
    }

    PieceFile(const PieceFile&) = delete;
    PieceFile& operator=(const PieceFile&) = delete;

private:
    static constexpr std::size_t kPiece = std::size_t(1) << 20;

    PieceFile(std::FILE* f, std::uint64_t size) : f_(f), size_(size) { std::setvbuf(f_, nullptr, _IONBF, 0); }
    ~PieceFile() { std::fclose(f_); }
    static PieceFile* self(SAFile file) { return reinterpret_cast<PieceFile*>(file); }

    // As fread: the whole items read; a short count at the end or on an error.
    SAOffset read(char* out, SAOffset size, SAOffset count) {
        if (size == 0 || count == 0) return 0;
        const std::uint64_t want = std::uint64_t(size) * count;
        std::uint64_t done = 0;
        while (done < want) {
            if (pos_ < start_ || pos_ >= start_ + piece_.size()) {
                if (!fill()) break;
            }
            const std::uint64_t at = pos_ - start_;
            const std::uint64_t n = std::min<std::uint64_t>(want - done, piece_.size() - at);
            std::memcpy(out + done, piece_.data() + at, static_cast<std::size_t>(n));
            done += n;
            pos_ += n;
        }
        // fread leaves the position after the bytes it read, whole items or not.
        return static_cast<SAOffset>(done / size);
    }
    // The piece of the file from the position on; false at its end or on an error.
    bool fill() {
        // A small table takes a piece of its own size, not a megabyte that is
        // cleared for each file opened; past the size known at the opening
        // (a file that grew) a whole piece is read.
        const std::size_t want =
            size_ > pos_ ? static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - pos_)) : kPiece;
        piece_.resize(want);
        start_ = pos_;
        if (std::fseek(f_, static_cast<long>(pos_), SEEK_SET) != 0) {
            piece_.clear();
            return false;
        }
        const std::size_t got = std::fread(piece_.data(), 1, want, f_);
        piece_.resize(got);
        return got > 0;
    }
    SAOffset seek(SAOffset offset, int whence) {
        std::uint64_t base = 0;
        if (whence == SEEK_CUR) base = pos_;
        else if (whence == SEEK_END) {
            if (std::fseek(f_, 0, SEEK_END) != 0) return static_cast<SAOffset>(-1);
            const long end = std::ftell(f_);
            if (end < 0) return static_cast<SAOffset>(-1);
            base = static_cast<std::uint64_t>(end);
        } else if (whence != SEEK_SET) {
            return static_cast<SAOffset>(-1);
        }
        pos_ = base + offset;
        return 0;
    }

    std::FILE* f_;
    std::uint64_t size_;
    std::uint64_t pos_ = 0, start_ = 0;
    std::vector<char> piece_;
};

// The significant digits a double keeps whatever they are.
constexpr int kDoubleDigits = 15;

class DbfSource : public ImportSource {
public:
    DbfSource(DBFHandle h, std::string path, std::string name, const AskEncoding& ask)
        : h_(h), path_(std::move(path)), name_(std::move(name)) {
        const int n = DBFGetFieldCount(h_);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            const DBFFieldType t = DBFGetFieldInfo(h_, i, name, &width, &decimals);
            const char native = DBFGetNativeFieldType(h_, i);
            SourceField f;
            names.emplace_back(name);
            memo_.push_back(native == 'M');
            binary_.push_back(binaryKind(native, width));
            number_.push_back(t == FTInteger || t == FTDouble);
            // A memo holds a text of any length; the copy cuts it to its target field.
            if (native == 'M') f.form = ado::FieldForm::Text, f.size = 65535;
            // A number field wider than a double's 15 digits (an identity
            // card's 18) arrives as the digits it holds, each of them kept.
            else if (number_.back() && width > kDoubleDigits) f.form = ado::FieldForm::Text, f.size = width;
            else if (number_.back()) f.form = ado::FieldForm::Number, f.size = 8;
            else if (t == FTDate) f.form = ado::FieldForm::Date, f.size = 8;
            else if (binary_.back() == Binary::DateTime) f.form = ado::FieldForm::Date, f.size = 8;
            else if (binary_.back() != Binary::None && binary_.back() != Binary::Unknown)
                f.form = ado::FieldForm::Number, f.size = 8;
            else f.form = ado::FieldForm::Text, f.size = native == 'C' && width > 0 ? width : 255;
            fields_.push_back(f);
        }
        checkSize();
        const std::string all = texts(names);
        reading_ = readUnderClaim(all, dbaseClaim(DBFGetCodePage(h_)));
        chooseReading(reading_, all, [&](const TextVisit& visit) {
            eachText(names, [&](int r, int i, std::string_view text) {
                text = trimmed(text);
                return visit(text, [&] {
                    // The names read alike before a value that does not: either reading names its field.
                    for (std::size_t k = 0; r >= 0 && k < names.size(); ++k)
                        fields_[k].name = decodeIn(trimmed(names[k]), reading_.encoding).text;
                    return where(r, i);
                });
            });
        }, ask);
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) {
            SourceField& f = fields_[static_cast<std::size_t>(i)];
            f.name = decodeText(names[static_cast<std::size_t>(i)], -1, i);
            if (f.name.empty()) f.name = "F" + std::to_string(i + 1);
            if (binary_[static_cast<std::size_t>(i)] == Binary::Unknown)
                f.unreadable = "dBase 文件 " + path_ + " 的字段 " + f.name + " 是类型 " +
                               std::string(1, DBFGetNativeFieldType(h_, i)) + " 的字段，它的值不能读取";
            if (!hidden(i)) shown.push_back(f.name);
        }
        checkFieldNames(shown, "dBase 文件 " + path_ + " ");
        nullFlags();
        openMemoFile();
    }
    ~DbfSource() override { DBFClose(h_); }

    std::vector<std::string> tables() override { return {name_}; }
    std::vector<SourceField> fields(const std::string& table) override {
        check(table);
        std::vector<SourceField> out;
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (!hidden(static_cast<int>(i))) out.push_back(fields_[i]);
        return out;
    }

    void readRows(const std::string& table, const RowSink& sink) override {
        check(table);
        const int records = DBFGetRecordCount(h_);
        const int n = static_cast<int>(fields_.size());
        SourceRow row;
        for (int r = 0; r < records; ++r) {
            // shapelib gives NULL for a record it cannot read (a cut file).
            const char* record = DBFReadTuple(h_, r);
            if (!record) unreadable(r);
            // A record is kept (blank) or deleted ("*"); any other mark is damage.
            if (record[0] != ' ' && record[0] != '*')
                sourceError("dBase 文件 " + path_ + " 已损坏：第 " + std::to_string(r + 1) +
                            " 条记录的删除标记既不是空格也不是“*”。");
            if (DBFIsRecordDeleted(h_, r)) continue;
            row.clear();
            for (int i = 0; i < n; ++i)
                if (!hidden(i)) row.push_back(value(r, i));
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
        // After the records only the end-of-file mark 0x1A may follow: more
        // means records that the count leaves out (a damaged header).
        bool whole = size == need;
        if (size == need + 1) {
            std::ifstream in(path_, std::ios::binary);
            char mark = 0;
            in.seekg(static_cast<std::streamoff>(need));
            whole = in.get(mark) && mark == '\x1A';
        }
        if (!whole)
            sourceError("dBase 文件 " + path_ + " 已损坏：文件头记载 " + std::to_string(h_->nRecords) +
                        " 条记录，文件却比这更长。");
    }

    // A memo field's texts live in the memo file beside the file; without it
    // the import would store block numbers for texts.
    void openMemoFile() {
        std::size_t first = 0;
        while (first < memo_.size() && !memo_[first]) ++first;
        if (first == memo_.size()) return;
        unsigned char version = 0;
        {
            std::ifstream in(path_, std::ios::binary);
            char c = 0;
            if (in.get(c)) version = static_cast<unsigned char>(c);
        }
        const auto found = memoFileOf(path_, version);
        if (!found)
            sourceError("dBase 文件 " + path_ + " 的备注字段 " + fields_[first].name +
                        " 的备注文件（.DBT 或 .FPT）不存在，备注文字不能读取。");
        memoFile_.emplace(found->first, found->second, path_);
    }

    // A memo field's block number: ten digits, or (Visual FoxPro) a binary
    // integer of four bytes; blank or 0 is no memo.
    vb::Variant memoValue(int r, int i) const {
        const char* record = DBFReadTuple(h_, r);
        if (!record) unreadable(r);
        const std::string_view raw(record + h_->panFieldOffset[i], static_cast<std::size_t>(h_->panFieldSize[i]));
        const std::string& field = fields_[static_cast<std::size_t>(i)].name;
        std::uint64_t block = 0;
        if (raw.size() == 4) {
            for (std::size_t k = 4; k-- > 0;) block = (block << 8) | static_cast<unsigned char>(raw[k]);
        } else {
            std::string_view t = raw;
            while (!t.empty() && (t.front() == ' ' || t.front() == '\0')) t.remove_prefix(1);
            while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
            for (char c : t) {
                if (c < '0' || c > '9' || block > (std::uint64_t(1) << 40))
                    sourceError("dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录的备注字段 " + field +
                                " 不是块号，文件可能已损坏。");
                block = block * 10 + static_cast<std::uint64_t>(c - '0');
            }
        }
        if (block == 0) return vb::Variant::null();
        std::string s = decodeText(memoFile_->text(block, r + 1, field), r, i);
        if (s.empty()) return vb::Variant::null();
        return vb::Variant(std::move(s));
    }

    [[noreturn]] void unreadable(int r) const {
        sourceError("dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录不能读取，文件可能已损坏。");
    }

    // Every text of the file, each on a line of its own, for the decision
    // of its encoding: its field names and every value read as text (all but
    // the numbers and the binary fields) of the records to be read. A GB18030
    // text whose bytes happen to be UTF-8 too ("纸") is read as the rest of
    // its file says.
    std::string texts(const std::vector<std::string>& names) {
        std::string texts;
        eachText(names, [&](int, int, std::string_view text) {
            texts.append(text).append(1, '\n');
            return true;
        });
        return texts;
    }

    // Those texts in the file's order: the field names (r -1), then every
    // value read as text of the records to be read, as onText(r, i, bytes),
    // which returns false to stop. A record that cannot be read ends the
    // walk; reading the rows reports it.
    template <class OnText>
    void eachText(const std::vector<std::string>& names, OnText onText) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!onText(-1, static_cast<int>(i), names[i])) return;
        const int records = DBFGetRecordCount(h_);
        for (int r = 0; r < records; ++r) {
            const char* record = DBFReadTuple(h_, r);
            if (!record) return;
            if (DBFIsRecordDeleted(h_, r)) continue;
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                // A memo field holds a block number here, not its text.
                if (number_[i] || binaryType(static_cast<int>(i)) || memo_[i]) continue;
                const char* raw = DBFReadStringAttribute(h_, r, static_cast<int>(i));
                if (!raw) return;
                // A text its writer cut at the field's width inside a
                // character says its encoding by what comes before.
                std::string_view text(raw);
                if (fillsField(record, static_cast<int>(i))) text = withoutCutEnd(trimmed(text));
                if (!onText(r, static_cast<int>(i), text)) return;
            }
        }
    }

    // A text of the file without the blanks (and NULs) a field pads it with.
    static std::string_view trimmed(std::string_view bytes) {
        while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
        while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
        return bytes;
    }

    // The text of bytes in the file's encoding, leading and trailing blanks
    // removed: the value of field i in record r (from 0), or the name of
    // field i when r is negative. Bytes that are no text in it refuse the
    // file, naming the file, the record and the field, and so does the first
    // text beyond ASCII of a file whose encoding is in doubt.
    std::string decodeText(std::string_view bytes, int r, int i) const {
        bytes = trimmed(bytes);
        if (const std::string doubt = doubtOf(bytes, reading_); !doubt.empty()) sourceError(where(r, i) + doubt);
        Decoded d = readText(bytes, reading_);
        if (!d.whole())
            sourceError(where(r, i) +
                        notReadable(reading_, bytes,
                                    d.cut && r >= 0 && fillsField(DBFReadTuple(h_, r), i) ? CutBy::FieldWidth
                                                                                          : CutBy::Nothing));
        return std::move(d.text);
    }

    // Whether the value of field i in the record takes the field's whole
    // width, its last byte no blank: where a writer that cuts by bytes cut.
    bool fillsField(const char* record, int i) const {
        if (!record || memo_[static_cast<std::size_t>(i)] || binaryType(i)) return false;
        const int width = h_->panFieldSize[i];
        if (width <= 0) return false;
        const char last = record[h_->panFieldOffset[i] + width - 1];
        return last != ' ' && last != '\0';
    }

    // Where a text stands, for a message: the value of field i in record r,
    // or the name of field i when r is negative.
    std::string where(int r, int i) const {
        if (r < 0) return "dBase 文件 " + path_ + " 的第 " + std::to_string(i + 1) + " 个字段名";
        return "dBase 文件 " + path_ + " 的第 " + std::to_string(r + 1) + " 条记录中字段 " +
               fields_[static_cast<std::size_t>(i)].name + " ";
    }

    // The fields that hold their value in binary, not as text: Visual
    // FoxPro's integer I, double B (eight bytes wide; dBase's B of ten is a
    // memo block), currency Y and date-time T. Unknown: a kind whose values
    // this reader cannot read (a picture, an OLE object, a varchar of Visual
    // FoxPro, a type no dBase of 32-byte field descriptors knows).
    enum class Binary { None, Integer, Double, Currency, DateTime, NullFlags, Unknown };
    static Binary binaryKind(char type, int width) {
        switch (type) {
        case 'C': case 'N': case 'F': case 'D': case 'L': case 'M': return Binary::None;
        case 'I': return width == 4 ? Binary::Integer : Binary::Unknown;
        case 'B': return width == 8 ? Binary::Double : Binary::Unknown;
        case 'Y': return width == 8 ? Binary::Currency : Binary::Unknown;
        case 'T': return width == 8 ? Binary::DateTime : Binary::Unknown;
        case '0': return Binary::NullFlags;
        default: return Binary::Unknown;
        }
    }
    bool binaryType(int i) const { return binary_[static_cast<std::size_t>(i)] != Binary::None; }
    // Visual FoxPro's own field of null marks (_NullFlags), which its tools never show.
    bool hidden(int i) const { return binary_[static_cast<std::size_t>(i)] == Binary::NullFlags; }

    // Where the null mark of each field of Visual FoxPro that may be null
    // lies in _NullFlags: one bit a field, in field order, a varchar's
    // length mark first.
    void nullFlags() {
        int flagsField = -1;
        for (std::size_t i = 0; i < binary_.size(); ++i)
            if (binary_[i] == Binary::NullFlags) flagsField = static_cast<int>(i);
        nullBit_.assign(fields_.size(), -1);
        if (flagsField < 0 || !h_->pszHeader) return;
        int bit = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (static_cast<int>(i) == flagsField) continue;
            const unsigned char flags = static_cast<unsigned char>(h_->pszHeader[i * XBASE_FLDHDR_SZ + 18]);
            const char type = DBFGetNativeFieldType(h_, static_cast<int>(i));
            if (type == 'V' || type == 'Q') ++bit;
            if (flags & 0x02) nullBit_[i] = bit++;
        }
        if (bit > 8 * h_->panFieldSize[flagsField]) nullBit_.assign(fields_.size(), -1);
        nullFlagsField_ = flagsField;
    }
    bool markedNull(const char* record, int i) const {
        const int bit = nullBit_.empty() ? -1 : nullBit_[static_cast<std::size_t>(i)];
        if (bit < 0 || nullFlagsField_ < 0) return false;
        const unsigned char byte =
            static_cast<unsigned char>(record[h_->panFieldOffset[nullFlagsField_] + bit / 8]);
        return (byte >> (bit % 8)) & 1;
    }

    // The value of a binary field of Visual FoxPro, little-endian; a field
    // marked null in _NullFlags is Null.
    vb::Variant binaryValue(const char* record, int r, int i) const {
        const Binary kind = binary_[static_cast<std::size_t>(i)];
        const auto* b = reinterpret_cast<const unsigned char*>(record + h_->panFieldOffset[i]);
        if (markedNull(record, i)) return vb::Variant::null();
        auto little = [&](int at, int bytes) {
            std::uint64_t v = 0;
            for (int k = bytes; k-- > 0;) v = (v << 8) | b[at + k];
            return v;
        };
        switch (kind) {
        case Binary::Integer: return vb::Variant(double(static_cast<std::int32_t>(little(0, 4))));
        case Binary::Currency: return vb::Variant(double(static_cast<std::int64_t>(little(0, 8))) / 10000.0);
        case Binary::Double: {
            const std::uint64_t bits = little(0, 8);
            double x = 0;
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x)) sourceError(where(r, i) + "的值不是数字，文件可能已损坏。");
            return vb::Variant(x);
        }
        case Binary::DateTime: {
            // The Julian day number, then the milliseconds since midnight; a
            // day of 0 (or blanks) is no date.
            const auto day = static_cast<std::int32_t>(little(0, 4));
            const auto ms = static_cast<std::int32_t>(little(4, 4));
            if (day <= 0 || day == 0x20202020) return vb::Variant::null();
            if (ms < 0 || ms >= 86400000) sourceError(where(r, i) + "的值不是日期时间，文件可能已损坏。");
            // Day 2415019 of the Julian count is 1899-12-30, day 0 of a date
            // serial. The time is kept to its second, as Visual FoxPro keeps
            // it: what its rounding leaves below a second never carries into
            // the next day.
            return vb::Variant::date(double(day - 2415019) + double(ms / 1000) / 86400.0);
        }
        default: return vb::Variant::null();
        }
    }

    // One read of the field's text per value; a blank value is Null.
    vb::Variant value(int r, int i) const {
        if (memo_[static_cast<std::size_t>(i)]) return memoValue(r, i);
        const char* raw = DBFReadStringAttribute(h_, r, i);
        if (!raw) unreadable(r);
        const SourceField& f = fields_[static_cast<std::size_t>(i)];
        if (binaryType(i)) {
            const char* record = DBFReadTuple(h_, r);
            if (!record) unreadable(r);
            return binaryValue(record, r, i);
        }
        if (number_[static_cast<std::size_t>(i)]) {
            std::string_view t(raw);
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            if (t.empty()) return vb::Variant::null();
            if (const char* record = DBFReadTuple(h_, r); record && markedNull(record, i)) return vb::Variant::null();
            // Stars are what dBase writes for a number too wide for its
            // field: the number is lost, and 0 or blank would be untrue.
            double x = 0;
            if (!writtenNumber(t, x)) {
                while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
                sourceError(where(r, i) + "的值“" + decodeText(t, r, i) + "”不是数字。");
            }
            if (f.form == ado::FieldForm::Text) {
                while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
                return vb::Variant(std::string(t));
            }
            return vb::Variant(x);
        }
        if (f.form == ado::FieldForm::Date) {
            std::string_view t(raw);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            if (t.empty() || t == "00000000") return vb::Variant::null();
            // YYYYMMDD of a calendar date; anything else refuses the file,
            // quoting what it holds.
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
            sourceError(where(r, i) + "的值“" + decodeText(t, r, i) + "”不是有效的日期。");
        }
        std::string s = decodeText(raw, r, i);
        if (s.empty()) return vb::Variant::null();
        return vb::Variant(std::move(s));
    }

    DBFHandle h_;
    std::string path_, name_;
    ClaimedReading reading_;  // how its texts are read
    std::vector<SourceField> fields_;
    std::vector<bool> memo_;
    std::vector<bool> number_;  // per field, whether it is a number field (N, F)
    std::vector<Binary> binary_;
    std::vector<int> nullBit_;  // per field, its bit in _NullFlags; -1 for none
    int nullFlagsField_ = -1;
    // Mutable: reading a memo moves the file's position, not what it holds.
    mutable std::optional<MemoFile> memoFile_;
};

}  // namespace

std::unique_ptr<ImportSource> openDbfSource(const std::string& path, const std::string& tableName,
                                            const AskEncoding& ask) {
    SAHooks hooks;
    PieceFile::hooks(hooks);
    DBFHandle h = DBFOpenLL(path.c_str(), "rb", &hooks);
    if (!h) sourceError("不能打开 dBase 文件 " + path + "：它不是 dBase 数据文件或已损坏。");
    try {
        return std::make_unique<DbfSource>(h, path, tableName, ask);
    } catch (...) {
        // The constructor failed before the source took the handle over.
        DBFClose(h);
        throw;
    }
}

}  // namespace importing
