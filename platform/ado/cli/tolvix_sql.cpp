// tolvix-sql DB STATEMENT [--filter F] [--sort S]
//
// Opens the database through Connection, runs the statement (Jet dialect) as a
// recordset, applies the filter and sort when given, and prints the rows as
// tab-separated text with a header line of field names: dates as year-month-day
// without leading zeros, numbers as the kernel writes them. An action statement
// prints the rows it affected. An error prints its description and exits 1.
#include <sqlite3.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

int usage() {
    std::cerr << "usage: tolvix-sql DB STATEMENT [--filter CRITERIA] [--sort FIELDS]\n";
    return 2;
}

std::string cellText(const vb::Variant& v) {
    std::string s;
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: return {};
    case vb::VarType::Date: s = vb::dateText(v.dateValue()); break;
    case vb::VarType::Double: s = vb::numText(v.number()); break;
    case vb::VarType::Single: s = vb::singleText(static_cast<float>(v.number())); break;
    case vb::VarType::Integer:
    case vb::VarType::Long: s = std::to_string(v.integer()); break;
    case vb::VarType::Boolean: s = v.integer() ? "True" : "False"; break;
    case vb::VarType::String: s = v.text(); break;
    }
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db, statement, filter, sort;
    bool haveFilter = false, haveSort = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) {
            filter = argv[++i];
            haveFilter = true;
        } else if (std::strcmp(argv[i], "--sort") == 0 && i + 1 < argc) {
            sort = argv[++i];
            haveSort = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        } else if (positional == 0) {
            db = argv[i];
            ++positional;
        } else if (positional == 1) {
            statement = argv[i];
            ++positional;
        } else {
            return usage();
        }
    }
    if (positional != 2) return usage();

    try {
        ado::Connection conn;
        conn.Open(db);
        const sqlite3_int64 before = sqlite3_total_changes64(conn.handle());
        ado::RecordsetPtr rs = ado::Recordset::open(conn, statement);
        if (rs->State() != ado::adStateOpen) {
            if (haveFilter || haveSort) {
                std::cerr << "--filter and --sort apply only to a statement that returns rows\n";
                return 1;
            }
            std::cout << (sqlite3_total_changes64(conn.handle()) - before) << "\n";
            return 0;
        }
        if (haveSort) rs->setSort(sort);
        if (haveFilter) rs->setFilter(filter);
        const int n = rs->FieldCount();
        std::string line;
        for (int c = 0; c < n; ++c) {
            if (c) line += '\t';
            line += rs->fieldInfo(c).name;
        }
        std::cout << line << '\n';
        const long rows = rs->viewCount();
        for (long r = 0; r < rows; ++r) {
            line.clear();
            for (int c = 0; c < n; ++c) {
                if (c) line += '\t';
                line += cellText(rs->cell(r, c));
            }
            std::cout << line << '\n';
        }
        std::cout.flush();
        return 0;
    } catch (const vb::VbError& e) {
        std::cerr << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
