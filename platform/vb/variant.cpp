// The Variant and the conversion functions (CInt, CLng, CDbl, CSng, CStr, CDate).
#include "platform/vb/variant.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/vb/internal.h"

namespace vb {

Variant Variant::null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
}

// The serial goes into d_, the field Single and Double use, so number() reads a date without
// converting it.
Variant Variant::date(DateSerial d) {
    Variant v;
    v.type_ = VarType::Date;
    v.d_ = d;
    return v;
}

// Date is left out here although number() reads it; numericKind below counts it in for
// comparisons.
bool Variant::isNumber() const noexcept {
    switch (type_) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Boolean: return true;
    default: return false;
    }
}

// Whole kinds and Boolean live in i_, the others in d_. Empty, Null and String give 0 rather than
// an error, so callers that must tell them apart test the type first.
double Variant::number() const noexcept {
    switch (type_) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Boolean: return static_cast<double>(i_);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date: return d_;
    default: return 0;
    }
}

double Variant::toDouble() const { return CDbl(*this); }
std::string Variant::toString() const { return CStr(*this); }

namespace {

// A text read as a number by a conversion: numeric or TypeMismatch.
double textNumber(const std::string& s) {
    double v = 0;
    bool overflow = false;
    // A text too large still counts as numeric and leaves v unset, so overflow is tested second:
    // "abc" raises TypeMismatch, "1e400" Overflow.
    if (!detail::readWholeNumber(s, v, overflow)) detail::raise(err::TypeMismatch);
    if (overflow) detail::raise(err::Overflow);
    return v;
}

// Round half to even, as CInt and CLng round.
double roundEven(double v) {
    // With floor, diff is never negative, so one rule serves both signs: 2.5 stays at 2, 3.5 goes
    // to 4, and -2.5 (floor -3, odd) goes to -2.
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

std::int64_t roundedInRange(double v, double lo, double hi) {
    // NaN would pass both range comparisons below and reach a cast that is undefined for it.
    if (std::isnan(v)) detail::raise(err::Overflow);
    double r = roundEven(v);
    // The range is tested after rounding: for CInt 32767.4 fits as 32767, while 32767.5 becomes
    // 32768 and overflows.
    if (r < lo || r > hi) detail::raise(err::Overflow);
    return static_cast<std::int64_t>(r);
}

std::int64_t integerOf(const Variant& v, double lo, double hi) {
    switch (v.type()) {
    case VarType::Empty: return 0;
    // raise does not return, so this case cannot fall into the next one.
    case VarType::Null: detail::raise(err::InvalidUseOfNull);
    case VarType::Integer:
    case VarType::Long:
    case VarType::Boolean:
        // Values already whole skip the rounding and only have their range checked.
        if (static_cast<double>(v.integer()) < lo || static_cast<double>(v.integer()) > hi)
            detail::raise(err::Overflow);
        return v.integer();
    case VarType::String: return roundedInRange(textNumber(v.text()), lo, hi);
    // Single, Double and Date come here; a date is rounded as its serial, so 1.75 gives 2.
    default: return roundedInRange(v.number(), lo, hi);
    }
}

std::string integerText(std::int64_t i) {
    // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, i);
    return std::string(b, r.ptr);
}

}  // namespace

// The bounds passed to integerOf are those of the result type, so the narrowing cast loses
// nothing.
std::int16_t CInt(const Variant& v) { return static_cast<std::int16_t>(integerOf(v, -32768.0, 32767.0)); }

std::int32_t CLng(const Variant& v) {
    return static_cast<std::int32_t>(integerOf(v, -2147483648.0, 2147483647.0));
}

double CDbl(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: detail::raise(err::InvalidUseOfNull);
    case VarType::String: return textNumber(v.text());
    default: return v.number();
    }
}

float CSng(const Variant& v) {
    double d = CDbl(v);
    // Infinities and NaN skip the check and are cast as they are.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        // Values that round down to the largest single still fit.
        if (std::fabs(static_cast<float>(d)) > std::numeric_limits<float>::max()) detail::raise(err::Overflow);
    }
    return static_cast<float>(d);
}

std::string CStr(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty: return std::string();
    case VarType::Null: detail::raise(err::InvalidUseOfNull);
    case VarType::Integer:
    case VarType::Long: return integerText(v.integer());
    // Narrowed back to float and written with seven digits, a Single 0.1 reads "0.1"; fifteen
    // digits would show 0.100000001490116.
    case VarType::Single: return singleText(static_cast<float>(v.number()));
    case VarType::Double: return numText(v.number());
    case VarType::Date: return dateText(v.dateValue());
    case VarType::String: return v.text();
    case VarType::Boolean: return v.integer() ? "True" : "False";
    }
    return std::string();
}

DateSerial CDate(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: detail::raise(err::InvalidUseOfNull);
    case VarType::Date: return v.dateValue();
    case VarType::String: {
        DateSerial d;
        if (!parseDate(v.text(), d)) detail::raise(err::TypeMismatch);
        return d;
    }
    default: {
        // The range test below is negated so that NaN fails it too, and its upper bound is
        // exclusive so that a time on the last day, such as 2958465.75, still passes.
        double d = v.number();
        // VB's date range: 100-01-01 to 9999-12-31.
        if (!(d >= -657434.0 && d < 2958466.0)) detail::raise(err::Overflow);
        return d;
    }
    }
}

// Fix cuts toward zero and Int goes down: -2.5 gives -2 here and -3 there.
std::int64_t Fix(double v) {
    double t = std::trunc(v);
    // The largest 64-bit integer has no exact double, so the upper bound is 2^63 itself, excluded;
    // NaN fails the negated test. Int relies on the same check.
    if (!(t >= -9.2233720368547758e18 && t < 9.2233720368547758e18)) detail::raise(err::Overflow);
    return static_cast<std::int64_t>(t);
}

std::int64_t Int(double v) {
    double t = std::floor(v);
    if (!(t >= -9.2233720368547758e18 && t < 9.2233720368547758e18)) detail::raise(err::Overflow);
    return static_cast<std::int64_t>(t);
}

// ---- text of a value ----------------------------------------------------------

std::string textOf(const Variant& v) {
    // Null has to be caught here because CStr raises InvalidUseOfNull for it.
    if (v.isNull() || v.isEmpty()) return std::string();
    return CStr(v);
}

std::string trimmedText(const Variant& v) {
    // A text is trimmed straight from the Variant, without the copy CStr would make.
    if (v.isText()) return Trim(v.text());
    return Trim(textOf(v));
}

// ---- comparison -----------------------------------------------------------------

namespace {

bool numericKind(VarType t) {
    switch (t) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Boolean:
    case VarType::Date: return true;
    default: return false;
    }
}

// A number (or date) against a text: the text must read as a number (a date
// text too, when the other side is a date); otherwise they differ.
bool numberEqualsText(const Variant& n, const std::string& s) {
    double v = 0;
    bool overflow = false;
    // Once the text reads as a number the answer is final and no date reading is tried; a number
    // too large equals nothing.
    if (detail::readWholeNumber(s, v, overflow)) return !overflow && v == n.number();
    if (n.isDate()) {
        DateSerial d;
        if (parseDate(s, d)) return d == n.dateValue();
    }
    return false;
}

}  // namespace

bool operator==(const Variant& a, const Variant& b) {
    VarType ta = a.type(), tb = b.type();
    // Null equals nothing, not even another Null. This test stands first so that the Empty cases
    // below never see a Null, whose number() would be 0 and match.
    if (ta == VarType::Null || tb == VarType::Null) return false;
    if (ta == VarType::Empty && tb == VarType::Empty) return true;
    // Empty equals both an empty text and any zero value: 0, False or the date with serial 0.
    if (ta == VarType::Empty) return tb == VarType::String ? b.text().empty() : b.number() == 0;
    if (tb == VarType::Empty) return ta == VarType::String ? a.text().empty() : a.number() == 0;
    // Two texts must match byte for byte, case included, unlike compareText, which folds A-Z.
    if (ta == VarType::String && tb == VarType::String) return a.text() == b.text();
    if (ta == VarType::String) return numberEqualsText(b, a.text());
    if (tb == VarType::String) return numberEqualsText(a, b.text());
    if (!numericKind(ta) || !numericKind(tb)) return false;
    // A Single against a Double: the Double is rounded to single precision.
    if ((ta == VarType::Single && tb == VarType::Double) || (ta == VarType::Double && tb == VarType::Single))
        return static_cast<float>(a.number()) == static_cast<float>(b.number());
    // Dates compare by serial, so a date equals a Double holding the same serial.
    return a.number() == b.number();
}

}  // namespace vb
