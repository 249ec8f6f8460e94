// Access databases: every table whose name does not begin with "MSys", with
// its columns and rows, as the Access reader (tolvix-mdbread, libmdb) found
// them. The reader runs in a process of its own with a time limit, and its
// whole stream is read back here (maintenance/access_wire.h): a file on which
// the library crashes or hangs is then a damaged file, and the user's session
// goes on.
#include <cstdint>

#include "maintenance/access_wire.h"
#include "maintenance/import_source.h"
#include "maintenance/reader_program.h"
#include "maintenance/wire_reader.h"

namespace importing {
namespace {

namespace wire = importing::access_wire;

const char* const kReader = "tolvix-mdbread";

struct Table {
    std::string name;
    bool readable = false;
    std::vector<SourceField> fields;
    std::size_t rowsAt = 0;        // where its first row starts in the stream
    std::uint32_t declared = 0;    // the rows the table says it holds
};

// Reads the reader's stream and checks that it is whole: every table named,
// described and its rows, each row of as many values as its table has
// columns. False when it is not one whole stream, which only a reader that
// ended half-way (or not ours) writes.
bool parse(std::string_view stream, bool& refused, wire::Refusal& refusal, std::vector<Table>& tables) {
    WireReader in(stream);
    if (!in.magic(wire::kMagic)) return false;
    std::size_t described = 0;
    for (;;) {
        unsigned char tag = 0;
        if (!in.byte(tag)) return false;
        switch (tag) {
        case wire::kEnd: return in.atEnd() && described == tables.size();
        case wire::kRefused: {
            unsigned char why = 0;
            if (refused || !tables.empty() || !in.byte(why) || why < 1 || why > 3) return false;
            refused = true;
            refusal = static_cast<wire::Refusal>(why);
            break;
        }
        case wire::kTable: {
            std::string_view name;
            if (refused || described > 0 || !in.text(name)) return false;
            tables.emplace_back().name = std::string(name);
            break;
        }
        case wire::kUnreadable:
            if (described >= tables.size()) return false;
            ++described;
            break;
        case wire::kColumns: {
            if (described >= tables.size()) return false;
            Table& t = tables[described++];
            std::uint32_t n = 0;
            if (!in.little(n, 4)) return false;
            for (std::uint32_t i = 0; i < n; ++i) {
                std::string_view name;
                unsigned char kind = 0;
                std::uint32_t size = 0;
                if (!in.text(name) || !in.byte(kind) || !in.little(size, 4)) return false;
                SourceField f;
                f.name = std::string(name);
                switch (static_cast<wire::ColumnKind>(kind)) {
                case wire::ColumnKind::Number: f.form = ado::FieldForm::Number; break;
                case wire::ColumnKind::Date: f.form = ado::FieldForm::Date; break;
                case wire::ColumnKind::Text: f.form = ado::FieldForm::Text; break;
                default: return false;
                }
                f.size = static_cast<long>(size);
                t.fields.push_back(f);
            }
            t.readable = true;
            t.rowsAt = in.at();
            for (;;) {
                unsigned char rowTag = 0;
                if (!in.byte(rowTag)) return false;
                if (rowTag == wire::kRowsEnd) break;
                if (rowTag != wire::kRow) return false;
                for (std::uint32_t i = 0; i < n; ++i) {
                    unsigned char flag = 0;
                    std::string_view value;
                    if (!in.byte(flag) || flag > 1 || (flag == 1 && !in.text(value))) return false;
                }
            }
            if (!in.little(t.declared, 4)) return false;
            break;
        }
        default: return false;
        }
    }
}

class MdbSource : public ImportSource {
public:
    MdbSource(std::string path, std::string stream, std::vector<Table> tables)
        : path_(std::move(path)), stream_(std::move(stream)), tables_(std::move(tables)) {}

    std::vector<std::string> tables() override {
        std::vector<std::string> names;
        for (const Table& t : tables_) names.push_back(t.name);
        return names;
    }

    std::vector<SourceField> fields(const std::string& table) override { return find(table).fields; }

    void readRows(const std::string& table, const RowSink& sink) override {
        const Table& t = find(table);
        const std::size_t n = t.fields.size();
        WireReader in(stream_, t.rowsAt);
        SourceRow row(n);
        std::uint32_t rows = 0;
        unsigned char tag = 0;
        // The stream was checked whole when the file was opened.
        while (in.byte(tag) && tag == wire::kRow) {
            for (std::size_t i = 0; i < n; ++i) {
                unsigned char flag = 0;
                std::string_view text;
                in.byte(flag);
                if (flag == 0 || !in.text(text)) {
                    row[i] = vb::Variant::null();
                    continue;
                }
                // The library's texts are UTF-8 when it read the file right;
                // other bytes are a file it misread, never a value to store.
                if (!isValidUtf8(text)) refuse(table, rows, i, "的文字不是有效的 UTF-8 编码，文件可能已损坏。");
                const std::string s(text);
                switch (t.fields[i].form) {
                case ado::FieldForm::Number: {
                    double x = 0;
                    if (!writtenNumber(s, x)) refuse(table, rows, i, "的值“" + s + "”不是数字。");
                    row[i] = vb::Variant(x);
                    break;
                }
                case ado::FieldForm::Date: {
                    vb::DateSerial d = 0;
                    if (!vb::parseDate(s, d)) refuse(table, rows, i, "的值“" + s + "”不是有效的日期。");
                    row[i] = vb::Variant::date(d);
                    break;
                }
                default: row[i] = vb::Variant(s);
                }
            }
            ++rows;
            sink(row);
        }
        // A cut file reads as fewer rows without a word: the table's own count tells.
        if (rows != t.declared)
            sourceError("Access 表 " + table + " 记载 " + std::to_string(t.declared) + " 条记录，只读到 " +
                        std::to_string(rows) + " 条，文件可能已损坏。");
    }

private:
    // Refuses the table for the value of field i in its row (0 for the first).
    [[noreturn]] void refuse(const std::string& table, std::uint32_t row, std::size_t i, const std::string& why) const {
        sourceError("Access 数据库 " + path_ + " 的表 " + table + " 第 " + std::to_string(row + 1) + " 条记录中字段 " +
                    find(table).fields[i].name + " " + why);
    }

    const Table& find(const std::string& name) const {
        for (const Table& t : tables_) {
            if (t.name != name) continue;
            if (!t.readable) sourceError("不能读取 Access 表 " + name + "，文件可能已损坏。");
            return t;
        }
        sourceError("Access 数据库中没有表 " + name + "。");
    }

    std::string path_;
    std::string stream_;  // the reader's output, which the tables point into
    std::vector<Table> tables_;
};

}  // namespace

std::unique_ptr<ImportSource> openMdbSource(const std::string& path) {
    const std::chrono::milliseconds limit = readerTimeLimit(path);
    ReaderRun run = runReaderOn(kReader, path, "Access", limit, [](std::string_view s) {
        bool refusedProbe = false;
        wire::Refusal refusalProbe = wire::Refusal::NotADatabase;
        std::vector<Table> probe;
        return s.ends_with(char(wire::kEnd)) && parse(s, refusedProbe, refusalProbe, probe);
    });
    bool refused = false;
    wire::Refusal refusal = wire::Refusal::NotADatabase;
    std::vector<Table> tables;
    if (run.outcome == ReaderRun::Outcome::TimedOut) tookTooLong("Access", path, limit);
    // A reader that crashed or ended without its whole stream met a file its
    // library cannot read.
    if (!saidAll(run) || !parse(run.out, refused, refusal, tables))
        sourceError("Access 文件 " + path + " 已损坏");
    if (refused) {
        switch (refusal) {
        case wire::Refusal::NotADatabase:
            sourceError("不能打开 Access 数据库 " + path + "：它不是 Access 数据库或已损坏。");
        case wire::Refusal::CutPage: sourceError("Access 数据库 " + path + " 不完整：文件在一页的中间结束。");
        case wire::Refusal::NoCatalog: sourceError("不能读取 Access 数据库 " + path + " 的表目录，文件可能已损坏。");
        }
    }
    for (const Table& t : tables) {
        bool whole = isValidUtf8(t.name);
        for (const SourceField& f : t.fields) whole = whole && isValidUtf8(f.name);
        if (!whole) sourceError("Access 数据库 " + path + " 的表名或字段名不是有效的 UTF-8 编码，文件可能已损坏。");
    }
    return std::make_unique<MdbSource>(path, std::move(run.out), std::move(tables));
}

}  // namespace importing
