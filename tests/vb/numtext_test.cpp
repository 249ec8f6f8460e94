// Numbers written as text and
// the sign-position text Str (the discount and the buying-frequency texts).
#include <gtest/gtest.h>

#include <string>

#include "platform/vb/variant.h"

namespace {

// Checks how numbers are written as text: numText with up to 15 significant digits for doubles,
// singleText with up to 7 for floats, and Str, which keeps a place for the sign. NumCase rows
// serve both numText and Str, so the two tables can be read side by side. The last test sends
// texts from numText back through Val to show that little is lost.
struct NumCase {
    double value;
    const char* text;
};

TEST(NumText, TableOfThePartsExamples) {
    // The value is rounded to 15 digits before the form is chosen: 999999999999999.9 becomes
    // 1E+15, though its whole part has only 15 digits. Small values stay plain at 0.0001 and turn
    // to an exponent of at least two digits at 0.00001. Negative zero loses its sign.
    const NumCase cases[] = {
        // The entry forms: 12, 12.5, 0.5, 37.5, 3000, 0.
        {12, "12"},
        {12.5, "12.5"},
        {0.5, "0.5"},
        {37.5, "37.5"},
        {3000, "3000"},
        {0, "0"},
        {-0.0, "0"},
        {-0.5, "-0.5"},
        {-12.25, "-12.25"},
        {100, "100"},
        // The customer totals' worked rates: 100 × Σ差额利润 ÷ Σ实付.
        {100 * 12.3456 / 100, "12.3456"},
        {100 * 11.0 / 200, "5.5"},
        {100 * 1.0 / 3, "33.3333333333333"},
        {100 * 0.123 / 100, "0.123"},
        {100 * 150.789 / 100, "150.789"},
        {100 * 1234.5 / 100, "1234.5"},
        {100 * -3.25 / 100, "-3.25"},
        // 29 of 100 as a percentage is 29, not 28.99; rounded at the 15th digit.
        {29.0 / 100 * 100, "29"},
        {200.0 / 3, "66.6666666666667"},
        {100.000000000001, "100.000000000001"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        // Plain up to 15 digits, exponent form beyond, as VB writes.
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {1e16, "1E+16"},
        {1234567890123456, "1.23456789012346E+15"},
        {-1e20, "-1E+20"},
        {1.5e100, "1.5E+100"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {0.0000123, "1.23E-05"},
        {-0.00001, "-1E-05"},
        {1e-300, "1E-300"},
        {999999999999999.9, "1E+15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::numText(c.value), c.text);
    }
}

struct SingleCase {
    float value;
    const char* text;
};

TEST(SingleText, SevenSignificantDigits) {
    // With seven digits the plain form ends earlier: 1234567 is written out, while 1e7 has eight
    // digits and becomes 1E+07.
    const SingleCase cases[] = {
        {0.5f, "0.5"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {2.0f / 3, "0.6666667"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {3000.0f, "3000"},
        {99.99f, "99.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::singleText(c.value), c.text);
    }
}

TEST(Str, SignPositionText) {
    // A number that is not negative, -0.0 included, gets a blank where the minus would stand. The
    // zero before the point is dropped, so 0.5 is " .5" and -0.5 is "-.5".
    const NumCase cases[] = {
        {5, " 5"},      {-5, "-5"},        {0.5, " .5"},     {-0.5, "-.5"},
        {0, " 0"},      {95, " 95"},       {100, " 100"},    {95.5, " 95.5"},
        {0.05, " .05"}, {12.5, " 12.5"},   {1e20, " 1E+20"}, {0.00001, " 1E-05"},
        {-0.0, " 0"},   {1.0 / 3, " .333333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::Str(c.value), c.text);
    }
}

TEST(NumText, RoundTripsThroughVal) {
    const double values[] = {0.1, 12.34, 99.95, 1e-3, 123456.789, 7.0 / 9};
    for (double v : values) {
        std::string t = vb::numText(v);
        // Rounding to 15 significant digits shifts a value by at most 5e-15 of its size, so the
        // bound is relative. Exact equality would fail for 7.0 / 9, whose digits go on past the
        // fifteenth.
        EXPECT_NEAR(vb::Val(t), v, std::abs(v) * 1e-14) << t;
    }
}

}  // namespace
