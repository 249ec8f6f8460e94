#include "platform/ado/copy_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace ado::detail {

namespace {

// The first line of a check's finding, without the heading that names the
// database ("*** in database main ***").
std::string firstFinding(std::string_view verdict) {
    if (verdict.starts_with("*** ")) {
        const auto end = verdict.find('\n');
        verdict = end == std::string_view::npos ? std::string_view() : verdict.substr(end + 1);
    }
    return std::string(verdict.substr(0, verdict.find('\n')));
}

}  // namespace

std::string copyFault(const std::string& copy, const std::vector<std::string>& requiredTables,
                      std::atomic<double>*) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "cannot open the copy";
        sqlite3_close(db);
        return msg;
    }
    std::string fault;
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    else
        fault = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    s = nullptr;
    if (fault.empty() && tables.empty()) fault = "文件中没有表";
    for (const std::string& t : requiredTables) {
        if (!fault.empty()) break;
        const bool there = std::any_of(tables.begin(), tables.end(), [&](const std::string& n) {
            return sqlite3_stricmp(n.c_str(), t.c_str()) == 0;
        });
        if (!there) fault = "没有表 '" + t + "'";
    }
    if (fault.empty()) {
        // The first fault says enough; the check stops there.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr) != SQLITE_OK) {
            fault = sqlite3_errmsg(db);
        } else {
            const int rc = sqlite3_step(s);
            const unsigned char* first = rc == SQLITE_ROW ? sqlite3_column_text(s, 0) : nullptr;
            const std::string verdict = first ? reinterpret_cast<const char*>(first) : sqlite3_errmsg(db);
            if (verdict != "ok") fault = firstFinding(verdict);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return fault;
}

}  // namespace ado::detail
