// tolvix-mdbread DATABASE: reads an Access database (.mdb) with libmdb
// (mdbtools) and writes every table whose name does not begin with "MSys",
// with its columns and rows, on standard output in the stream of
// maintenance/access_wire.h. The import runs it as a program of its own, so
// that a crash of the library on a damaged file ends this process and not
// the user's session. Saved queries are not tables and are not written:
// libmdb cannot run them. Jet 3 files keep their texts in the file's own
// code page, which is given to libmdb before it reads a text.
//
// The exit status is 0 when the whole stream was written (a refused file
// included), 1 when standard output failed, 2 for a wrong command line.
#include <glib.h>  // before mdbtools.h, which includes it inside extern "C"
#include <mdbtools.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "maintenance/access_wire.h"
#include "maintenance/cli/reader_main.h"

namespace {

namespace wire = importing::access_wire;

const char* const kUsage =
    "usage: tolvix-mdbread [--] DATABASE\n"
    "Reads an Access database (.mdb) and writes its tables, columns and rows on standard output\n"
    "in the binary form the Tolvix import reads back.\n";

using Out = readers::WireWriter;

// The iconv name of a Windows code page.
std::string codePageName(int codePage) {
    if (codePage == 936) return "GB18030";
    return "CP" + std::to_string(codePage);
}

wire::ColumnKind kindOf(int type) {
    switch (type) {
    case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
    case MDB_NUMERIC:
        return wire::ColumnKind::Number;
    case MDB_DATETIME:
        return wire::ColumnKind::Date;
    default:
        return wire::ColumnKind::Text;
    }
}

void refuse(Out& out, wire::Refusal why) {
    out.tag(wire::kRefused);
    out.byte(static_cast<unsigned char>(why));
}

// One table: its columns, then every row the library gives, then the count
// the table declares, which tells a reader of the stream whether all came.
void table(Out& out, MdbHandle* h, const std::string& name) {
    std::string copy = name;
    MdbTableDef* def = mdb_read_table_by_name(h, copy.data(), MDB_TABLE);
    if (!def || !mdb_read_columns(def)) {
        if (def) mdb_free_tabledef(def);
        out.tag(wire::kUnreadable);
        return;
    }
    const unsigned int n = def->num_cols;
    out.tag(wire::kColumns);
    out.u32(n);
    for (unsigned int i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        const wire::ColumnKind kind = kindOf(col->col_type);
        out.text(col->name);
        out.byte(static_cast<unsigned char>(kind));
        long size = 8;
        if (kind == wire::ColumnKind::Text) {
            // Jet 4 stores a text's size in bytes of UCS-2.
            size = col->col_type == MDB_TEXT ? col->col_size : 0;
            if (size > 0 && h->f->jet_version != MDB_VER_JET3) size /= 2;
            if (size <= 0) size = 255;
        }
        out.u32(static_cast<std::uint32_t>(size));
    }
    std::vector<std::vector<char>> buffers(n, std::vector<char>(h->bind_size + 1));
    std::vector<int> lens(n, 0);
    for (unsigned int i = 0; i < n; ++i) mdb_bind_column(def, static_cast<int>(i + 1), buffers[i].data(), &lens[i]);
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        out.tag(wire::kRow);
        for (unsigned int i = 0; i < n; ++i) {
            if (lens[i] <= 0) {
                out.byte(0);
                continue;
            }
            out.byte(1);
            buffers[i].back() = '\0';
            out.text(buffers[i].data());
        }
    }
    out.tag(wire::kRowsEnd);
    out.u32(static_cast<std::uint32_t>(def->num_rows));
    mdb_free_tabledef(def);
}

// The whole database, or its refusal; the stream's end is written by the caller.
void database(Out& out, const char* path) {
    MdbHandle* h = mdb_open(path, MDB_NOFLAGS);
    if (!h) {
        refuse(out, wire::Refusal::NotADatabase);
        return;
    }
    // A Jet file is whole pages; libmdb reads the rest of a cut page as
    // blank rows without a word.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && h->fmt && h->fmt->pg_size > 0 && size % static_cast<std::uintmax_t>(h->fmt->pg_size) != 0) {
        refuse(out, wire::Refusal::CutPage);
        mdb_close(h);
        return;
    }
    if (h->f->jet_version != MDB_VER_JET3) {
        // Jet 4 keeps its texts in UTF-16; libmdb reads them as UCS-2, which
        // has no characters beyond the first 65,536 (𠀀, 👍) and gives "??"
        // for each of their surrogate pairs.
        const iconv_t wide = iconv_open("UTF-8", "UTF-16LE");
        if (wide != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(h->iconv_in);
            h->iconv_in = wide;
        }
    } else if (h->f->code_page != 0) {
        // libmdb takes a Jet 3 file's text encoding from the environment
        // when it sets up its converter.
        setenv("MDB_JET3_CHARSET", codePageName(h->f->code_page).c_str(), 1);
        mdb_iconv_close(h);
        mdb_iconv_init(h);
    }
    mdb_set_date_fmt(h, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(h, "%Y-%m-%d");
    mdb_set_boolean_fmt_numbers(h);
    if (!mdb_read_catalog(h, MDB_ANY)) {
        refuse(out, wire::Refusal::NoCatalog);
        mdb_close(h);
        return;
    }
    std::vector<std::string> names;
    for (unsigned int i = 0; i < h->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h->catalog, i));
        if (e->object_type != MDB_TABLE) continue;
        if (std::strncmp(e->object_name, "MSys", 4) == 0) continue;
        names.emplace_back(e->object_name);
    }
    for (const std::string& name : names) {
        out.tag(wire::kTable);
        out.text(name.c_str());
    }
    for (const std::string& name : names) table(out, h, name);
    mdb_close(h);
}

}  // namespace

int main(int argc, char** argv) {
    return readers::readerMain(argc, argv, "tolvix-mdbread", kUsage, wire::kMagic, wire::kEnd,
                                    database);
}
