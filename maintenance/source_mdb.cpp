// Access databases through libmdb (mdbtools): every table whose name does
// not begin with "MSys". Saved queries are not tables and are not listed:
// libmdb cannot run them. Jet 3 files keep their texts in the file's own code
// page, which the reader gives libmdb before it reads a text.
#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "maintenance/import_source.h"

namespace importing {
namespace {

// The iconv name of a Windows code page.
std::string codePageName(int codePage) {
    if (codePage == 936) return "GB18030";
    return "CP" + std::to_string(codePage);
}

ado::FieldForm formOf(int type) {
    switch (type) {
    case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
    case MDB_NUMERIC:
        return ado::FieldForm::Number;
    case MDB_DATETIME:
        return ado::FieldForm::Date;
    default:
        return ado::FieldForm::Text;
    }
}

class MdbSource : public ImportSource {
public:
    MdbSource(MdbHandle* h, std::string path) : h_(h), path_(std::move(path)) {
        // A Jet file is whole pages; libmdb reads the rest of a cut page as
        // blank rows without a word.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        if (!ec && h_->fmt && h_->fmt->pg_size > 0 && size % static_cast<std::uintmax_t>(h_->fmt->pg_size) != 0)
            sourceError("Access 数据库 " + path_ + " 不完整：文件在一页的中间结束。");
        if (h_->f->jet_version == MDB_VER_JET3 && h_->f->code_page != 0) {
            // libmdb takes a Jet 3 file's text encoding from the environment
            // when it sets up its converter.
            const std::string name = codePageName(h_->f->code_page);
            const char* old = std::getenv("MDB_JET3_CHARSET");
            const std::string saved = old ? old : "";
            setenv("MDB_JET3_CHARSET", name.c_str(), 1);
            mdb_iconv_close(h_);
            mdb_iconv_init(h_);
            if (old) setenv("MDB_JET3_CHARSET", saved.c_str(), 1);
            else unsetenv("MDB_JET3_CHARSET");
        }
        mdb_set_date_fmt(h_, "%Y-%m-%d %H:%M:%S");
        mdb_set_shortdate_fmt(h_, "%Y-%m-%d");
        mdb_set_boolean_fmt_numbers(h_);
        if (!mdb_read_catalog(h_, MDB_ANY)) sourceError("不能读取 Access 数据库 " + path_ + " 的表目录，文件可能已损坏。");
        for (unsigned int i = 0; i < h_->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h_->catalog, i));
            if (e->object_type != MDB_TABLE) continue;
            if (std::strncmp(e->object_name, "MSys", 4) == 0) continue;
            tables_.push_back(e->object_name);
        }
    }
    ~MdbSource() override { mdb_close(h_); }

    std::vector<std::string> tables() override { return tables_; }

    std::vector<SourceField> fields(const std::string& table) override {
        Table t(*this, table);
        std::vector<SourceField> out;
        for (unsigned int i = 0; i < t.def->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i));
            SourceField f;
            f.name = col->name;
            f.form = formOf(col->col_type);
            if (f.form == ado::FieldForm::Text) {
                // Jet 4 stores a text's size in bytes of UCS-2.
                long size = col->col_type == MDB_TEXT ? col->col_size : 0;
                if (size > 0 && h_->f->jet_version != MDB_VER_JET3) size /= 2;
                f.size = size > 0 ? size : 255;
            } else {
                f.size = 8;
            }
            out.push_back(f);
        }
        return out;
    }

    void readRows(const std::string& table, const RowSink& sink) override {
        const std::vector<SourceField> fs = fields(table);
        Table t(*this, table);
        const unsigned int n = t.def->num_cols;
        std::vector<std::vector<char>> buffers(n, std::vector<char>(h_->bind_size + 1));
        std::vector<int> lens(n, 0);
        for (unsigned int i = 0; i < n; ++i) mdb_bind_column(t.def, static_cast<int>(i + 1), buffers[i].data(), &lens[i]);
        mdb_rewind_table(t.def);
        SourceRow row(n);
        unsigned long rows = 0;
        while (mdb_fetch_row(t.def)) {
            for (unsigned int i = 0; i < n; ++i) {
                if (lens[i] <= 0) {
                    row[i] = vb::Variant::null();
                    continue;
                }
                const std::string s(buffers[i].data(), std::strlen(buffers[i].data()));
                switch (fs[i].form) {
                case ado::FieldForm::Number: row[i] = vb::Variant(std::strtod(s.c_str(), nullptr)); break;
                case ado::FieldForm::Date: {
                    vb::DateSerial d = 0;
                    row[i] = vb::parseDate(s, d) ? vb::Variant::date(d) : vb::Variant(s);
                    break;
                }
                default: row[i] = vb::Variant(s);
                }
            }
            ++rows;
            sink(row);
        }
        // A cut file reads as fewer rows without a word: the table's own count tells.
        if (rows != t.def->num_rows)
            sourceError("Access 表 " + table + " 记载 " + std::to_string(t.def->num_rows) + " 条记录，只读到 " +
                        std::to_string(rows) + " 条，文件可能已损坏。");
    }

private:
    struct Table {
        Table(MdbSource& s, const std::string& name) {
            bool known = false;
            for (const auto& t : s.tables_) known = known || t == name;
            if (!known) sourceError("Access 数据库中没有表 " + name + "。");
            std::string copy = name;
            def = mdb_read_table_by_name(s.h_, copy.data(), MDB_TABLE);
            if (!def || !mdb_read_columns(def)) {
                if (def) mdb_free_tabledef(def);
                sourceError("不能读取 Access 表 " + name + "，文件可能已损坏。");
            }
        }
        ~Table() { mdb_free_tabledef(def); }
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;
        MdbTableDef* def = nullptr;
    };

    MdbHandle* h_;
    std::string path_;
    std::vector<std::string> tables_;
};

}  // namespace

std::unique_ptr<ImportSource> openMdbSource(const std::string& path) {
    MdbHandle* h = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!h) sourceError("不能打开 Access 数据库 " + path + "：它不是 Access 数据库或已损坏。");
    try {
        return std::make_unique<MdbSource>(h, path);
    } catch (...) {
        mdb_close(h);
        throw;
    }
}

}  // namespace importing
