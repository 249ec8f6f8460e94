// The Jet functions, registered as SQLite functions "jet_<name>" with Jet's
// meaning (the translator renames the calls). Values cross as SQLite holds
// them: dates are ISO texts ('2004-05-03', with ' HH:MM:SS' when a time is
// kept) and functions that give a date give that text.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ado/detail.h"
#include "platform/ado/functions.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_tokens.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

namespace ado::jet {
namespace {

using vb::Variant;

// Thrown from inside a function's body. callEntry catches it and makes its description the
// statement's error, since a C++ exception must not pass through SQLite's C frames.
[[noreturn]] void mismatch() { throw vb::VbError(vb::err::TypeMismatch, "类型不匹配。"); }
[[noreturn]] void badCall(const char* what) {
    throw vb::VbError(vb::err::InvalidProcedureCall, std::string("无效的过程调用或参数：") + what);
}

// A view of one call's arguments. It owns nothing: the values belong to SQLite and are good only
// until the callback returns. null() and var() accept an index past the end, as for an optional
// argument left out, but isNumber() and date() need i below n.
struct Args {
    int n;
    sqlite3_value** v;

    bool has(int i) const { return i < n; }
    bool null(int i) const { return i >= n || sqlite3_value_type(v[i]) == SQLITE_NULL; }
    // Looks at the arguments that were passed; an optional one left out does not count as Null
    // here, though null(i) says true for it.
    bool anyNull() const {
        for (int i = 0; i < n; ++i)
            if (null(i)) return true;
        return false;
    }
    Variant var(int i) const {
        if (i >= n) return Variant();
        switch (sqlite3_value_type(v[i])) {
        case SQLITE_NULL: return Variant::null();
        case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_value_int64(v[i])));
        case SQLITE_FLOAT: return Variant(sqlite3_value_double(v[i]));
        default: {
            // The text is fetched before its byte count, because sqlite3_value_text may convert
            // the value and the count must be that of the converted form. Blobs come this way too,
            // and the explicit length keeps a text with a zero byte whole.
            const unsigned char* s = sqlite3_value_text(v[i]);
            return Variant(std::string(s ? reinterpret_cast<const char*>(s) : "", std::size_t(sqlite3_value_bytes(v[i]))));
        }
        }
    }
    bool isNumber(int i) const {
        int t = sqlite3_value_type(v[i]);
        return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    }
    // A value as text the way Jet writes it (numbers in the kernel's form).
    std::string text(int i) const { return vb::textOf(var(i)); }
    double num(int i) const { return vb::CDbl(var(i)); }
    // Rounds to the nearest whole number with halves going up: 2.5 gives 3, and -2.5 gives -2.
    long long integer(int i) const { return static_cast<long long>(std::floor(num(i) + 0.5)); }
    // A date argument: an ISO or y-m-d text, or a serial.
    vb::DateSerial date(int i) const {
        if (isNumber(i)) return sqlite3_value_double(v[i]);
        std::string s = text(i);
        vb::DateSerial d = 0;
        // parseDate is tried only when the ISO reading fails. A text that neither can read ends in
        // mismatch(), which does not return.
        if (vb::parseIsoDate(s, d) || vb::parseDate(s, d)) return d;
        mismatch();
    }
};

// The way back for a Variant. Empty and Null both become SQL NULL, and a date becomes its ISO
// text, the form in which dates cross to SQLite. SQLITE_TRANSIENT makes SQLite copy the bytes at
// once, which is needed because the string dies when this function returns.
void result(sqlite3_context* c, const Variant& v) {
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: sqlite3_result_null(c); break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::Boolean: sqlite3_result_int64(c, v.integer()); break;
    case vb::VarType::Single:
    case vb::VarType::Double: sqlite3_result_double(c, v.number()); break;
    case vb::VarType::Date: {
        std::string s = vb::isoDate(v.dateValue());
        sqlite3_result_text(c, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case vb::VarType::String:
        sqlite3_result_text(c, v.text().c_str(), int(v.text().size()), SQLITE_TRANSIENT);
        break;
    }
}

// -1 is VB's True, so a statement that compares the result with -1 or with 0 gets the answer it
// expects.
Variant flag(bool b) { return Variant(static_cast<std::int16_t>(b ? -1 : 0)); }
Variant dateResult(vb::DateSerial d) { return Variant::date(d); }

// Reads a condition for IIf, CBool and the Yes/No formats. Null counts as false and a number is
// true unless it is 0. A text may be TRUE or FALSE in any case with spaces around it, or a number:
// "0.5" is true, while "abc" raises the type mismatch.
bool truth(const Args& a, int i) {
    if (a.null(i)) return false;
    if (a.isNumber(i)) return sqlite3_value_double(a.v[i]) != 0;
    std::string s = vb::Trim(a.text(i));
    std::string up = detail::asciiUpper(s);
    if (up == "TRUE") return true;
    if (up == "FALSE") return false;
    if (!vb::IsNumeric(s)) mismatch();
    return vb::Val(s) != 0;
}

std::string lowerAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

// ---- Time of day -----------------------------------------------------------
long long secondsOfDay(vb::DateSerial d) {
    // The time of day is the distance of the fraction from zero, also for serials before day 0:
    // -1.25 has the fraction 0.25, which is 21600 seconds or 06:00.
    double frac = std::fabs(d - std::trunc(d));
    long long s = std::llround(frac * 86400.0);
    // Rounding can reach a full day: 0.999999 of a day is 86399.91 seconds and rounds to 86400.
    // Holding it at 86399 keeps the hour within 0 to 23.
    return s >= 86400 ? 86399 : s;
}
// Whole seconds since day 0. Rounding here removes the binary noise of the fraction before DateAdd
// and DateDiff count with it.
long long totalSeconds(vb::DateSerial d) { return std::llround(d * 86400.0); }

// Division rounded down, where C++ rounds toward zero. For -1 and 7 the plain quotient is 0, the
// remainder is not 0 and the signs differ, so the result is -1. DateDiff needs this so that
// periods before day 0 are as long as those after it.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Weekday: 1 for Sunday (serial 1, 1899-12-31, was a Sunday) to 7 for Saturday.
long long weekday(vb::DateSerial d) {
    long long day = static_cast<long long>(std::floor(d));
    // Adding 7 before the second remainder keeps it from going negative: serial 0 gives -1, then
    // 6, then 7, a Saturday; serial 1 gives 1.
    return ((day - 1) % 7 + 7) % 7 + 1;
}

// ---- Format ----------------------------------------------------------------

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Walks the pattern from left to right, taking a run of one letter, in either case, as one
// placeholder whose length picks the form. For 3 May 2004 "yyyy-mm-dd" gives 2004-05-03 and "m/d"
// gives 5/3. Characters that are no placeholder are copied.
std::string formatDate(vb::DateSerial d, const std::string& f) {
    int y = 0, mo = 0, dd = 0;
    vb::splitDate(d, y, mo, dd);
    long long secs = secondsOfDay(d);
    int h = int(secs / 3600), mi = int(secs / 60 % 60), s = int(secs % 60);
    std::string out;
    // Tells the two meanings of "m" apart: after an hour it stands for minutes, otherwise for the
    // month. In "yyyy-mm-dd hh:mm" the first mm is the month and the second the minutes. Writing
    // either one clears the flag.
    bool afterHour = false;
    // Looked up before the walk because the hour usually stands before the AM/PM mark and must
    // already be written on the 12-hour clock.
    bool ampm = detail::asciiUpper(f).find("AM/PM") != std::string::npos;
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        char lc = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        std::size_t run = 1;
        while (i + run < f.size() && (f[i + run] == c || f[i + run] == char(lc - 'a' + 'A') || f[i + run] == lc)) ++run;
        if (lc == 'y') {
            out += run >= 3 ? std::to_string(y) : two(y % 100);
            i += run;
        } else if (lc == 'q') {
            // Months 1 to 3 give 1, and May gives (5 - 1) / 3 + 1 = 2.
            out += std::to_string((mo - 1) / 3 + 1);
            i += 1;
        } else if (lc == 'm') {
            int v = afterHour ? mi : mo;
            out += run >= 2 ? two(v) : std::to_string(v);
            afterHour = false;
            i += run;
        } else if (lc == 'd') {
            out += run >= 2 ? two(dd) : std::to_string(dd);
            i += run;
        } else if (lc == 'h') {
            // On the 12-hour clock both 0 and 12 are written as 12, and 13 becomes 1.
            int v = ampm ? (h % 12 == 0 ? 12 : h % 12) : h;
            out += run >= 2 ? two(v) : std::to_string(v);
            afterHour = true;
            i += run;
        } else if (lc == 'n') {
            out += run >= 2 ? two(mi) : std::to_string(mi);
            afterHour = false;
            i += run;
        } else if (lc == 's') {
            out += run >= 2 ? two(s) : std::to_string(s);
            i += run;
        } else if (lc == 'a' && detail::asciiUpper(f.substr(i, 5)) == "AM/PM") {
            out += h < 12 ? "AM" : "PM";
            i += 5;
        } else if (c == '\\' && i + 1 < f.size()) {
            out += f[i + 1];
            i += 2;
        } else if (c == '"') {
            std::size_t j = f.find('"', i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text; i then
            // lies past the end and the loop stops.
            if (j == std::string::npos) j = f.size();
            out += f.substr(i + 1, j - i - 1);
            i = j + 1;
        } else {
            out += c;
            i += 1;
        }
    }
    return out;
}

// Works in three steps: pick the section for the value's sign, read the pattern into digit counts
// and literals, then round and build the text. 1234.5 with "#,##0.00" has at least one whole digit
// and exactly two decimals; it becomes 123450 hundredths, splits into 1234 and 50 and comes out as
// 1,234.50.
std::string formatNumber(double v, std::string f) {
    // Sections: positive;negative;zero.
    std::vector<std::string> sections;
    // A pattern without a semicolon still yields one section, so sections[0] exists even for an
    // empty pattern.
    for (std::size_t b = 0;;) {
        std::size_t e = f.find(';', b);
        sections.push_back(f.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    bool negative = v < 0;
    std::string pat = sections[0];
    // Set when the negative section is used, which then shows the sign in its own way: -5 with
    // "0.00;(0.00)" gives (5.00) with no minus added. If that section is empty, the first one is
    // used and the minus is written.
    bool ownSign = false;
    if (negative && sections.size() > 1 && !sections[1].empty()) {
        pat = sections[1];
        ownSign = true;
    }
    // Tests the value before rounding, so 0.001 does not take the zero section even if it will
    // print as 0.00.
    if (v == 0 && sections.size() > 2 && !sections[2].empty()) pat = sections[2];
    // From here on the size alone is used; the sign is put back at the end.
    double x = std::fabs(v);
    // Parse the pattern: literals before and after the digit placeholders.
    std::string prefix, suffix;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool thousands = false, percent = false, inDigits = false, afterPoint = false, seenDigit = false;
    for (std::size_t i = 0; i < pat.size(); ++i) {
        char c = pat[i];
        std::string lit;
        if (c == '0' || c == '#') {
            seenDigit = true;
            if (!suffix.empty()) { prefix += suffix; suffix.clear(); }
            inDigits = true;
            if (afterPoint) {
                ++maxDec;
                // The last 0 after the point sets how many decimals must stay, while # only raises
                // the most allowed. "0.0#" means at least one and at most two: 2 gives 2.0, and
                // 1.25 gives 1.25.
                if (c == '0') minDec = maxDec;
            } else if (c == '0') {
                ++minInt;
            }
            continue;
        }
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            inDigits = true;
            continue;
        }
        // A comma between the first digit placeholder and the point asks for grouping and is not
        // printed where it stands; in other places it is literal text.
        if (c == ',' && inDigits && !afterPoint) {
            thousands = true;
            continue;
        }
        // No continue here: the sign both scales the value and is kept as a literal. 0.125 with
        // "0.00%" gives 12.50%.
        if (c == '%') percent = true;
        if (c == '\\' && i + 1 < pat.size()) {
            lit = pat.substr(++i, 1);
        } else if (c == '"') {
            std::size_t j = pat.find('"', i + 1);
            if (j == std::string::npos) j = pat.size();
            lit = pat.substr(i + 1, j - i - 1);
            // Leaves i on the closing quote, which the loop's own step then passes.
            i = j;
        } else {
            lit = std::string(1, c);
        }
        (seenDigit ? suffix : prefix) += lit;
    }
    if (percent) x *= 100;
    double scale = std::pow(10.0, maxDec);
    // The value becomes a whole number of its smallest decimal place, so that a carry runs through
    // by itself: 9.996 with two decimals is 1000 hundredths, hence 10.00. Halves go away from
    // zero.
    double r = std::round(x * scale);
    // The largest finite double has 309 digits before the point, so it fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    // Zeros are put in front until there is at least one more digit than decimals, since the split
    // below needs them. 0.05 with two decimals is "5", becomes "005" and splits into "0" and "05".
    std::string digits = buf;
    while (int(digits.size()) <= maxDec) digits.insert(digits.begin(), '0');
    std::string intPart = digits.substr(0, digits.size() - std::size_t(maxDec));
    std::string decPart = digits.substr(digits.size() - std::size_t(maxDec));
    while (int(decPart.size()) > minDec && decPart.back() == '0') decPart.pop_back();
    // Drops all leading zeros, even a lone one, so that the pattern's own 0s decide how many come
    // back: 0.05 gives .05 with "#.00" and 0.05 with "0.00".
    intPart.erase(0, intPart.find_first_not_of('0'));
    while (int(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
    if (thousands) {
        std::string g;
        int k = 0;
        // Runs from the last digit to the first and puts a comma in front after each third one; k
        // > 0 keeps one from being written at the right end.
        for (auto it = intPart.rbegin(); it != intPart.rend(); ++it, ++k) {
            if (k && k % 3 == 0) g.insert(g.begin(), ',');
            g.insert(g.begin(), *it);
        }
        intPart = g;
    }
    std::string body = intPart;
    // Between them these two lines write the point whenever the pattern has one, even if no
    // decimals are left: 5 with "0.##" gives "5.".
    if (afterPoint && (!decPart.empty() || maxDec == 0)) body += "." + decPart;
    if (afterPoint && decPart.empty() && maxDec > 0) body += ".";
    // Judged after rounding, so -0.001 with "0.00" prints 0.00 and not -0.00.
    bool zero = r == 0;
    std::string sign = negative && !ownSign && !zero ? "-" : "";
    return sign + prefix + body + suffix;
}

// Format(value, pattern). The value is first classed as a number, a text that reads as a date, or
// another text; named formats are then turned into patterns, and the pattern's placeholders decide
// between formatDate and formatNumber. Null gives Null, and a missing, Null or empty pattern gives
// the value's plain text.
Variant format(const Args& a) {
    if (a.null(0)) return Variant::null();
    std::string f = a.has(1) && !a.null(1) ? a.text(1) : "";
    std::string up = detail::asciiUpper(f);
    bool number = a.isNumber(0);
    vb::DateSerial d = 0;
    std::string s = a.text(0);
    bool dateText = !number && (vb::parseIsoDate(s, d) || vb::parseDate(s, d));
    if (f.empty()) {
        if (dateText) return Variant(vb::dateText(d));
        return Variant(s);
    }
    // Most names are only swapped for a pattern and go on to the code below. The ones that need no
    // pattern return at once.
    if (up == "GENERAL DATE") f = "yyyy-m-d h:nn:ss";
    else if (up == "LONG DATE") f = "yyyy\"年\"m\"月\"d\"日\"";
    else if (up == "MEDIUM DATE" || up == "SHORT DATE") f = "yyyy-m-d";
    else if (up == "LONG TIME") f = "h:nn:ss";
    else if (up == "MEDIUM TIME") f = "hh:nn AM/PM";
    else if (up == "SHORT TIME") f = "hh:nn";
    else if (up == "GENERAL NUMBER") return Variant(vb::numText(a.num(0)));
    else if (up == "FIXED") f = "0.00";
    else if (up == "STANDARD" || up == "CURRENCY") f = "#,##0.00";
    else if (up == "PERCENT") f = "0.00%";
    else if (up == "YES/NO") return Variant(truth(a, 0) ? "Yes" : "No");
    else if (up == "TRUE/FALSE") return Variant(truth(a, 0) ? "True" : "False");
    else if (up == "ON/OFF") return Variant(truth(a, 0) ? "On" : "Off");
    // Finds out which kind of placeholder the pattern holds. Quoted and escaped characters are
    // skipped, so a literal letter such as the d in "\d" does not make it a date pattern.
    bool datePattern = false, numberPattern = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = char(f[i] >= 'A' && f[i] <= 'Z' ? f[i] - 'A' + 'a' : f[i]);
        if (c == '"') {
            std::size_t j = f.find('"', i + 1);
            i = j == std::string::npos ? f.size() : j;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            numberPattern = true;
        } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'q') {
            datePattern = true;
        }
    }
    // A 0 or # outranks the date letters, so a pattern with both is treated as one for numbers.
    // Under a pure date pattern a number is read as a serial, and a text that is no date comes
    // back unchanged.
    if (datePattern && !numberPattern) {
        if (!dateText && !number) return Variant(s);
        return Variant(formatDate(dateText ? d : a.num(0), f));
    }
    if (numberPattern) {
        // A text that is not numeric is returned as it is, not refused with an error.
        if (!number && !vb::IsNumeric(s)) return Variant(s);
        return Variant(formatNumber(a.num(0), f));
    }
    // With no placeholder of either kind, the pattern itself is the result.
    return Variant(f);
}

// ---- The functions -----------------------------------------------------------

using Impl = void (*)(sqlite3_context*, const Args&);

// One row of the table below. SQLite receives the row's address as the function's user data, so
// rows must outlive the connections; the constant table does.
struct Entry {
    const char* name;
    int minArgs, maxArgs;  // maxArgs -1: any number
    bool deterministic;
    Impl fn;
};

// RET leaves Null to its expression, for functions that must answer or refuse it themselves.
// NULLRET gives Null as soon as one passed argument is Null and does not evaluate its expression
// then.
#define RET(expr) [](sqlite3_context* c, const Args& a) { (void)a; result(c, (expr)); }
#define NULLRET(expr) [](sqlite3_context* c, const Args& a) { result(c, a.anyNull() ? Variant::null() : Variant(expr)); }

const Entry kEntries[] = {
    {"jet_concat", 0, -1, true, [](sqlite3_context* c, const Args& a) {
         std::string s;
         // No Null test here, unlike in the NULLRET entries: each argument goes through text(),
         // and the result is a text, empty when there are no arguments.
         for (int i = 0; i < a.n; ++i) s += a.text(i);
         result(c, Variant(s));
     }},
    {"jet_left", 2, 2, true, NULLRET(vb::Left(a.text(0), a.integer(1)))},
    {"jet_right", 2, 2, true, NULLRET(vb::Right(a.text(0), a.integer(1)))},
    {"jet_mid", 2, 3, true, [](sqlite3_context* c, const Args& a) {
         if (a.anyNull()) return result(c, Variant::null());
         // A start below 1 is an error and is not moved up to 1. badCall throws, so nothing after
         // it runs.
         if (a.integer(1) < 1) badCall("Mid");
         result(c, Variant(a.has(2) ? vb::Mid(a.text(0), a.integer(1), a.integer(2)) : vb::Mid(a.text(0), a.integer(1))));
     }},
    {"jet_len", 1, 1, true, NULLRET(static_cast<long long>(vb::Len(a.text(0))))},
    {"jet_trim", 1, 1, true, NULLRET(vb::Trim(a.text(0)))},
    {"jet_ltrim", 1, 1, true, NULLRET(vb::LTrim(a.text(0)))},
    {"jet_rtrim", 1, 1, true, NULLRET(vb::RTrim(a.text(0)))},
    {"jet_ucase", 1, 1, true, NULLRET(vb::UCase(a.text(0)))},
    {"jet_lcase", 1, 1, true, NULLRET(vb::LCase(a.text(0)))},
    {"jet_space", 1, 1, true, NULLRET(std::string(std::size_t(std::max(0LL, a.integer(0))), ' '))},
    {"jet_instr", 2, 4, true, [](sqlite3_context* c, const Args& a) {
         // InStr([start,] text, find[, compare]); texts compare as Jet does (Latin case folded).
         bool withStart = a.n >= 3;
         // With three or four arguments the first is the start and the texts move one place on;
         // with two the search starts at 1.
         int si = withStart ? 1 : 0;
         if (a.null(si) || a.null(si + 1) || (withStart && a.null(0))) return result(c, Variant::null());
         long long start = withStart ? a.integer(0) : 1;
         if (start < 1) badCall("InStr");
         // The comparison is exact only for a fourth argument of 0. Left out or Null, it folds
         // case by putting both texts in upper case, which then compare equal as "abc" and "ABC".
         bool binary = a.n == 4 && !a.null(3) && a.integer(3) == 0;
         std::string s = a.text(si), f = a.text(si + 1);
         if (!binary) s = vb::UCase(s), f = vb::UCase(f);
         result(c, Variant(static_cast<long long>(vb::InStr(start, s, f))));
     }},
    {"jet_replace", 3, 3, true, NULLRET(vb::Replace(a.text(0), a.text(1), a.text(2)))},
    {"jet_val", 1, 1, true, [](sqlite3_context* c, const Args& a) {
         if (a.null(0)) return result(c, Variant::null());
         // A number is taken directly, without a detour through its text.
         result(c, Variant(a.isNumber(0) ? sqlite3_value_double(a.v[0]) : vb::Val(a.text(0))));
     }},
    {"jet_str", 1, 1, true, NULLRET(vb::Str(a.num(0)))},
    {"jet_cstr", 1, 1, true, RET(Variant(vb::CStr(a.var(0))))},
    {"jet_cdbl", 1, 1, true, RET(Variant(vb::CDbl(a.var(0))))},
    {"jet_csng", 1, 1, true, RET(Variant(static_cast<double>(vb::CSng(a.var(0)))))},
    {"jet_cint", 1, 1, true, RET(Variant(static_cast<long long>(vb::CInt(a.var(0)))))},
    {"jet_clng", 1, 1, true, RET(Variant(static_cast<long long>(vb::CLng(a.var(0)))))},
    {"jet_cdate", 1, 1, true, RET(dateResult(a.isNumber(0) ? a.num(0) : vb::CDate(a.var(0))))},
    {"jet_cbool", 1, 1, true, [](sqlite3_context* c, const Args& a) {
         // Must come before truth(), which would take Null for false; CBool refuses Null with an
         // error.
         if (a.null(0)) throw vb::VbError(vb::err::InvalidUseOfNull, "无效使用 Null。");
         result(c, flag(truth(a, 0)));
     }},
    {"jet_int", 1, 1, true, NULLRET(static_cast<long long>(vb::Int(a.num(0))))},
    {"jet_fix", 1, 1, true, NULLRET(static_cast<long long>(vb::Fix(a.num(0))))},
    {"jet_abs", 1, 1, true, [](sqlite3_context* c, const Args& a) {
         if (a.null(0)) return result(c, Variant::null());
         // A whole number stays one. Going through a double would lose digits beyond 2^53.
         if (sqlite3_value_type(a.v[0]) == SQLITE_INTEGER) {
             long long v = sqlite3_value_int64(a.v[0]);
             return result(c, Variant(v < 0 ? -v : v));
         }
         result(c, Variant(std::fabs(a.num(0))));
     }},
    {"jet_sgn", 1, 1, true, NULLRET(static_cast<long long>(a.num(0) > 0 ? 1 : a.num(0) < 0 ? -1 : 0))},
    {"jet_round", 1, 2, true, [](sqlite3_context* c, const Args& a) {
         // VB's Round: half to even.
         if (a.null(0)) return result(c, Variant::null());
         long long digits = a.has(1) && !a.null(1) ? a.integer(1) : 0;
         if (digits < 0) badCall("Round");
         double scale = std::pow(10.0, double(digits));
         // nearbyint follows the current rounding mode, which by default takes halves to the even
         // neighbour: 2.5 gives 2, 3.5 gives 4, and 0.125 to two digits is 12.5 hundredths, hence
         // 0.12.
         double r = std::nearbyint(a.num(0) * scale) / scale;
         result(c, Variant(r));
     }},
    {"jet_year", 1, 1, true, NULLRET(static_cast<long long>(vb::Year(a.date(0))))},
    {"jet_month", 1, 1, true, NULLRET(static_cast<long long>(vb::Month(a.date(0))))},
    {"jet_day", 1, 1, true, NULLRET(static_cast<long long>(vb::Day(a.date(0))))},
    {"jet_hour", 1, 1, true, NULLRET(secondsOfDay(a.date(0)) / 3600)},
    {"jet_minute", 1, 1, true, NULLRET(secondsOfDay(a.date(0)) / 60 % 60)},
    {"jet_second", 1, 1, true, NULLRET(secondsOfDay(a.date(0)) % 60)},
    {"jet_weekday", 1, 1, true, NULLRET(weekday(a.date(0)))},
    {"jet_now", 0, 0, false, RET(dateResult(vb::Now()))},
    {"jet_date", 0, 0, false, RET(dateResult(vb::Today()))},
    {"jet_time", 0, 0, false, RET(dateResult(vb::Now() - std::floor(vb::Now())))},
    {"jet_dateserial", 3, 3, true, NULLRET(Variant::date(vb::DateSerialOf(int(a.integer(0)), int(a.integer(1)), int(a.integer(2)))))},
    {"jet_datevalue", 1, 1, true, NULLRET(Variant::date(std::floor(a.date(0))))},
    {"jet_dateadd", 3, 3, true, [](sqlite3_context* c, const Args& a) {
         if (a.anyNull()) return result(c, Variant::null());
         std::string iv = lowerAscii(a.text(0));
         double n = a.num(1);
         vb::DateSerial d = a.date(2);
         vb::DateSerial r;
         // "y" and "w" add plain days just as "d" does, and "ww" adds seven for each unit.
         if (iv == "yyyy" || iv == "q" || iv == "m" || iv == "d") r = vb::DateAdd(iv, n, d);
         else if (iv == "y" || iv == "w") r = vb::DateAdd("d", n, d);
         else if (iv == "ww") r = vb::DateAdd("d", n * 7, d);
         else if (iv == "h" || iv == "n" || iv == "s") {
             // Hours, minutes and seconds are added as whole seconds, so that the fraction gathers
             // no error. The count is cut to a whole number first. 12:00 is 43200 seconds; 90
             // minutes more make 48600, or 0.5625, which is 13:30.
             double unit = iv == "h" ? 3600 : iv == "n" ? 60 : 1;
             r = double(totalSeconds(d) + std::llround(vb::Fix(n) * unit)) / 86400.0;
         } else badCall("DateAdd");
         result(c, Variant::date(r));
     }},
    {"jet_datediff", 3, 5, true, [](sqlite3_context* c, const Args& a) {
         if (a.null(0) || a.null(1) || a.null(2)) return result(c, Variant::null());
         std::string iv = lowerAscii(a.text(0));
         vb::DateSerial d1 = a.date(1), d2 = a.date(2);
         long long r = 0;
         // Day numbers without the time of day, for the two week intervals.
         long long day1 = static_cast<long long>(std::floor(d1)), day2 = static_cast<long long>(std::floor(d2));
         // "w" counts full spans of seven days, "ww" the Sundays passed. From Saturday, serial 7,
         // to Sunday, serial 8, "w" gives 1 / 7 = 0 and "ww" gives 1 - 0 = 1. "h" and "n" count
         // clock boundaries in the same manner: from 10:59 to 11:00 is one hour.
         if (iv == "yyyy" || iv == "q" || iv == "m" || iv == "d") r = vb::DateDiff(iv, d1, d2);
         else if (iv == "y") r = vb::DateDiff("d", d1, d2);
         else if (iv == "w") r = (day2 - day1) / 7;
         else if (iv == "ww") r = floorDiv(day2 - 1, 7) - floorDiv(day1 - 1, 7);  // Sundays crossed
         else if (iv == "h") r = floorDiv(totalSeconds(d2), 3600) - floorDiv(totalSeconds(d1), 3600);
         else if (iv == "n") r = floorDiv(totalSeconds(d2), 60) - floorDiv(totalSeconds(d1), 60);
         else if (iv == "s") r = totalSeconds(d2) - totalSeconds(d1);
         else badCall("DateDiff");
         result(c, Variant(r));
     }},
    // Date arithmetic as the translator states it (jet_sql.cpp): a date
    // operand as its serial, the sum or difference back as a date.
    {"jet_serial", 1, 1, true, NULLRET(Variant(a.date(0)))},
    {"jet_asdate", 1, 1, true, NULLRET(Variant::date(a.num(0)))},
    {"jet_format", 1, 4, true, [](sqlite3_context* c, const Args& a) { result(c, format(a)); }},
    {"jet_iif", 3, 3, true, [](sqlite3_context* c, const Args& a) { sqlite3_result_value(c, a.v[truth(a, 0) ? 1 : 2]); }},
    {"jet_nz", 1, 2, true, [](sqlite3_context* c, const Args& a) {
         // The argument is handed back as SQLite's own value, which keeps its type. A second
         // argument is returned even if it is Null; without one the replacement is an empty text.
         if (!a.null(0)) return sqlite3_result_value(c, a.v[0]);
         if (a.has(1)) return sqlite3_result_value(c, a.v[1]);
         result(c, Variant(std::string()));
     }},
    {"jet_isnull", 1, 1, true, RET(flag(a.null(0)))},
    {"jet_isnumeric", 1, 1, true, RET(flag(!a.null(0) && (a.isNumber(0) || vb::IsNumeric(a.text(0)))))},
    {"jet_isdate", 1, 1, true, [](sqlite3_context* c, const Args& a) {
         vb::DateSerial d;
         // A number is not a date here, although the date functions accept one as a serial. d is
         // scratch space for the parser.
         result(c, flag(!a.null(0) && !a.isNumber(0) && (vb::parseIsoDate(a.text(0), d) || vb::IsDate(a.text(0)))));
     }},
};

#undef RET
#undef NULLRET

// The one callback behind all rows of kEntries; the user data says which row is meant. Errors
// thrown by the row's code are turned into SQLite errors here.
void callEntry(sqlite3_context* c, int n, sqlite3_value** v) {
    const Entry* e = static_cast<const Entry*>(sqlite3_user_data(c));
    try {
        if (n < e->minArgs || (e->maxArgs >= 0 && n > e->maxArgs)) {
            // Skips the four characters of "jet_", so the message shows the name without its
            // prefix.
            std::string msg = std::string("函数 ") + (e->name + 4) + " 的参数个数不对。";
            sqlite3_result_error(c, msg.c_str(), -1);
            return;
        }
        e->fn(c, Args{n, v});
    } catch (const vb::VbError& err) {
        sqlite3_result_error(c, err.description().c_str(), -1);
    } catch (const std::exception& err) {
        sqlite3_result_error(c, err.what(), -1);
    }
}

// First and Last: the value of the first / last row of the group.
struct Held {
    sqlite3_value* value;
    bool seen;
};

// Serves both functions: user data is null for First and set for Last. First ignores rows once one
// has been seen, while Last replaces its copy with each row.
void firstStep(sqlite3_context* c, int, sqlite3_value** v) {
    auto* h = static_cast<Held*>(sqlite3_aggregate_context(c, sizeof(Held)));
    if (!h) return sqlite3_result_error_nomem(c);
    bool last = sqlite3_user_data(c) != nullptr;
    if (h->seen && !last) return;
    sqlite3_value_free(h->value);
    // An argument is good only during this call, so the group needs its own copy. The one before
    // it was just freed, which does nothing when there was none.
    h->value = sqlite3_value_dup(v[0]);
    h->seen = true;
}

void firstFinal(sqlite3_context* c) {
    // Size 0 asks for the existing memory without making any: null means that no row was stepped,
    // and the empty group gives Null.
    auto* h = static_cast<Held*>(sqlite3_aggregate_context(c, 0));
    if (!h || !h->value) return sqlite3_result_null(c);
    sqlite3_result_value(c, h->value);
    sqlite3_value_free(h->value);
    // SQLite frees the block itself but not the copy it points to, so that is released here, and
    // the pointer is cleared to keep it from being freed twice.
    h->value = nullptr;
}

// The functions ado::addFunction adds, by upper-case name.
struct Added {
    std::string upper, sqlName;
    ValueFunction fn;
};
std::vector<Added>& added() {
    // Built on first use, so addFunction also works when called while other files' static objects
    // are still being set up.
    static std::vector<Added> functions;
    return functions;
}

// Needs no check of the argument count: these functions are registered with exactly one, and
// SQLite refuses other calls itself.
void callAdded(sqlite3_context* c, int n, sqlite3_value** v) {
    const auto fn = reinterpret_cast<ValueFunction>(sqlite3_user_data(c));
    try {
        result(c, fn(Args{n, v}.var(0)));
    } catch (const vb::VbError& err) {
        // bad_alloc has its own handler ahead of std::exception, its base class, so that running
        // out of memory is reported under SQLite's own code for it.
        sqlite3_result_error(c, err.description().c_str(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(c);
    } catch (const std::exception& err) {
        sqlite3_result_error(c, err.what(), -1);
    }
}

// The value an Insert or Update writes to a date column: a text that is a
// date in the stored form a recordset's Update writes, anything else as it is.
void storedDate(sqlite3_context* c, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT) return sqlite3_result_value(c, v[0]);
    const unsigned char* t = sqlite3_value_text(v[0]);
    if (!t) return sqlite3_result_error_nomem(c);
    // Written with its full namespace because plain detail means jet::detail here. An empty result
    // says that the text is no date, and the original value is then passed through.
    const std::string stored = ado::detail::storedDateText(
        std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v[0]))));
    if (stored.empty()) return sqlite3_result_value(c, v[0]);
    sqlite3_result_text(c, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
}

// Sum, as SQLite's own (Null for no value, a whole number while every value
// is one, "integer overflow" beyond 64 bits, a text read by its number) with
// the total of the other values kept by vb::Sum: the sums a window or a
// report shows carry no noise from the order the rows were added in.
struct SumOf {
    vb::Sum real;
    sqlite3_int64 whole;
    sqlite3_int64 count;
    bool approx, overflow;
};

void sumStep(sqlite3_context* c, int, sqlite3_value** v) {
    auto* s = static_cast<SumOf*>(sqlite3_aggregate_context(c, sizeof(SumOf)));
    if (!s) return sqlite3_result_error_nomem(c);
    // A text that looks like a number is classed as one, so '12' counts as a whole number. Other
    // texts stay texts and go to the last branch, where "abc" adds 0 and makes the sum a double.
    const int type = sqlite3_value_numeric_type(v[0]);
    if (type == SQLITE_NULL) return;
    ++s->count;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_value_int64(v[0]);
        // Whole numbers go into both totals, because a later row may not be whole: after 1 and 2,
        // a 0.5 switches the answer to real, which must already hold 3 to give 3.5.
        s->real += static_cast<double>(n);
        // Once approx is set, whole is no longer kept up. An overflow sets both flags, and
        // sumFinal tells the cases apart; a group that already holds a double cannot overflow
        // here.
        if (!s->approx && !s->overflow && __builtin_add_overflow(s->whole, n, &s->whole)) s->approx = s->overflow = true;
    } else {
        s->real += sqlite3_value_double(v[0]);
        s->approx = true;
    }
}

// A row leaving a window frame (Sum Over a sliding frame) is taken back out.
void sumInverse(sqlite3_context* c, int, sqlite3_value** v) {
    auto* s = static_cast<SumOf*>(sqlite3_aggregate_context(c, sizeof(SumOf)));
    if (!s) return sqlite3_result_error_nomem(c);
    const int type = sqlite3_value_numeric_type(v[0]);
    if (type == SQLITE_NULL) return;
    --s->count;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_value_int64(v[0]);
        s->real += -static_cast<double>(n);
        if (!s->approx && !s->overflow && __builtin_sub_overflow(s->whole, n, &s->whole)) s->approx = s->overflow = true;
    } else {
        s->real += -sqlite3_value_double(v[0]);
        s->approx = true;
    }
}

// The total so far: the aggregate's end, and a window's value at each row.
void sumFinal(sqlite3_context* c) {
    auto* s = static_cast<SumOf*>(sqlite3_aggregate_context(c, 0));
    if (!s || s->count == 0) return sqlite3_result_null(c);
    // Tested before approx, since an overflow sets both flags and would otherwise come out as a
    // double.
    if (s->overflow) return sqlite3_result_error(c, "integer overflow", -1);
    if (s->approx) return sqlite3_result_double(c, s->real.value());
    sqlite3_result_int64(c, s->whole);
}

}  // namespace

// SQLite keeps functions per connection, so this has to run on each one before statements use
// them. A failed registration that is checked throws.
void registerFunctions(sqlite3* db) {
    for (const Entry& e : kEntries) {
        // The deterministic mark lets SQLite reuse a result for equal arguments. Now, Date and
        // Time go without it, because their answer changes between calls.
        int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Registered for any number of arguments (-1), so that callEntry checks the count and
        // words the error. The row's address travels as user data; the const is cast away for the
        // void pointer, and callEntry puts it back.
        int rc = sqlite3_create_function_v2(db, e.name, -1, flags, const_cast<Entry*>(&e), callEntry, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw vb::VbError(vb::err::DatabaseOpen, std::string("不能注册函数 ") + e.name);
    }
    // Its address alone matters: a non-null user data marks Last for firstStep. Static, so that
    // the address stays good after this function returns.
    static int lastTag = 1;
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep, firstFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, &lastTag, nullptr, firstStep, firstFinal, nullptr);
    if (sqlite3_create_function_v2(db, "jet_storeddate", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, storedDate,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw vb::VbError(vb::err::DatabaseOpen, "不能注册函数 jet_storeddate");
    // A window function too, as SQLite's own sum is, so that Sum(…) Over (…) still runs.
    if (sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumFinal,
                                       sumFinal, sumInverse, nullptr) != SQLITE_OK)
        throw vb::VbError(vb::err::DatabaseOpen, "不能注册函数 Sum");
    // Reads the list as it stands now, which is why a function added later is not known to
    // connections already open.
    for (const Added& f : added())
        if (sqlite3_create_function_v2(db, f.sqlName.c_str(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       reinterpret_cast<void*>(f.fn), callAdded, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw vb::VbError(vb::err::DatabaseOpen, "不能注册函数 " + f.sqlName.substr(4));
}

// Expects the name in upper case already, as the comparison is exact. An empty result means that
// no such function was added.
std::string addedFunctionName(const std::string& upperName) {
    for (const Added& f : added())
        if (f.upper == upperName) return f.sqlName;
    return {};
}

}  // namespace ado::jet

namespace ado {

void addFunction(const std::string& name, ValueFunction fn) {
    const std::string upper = jet::detail::asciiUpper(name);
    // The first function under a name stays; a second call with the same name in any ASCII case
    // changes nothing.
    if (!jet::addedFunctionName(upper).empty()) return;
    std::string sqlName = "jet_";
    // Lowers A to Z and copies other bytes, so names in UTF-8 stay intact. "NumberKey" is stored
    // with the key "NUMBERKEY" and the SQL name "jet_numberkey".
    for (const char c : name) sqlName += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    jet::added().push_back({upper, sqlName, fn});
}

}  // namespace ado
