// tolvix-sql [--filter F] [--sort S] DB STATEMENT (the options may also follow)
//
// Opens the database through Connection, runs the statement (Jet dialect) as a
// recordset, applies the filter and sort when given, and prints the rows as
// tab-separated text with a header line of field names: dates as year-month-day
// without leading zeros, numbers as the kernel writes them. An action statement
// prints the rows it affected. An error prints its description and exits 1.
#include <sqlite3.h>

#include <exception>
#include <iostream>
#include <string>

#include "platform/ado/ado.h"
#include "platform/cli/options.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

const char* const kUsage =
    "usage: tolvix-sql [--filter CRITERIA] [--sort FIELDS] [--] DB STATEMENT\n"
    "Prints what the statement (Jet dialect) returns from the database DB, as tab-separated rows\n"
    "under a line of field names; for an action statement, the number of rows it changed.\n";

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
    int status = 0;
    const auto args = cli::parse(argc, argv, {"--filter", "--sort"}, kUsage, status);
    if (!args) return status;
    if (args->positional.size() != 2) return cli::refuse(kUsage);
    const std::string& db = args->positional[0];
    const std::string& statement = args->positional[1];
    const bool haveFilter = args->has("--filter");
    const bool haveSort = args->has("--sort");
    const std::string filter = haveFilter ? args->values.at("--filter") : std::string();
    const std::string sort = haveSort ? args->values.at("--sort") : std::string();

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
