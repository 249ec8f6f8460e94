#include "data/number_groups.h"

#include <string_view>
#include <unordered_set>

#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

namespace {

// A text of printable ASCII alone (no blank) is its own key up to the case of
// Latin letters, which the tables' comparisons fold: only a text that holds
// some other character can be another spelling of a number. The pattern
// picks those texts; NumberKey (registered on every connection) reads them.
const char* const kOtherSpelling = "*[^!-~]*";

// A text as the tables' comparisons tell it apart: Latin letters folded.
std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void append(ado::Params& to, const ado::Params& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

NumberCondition numberRowsCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                    const std::string& number, bool indexed) {
    const std::string key = vb::numberKey(number);
    // An empty key picks nothing, and looks at no row for it.
    if (indexed || key.empty()) return numberCondition(db, table, field, number);
    NumberCondition c;
    // A number stored as a number sorts before every text and is read by
    // its text as well.
    c.text = "(" + field + " = ? COLLATE NOCASE Or ((" + field + " Glob ? Or " + field + " < '') And NumberKey(" +
             field + ") = ?))";
    c.params = {vb::Variant(key), vb::Variant(std::string(kOtherSpelling)), vb::Variant(key)};
    c.plain = false;
    return c;
}

NumberCondition namedByLines(const std::string& table, const std::string& field, const std::string& lines,
                             const std::string& lineField, const NumberCondition& where) {
    // Each line as the numbers compare with it: a plain spelling as it is,
    // another by its key. One pass over the lines, as the exact comparison
    // alone makes; a number spelled otherwise is looked at only where the
    // table holds one.
    const std::string named = "Select Case When " + lineField + " Glob ? Then NumberKey(" + lineField + ") Else " +
                              lineField + " End From " + lines +
                              (where.text.empty() ? std::string() : " Where " + where.text);
    NumberCondition c;
    c.plain = false;
    // A number of no key (an empty text) names nobody.
    c.text = "(" + field + " <> '' And (" + field + " In (" + named + ") Or " + field + " In (Select " + field +
             " From " + table + " Where " + field + " Glob ? And NumberKey(" + field + ") <> '' And NumberKey(" +
             field + ") COLLATE NOCASE In (" + named + "))))";
    const vb::Variant pattern{std::string(kOtherSpelling)};
    c.params.push_back(pattern);
    append(c.params, where.params);
    c.params.push_back(pattern);
    c.params.push_back(pattern);
    append(c.params, where.params);
    return c;
}

long countNamedByLines(ado::Connection& db, const std::string& table, const std::string& field,
                       const std::string& lines, const std::string& lineField) {
    // Each spelling of the lines is read once; each row of the table is
    // then told by its key, as the condition above would tell it.
    const std::unordered_set<std::string> keys = numberKeysOf(db, lines, lineField);
    const ado::RecordsetPtr rs = ado::Recordset::open(db, "Select " + field + " From " + table);
    long count = 0;
    std::string text;
    for (long r = 0, n = rs->viewCount(); r < n; ++r) {
        rs->cellText(r, 0, text);
        const std::string key = vb::numberKey(text);
        if (!key.empty() && keys.count(key)) ++count;
    }
    return count;
}

NumberCondition amongNumbers(const std::string& table, const std::string& field,
                             const std::vector<std::string>& numbers) {
    NumberCondition c;
    c.plain = false;
    std::unordered_set<std::string> named, keys;
    std::string spelled, keyed;
    ado::Params spellings, keyParams;
    auto name = [&](const std::string& text) {
        if (!named.insert(folded(text)).second) return;
        spelled += spelled.empty() ? "?" : ", ?";
        spellings.emplace_back(text);
    };
    for (const std::string& n : numbers) {
        const std::string key = vb::numberKey(n);
        if (key.empty()) continue;
        name(n);
        name(key);
        if (keys.insert(key).second) {
            keyed += keyed.empty() ? "?" : ", ?";
            keyParams.emplace_back(key);
        }
    }
    if (keys.empty()) {
        c.text = "1 = 0";
        return c;
    }
    // Both terms are answered by the field's index.
    c.text = "(" + field + " In (" + spelled + ") Or " + field + " In (Select " + field + " From " + table +
             " Where " + field + " Glob ? And NumberKey(" + field + ") In (" + keyed + ")))";
    c.params = std::move(spellings);
    c.params.emplace_back(std::string(kOtherSpelling));
    append(c.params, keyParams);
    return c;
}

