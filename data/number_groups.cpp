#include "data/number_groups.h"

#include <string_view>
#include <unordered_set>

#include "data/number_sql.h"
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

// The cells of field a key may tell otherwise than the tables' comparison
// does: a text of some other character than printable ASCII, a number or a
// blob. Binds kOtherSpelling.
std::string oddCell(const std::string& field) {
    return "(" + field + " Glob ? Or " + numbersql::heldAsNoText(field) + ")";
}

// The key of a cell of field as the conditions below compare it with another
// case-blind: a printable ASCII text as it is, a text that holds NUL (which
// that comparison stops at) as a tab and the hex of its key (no key begins
// with a tab: it is a blank), any other by its key. Binds kOtherSpelling.
std::string keyOf(const std::string& field) {
    return "Case When " + numbersql::holdsNul(field) + " Then char(9) || hex(NumberKey(" + field + ")) When " +
           oddCell(field) + " Then NumberKey(" + field + ") Else " + field + " End";
}

}  // namespace

NumberCondition numberRowsCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                    const std::string& number, bool indexed) {
    const std::string key = vb::numberKey(number);
    // An empty key picks nothing, and looks at no row for it.
    if (indexed || key.empty()) return numberCondition(db, table, field, number);
    NumberCondition c;
    c.plain = false;
    // Only a cell that holds NUL spells a number that holds NUL, and the
    // plain comparison with it would pick other numbers.
    if (numbersql::hasNul(key)) {
        c.text = "(" + numbersql::holdsNul(field) + " And NumberKey(" + field + ") = ?)";
        c.params = {vb::Variant(key)};
        return c;
    }
    c.text = "(" + field + " = ? COLLATE NOCASE Or (" + oddCell(field) + " And NumberKey(" + field + ") = ?))";
    c.params = {vb::Variant(key), vb::Variant(std::string(kOtherSpelling)), vb::Variant(key)};
    return c;
}

NumberCondition namedByLines(const std::string& table, const std::string& field, const std::string& lines,
                             const std::string& lineField, const NumberCondition& where) {
    // Each line as the numbers compare with it: a plain spelling as it is,
    // another by its key. One pass over the lines, as the exact comparison
    // alone makes; a number spelled otherwise is looked at only where the
    // table holds one. A line that holds NUL is named by its key alone.
    const std::string linesWhere = where.text.empty() ? std::string() : " Where " + where.text;
    const std::string named = "Select Case When " + numbersql::holdsNul(lineField) + " Then Null When " +
                              oddCell(lineField) + " Then NumberKey(" + lineField + ") Else " + lineField +
                              " End From " + lines + linesWhere;
    const std::string keyed = "Select " + keyOf(lineField) + " From " + lines + linesWhere;
    NumberCondition c;
    c.plain = false;
    const vb::Variant pattern{std::string(kOtherSpelling)};
    // A number of no key (an empty text) names nobody. A card picked by the
    // key of one that holds NUL picks its like too: it is told by its own.
    c.text = "(" + field + " <> '' And (" + field + " In (" + named + ") Or (" + field + " In (Select " + field +
             " From " + table + " Where (" + oddCell(field) + " Or " + numbersql::holdsNul(field) +
             ") And NumberKey(" + field + ") <> '' And (" + keyOf(field) + ") COLLATE NOCASE In (" + keyed +
             ")) And (Not " + numbersql::holdsNul(field) + " Or (" + keyOf(field) + ") In (" + keyed + ")))))";
    c.params.push_back(pattern);
    append(c.params, where.params);
    c.params.push_back(pattern);  // the cards' oddCell
    c.params.push_back(pattern);  // keyOf the card
    c.params.push_back(pattern);  // keyOf the lines
    append(c.params, where.params);
    c.params.push_back(pattern);  // the guard's keyOf the card
    c.params.push_back(pattern);  // keyOf the lines
    append(c.params, where.params);
    return c;
}

long countNamedByLines(ado::Connection& db, const std::string& table, const std::string& field,
                       const std::string& lines, const std::string& lineField) {
    // Each spelling of the lines is read once; each row of the table is
    // then told by its key, as the condition above would tell it.
    return countNamedByKeys(db, table, field, numberKeysOf(db, lines, lineField));
}

long countNamedByKeys(ado::Connection& db, const std::string& table, const std::string& field,
                      const std::unordered_set<std::string>& keys) {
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
    std::string spelled, keyed, nulKeyed;
    ado::Params spellings, keyParams, nulParams;
    auto name = [&](const std::string& text) {
        if (!named.insert(folded(text)).second) return;
        spelled += spelled.empty() ? "?" : ", ?";
        spellings.emplace_back(text);
    };
    for (const std::string& n : numbers) {
        const std::string key = vb::numberKey(n);
        if (key.empty() || !keys.insert(key).second) continue;
        // The comparison with a text that holds NUL would pick other numbers.
        if (numbersql::hasNul(key)) {
            nulKeyed += nulKeyed.empty() ? "?" : ", ?";
            nulParams.emplace_back(key);
            continue;
        }
        name(n);
        name(key);
        keyed += keyed.empty() ? "?" : ", ?";
        keyParams.emplace_back(key);
    }
    if (keys.empty()) {
        c.text = "1 = 0";
        return c;
    }
    // Every term is answered by the field's index.
    std::vector<std::string> terms;
    if (!keyed.empty()) {
        terms.push_back(field + " In (" + spelled + ")");
        terms.push_back(field + " In (Select " + field + " From " + table + " Where " + oddCell(field) +
                        " And NumberKey(" + field + ") In (" + keyed + "))");
        append(c.params, spellings);
        c.params.emplace_back(std::string(kOtherSpelling));
        append(c.params, keyParams);
    }
    // A card picked by a number that holds NUL picks its like too: it is
    // told by its own key.
    if (!nulKeyed.empty()) {
        terms.push_back("(" + field + " In (Select " + field + " From " + table + " Where " +
                        numbersql::holdsNul(field) + " And NumberKey(" + field + ") In (" + nulKeyed +
                        ")) And NumberKey(" + field + ") In (" + nulKeyed + "))");
        append(c.params, nulParams);
        append(c.params, nulParams);
    }
    for (const std::string& t : terms) c.text += (c.text.empty() ? "(" : " Or ") + t;
    c.text += ")";
    return c;
}
