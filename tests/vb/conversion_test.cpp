// IsNumeric and the conversion functions: CInt/CLng with VB's rounding, CDbl,
// CSng, CStr, CDate, Null in each, Fix and Int.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vb/variant.h"

namespace {

using vb::Variant;

// Checks which values count as numbers and what the conversion functions make of them, one Variant
// form at a time. Successful conversions are compared directly, mostly from tables whose loop
// traces the failing row. Failing ones go through errorOf, which runs the callable and turns a
// thrown VbError into its number, so it can be matched against the vb::err constants; 0 means
// nothing was thrown. Exceptions of other types pass through errorOf and fail the test. The tests
// share no state and can run in any order.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.number();
    }
    return 0;
}

TEST(IsNumeric, Texts) {
    struct Case {
        const char* text;
        bool numeric;
    };
    const Case cases[] = {
        {"12", true},       {" 12.5 ", true},  {"-3", true},     {"+3", true},     {".5", true},
        {"5.", true},       {"1e3", true},     {"1E-3", true},   {"1D2", true},    {"&H10", true},
        {"&hff", true},     {"&O17", true},    {"\t7\t", true},  {"0", true},      {"00012", true},
        {"", false},        {"  ", false},     {"abc", false},   {"12abc", false}, {"1,234", false},
        {"1 2", false},     {".", false},      {"-", false},     {"1e", false},    {"1e+", false},
        {"&H", false},      {"&O8", false},    {"&HG", false},   {"1.2.3", false}, {"１２", false},
        {"12件", false},    {"五", false},     {"2004-2-1", false}, {"\u300012", false},
        {"1e400", false},   {"&H100000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::IsNumeric(c.text), c.numeric);
    }
}

TEST(IsNumeric, Variants) {
    // An Empty variant counts as a number, while the empty text a few lines below does not.
    EXPECT_TRUE(vb::IsNumeric(Variant()));
    EXPECT_FALSE(vb::IsNumeric(Variant::null()));
    EXPECT_TRUE(vb::IsNumeric(Variant(3.5)));
    EXPECT_TRUE(vb::IsNumeric(Variant(true)));
    EXPECT_TRUE(vb::IsNumeric(Variant(" 95")));
    EXPECT_FALSE(vb::IsNumeric(Variant("")));
    // A date is not numeric by its type, even though it holds a plain serial.
    EXPECT_FALSE(vb::IsNumeric(Variant::date(38000)));
}

TEST(CInt, RoundsHalfToEven) {
    struct Case {
        double value;
        int result;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding comes before the range
    // check, so -32768.5 becomes -32768 and still fits.
    const Case cases[] = {
        {2.5, 2},     {3.5, 4},     {0.5, 0},       {1.5, 2},     {-0.5, 0},    {-1.5, -2},
        {-2.5, -2},   {2.4999, 2},  {2.5001, 3},    {-2.6, -3},   {0, 0},       {32767, 32767},
        {-32768, -32768}, {32767.4, 32767}, {-32768.5, -32768}, {7.0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vb::CInt(Variant(c.value)), c.result);
        // Every result in the table fits 16 bits, so one table serves both widths.
        EXPECT_EQ(vb::CLng(Variant(c.value)), c.result);
    }
}

TEST(CInt, OverflowTextsNullAndOtherForms) {
    // The tie 32767.5 goes to the even 32768, one past the 16-bit range; 32767.4 in the table
    // above still fits.
    EXPECT_EQ(errorOf([] { vb::CInt(Variant(32767.5)); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CInt(Variant(-32768.6)); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CInt(Variant(40000)); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CLng(Variant(2147483647.5)); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CLng(Variant(3000000000LL)); }), vb::err::Overflow);
    EXPECT_EQ(vb::CLng(Variant(2147483647.4)), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int literal, and the minus
    // sign is applied only after the literal has its type.
    EXPECT_EQ(vb::CLng(Variant(-2147483648.0)), -2147483647 - 1);
    EXPECT_EQ(vb::CLng(Variant(40000)), 40000);
    // Texts: numeric texts convert, others are a type mismatch.
    EXPECT_EQ(vb::CInt(Variant(" 2.5 ")), 2);
    EXPECT_EQ(vb::CInt(Variant("3.5")), 4);
    EXPECT_EQ(vb::CLng(Variant("1001")), 1001);
    EXPECT_EQ(vb::CLng(Variant("1e3")), 1000);
    // Four hex digits are read as a 16-bit pattern with a sign, so &HFFFF is -1 and not an
    // overflowing 65535.
    EXPECT_EQ(vb::CInt(Variant("&HFFFF")), -1);
    EXPECT_EQ(errorOf([] { vb::CLng(Variant("")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CLng(Variant("12abc")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CInt(Variant("客户")); }), vb::err::TypeMismatch);
    // A numeric text out of range is an Overflow; TypeMismatch is kept for texts that are no
    // number.
    EXPECT_EQ(errorOf([] { vb::CInt(Variant("99999")); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CInt(Variant::null()); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { vb::CLng(Variant::null()); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(vb::CInt(Variant()), 0);
    // True is -1, not 1, and code that sums or compares converted flags depends on it.
    EXPECT_EQ(vb::CInt(Variant(true)), -1);
    EXPECT_EQ(vb::CInt(Variant(false)), 0);
    EXPECT_EQ(vb::CInt(Variant(std::int16_t(-1))), vb::vbTrue);
    EXPECT_EQ(vb::CLng(Variant::date(vb::DateSerialOf(2004, 2, 1))), 38018);
    EXPECT_EQ(vb::CInt(Variant(2.5f)), 2);
}

TEST(CDbl, Forms) {
    EXPECT_EQ(vb::CDbl(Variant()), 0);
    EXPECT_EQ(vb::CDbl(Variant(" 12.5 ")), 12.5);
    EXPECT_EQ(vb::CDbl(Variant("1D2")), 100);
    EXPECT_EQ(vb::CDbl(Variant("-.5")), -0.5);
    EXPECT_EQ(vb::CDbl(Variant(std::int16_t(3))), 3);
    EXPECT_EQ(vb::CDbl(Variant(true)), -1);
    EXPECT_EQ(vb::CDbl(Variant::date(38018.5)), 38018.5);
    EXPECT_EQ(errorOf([] { vb::CDbl(Variant("")); }), vb::err::TypeMismatch);
    // No thousands separator is accepted, in line with IsNumeric above.
    EXPECT_EQ(errorOf([] { vb::CDbl(Variant("1,234")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CDbl(Variant("abcd-xyz")); }), vb::err::TypeMismatch);
    // IsNumeric only says no to such a text, but CDbl tells too large (Overflow) from malformed
    // (TypeMismatch).
    EXPECT_EQ(errorOf([] { vb::CDbl(Variant("1e999")); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CDbl(Variant::null()); }), vb::err::InvalidUseOfNull);
    EXPECT_EQ(Variant("7").toDouble(), 7);
}

TEST(CSng, SinglePrecisionAndOverflow) {
    // The double 0.1 must be narrowed to the nearest float; compared unnarrowed with 0.1f it would
    // differ.
    EXPECT_EQ(vb::CSng(Variant(0.1)), 0.1f);
    EXPECT_EQ(vb::CSng(Variant("2.5")), 2.5f);
    // A number whose hundredth does not fit single precision overflows.
    EXPECT_EQ(errorOf([] { vb::CSng(Variant(1e41 / 100)); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CSng(Variant::null()); }), vb::err::InvalidUseOfNull);
}

TEST(CStr, EveryForm) {
    EXPECT_EQ(vb::CStr(Variant()), "");
    EXPECT_EQ(vb::CStr(Variant(std::int16_t(-1))), "-1");
    EXPECT_EQ(vb::CStr(Variant(7)), "7");
    EXPECT_EQ(vb::CStr(Variant(1234567890123LL)), "1234567890123");
    EXPECT_EQ(vb::CStr(Variant(0.5)), "0.5");
    // The stored type decides the digits: seven for a single here, fifteen for a double in the
    // next line.
    EXPECT_EQ(vb::CStr(Variant(1.0f / 3)), "0.3333333");
    EXPECT_EQ(vb::CStr(Variant(1.0 / 3)), "0.333333333333333");
    EXPECT_EQ(vb::CStr(Variant(true)), "True");
    EXPECT_EQ(vb::CStr(Variant(false)), "False");
    // Text passes through unchanged, outer blanks included, unlike the numeric conversions, which
    // skip them.
    EXPECT_EQ(vb::CStr(Variant("  客户  ")), "  客户  ");
    EXPECT_EQ(vb::CStr(Variant::date(vb::DateSerialOf(2004, 2, 1))), "2004-2-1");
    EXPECT_EQ(errorOf([] { vb::CStr(Variant::null()); }), vb::err::InvalidUseOfNull);
}

TEST(CDate, Forms) {
    EXPECT_EQ(vb::CDate(Variant("2004-2-1")), vb::DateSerialOf(2004, 2, 1));
    EXPECT_EQ(vb::CDate(Variant(" 2004-11-21 ")), vb::DateSerialOf(2004, 11, 21));
    // A number is taken as the serial itself, and Empty as serial 0.
    EXPECT_EQ(vb::CDate(Variant(38018)), 38018);
    EXPECT_EQ(vb::CDate(Variant::date(38018.25)), 38018.25);
    EXPECT_EQ(vb::CDate(Variant()), 0);
    // A date text that is not a valid date fails when written.
    EXPECT_EQ(errorOf([] { vb::CDate(Variant("abcd-xyz")); }), vb::err::TypeMismatch);
    // Day 30 of February is refused here, whereas DateSerialOf would roll it over to 1 March.
    EXPECT_EQ(errorOf([] { vb::CDate(Variant("2004-2-30")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CDate(Variant("")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CDate(Variant::null()); }), vb::err::InvalidUseOfNull);
    // The last serial is 2958465, for 9999-12-31, so 1e10 is out of range.
    EXPECT_EQ(errorOf([] { vb::CDate(Variant(1e10)); }), vb::err::Overflow);
}

TEST(FixInt, TowardZeroAndDown) {
    EXPECT_EQ(vb::Fix(2.7), 2);
    // Fix and Int part only on negative fractions: -2.7 is cut to -2 by Fix and lowered to -3 by
    // Int.
    EXPECT_EQ(vb::Fix(-2.7), -2);
    EXPECT_EQ(vb::Int(2.7), 2);
    EXPECT_EQ(vb::Int(-2.7), -3);
    EXPECT_EQ(vb::Int(-2.0), -2);
    EXPECT_EQ(vb::Fix(0.0), 0);
    EXPECT_EQ(errorOf([] { vb::Fix(1e30); }), vb::err::Overflow);
}

TEST(VbError, NumberAndDescription) {
    vb::VbError e(vb::err::BofOrEof, "BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除");
    EXPECT_EQ(e.number(), 3021);
    EXPECT_STREQ(e.what(), "BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除");
    EXPECT_EQ(e.description(), e.what());
    // This binding compiles only while VbError derives publicly from std::runtime_error, which
    // lets general handlers catch it.
    const std::runtime_error& base = e;
    EXPECT_STREQ(base.what(), e.description().c_str());
}

TEST(VbError, KernelErrorsCarryTheirDescription) {
    try {
        vb::CInt(Variant("abc"));
        // Reached only if CInt did not throw; without it a missing error would let the test pass.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "类型不匹配");
    }
}

TEST(ResumeNext, SwallowsVbErrorsStatementByStatement) {
    int done = 0;
    // The result tells whether the statement ran to its end: false after a VbError, which goes no
    // further.
    EXPECT_FALSE(vb::resumeNext([] { throw vb::VbError(-2147217865, "找不到表"); }));
    EXPECT_TRUE(vb::resumeNext([&] { ++done; }));
    EXPECT_FALSE(vb::resumeNext([] { vb::CInt(Variant::null()); }));
    EXPECT_EQ(done, 1);
}

}  // namespace
