// Numbers read from text (Val, the whole-text reading of CDbl and IsNumeric) and
// numbers written as text (numText, singleText, Str). These run once per cell
// over large recordsets: hand-written scanning, std::from_chars/to_chars, no
// locale, no streams.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/internal.h"
#include "platform/vb/variant.h"

namespace vb {
namespace detail {

void raise(int number) {
    // The descriptions the Chinese VB6 run time gives these errors.
    switch (number) {
    case err::InvalidProcedureCall: throw VbError(number, "无效的过程调用或参数");
    case err::Overflow: throw VbError(number, "溢出");
    case err::SubscriptOutOfRange: throw VbError(number, "下标越界");
    case err::TypeMismatch: throw VbError(number, "类型不匹配");
    case err::InvalidUseOfNull: throw VbError(number, "无效使用 Null");
    default: throw VbError(number, "应用程序定义的或对象定义的错误");
    }
}

}  // namespace detail

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Val strips blanks, tabs and line feeds wherever they stand.
constexpr bool isValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// Blanks around a whole number (CDbl, IsNumeric).
constexpr bool isEdgeBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// &H and &O give VB's integer: up to 16 bits read as an Integer, up to 32 bits
// as a Long (Val("&HFFFF") = -1, Val("&H10000") = 65536); wider values stay as
// they are.
double radixValue(std::uint64_t v) {
    if (v <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
    if (v <= 0xFFFFFFFFull) return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    return static_cast<double>(v);
}

// Converts the collected decimal text (sign, digits, point, 'e', exponent) to a
// double. Underflow gives 0; overflow raises Overflow.
double convertDecimal(const char* first, const char* last, bool expNegative) {
    double v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        if (expNegative) return (*first == '-') ? -0.0 : 0.0;
        detail::raise(err::Overflow);
    }
    if (r.ec != std::errc()) return 0;
    return v;
}

// Collects the characters of a decimal number into a small buffer (a heap
// string for very long texts) and converts them.
class NumberBuffer {
public:
    void push(char c) {
        if (n_ < small_.size()) {
            small_[n_++] = c;
            return;
        }
        if (big_.empty()) big_.assign(small_.data(), n_);
        big_.push_back(c);
        ++n_;
    }
    std::size_t size() const { return n_; }
    void truncate(std::size_t n) {
        n_ = n;
        if (!big_.empty()) big_.resize(n);
    }
    const char* data() const { return big_.empty() ? small_.data() : big_.data(); }

private:
    std::array<char, 96> small_{};
    std::string big_;
    std::size_t n_ = 0;
};

}  // namespace

// ---- Val -------------------------------------------------------------------

double Val(std::string_view s) {
    bool whole;
    return Val(s, whole);
}

double Val(std::string_view s, bool& whole) {
    const char* p = s.data();
    const char* end = p + s.size();
    auto skip = [&] {
        while (p < end && isValBlank(*p)) ++p;
    };
    skip();
    whole = p == end;
    if (p == end) return 0;

    if (*p == '&') {
        ++p;
        skip();
        if (p == end) return 0;
        int base = 0;
        if (*p == 'h' || *p == 'H') base = 16;
        else if (*p == 'o' || *p == 'O') base = 8;
        else return 0;
        ++p;
        std::uint64_t v = 0;
        int digits = 0;
        for (;;) {
            skip();
            if (p == end) break;
            int d = hexValue(*p);
            if (d < 0 || d >= base) break;
            if (v < (std::uint64_t(1) << 58)) v = v * base + d;
            ++digits;
            ++p;
        }
        whole = digits && p == end;
        return digits ? radixValue(v) : 0;
    }

    NumberBuffer buf;
    if (*p == '-' || *p == '+') {
        if (*p == '-') buf.push('-');
        ++p;
    }
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        skip();
        if (p == end) break;
        char c = *p;
        if (isDigit(c)) {
            buf.push(c);
            anyDigit = true;
        } else if (c == '.' && !point) {
            point = true;
            buf.push('.');
        } else {
            break;
        }
        ++p;
    }
    if (!anyDigit) return 0;
    bool expNegative = false;
    skip();
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        // The exponent counts only when digits follow; "1e" is 1.
        std::size_t mark = buf.size();
        const char* q = p + 1;
        auto skipq = [&] {
            while (q < end && isValBlank(*q)) ++q;
        };
        skipq();
        buf.push('e');
        if (q < end && (*q == '-' || *q == '+')) {
            expNegative = *q == '-';
            if (expNegative) buf.push('-');
            ++q;
        }
        bool expDigit = false;
        for (;;) {
            skipq();
            if (q == end || !isDigit(*q)) break;
            buf.push(*q);
            expDigit = true;
            ++q;
        }
        if (!expDigit) {
            buf.truncate(mark);
            expNegative = false;
        } else {
            p = q;
        }
    }
    skip();
    whole = p == end;
    return convertDecimal(buf.data(), buf.data() + buf.size(), expNegative);
}

double Val(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: detail::raise(err::InvalidUseOfNull);
    case VarType::String: return Val(std::string_view(v.text()));
    case VarType::Date: return Val(std::string_view(dateText(v.dateValue())));
    case VarType::Boolean: return 0;  // Val(True) reads the text "True"
    default: return v.number();
    }
}

// ---- A whole text as a number (CDbl, IsNumeric) ----------------------------

bool detail::readWholeNumber(std::string_view s, double& out, bool& overflow) {
    overflow = false;
    std::size_t b = 0, e = s.size();
    while (b < e && isEdgeBlank(s[b])) ++b;
    while (e > b && isEdgeBlank(s[e - 1])) --e;
    if (b == e) return false;
    const char* p = s.data() + b;
    const char* end = s.data() + e;

    if (*p == '&') {
        ++p;
        if (p == end) return false;
        int base = 0;
        if (*p == 'h' || *p == 'H') base = 16;
        else if (*p == 'o' || *p == 'O') base = 8;
        else return false;
        ++p;
        if (p == end) return false;
        std::uint64_t v = 0;
        for (; p < end; ++p) {
            int d = hexValue(*p);
            if (d < 0 || d >= base) return false;
            v = v * base + d;
            if (v > 0xFFFFFFFFull) {
                overflow = true;
                return true;
            }
        }
        out = radixValue(v);
        return true;
    }

    const char* start = p;
    if (*p == '-' || *p == '+') ++p;
    bool anyDigit = false, point = false;
    for (; p < end; ++p) {
        if (isDigit(*p)) anyDigit = true;
        else if (*p == '.' && !point) point = true;
        else break;
    }
    if (!anyDigit) return false;
    bool expNegative = false;
    const char* expAt = nullptr;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
        expAt = p;
        ++p;
        if (p < end && (*p == '-' || *p == '+')) {
            expNegative = *p == '-';
            ++p;
        }
        if (p == end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    if (p != end) return false;

    // from_chars takes neither a '+' nor a 'D' exponent: copy when needed.
    NumberBuffer buf;
    for (const char* q = start; q < end; ++q) {
        char c = *q;
        if (q == start && c == '+') continue;
        if (q == expAt) c = 'e';
        buf.push(c);
    }
    double v = 0;
    auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        if (!expNegative) {
            overflow = true;
            return true;
        }
        v = 0;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = v;
    return true;
}

bool IsNumeric(std::string_view text) {
    double v;
    bool overflow;
    return detail::readWholeNumber(text, v, overflow) && !overflow;
}

bool IsNumeric(const Variant& v) {
    switch (v.type()) {
    case VarType::Null: return false;
    case VarType::Date: return false;
    case VarType::String: return IsNumeric(std::string_view(v.text()));
    default: return true;  // Empty and every number
    }
}

// ---- Numbers written as text ----------------------------------------------

namespace {

// Writes v with at most `digits` significant digits in VB's general form:
// plain between 1E-04 (inclusive) and 10^digits, otherwise "d.dddE+nn".
// leadingZero: "0.5" (CStr) or ".5" (Str).
void writeGeneral(std::string& out, double v, int digits, bool isFloat, bool leadingZero) {
    if (v == 0 || std::isnan(v)) {
        out += '0';
        return;
    }
    if (std::isinf(v)) {
        if (v < 0) out += '-';
        out += "1.#INF";
        return;
    }
    if (v < 0) {
        out += '-';
        v = -v;
    }
    // Whole numbers below the plain limit: the integer's digits.
    if (!isFloat && v < 1e15 && v == std::floor(v)) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, static_cast<std::int64_t>(v));
        out.append(b, r.ptr);
        return;
    }
    char b[48];
    std::to_chars_result r;
    if (isFloat)
        r = std::to_chars(b, b + sizeof b, static_cast<float>(v), std::chars_format::scientific, digits - 1);
    else
        r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, digits - 1);
    // b = "d.ddddde+XX" (or "de+XX" when digits is 1)
    char mant[24];
    int nm = 0;
    const char* q = b;
    for (; q < r.ptr && *q != 'e'; ++q)
        if (*q != '.') mant[nm++] = *q;
    int exp = 0;
    std::from_chars(q + 1 + (q[1] == '+'), r.ptr, exp);
    while (nm > 1 && mant[nm - 1] == '0') --nm;

    if (exp >= digits || exp < -4) {
        out += mant[0];
        if (nm > 1) {
            out += '.';
            out.append(mant + 1, nm - 1);
        }
        out += 'E';
        out += exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) out += '0';
        char eb[8];
        auto er = std::to_chars(eb, eb + sizeof eb, a);
        out.append(eb, er.ptr);
        return;
    }
    if (exp < 0) {
        if (leadingZero) out += '0';
        out += '.';
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out.append(mant, nm);
        return;
    }
    int intDigits = exp + 1;
    if (nm <= intDigits) {
        out.append(mant, nm);
        out.append(static_cast<std::size_t>(intDigits - nm), '0');
    } else {
        out.append(mant, intDigits);
        out += '.';
        out.append(mant + intDigits, nm - intDigits);
    }
}

}  // namespace

std::string numText(double v) {
    std::string s;
    writeGeneral(s, v, 15, false, true);
    return s;
}

std::string singleText(float v) {
    std::string s;
    writeGeneral(s, v, 7, true, true);
    return s;
}

std::string Str(double v) {
    std::string s;
    if (!(v < 0)) s += ' ';
    writeGeneral(s, v, 15, false, false);
    return s;
}

}  // namespace vb
