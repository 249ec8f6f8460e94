#include "data/numbers.h"

#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

std::unordered_set<std::string> numberKeysOf(ado::Connection& db, const std::string& table, const std::string& field) {
    // Each spelling is looked at once.
    const ado::RecordsetPtr rs = ado::Recordset::open(db, "Select Distinct " + field + " From " + table);
    std::unordered_set<std::string> keys;
    std::string text;
    for (long r = 0, n = rs->viewCount(); r < n; ++r) {
        rs->cellText(r, 0, text);
        std::string key = vb::numberKey(text);
        if (!key.empty()) keys.insert(std::move(key));
    }
    return keys;
}

bool numberStands(ado::Connection& db, const std::string& table, const std::string& field, const std::string& number,
                  std::int64_t exceptRow) {
    const std::string key = vb::numberKey(number);
    if (key.empty()) return false;
    if (exceptRow == 0) return numberKeysOf(db, table, field).count(key) > 0;
    const ado::RecordsetPtr rs = ado::Recordset::open(db, "Select " + field + ", 流水号 From " + table);
    std::string text;
    for (long r = 0, n = rs->viewCount(); r < n; ++r) {
        if (static_cast<std::int64_t>(vb::Val(rs->cell(r, 1))) == exceptRow) continue;
        rs->cellText(r, 0, text);
        if (vb::numberKey(text) == key) return true;
    }
    return false;
}
