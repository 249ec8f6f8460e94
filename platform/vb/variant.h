#pragma once
// The value kernel: a VB-style Variant and the conversions the system relies on.
// Texts are UTF-8 std::string; every length and cut counts characters, never bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/error.h"

namespace vb {

// A date is VB's serial: days since 1899-12-30, the fraction being the time of day.
using DateSerial = double;

enum class VarType : std::uint8_t {
    Empty,    // never assigned: 0 in arithmetic, "" as text
    Null,     // no value (a database Null)
    Integer,  // 16-bit integer; flags are Integers holding 0 or -1
    Long,     // 32-bit integer (and serial numbers, held as 64-bit)
    Single,   // single precision
    Double,   // double precision
    Date,     // DateSerial
    String,   // UTF-8 text
    Boolean   // True (-1) / False (0)
};

inline constexpr std::int16_t vbTrue = -1;
inline constexpr std::int16_t vbFalse = 0;

class Variant {
public:
    Variant() = default;  // Empty
    Variant(std::int16_t v) : type_(VarType::Integer), i_(v) {}
    Variant(int v) : type_(VarType::Long), i_(v) {}
    Variant(long v) : type_(VarType::Long), i_(v) {}
    Variant(long long v) : type_(VarType::Long), i_(v) {}
    Variant(float v) : type_(VarType::Single), d_(v) {}
    Variant(double v) : type_(VarType::Double), d_(v) {}
    Variant(bool v) : type_(VarType::Boolean), i_(v ? -1 : 0) {}
    Variant(const char* s) : type_(VarType::String), s_(s) {}
    Variant(std::string s) : type_(VarType::String), s_(std::move(s)) {}
    Variant(std::string_view s) : type_(VarType::String), s_(s) {}

    static Variant null();
    static Variant date(DateSerial d);
    static Variant empty() { return Variant(); }

    VarType type() const noexcept { return type_; }
    bool isEmpty() const noexcept { return type_ == VarType::Empty; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isText() const noexcept { return type_ == VarType::String; }
    bool isDate() const noexcept { return type_ == VarType::Date; }
    // Integer, Long, Single, Double or Boolean.
    bool isNumber() const noexcept;

    // Raw access; valid only for the matching type (numbers: any numeric type).
    double number() const noexcept;
    std::int64_t integer() const noexcept { return i_; }
    const std::string& text() const noexcept { return s_; }
    DateSerial dateValue() const noexcept { return d_; }

    // VB's implicit conversions (CDbl, CStr): Empty is 0 / "", Null raises
    // InvalidUseOfNull, a text that does not read as a number raises TypeMismatch.
    double toDouble() const;
    std::string toString() const;

    // Equality as VB compares a Variant: Empty equals 0 and ""; numbers compare as
    // numbers; a number and a numeric text compare as numbers; texts compare
    // exactly (binary). Null equals nothing (both == and != are false in VB; here
    // == is false).
    friend bool operator==(const Variant& a, const Variant& b);

private:
    VarType type_ = VarType::Empty;
    std::int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
};

// ---- Text of a value -------------------------------------------------------

// A value read as text: Null and Empty give "", otherwise CStr. Not trimmed.
std::string textOf(const Variant& v);
// A field read the system's way: textOf, then Trim.
std::string trimmedText(const Variant& v);

// ---- Numbers read from text (VB's Val) ------------------------------------
// Leading blanks skipped and blanks inside skipped, an optional sign, digits with
// one ".", an exponent with E or D, or &H / &O prefixes; reading stops at the first
// character that cannot continue the number; nothing numeric gives 0.
// Full-width digits are not digits.
double Val(std::string_view text);
// The same reading, and whether it took the whole text: blanks only, or a
// number with nothing after it but blanks ("12元", "1,234" and "1.2.3" are not).
double Val(std::string_view text, bool& whole);
double Val(const Variant& v);  // Null raises InvalidUseOfNull; numbers pass through
// Texts given as literals or std::string take the text overload (without these
// the Variant overload would make such calls ambiguous).
inline double Val(const char* text) { return Val(std::string_view(text)); }
inline double Val(const std::string& text) { return Val(std::string_view(text)); }

// ---- Numbers written as text ----------------------------------------------
// At most 15 significant digits (doubles) or 7 (singles), no trailing zeros, no
// thousands separator, "." as point, "0" before the point of a fraction ("0.5"),
// exponent form "1E+16" / "1E-05" outside the range VB writes plainly.
std::string numText(double v);
std::string singleText(float v);
// VB's Str: a blank before a non-negative number, "-" before a negative one, and
// no "0" before the point of a fraction (Str(0.5) = " .5", Str(-0.5) = "-.5").
std::string Str(double v);

// ---- Tests of the entry forms ---------------------------------------------
bool IsNumeric(std::string_view text);  // a text that reads wholly as a number (blanks around allowed)
bool IsNumeric(const Variant& v);       // numbers yes, Empty yes, Null no, texts by the rule above
bool IsDate(std::string_view text);     // a real calendar date in y-m-d or y/m/d form (optionally a time)
bool IsDate(const Variant& v);
inline bool IsNumeric(const char* text) { return IsNumeric(std::string_view(text)); }
inline bool IsNumeric(const std::string& text) { return IsNumeric(std::string_view(text)); }
inline bool IsDate(const char* text) { return IsDate(std::string_view(text)); }
inline bool IsDate(const std::string& text) { return IsDate(std::string_view(text)); }

// ---- Integer conversion ----------------------------------------------------
// CInt/CLng: round half to even; outside the range raises Overflow; texts must be
// numeric (else TypeMismatch); Null raises InvalidUseOfNull.
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
double CDbl(const Variant& v);
float CSng(const Variant& v);
std::string CStr(const Variant& v);
DateSerial CDate(const Variant& v);     // text must be a date (IsDate) else TypeMismatch
std::int64_t Fix(double v);             // toward zero
std::int64_t Int(double v);             // toward minus infinity

// ---- Dates -----------------------------------------------------------------
DateSerial DateSerialOf(int year, int month, int day);  // VB's DateSerial, with rollover of months/days
bool parseDate(std::string_view text, DateSerial& out); // the IsDate rule; false when not a date
void splitDate(DateSerial d, int& year, int& month, int& day);
int Year(DateSerial d);
int Month(DateSerial d);
int Day(DateSerial d);
// "2004-2-1"; with " H:MM:SS" after it when the value has a time of day.
std::string dateText(DateSerial d);
// ISO form used for storage: "2004-02-01" (with " HH:MM:SS" when there is a time).
std::string isoDate(DateSerial d);
bool parseIsoDate(std::string_view iso, DateSerial& out);
DateSerial Today();  // VB's Date: today, no time
DateSerial Now();
// VB's DateAdd for the intervals "yyyy", "q", "m", "d" (month ends clamp).
DateSerial DateAdd(std::string_view interval, double number, DateSerial d);
// VB's DateDiff for "yyyy", "q", "m", "d": boundaries crossed.
std::int64_t DateDiff(std::string_view interval, DateSerial d1, DateSerial d2);

// ---- Character-counted text functions -------------------------------------
std::int64_t Len(std::string_view s);                         // characters
std::string Left(std::string_view s, std::int64_t n);
std::string Right(std::string_view s, std::int64_t n);
std::string Mid(std::string_view s, std::int64_t start);      // 1-based
std::string Mid(std::string_view s, std::int64_t start, std::int64_t length);
std::string Trim(std::string_view s);   // ASCII blanks only
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// Trim and RTrim as the part of s they keep, for callers going over many texts.
std::string_view trimmedSpaces(std::string_view s);
std::string_view rtrimmedSpaces(std::string_view s);
std::string UCase(std::string_view s);  // Latin letters only
std::string LCase(std::string_view s);
// 1-based character position of needle in s from character start, 0 when absent.
std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view needle);
std::int64_t InStr(std::string_view s, std::string_view needle);
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

// Compares texts as Jet does: Latin letters folded to one case, other characters
// by code point. <0, 0, >0.
int compareText(std::string_view a, std::string_view b);

}  // namespace vb
