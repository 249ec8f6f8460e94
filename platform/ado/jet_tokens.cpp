// Tokens of a Jet statement (see jet_tokens.h).
#include "platform/ado/jet_tokens.h"

#include <cstdio>

#include "platform/vb/error.h"

namespace ado::jet::detail {
namespace {

// Every failure in tokenize ends here, so an unclosed quote, name or date or an impossible date
// leaves as a SyntaxError and no partial token list is returned.
[[noreturn]] void syntax(const std::string& what) {
    throw vb::VbError(vb::err::SyntaxError, what);
}

// Bytes from 0x80 up count as letters, which keeps the multi-byte characters of a UTF-8 name
// together in one word. The parameter is unsigned because a plain char may be signed and would
// then never reach 0x80.
bool isWordStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool isWordChar(unsigned char c) {
    return isWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must already be 1 to 12, since it indexes the table directly.
int monthDays(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Reads up to maxDigits digits at s[i]; false when there is none.
bool readInt(std::string_view s, std::size_t& i, int& value, int& digits) {
    value = 0;
    digits = 0;
    // Stopping at nine digits keeps value within an int. Further digits stay unread at i, so the
    // caller meets a digit where it expects a separator or the end. The digit count lets callers
    // tell 5 from 005.
    while (i < s.size() && isDigit(s[i]) && digits < 9) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

void skipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

}  // namespace

// Changes only a to z and leaves other bytes alone, so the result does not depend on the locale
// and multi-byte characters stay intact.
std::string asciiUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

// An embedded double quote is doubled, so a"b becomes "a""b" and cannot end the name early.
std::string quoteIdent(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string quoteText(std::string_view text) {
    std::string r = "'";
    for (char c : text) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

// Accepts a date, a time or both, and writes iso only on success. For example, 3/4/25 2:05 PM
// gives 2025-03-04 14:05:00. Empty or blank text returns false.
bool jetDateToIso(std::string_view s, std::string& iso) {
    std::size_t i = 0;
    skipBlanks(s, i);
    // Day zero of Jet dates stands in when only a time is given: 14:30 gives 1899-12-30 14:30:00.
    int y = 1899, m = 12, d = 30;
    bool haveDate = false;
    // Date part: three numbers joined by '-' or '/'.
    std::size_t save = i;
    int a, b, c, da, db, dc;
    if (readInt(s, i, a, da) && i < s.size() && (s[i] == '-' || s[i] == '/')) {
        char sep = s[i++];
        // Both separators must match, so 1/2-2020 is refused. Once a first separator is seen the
        // text can only be a date, and a failure here does not fall back to the time part.
        if (readInt(s, i, b, db) && i < s.size() && s[i] == sep && (++i, readInt(s, i, c, dc))) {
            if (db > 2) return false;
            // The length of the first number picks the order: 2024-3-5 is year first, while
            // 3-5-2024 is month first even with dashes.
            if (da >= 3) {          // y-m-d
                if (da > 4 || dc > 2) return false;
                y = a, m = b, d = c;
            } else {                // m/d/y, as Jet reads a US date
                if (dc > 4 || dc == 3) return false;
                m = a, d = b, y = c;
                // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
                if (dc <= 2) y += y < 30 ? 2000 : 1900;
            }
            haveDate = true;
        } else {
            return false;
        }
    } else {
        // The first number may be the hour of a bare time such as 10:30, so go back and let the
        // time part read it again.
        i = save;
    }
    if (haveDate) {
        // The month test must come before monthDays, which would otherwise index outside its
        // table.
        if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > monthDays(y, m)) return false;
    }
    // Time part: H:MM[:SS] [AM|PM].
    skipBlanks(s, i);
    int hh = 0, mm = 0, ss = 0;
    bool haveTime = false;
    if (i < s.size()) {
        int dh, dm, ds;
        if (!readInt(s, i, hh, dh) || dh > 2 || i >= s.size() || s[i] != ':') return false;
        ++i;
        if (!readInt(s, i, mm, dm) || dm > 2) return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!readInt(s, i, ss, ds) || ds > 2) return false;
        }
        skipBlanks(s, i);
        if (i + 2 <= s.size()) {
            std::string ap = asciiUpper(s.substr(i, 2));
            if (ap == "AM" || ap == "PM") {
                // With AM or PM the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12 and 1 PM
                // becomes 13.
                if (hh < 1 || hh > 12) return false;
                if (ap == "AM" && hh == 12) hh = 0;
                if (ap == "PM" && hh != 12) hh += 12;
                i += 2;
            }
        }
        skipBlanks(s, i);
        // Leftover text fails the whole value rather than being ignored.
        if (i != s.size() || hh > 23 || mm > 59 || ss > 59) return false;
        haveTime = true;
    }
    if (!haveDate && !haveTime) return false;
    char buf[32];
    // A midnight time is dropped, so 1/2/2020 0:00 and 1/2/2020 both give 2020-01-02 and compare
    // equal as text.
    if (haveTime && (hh || mm || ss))
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mm, ss);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    iso = buf;
    return true;
}

// Splits the statement in one pass from left to right. Names and dates are already restated in
// SQLite's form in text, while other tokens keep their source spelling. Only a Word gets upper, so
// a bracketed [Select] is not marked as the keyword.
Tokens tokenize(std::string_view s) {
    Tokens out;
    std::size_t i = 0;
    bool space = false;
    // Blanks make no token of their own; the next token records that some stood before it, which
    // render uses.
    auto push = [&](Token t) {
        t.space = space;
        space = false;
        out.push_back(std::move(t));
    };
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            space = true;
            ++i;
            continue;
        }
        Token t;
        if (c == '\'') {  // 'text' with doubled quotes
            std::size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) syntax("语句中的文本没有结束：" + std::string(s.substr(i)));
                if (s[j] == '\'') {
                    if (j + 1 < s.size() && s[j + 1] == '\'') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            t.type = Token::Type::String;
            // The slice keeps its outer and doubled quotes, because SQLite escapes text the same
            // way.
            t.text = std::string(s.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '[' || c == '"' || c == '`') {  // names: [x], "x", `x`
            char close = c == '[' ? ']' : char(c);
            std::size_t j = i + 1;
            std::string name;
            for (;;) {
                if (j >= s.size()) syntax("语句中的名称没有结束：" + std::string(s.substr(i)));
                if (s[j] == close) {
                    // Only " and ` can be doubled inside a name; the first ] always closes a
                    // bracketed one.
                    if (close != ']' && j + 1 < s.size() && s[j + 1] == close) { name += close; j += 2; continue; }
                    break;
                }
                name += s[j++];
            }
            t.type = Token::Type::Ident;
            t.name = name;
            t.text = quoteIdent(name);
            i = j + 1;
        } else if (c == '#') {  // #date#
            std::size_t j = s.find('#', i + 1);
            if (j == std::string_view::npos) syntax("语句中的日期没有结束：" + std::string(s.substr(i)));
            std::string iso;
            if (!jetDateToIso(s.substr(i + 1, j - i - 1), iso))
                syntax("日期 " + std::string(s.substr(i, j + 1 - i)) + " 的语法错误。");
            t.type = Token::Type::String;
            t.text = quoteText(iso);
            // The token is now ordinary quoted text, so this flag is what still tells a date from
            // a string.
            t.date = true;
            i = j + 1;
        } else if (isDigit(char(c)) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            std::size_t j = i;
            while (j < s.size() && isDigit(s[j])) ++j;
            if (j < s.size() && s[j] == '.') {
                ++j;
                while (j < s.size() && isDigit(s[j])) ++j;
            }
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                // The exponent is taken only if a digit follows; otherwise 1e splits into the
                // number 1 and the word e.
                if (k < s.size() && isDigit(s[k])) {
                    j = k;
                    while (j < s.size() && isDigit(s[j])) ++j;
                }
            }
            t.type = Token::Type::Number;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (isWordStart(c)) {
            std::size_t j = i;
            while (j < s.size() && isWordChar(static_cast<unsigned char>(s[j]))) ++j;
            t.type = Token::Type::Word;
            t.text = std::string(s.substr(i, j - i));
            t.name = t.text;
            t.upper = asciiUpper(t.text);
            i = j;
        } else if (c == '?') {
            std::size_t j = i + 1;
            while (j < s.size() && isDigit(s[j])) ++j;
            t.type = Token::Type::Param;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else {
            static const char* const two[] = {"<>", "<=", ">=", "!=", "==", "||"};
            t.type = Token::Type::Punct;
            t.text = std::string(1, char(c));
            for (const char* op : two)
                if (s.substr(i, 2) == op) t.text = op;
            // Advances by one or two characters, depending on whether a two-character operator
            // replaced the single one.
            i += t.text.size();
        }
        push(std::move(t));
    }
    return out;
}

// Joins tokens b up to but not including e, with e past the end allowed. Each run of blanks
// becomes one space and the one before the first token is dropped; blanks inside quoted text
// survive because they belong to the token.
std::string render(const Tokens& t, std::size_t b, std::size_t e) {
    std::string r;
    for (std::size_t i = b; i < e && i < t.size(); ++i) {
        if (i > b && t[i].space) r += ' ';
        r += t[i].text;
    }
    return r;
}

}  // namespace ado::jet::detail
