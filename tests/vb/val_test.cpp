// Numbers read from text: VB's Val.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/vb/variant.h"

namespace {

struct ValCase {
    const char* text;
    double value;
};

TEST(Val, TableOfThePartsExamples) {
    const ValCase cases[] = {
        // The import's examples: "12.5 with blanks around", "12abc", "1,234", "abc", "".
        {"  12.5  ", 12.5},
        {"12abc", 12},
        {"1,234", 1},
        {"abc", 0},
        {"", 0},
        // Discount texts as the purchase form writes them.
        {" 95", 95},
        {" 100", 100},
        {"95.5", 95.5},
        {"-5", -5},
        {"0", 0},
        {"   ", 0},
        // "." is the point; reading stops at what cannot continue.
        {"37.5", 37.5},
        {"0.5", 0.5},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1..2", 1},
        {".", 0},
        {"-", 0},
        {"+7", 7},
        {"+-7", 0},
        {"--7", 0},
        // Blanks, tabs and line feeds are skipped wherever they stand.
        {"1 2 3", 123},
        {" 1615 198th Street", 1615198},
        {"\t12\n3", 123},
        {"- 5", -5},
        {"1 . 5", 1.5},
        {"\r5", 0},  // a carriage return is not a blank to Val
        // Exponents with E or D, either case, optional sign.
        {"1e3", 1000},
        {"1E3", 1000},
        {"1D2", 100},
        {"1d2", 100},
        {"2.5E-1", 0.25},
        {"1e+2", 100},
        {"1e", 1},
        {"1e+", 1},
        {"1ex", 1},
        {"1e3x", 1000},
        {"1 e 3", 1000},
        {"e5", 0},
        {"1e-400", 0},
        // &H and &O: VB's 16- and 32-bit integers.
        {"&H10", 16},
        {"&h1f", 31},
        {"&HFF", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H1G", 1},
        {"&O17", 15},
        {"&o8", 0},
        {"&", 0},
        {"&H", 0},
        {"&X1", 0},
        // Chinese texts: full-width digits and blanks are not digits and not blanks.
        {"１２", 0},
        {"12件", 12},
        {"  3台", 3},
        {"五", 0},
        {"\u30005", 0},
        {"95折", 95},
        {"2004-2-1", 2004},
        {"12.5%", 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Val(\"") + c.text + "\")");
        EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value);
    }
}

// Whether the reading took the whole text: what an import needs to know
// before it stores the number that a text begins with.
TEST(Val, SaysWhetherItReadTheWholeText) {
    const struct {
        const char* text;
        double value;
        bool whole;
    } cases[] = {
        {"", 0, true},       {"   ", 0, true},     {"12", 12, true},          {" 12.5 ", 12.5, true},
        {"-3", -3, true},    {"1e3", 1000, true},  {"1 2", 12, true},         {"&HFF", 255, true},
        {"2.5E-1 ", 0.25, true},
        {"1,234.50", 1, false}, {"￥12", 0, false}, {"12元", 12, false},      {"1.2.3", 1.2, false},
        {"abc", 0, false},   {"-", 0, false},      {".", 0, false},           {"1e", 1, false},
        {"1e3x", 1000, false}, {"&H", 0, false},   {"&H1G", 1, false},        {"&X1", 0, false},
        {"12\r", 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Val(\"") + c.text + "\")");
        bool whole = !c.whole;
        EXPECT_DOUBLE_EQ(vb::Val(c.text, whole), c.value);
        EXPECT_EQ(whole, c.whole);
    }
}

TEST(Val, LongDigitStringsAndExactness) {
    EXPECT_EQ(vb::Val("0.1"), 0.1);
    EXPECT_EQ(vb::Val("123456789012345678"), 123456789012345678.0);
    std::string many(300, '1');
    EXPECT_GT(vb::Val(many), 1e299);
    std::string withBlanks;
    for (int i = 0; i < 200; ++i) withBlanks += "1 ";
    EXPECT_GT(vb::Val(withBlanks), 1e199);
}

TEST(Val, OverflowRaisesError6) {
    try {
        vb::Val("1e400");
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::err::Overflow);
    }
}

TEST(Val, OfAVariant) {
    EXPECT_EQ(vb::Val(vb::Variant()), 0);
    EXPECT_EQ(vb::Val(vb::Variant(" 12abc")), 12);
    EXPECT_EQ(vb::Val(vb::Variant(2.5)), 2.5);
    EXPECT_EQ(vb::Val(vb::Variant(std::int16_t(7))), 7);
    EXPECT_EQ(vb::Val(vb::Variant::date(vb::DateSerialOf(2004, 2, 1))), 2004);
    try {
        vb::Val(vb::Variant::null());
        FAIL() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::err::InvalidUseOfNull);
    }
}

}  // namespace
