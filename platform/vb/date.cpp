// Dates as VB's serial (days since 1899-12-30, the fraction the time of day),
// their texts and their arithmetic. dateText and parseIsoDate run once per cell:
// hand-written, no locale, no streams.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/vb/internal.h"
#include "platform/vb/variant.h"

namespace vb {
namespace {

constexpr std::int64_t kSerialEpoch = 25569;  // days from 1899-12-30 to 1970-01-01
// The first and last day a computed date may have, both included; checkDay() raises outside them.
constexpr std::int64_t kMinDay = -657434;     // 100-01-01
constexpr std::int64_t kMaxDay = 2958465;     // 9999-12-31

// Howard Hinnant's civil calendar algorithms (proleptic Gregorian), on days
// since 1970-01-01.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to begin in March, so January and February belong to the year before and a
    // leap day comes last. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Integer division rounds toward zero; the shift for negative years makes the era round down,
    // which keeps yoe in 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // The inverse of daysFromCivil(): the count is moved to start at 0000-03-01 and split into
    // eras of 400 years, 146097 days each.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day of the era, so that dividing by 365 gives a year of 0 to
    // 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0, so 10 and 11 are January and February, which the last line
    // puts into the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(int y, int m) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12 before the call.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Serial day number (0 = 1899-12-30) of a valid calendar date.
constexpr std::int64_t dayOf(int y, int m, int d) {
    return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kSerialEpoch;
}

void ymdOf(std::int64_t day, int& y, int& m, int& d) { civilFromDays(day - kSerialEpoch, y, m, d); }

void checkDay(std::int64_t day) {
    if (day < kMinDay || day > kMaxDay) detail::raise(err::InvalidProcedureCall);
}

// Two-digit years as VB reads them: 0-29 in 2000-2029, 30-99 in 1930-1999.
constexpr int windowYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

// Writes two digits for 0 to 99 only; a year takes two calls, one for its hundreds and one for the
// rest.
void put2(std::string& s, int v) {
    s += static_cast<char>('0' + v / 10);
    s += static_cast<char>('0' + v % 10);
}

void putInt(std::string& s, int v) {
    if (v < 0) {
        s += '-';
        v = -v;
    }
    char b[12];
    int n = 0;
    // Digits come lowest first, so they are gathered in b and copied out backwards. Testing at the
    // end lets 0 write one digit.
    do {
        b[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) s += b[--n];
}

// ---- small scanners ---------------------------------------------------------

struct Scanner {
    const char* p;
    const char* end;
    bool atEnd() const { return p == end; }
    // Reads 1..maxDigits digits; false when none.
    bool number(int& v, int maxDigits, int* count = nullptr) {
        int n = 0;
        v = 0;
        while (p < end && *p >= '0' && *p <= '9' && n < maxDigits) {
            v = v * 10 + (*p - '0');
            ++p;
            ++n;
        }
        if (count) *count = n;
        // A digit left over after maxDigits fails the read: "123" with a limit of 2 is refused,
        // not read as 12.
        return n > 0 && !(p < end && *p >= '0' && *p <= '9');
    }
    bool eat(char c) {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
};

// "H:MM[:SS]" (hours 0-23, minutes and seconds 0-59, one or two digits each),
// with an optional fraction of a second after the seconds.
bool scanTime(Scanner& sc, std::int32_t& seconds) {
    int h, mi, se = 0;
    if (!sc.number(h, 2) || !sc.eat(':') || !sc.number(mi, 2)) return false;
    if (sc.eat(':')) {
        if (!sc.number(se, 2)) return false;
        if (sc.eat('.')) {
            int frac, n;
            // One to nine digits, which fit an int, are required after the point, but their value
            // is not used: "8:05:09.75" gives 29109 seconds.
            if (!sc.number(frac, 9, &n)) return false;
        }
    }
    if (h > 23 || mi > 59 || se > 59) return false;
    seconds = h * 3600 + mi * 60 + se;
    return true;
}

}  // namespace

// ---- serial <-> day and seconds ---------------------------------------------

void detail::splitSerial(double serial, std::int64_t& day, std::int32_t& seconds) {
    // The comparison is negated because a comparison with NaN is false; testing for >= 1e9 would
    // let NaN reach the casts below.
    if (!(std::fabs(serial) < 1e9)) {  // NaN or far outside any date: no day, no time
        day = 0;
        seconds = 0;
        return;
    }
    // The size of the fraction is the time of day on both sides of day 0: -1.25 is day -1 at 6:00,
    // with 21600 seconds.
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    auto secs = static_cast<std::int64_t>(std::llround(frac * 86400.0));
    day = static_cast<std::int64_t>(whole);
    // Rounding can reach a full day, which would print as 24:00:00. For 1.999999 it gives 86400,
    // so the result is day 2 with 0 seconds; a negative serial carries to the day before.
    if (secs >= 86400) {
        secs -= 86400;
        day += serial < 0 ? -1 : 1;
    }
    seconds = static_cast<std::int32_t>(secs);
}

double detail::makeSerial(std::int64_t day, std::int32_t seconds) {
    // The reverse of splitSerial(): before day 0 the time is subtracted, so day -1 with 21600
    // seconds gives -1.25, not -0.75.
    double frac = seconds / 86400.0;
    return day < 0 ? static_cast<double>(day) - frac : static_cast<double>(day) + frac;
}

// ---- calendar ---------------------------------------------------------------

DateSerial DateSerialOf(int year, int month, int day) {
    if (year >= 0 && year < 100) year = windowYear(year);
    // Counting in months lets a month outside 1 to 12 roll the year: year 2024, month 14 gives
    // 24301, which is February 2025.
    std::int64_t months = static_cast<std::int64_t>(year) * 12 + (month - 1);
    std::int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    int m = static_cast<int>(months - y * 12) + 1;
    // Tested before the narrowing cast below. The day may still carry the date out of range, so
    // checkDay() tests again.
    if (y < 100 || y > 9999) detail::raise(err::InvalidProcedureCall);
    // The day is an offset from the first of the month and may be zero or negative: 2024, 3, 0
    // gives 2024-02-29.
    std::int64_t d = dayOf(static_cast<int>(y), m, 1) + (static_cast<std::int64_t>(day) - 1);
    checkDay(d);
    return static_cast<double>(d);
}

// Drops the time of day. Year(), Month() and Day() go through here, so they agree with the
// rounding in splitSerial(): a serial within half a second of midnight counts as the next day.
void splitDate(DateSerial d, int& year, int& month, int& day) {
    std::int64_t dn;
    std::int32_t secs;
    detail::splitSerial(d, dn, secs);
    ymdOf(dn, year, month, day);
}

int Year(DateSerial d) {
    int y, m, dd;
    splitDate(d, y, m, dd);
    return y;
}

int Month(DateSerial d) {
    int y, m, dd;
    splitDate(d, y, m, dd);
    return m;
}

int Day(DateSerial d) {
    int y, m, dd;
    splitDate(d, y, m, dd);
    return dd;
}

// ---- texts ------------------------------------------------------------------

std::string dateText(DateSerial d) {
    std::int64_t dn;
    std::int32_t secs;
    detail::splitSerial(d, dn, secs);
    std::string s;
    s.reserve(20);
    // VB leaves out the date of a serial whose day is 0 (a pure time) and the
    // time of a serial without a fraction; the serial 0 is "0:00:00".
    if (dn != 0) {
        int y, m, dd;
        ymdOf(dn, y, m, dd);
        // The year in four digits (0204, as the stored form has it): a year
        // of three reads as no date, and one of two as a year of this century.
        put2(s, y / 100);
        put2(s, y % 100);
        s += '-';
        // Month, day and hour get no leading zero here, unlike in isoDate(): "2024-3-5 8:05:09".
        putInt(s, m);
        s += '-';
        putInt(s, dd);
    }
    if (secs != 0 || dn == 0) {
        if (!s.empty()) s += ' ';
        putInt(s, secs / 3600);
        s += ':';
        put2(s, secs / 60 % 60);
        s += ':';
        put2(s, secs % 60);
    }
    return s;
}

// Writes the date even when the day is 0, so 0.5 gives "1899-12-30 12:00:00" where dateText()
// gives "12:00:00". The fields have fixed widths, which is the form parseIsoDate() reads by
// position.
std::string isoDate(DateSerial d) {
    std::int64_t dn;
    std::int32_t secs;
    detail::splitSerial(d, dn, secs);
    int y, m, dd;
    ymdOf(dn, y, m, dd);
    std::string s;
    s.reserve(19);
    put2(s, y / 100);
    put2(s, y % 100);
    s += '-';
    put2(s, m);
    s += '-';
    put2(s, dd);
    if (secs != 0) {
        s += ' ';
        put2(s, secs / 3600);
        s += ':';
        put2(s, secs / 60 % 60);
        s += ':';
        put2(s, secs % 60);
    }
    return s;
}

bool parseDate(std::string_view text, DateSerial& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    Scanner sc{text.data() + b, text.data() + e};
    int y, m, d, yDigits;
    // A year has four digits or two; one or three are refused. A time alone fails here or at the
    // separator, so "12:30" is no date.
    if (!sc.number(y, 4, &yDigits) || (yDigits != 4 && yDigits != 2)) return false;
    char sep = sc.atEnd() ? 0 : *sc.p;
    if (sep != '-' && sep != '/') return false;
    ++sc.p;
    // The second separator must match the first: "2024/3/5" is read, "2024-3/5" is refused.
    if (!sc.number(m, 2) || !sc.eat(sep) || !sc.number(d, 2)) return false;
    if (yDigits == 2) y = windowYear(y);
    // Only a two-digit year is windowed, so "0099" stays 99 and is refused. The month is tested
    // before daysInMonth() uses it as an index.
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
    std::int32_t secs = 0;
    if (!sc.atEnd()) {
        if (*sc.p != ' ' && *sc.p != 'T') return false;
        while (!sc.atEnd() && (*sc.p == ' ' || *sc.p == 'T')) ++sc.p;
        // The time must take up the rest of the text. On failure out is left as it was.
        if (!scanTime(sc, secs) || !sc.atEnd()) return false;
    }
    out = detail::makeSerial(dayOf(y, m, d), secs);
    return true;
}

bool IsDate(std::string_view text) {
    DateSerial d;
    return parseDate(text, d);
}

// Only date values and texts that parse count as dates; a number is not one, although a serial is
// a number.
bool IsDate(const Variant& v) {
    if (v.isDate()) return true;
    if (v.isText()) return IsDate(std::string_view(v.text()));
    return false;
}

bool parseIsoDate(std::string_view s, DateSerial& out) {
    // The stored form "YYYY-MM-DD" (" HH:MM:SS"); anything else goes the
    // general way.
    auto dig = [&](std::size_t i) { return static_cast<unsigned>(s[i] - '0') <= 9; };
    // Does no checks of its own: the length and both digits must have been tested before the call.
    auto two = [&](std::size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
    // The length comes first, since the tests after it index the text directly up to position 9.
    if (s.size() >= 10 && dig(0) && dig(1) && dig(2) && dig(3) && s[4] == '-' && dig(5) && dig(6) &&
        s[7] == '-' && dig(8) && dig(9)) {
        int y = two(0) * 100 + two(2), m = two(5), d = two(8);
        std::int32_t secs = 0;
        bool ok = y >= 100 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
        if (ok && s.size() == 10) {
            out = static_cast<double>(dayOf(y, m, d));
            return true;
        }
        if (ok && s.size() == 19 && (s[10] == ' ' || s[10] == 'T') && dig(11) && dig(12) && s[13] == ':' &&
            dig(14) && dig(15) && s[16] == ':' && dig(17) && dig(18)) {
            int h = two(11), mi = two(14), se = two(17);
            // The shape is complete and only a value is out of range; parseDate() would refuse it
            // too, so it is not tried.
            if (h > 23 || mi > 59 || se > 59) return false;
            secs = h * 3600 + mi * 60 + se;
            out = detail::makeSerial(dayOf(y, m, d), secs);
            return true;
        }
        // A wrong date in this shape ends here. A good date with another tail, such as "2024-03-05
        // 8:05", goes on to parseDate().
        if (!ok) return false;
    }
    return parseDate(s, out);
}

// ---- today ------------------------------------------------------------------

DateSerial Now() {
    // One clock reading serves both date and time; two readings could straddle midnight and pair
    // the old day with the new time.
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    std::int64_t day = dayOf(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    // The clock may report second 60 for a leap second; holding it at 59 keeps the total below
    // 86400.
    std::int32_t secs = lt.tm_hour * 3600 + lt.tm_min * 60 + (lt.tm_sec > 59 ? 59 : lt.tm_sec);
    return detail::makeSerial(day, secs);
}

// A whole number in local time, so dateText() writes it without a time.
DateSerial Today() {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return static_cast<double>(dayOf(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday));
}

// ---- arithmetic -------------------------------------------------------------

namespace {

enum class Interval { Year, Quarter, Month, Day, Week, Hour, Minute, Second };

// Letter case is ignored: capitals are folded to lower case before comparing, so the names passed
// to is() must be lower case. Minutes are "n" because "m" is months. An unknown or empty name
// raises.
Interval intervalOf(std::string_view s) {
    auto is = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != w[i]) return false;
        }
        return true;
    };
    if (is("yyyy")) return Interval::Year;
    if (is("q")) return Interval::Quarter;
    if (is("m")) return Interval::Month;
    if (is("d") || is("y") || is("w")) return Interval::Day;
    if (is("ww")) return Interval::Week;
    if (is("h")) return Interval::Hour;
    if (is("n")) return Interval::Minute;
    if (is("s")) return Interval::Second;
    detail::raise(err::InvalidProcedureCall);
}

DateSerial addMonths(DateSerial d, std::int64_t months) {
    std::int64_t dn;
    std::int32_t secs;
    detail::splitSerial(d, dn, secs);
    int y, m, dd;
    ymdOf(dn, y, m, dd);
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    // Allows 100-01 to 9999-12. The total is positive after this, so plain / and % give the year
    // and month.
    if (total < 100 * 12 || total > 9999 * 12 + 11) detail::raise(err::InvalidProcedureCall);
    int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
    // A day the new month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29. The
    // time of day is kept.
    int nd = dd > daysInMonth(ny, nm) ? daysInMonth(ny, nm) : dd;
    return detail::makeSerial(dayOf(ny, nm, nd), secs);
}

}  // namespace

DateSerial DateAdd(std::string_view interval, double number, DateSerial d) {
    Interval iv = intervalOf(interval);
    // The bound also keeps the products below within 64 bits: 1e12 weeks are about 6e17 seconds.
    if (!std::isfinite(number) || std::fabs(number) > 1e12) detail::raise(err::InvalidProcedureCall);
    // A fraction is cut toward zero: 1.9 adds 1 and -1.9 takes away 1.
    auto n = static_cast<std::int64_t>(std::trunc(number));
    switch (iv) {
    case Interval::Year: return addMonths(d, n * 12);
    case Interval::Quarter: return addMonths(d, n * 3);
    case Interval::Month: return addMonths(d, n);
    default: break;
    }
    std::int64_t dn;
    std::int32_t secs;
    detail::splitSerial(d, dn, secs);
    // Works on true elapsed seconds, since a serial before day 0 does not grow evenly with time.
    std::int64_t total = dn * 86400 + secs;
    switch (iv) {
    case Interval::Day: total += n * 86400; break;
    case Interval::Week: total += n * 7 * 86400; break;
    case Interval::Hour: total += n * 3600; break;
    case Interval::Minute: total += n * 60; break;
    default: total += n; break;
    }
    // Rounds down, so the seconds left are 0 to 86399. One hour before day 0 is a total of -3600,
    // which gives day -1 and 82800 seconds, 23:00 on 1899-12-29.
    std::int64_t nd = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    checkDay(nd);
    return detail::makeSerial(nd, static_cast<std::int32_t>(total - nd * 86400));
}

// Counts the boundaries crossed from d1 to d2, not full spans, and is negative when d2 is earlier.
std::int64_t DateDiff(std::string_view interval, DateSerial d1, DateSerial d2) {
    Interval iv = intervalOf(interval);
    std::int64_t n1, n2;
    std::int32_t s1, s2;
    detail::splitSerial(d1, n1, s1);
    detail::splitSerial(d2, n2, s2);
    int y1, m1, dd1, y2, m2, dd2;
    // Rounds down for negative values too; rounding toward zero would merge the units on either
    // side of 0 into one.
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    switch (iv) {
    case Interval::Year:
        ymdOf(n1, y1, m1, dd1);
        ymdOf(n2, y2, m2, dd2);
        // 2023-12-31 to 2024-01-01 is one year, though only a day has passed.
        return y2 - y1;
    case Interval::Quarter:
        ymdOf(n1, y1, m1, dd1);
        ymdOf(n2, y2, m2, dd2);
        // Numbers the quarters in one run, so March to April of a year differs by 1 and December
        // to January does too.
        return (static_cast<std::int64_t>(y2) * 4 + (m2 - 1) / 3) - (static_cast<std::int64_t>(y1) * 4 + (m1 - 1) / 3);
    case Interval::Month:
        ymdOf(n1, y1, m1, dd1);
        ymdOf(n2, y2, m2, dd2);
        return (static_cast<std::int64_t>(y2) * 12 + m2) - (static_cast<std::int64_t>(y1) * 12 + m1);
    case Interval::Day: return n2 - n1;
    // From day 0, a Saturday, to day 1 the floors are -1 and 0, so one week is counted; Sunday to
    // the Saturday after it counts none.
    case Interval::Week:
        // Sundays crossed: 1899-12-31 (day 1) was a Sunday.
        return floorDiv(n2 - 1, 7) - floorDiv(n1 - 1, 7);
    default: break;
    }
    std::int64_t t1 = n1 * 86400 + s1, t2 = n2 * 86400 + s2;
    switch (iv) {
    // 8:59 to 9:01 counts one hour, because the hour changes once; 9:01 to 9:59 counts none.
    case Interval::Hour: return floorDiv(t2, 3600) - floorDiv(t1, 3600);
    case Interval::Minute: return floorDiv(t2, 60) - floorDiv(t1, 60);
    default: return t2 - t1;
    }
}

}  // namespace vb
