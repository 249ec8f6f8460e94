#include "data/numbers.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "data/number_sql.h"
#include "platform/ado/functions.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

namespace {

// NumberKey(value), for statements: the key of a number (vb::numberKey) as a
// walk of the rows reads the cell, a number as its text; Null stays Null.
// Registered for every connection, so that a statement can name a number
// however a row spells it.
vb::Variant numberKeyOfValue(const vb::Variant& v) {
    if (v.isNull()) return vb::Variant::null();
    return vb::Variant(vb::numberKey(vb::textOf(v)));
}
[[maybe_unused]] const bool kNumberKeyAdded = (ado::addFunction("NumberKey", numberKeyOfValue), true);

}  // namespace

std::unordered_set<std::string> numberKeysOf(ado::Connection& db, const std::string& table, const std::string& field) {
    std::unordered_set<std::string> keys;
    std::string text;
    bool nul = false;
    auto read = [&](const ado::RecordsetPtr& rs) {
        for (long r = 0, n = rs->viewCount(); r < n; ++r) {
            rs->cellText(r, 0, text);
            nul = nul || numbersql::hasNul(text);
            std::string key = vb::numberKey(text);
            if (!key.empty()) keys.insert(std::move(key));
        }
    };
    // Each spelling is looked at once. Distinct compares case-blind and so
    // stops at NUL: where one text holds NUL, all of those are read.
    read(ado::Recordset::open(db, "Select Distinct " + field + " From " + table));
    if (nul) read(ado::Recordset::open(db, "Select " + field + " From " + table + " Where " + numbersql::holdsNul(field)));
    return keys;
}

bool numberStands(ado::Connection& db, const std::string& table, const std::string& field, const std::string& number,
                  std::int64_t exceptRow) {
    if (vb::numberKey(number).empty()) return false;
    // The rows of the number, found by the field's index.
    const NumberCondition c = numberCondition(db, table, field, number);
    ado::Params params = c.params;
    std::string statement = "Select 流水号 From " + table + " Where " + c.text;
    if (exceptRow != 0) {
        statement += " And 流水号 <> ?";
        params.emplace_back(static_cast<long long>(exceptRow));
    }
    return !ado::Recordset::open(db, statement + " Limit 1", params)->EOF_();
}

namespace {

// A text whose key is the number's key and which is not that key itself (up
// to the case of Latin letters) agrees with the key up to some character
// boundary of the key and then holds a character that the key drops or
// reads otherwise: an ASCII blank, or one of the characters below (the
// blanks beyond ASCII, the zero-width ones and the full-width forms). Texts
// compare as the index orders them (NOCASE: bytes, Latin letters folded), so
// those texts lie in these ranges after each such beginning of the key. The
// ranges are open at both ends and may hold other texts; the key decides.
const std::pair<const char*, const char*> kOddRanges[] = {
    {"\x08", "!"},                         // tab to carriage return, space
    {"\xC2\x84", "\xC2\xA1"},              // U+0085 .. U+00A0
    {"\xE1\x99\xBF", "\xE1\x9A\x81"},      // U+1680
    {"\xE1\xBF\xBF", "\xE2\x81\xA1"},      // U+2000 .. U+2060
    {"\xE2\xBF\xBF", "\xE3\x80\x81"},      // U+3000
    {"\xEF\xBB\xBE", "\xEF\xBD\x9F"},      // U+FEFF .. U+FF5E
};

// Inside a key, before a character of it that is no space, such a text can
// only hold a character that the key drops or reads as that character: a
// zero-width one or a full-width form (the ranges of kOddRanges at these
// places). Blanks count at the ends alone, the other spaces where the key
// holds a space.
constexpr std::size_t kInsideRanges[] = {3, 5};

// The beginnings of keys that such a text can share, each with whether every
// range follows it (the empty start, a whole key, a beginning before a space)
// or only those of kInsideRanges.
using Beginnings = std::map<std::string, bool>;

void addBeginnings(const std::string& key, Beginnings& to) {
    for (std::size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && (static_cast<unsigned char>(key[i]) & 0xC0) == 0x80) continue;
        bool& everyRange = to[key.substr(0, i)];
        everyRange = everyRange || i == 0 || i == key.size() || key[i] == ' ';
    }
}

std::string oddRangesCondition(const std::string& field, std::size_t edges, std::size_t insides) {
    // A number or a blob (a column of no type, written by another program)
    // is read by its text.
    std::string text = numbersql::heldAsNoText(field);
    const std::size_t ranges = edges * std::size(kOddRanges) + insides * std::size(kInsideRanges);
    for (std::size_t r = 0; r < ranges; ++r)
        text += " Or (" + field + " > ? COLLATE NOCASE And " + field + " < ? COLLATE NOCASE)";
    return text;
}

ado::Params oddRangesParams(const std::vector<std::string>& edges, const std::vector<std::string>& insides) {
    ado::Params params;
    auto range = [&](const std::string& b, std::size_t r) {
        params.emplace_back(b + kOddRanges[r].first);
        params.emplace_back(b + kOddRanges[r].second);
    };
    for (const std::string& b : edges)
        for (std::size_t r = 0; r < std::size(kOddRanges); ++r) range(b, r);
    for (const std::string& b : insides)
        for (const std::size_t r : kInsideRanges) range(b, r);
    return params;
}

void split(const Beginnings& all, std::vector<std::string>& edges, std::vector<std::string>& insides) {
    for (const auto& [b, everyRange] : all) (everyRange ? edges : insides).push_back(b);
}

}  // namespace

NumberRows::NumberRows(ado::Connection& db, std::string table, std::string field)
    : db_(db), table_(std::move(table)), field_(std::move(field)) {}

const std::string& NumberRows::probeOf(std::size_t edges, std::size_t insides) {
    // The texts are made once for every condition of the program's run: a
    // look-up costs the steps of the index, not the making of its text.
    thread_local std::map<std::tuple<std::string, std::string, std::size_t, std::size_t>, std::string> made;
    std::string& probe = made[{table_, field_, edges, insides}];
    if (probe.empty())
        probe = "Select " + field_ + " From " + table_ + " Where " + oddRangesCondition(field_, edges, insides) +
                " Limit 1";
    return probe;
}

bool NumberRows::otherSpellingAfter(const Beginnings& beginnings) {
    std::vector<std::string> edges, insides;
    split(beginnings, edges, insides);
    // A statement names at most 360 ranges, within SQLite's depth of an
    // expression.
    constexpr std::size_t kRanges = 360;
    for (std::size_t e = 0, i = 0; e < edges.size() || i < insides.size();) {
        const std::size_t ne = std::min(edges.size() - e, kRanges / std::size(kOddRanges));
        const std::size_t ni =
            std::min(insides.size() - i, (kRanges - ne * std::size(kOddRanges)) / std::size(kInsideRanges));
        const std::vector<std::string> someEdges(edges.begin() + std::ptrdiff_t(e), edges.begin() + std::ptrdiff_t(e + ne));
        const std::vector<std::string> someInsides(insides.begin() + std::ptrdiff_t(i),
                                                   insides.begin() + std::ptrdiff_t(i + ni));
        if (!db_.keptCommand(probeOf(ne, ni)).Scalar(oddRangesParams(someEdges, someInsides)).isNull()) return true;
        e += ne;
        i += ni;
    }
    return false;
}

bool NumberRows::heldByKeysAlone(const std::vector<std::string>& numbers) {
    // The numbers of one operation share most of their beginnings ("", "P",
    // "P0", ...): each is looked up once.
    Beginnings beginnings;
    for (const std::string& n : numbers) {
        const std::string key = vb::numberKey(n);
        if (numbersql::hasNul(key)) return false;  // its key alone would pick other numbers
        if (!key.empty()) addBeginnings(key, beginnings);
    }
    return !otherSpellingAfter(beginnings);
}

std::vector<vb::Variant> NumberRows::spellingValues(const std::string& number, std::vector<std::string>& blobs) {
    std::vector<vb::Variant> forms;
    std::string key = vb::numberKey(number);
    if (key.empty()) return forms;
    std::string text;
    auto spelling = [&](const ado::RecordsetPtr& rs) {
        for (long r = 0, n = rs->viewCount(); r < n; ++r) {
            rs->cellText(r, 0, text);
            if (vb::numberKey(text) != key) continue;
            if (vb::Val(rs->cell(r, 1)) != 0) blobs.push_back(text);
            else forms.push_back(rs->cell(r, 0));
        }
    };
    // Only a text that holds NUL spells a number that holds NUL, and no
    // index finds those: the rows are read through, for such a number alone.
    if (numbersql::hasNul(key)) {
        // Not Distinct: that compares case-blind, and so stops at NUL too.
        spelling(ado::Recordset::open(db_, "Select " + field_ + ", typeof(" + field_ + ") = 'blob' From " + table_ +
                                               " Where " + numbersql::holdsNul(field_)));
        return forms;
    }
    forms.emplace_back(key);

    // A shop whose numbers are stored in their own form answers one look-up
    // that finds nothing.
    Beginnings beginnings;
    addBeginnings(key, beginnings);
    if (!otherSpellingAfter(beginnings)) return forms;
    std::vector<std::string> edges, insides;
    split(beginnings, edges, insides);
    spelling(ado::Recordset::open(db_,
                                  "Select Distinct " + field_ + ", typeof(" + field_ + ") = 'blob' From " + table_ +
                                      " Where " + oddRangesCondition(field_, edges.size(), insides.size()),
                                  oddRangesParams(edges, insides)));
    return forms;
}

std::vector<std::string> NumberRows::spellings(const std::string& number) {
    std::vector<std::string> forms;
    auto add = [&](const std::string& f) {
        if (std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
    };
    std::vector<std::string> blobs;
    for (const vb::Variant& v : spellingValues(number, blobs)) add(vb::textOf(v));
    for (const std::string& b : blobs) add(b);
    return forms;
}

NumberCondition NumberRows::byKeyAlone(const std::string& number) const {
    const std::string key = vb::numberKey(number);
    if (key.empty()) return {"1 = 0", {}, false};
    return {field_ + " = ? COLLATE NOCASE", {vb::Variant(key)}, true};
}

NumberCondition NumberRows::operator()(const std::string& number) {
    NumberCondition c;
    c.plain = false;
    const std::string key = vb::numberKey(number);
    if (key.empty()) {
        c.text = "1 = 0";
        return c;
    }
    // The comparison with a text that holds NUL would pick other numbers.
    if (numbersql::hasNul(key)) {
        c.text = "(" + numbersql::holdsNul(field_) + " And NumberKey(" + field_ + ") = ?)";
        c.params.emplace_back(key);
        return c;
    }
    std::vector<std::string> blobs;
    const std::vector<vb::Variant> forms = spellingValues(number, blobs);
    const std::string same = field_ + " = ? COLLATE NOCASE";
    for (const vb::Variant& form : forms) {
        c.text += (c.text.empty() ? "" : " Or ") + same;
        c.params.push_back(form);
    }
    // The blobs, after every text in the index, by their key.
    if (!blobs.empty()) {
        c.text += " Or (" + field_ + " >= zeroblob(0) COLLATE NOCASE And NumberKey(" + field_ + ") = ?)";
        c.params.emplace_back(key);
    }
    c.plain = forms.size() == 1 && blobs.empty();
    if (!c.plain) c.text = "(" + c.text + ")";
    return c;
}

NumberCondition numberCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                const std::string& number) {
    return NumberRows(db, table, field)(number);
}

namespace {

// The criterion of a Filter or a Find picking the cells of field spelled as
// text. A field the set reads as numbers or dates (a column of no type whose
// first value is one) compares "=" by value and refuses a text that is none,
// while its other rows may hold texts: Like reads every cell by its text, as
// the walk of the rows does.
std::string spelledAs(ado::Recordset& rs, const std::string& field, const std::string& text) {
    const int col = rs.fieldIndex(field);
    if (col < 0 || rs.fieldInfo(col).form == ado::FieldForm::Text) return field + " = " + ado::quote(text);
    std::string pattern;
    for (const char c : text) {
        if (c == '%' || c == '*' || c == '_' || c == '[') pattern += std::string("[") + c + "]";
        else pattern += c;
    }
    return field + " Like " + ado::quote(pattern);
}

// The other spellings of the key that the field of the set's own rows holds.
void spellingsHeld(ado::Recordset& rs, int col, const std::string& key, std::vector<std::string>& forms) {
    std::string text;
    for (long r = 0, n = rs.viewCount(); r < n; ++r) {
        rs.cellText(r, col, text);
        if (vb::numberKey(text) == key && std::find(forms.begin(), forms.end(), text) == forms.end())
            forms.push_back(text);
    }
}

}  // namespace

std::string numberFilter(ado::Recordset& rs, const std::string& field, const std::string& number) {
    const int col = rs.fieldIndex(field);
    const ado::FieldInfo* info = col < 0 ? nullptr : &rs.fieldInfo(col);
    std::vector<std::string> forms;
    if (info && !info->baseTable.empty()) {
        forms = NumberRows(rs.connection(), info->baseTable, info->baseColumn).spellings(number);
    } else if (const std::string key = vb::numberKey(number); !key.empty()) {
        forms.push_back(key);
        // Every row as the filter sees it, not the current filter's rows alone.
        const std::string filter = rs.Filter();
        if (!filter.empty()) rs.setFilter("");
        if (col >= 0) spellingsHeld(rs, col, key, forms);
        if (!filter.empty()) rs.setFilter(filter);
    }
    // A number of an empty key names no row, not even an empty one.
    if (forms.empty()) return field + " = Null";
    std::string criterion;
    for (const std::string& form : forms) criterion += (criterion.empty() ? "" : " Or ") + spelledAs(rs, field, form);
    return forms.size() == 1 ? criterion : "(" + criterion + ")";
}

bool holdsNumber(const vb::Variant& cell, const std::string& key) {
    return !key.empty() && vb::numberKey(vb::textOf(cell)) == key;
}

bool findNumber(ado::Recordset& rs, const std::string& field, const std::string& number) {
    const std::string key = vb::numberKey(number);
    if (rs.RecordCount() == 0) return false;
    rs.MoveFirst();
    if (key.empty()) {
        rs.MoveLast();
        rs.MoveNext();
        return false;
    }
    rs.Find(spelledAs(rs, field, key));
    if (!rs.EOF_()) return true;
    const int col = rs.fieldIndex(field);
    std::string text;
    for (long r = 0, n = col < 0 ? 0 : rs.viewCount(); r < n; ++r) {
        rs.cellText(r, col, text);
        if (vb::numberKey(text) == key) {
            rs.setCurrentViewRow(r);
            return true;
        }
    }
    return false;
}
