// The Variant: its forms, VB's equality, its text.
#include <gtest/gtest.h>

#include <string>

#include "platform/vb/variant.h"

namespace {

using vb::Variant;
using vb::VarType;

// The C++ type of the argument picks the form: a 16-bit integer becomes Integer, while int, long
// and long long all become Long. Dates have no C++ type of their own here, so they are made
// through Variant::date; a plain 38018 would be a Long.
TEST(Variant, FormsAndRawAccess) {
    EXPECT_EQ(Variant().type(), VarType::Empty);
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::empty().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_EQ(Variant(std::int16_t(5)).type(), VarType::Integer);
    EXPECT_EQ(Variant(5).type(), VarType::Long);
    EXPECT_EQ(Variant(5L).type(), VarType::Long);
    EXPECT_EQ(Variant(5LL).type(), VarType::Long);
    EXPECT_EQ(Variant(2.5f).type(), VarType::Single);
    EXPECT_EQ(Variant(2.5).type(), VarType::Double);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_EQ(Variant("客户").type(), VarType::String);
    EXPECT_EQ(Variant(std::string("x")).type(), VarType::String);
    EXPECT_EQ(Variant(std::string_view("x")).type(), VarType::String);
    EXPECT_EQ(Variant::date(38018).type(), VarType::Date);

    // isNumber asks about the form, not the content: the text "1" is no number although it reads
    // as one, and neither Empty nor a date counts, while a Boolean does.
    EXPECT_TRUE(Variant(std::int16_t(1)).isNumber());
    EXPECT_TRUE(Variant(true).isNumber());
    EXPECT_TRUE(Variant(1.5f).isNumber());
    EXPECT_FALSE(Variant("1").isNumber());
    EXPECT_FALSE(Variant::date(1).isNumber());
    EXPECT_FALSE(Variant().isNumber());
    EXPECT_TRUE(Variant::date(1).isDate());
    EXPECT_TRUE(Variant("").isText());

    // True reads as -1, not 1, so code that adds up or compares flags must expect the negative
    // value.
    EXPECT_EQ(Variant(true).integer(), vb::vbTrue);
    EXPECT_EQ(Variant(false).integer(), vb::vbFalse);
    EXPECT_EQ(Variant(true).number(), -1);
    EXPECT_EQ(Variant(7).number(), 7);
    EXPECT_EQ(Variant(2.5f).number(), 2.5);
    EXPECT_EQ(Variant("客户").text(), "客户");
    // The fraction of a date is its time of day: 38018.5 is noon of day 38018, and it must survive
    // the round trip.
    EXPECT_EQ(Variant::date(38018.5).dateValue(), 38018.5);
}

// A Single prints with its own seven digits, so a third gives "0.3333333" and 0.1f gives "0.1"
// rather than the longer digits of its value widened to double. Dates print as year-month-day
// without leading zeros.
TEST(Variant, TextOfEachForm) {
    // An empty variant prints as ""; a variant holding 7 prints "7".
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant(7).toString(), "7");
    EXPECT_EQ(Variant(std::int16_t(1)).toString(), "1");
    EXPECT_EQ(Variant(0.5).toString(), "0.5");
    EXPECT_EQ(Variant(1.0f / 3).toString(), "0.3333333");
    EXPECT_EQ(Variant(0.1f).toString(), "0.1");
    EXPECT_EQ(Variant::date(vb::DateSerialOf(2004, 11, 21)).toString(), "2004-11-21");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_THROW(Variant::null().toString(), vb::VbError);

    // textOf and trimmedText turn Null into "", where toString raises an error, so they suit
    // values that may be Null.
    EXPECT_EQ(vb::textOf(Variant::null()), "");
    EXPECT_EQ(vb::textOf(Variant()), "");
    EXPECT_EQ(vb::textOf(Variant(" 95")), " 95");
    EXPECT_EQ(vb::textOf(Variant(12.5)), "12.5");
    EXPECT_EQ(vb::trimmedText(Variant("  客户 ")), "客户");
    EXPECT_EQ(vb::trimmedText(Variant::null()), "");
    EXPECT_EQ(vb::trimmedText(Variant::date(vb::DateSerialOf(2004, 9, 8))), "2004-9-8");
}

// One pair of values, the answer expected in both orders, and a label that names the row when it
// fails.
struct EqCase {
    Variant a, b;
    bool equal;
    const char* what;
};

// Equality is not transitive: Empty equals both 0 and "", yet 0 does not equal "". A text equals a
// number only if the whole text is numeric, so "7件" is not 7, although Val reads 7 from it. Null
// does not equal even itself, so only isNull can detect it. Against a Single, a Double is compared
// at single precision: 0.1 then matches 0.1f, while 0.1000001 lies several single steps away and
// does not.
TEST(Variant, EqualityAsVbComparesVariants) {
    const EqCase cases[] = {
        // An empty variant compares equal to 0.
        {Variant(), Variant(0), true, "Empty = 0"},
        {Variant(), Variant(std::int16_t(0)), true, "Empty = 0%"},
        {Variant(), Variant(0.0), true, "Empty = 0#"},
        {Variant(), Variant(""), true, "Empty = \"\""},
        {Variant(), Variant(), true, "Empty = Empty"},
        {Variant(), Variant(false), true, "Empty = False"},
        {Variant(), Variant(1), false, "Empty <> 1"},
        {Variant(), Variant(" "), false, "Empty <> \" \""},
        {Variant(), Variant::date(0), true, "Empty = date 0"},
        // Null equals nothing.
        {Variant::null(), Variant::null(), false, "Null, Null"},
        {Variant::null(), Variant(), false, "Null, Empty"},
        {Variant::null(), Variant(0), false, "Null, 0"},
        {Variant::null(), Variant(""), false, "Null, \"\""},
        // Numbers compare as numbers whatever their form.
        {Variant(std::int16_t(7)), Variant(7), true, "7% = 7&"},
        {Variant(7), Variant(7.0), true, "7& = 7#"},
        {Variant(2.5f), Variant(2.5), true, "2.5! = 2.5#"},
        {Variant(0.1f), Variant(0.1), true, "0.1! = 0.1# at single precision"},
        {Variant(0.1f), Variant(0.1000001), false, "0.1! <> 0.1000001#"},
        {Variant(true), Variant(-1), true, "True = -1"},
        {Variant(true), Variant(std::int16_t(vb::vbTrue)), true, "True = flag"},
        {Variant(7), Variant(8), false, "7 <> 8"},
        // A number and a numeric text compare as numbers.
        {Variant(7), Variant("7"), true, "7 = \"7\""},
        {Variant(95), Variant(" 95"), true, "95 = \" 95\""},
        {Variant(12.5), Variant("12.50"), true, "12.5 = \"12.50\""},
        {Variant("1e3"), Variant(1000), true, "\"1e3\" = 1000"},
        {Variant(7), Variant("7件"), false, "7 <> \"7件\""},
        {Variant(0), Variant(""), false, "0 <> \"\""},
        // Texts compare exactly.
        {Variant("客户"), Variant("客户"), true, "texts"},
        {Variant("abc"), Variant("ABC"), false, "binary"},
        {Variant("7"), Variant("7.0"), false, "texts not as numbers"},
        {Variant("客户"), Variant("客户 "), false, "trailing blank"},
        // Dates.
        {Variant::date(38018), Variant::date(38018), true, "dates"},
        {Variant::date(38018), Variant(38018), true, "date and its serial"},
        {Variant::date(38018), Variant("2004-2-1"), true, "date and its text"},
        {Variant::date(38018), Variant("2004-2-2"), false, "date and another text"},
        {Variant::date(38018), Variant::date(38018.5), false, "time differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pair is compared both ways round, because the two sides often differ in form and
        // the result must not depend on which one stands left.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// Copying takes the value, so giving counter a new one must leave the earlier copy at 1001.
TEST(Variant, HoldsAValueNotALink) {
    Variant counter(1001);
    Variant copy = counter;
    // CDbl makes the sum a double, so counter changes from Long to Double; 1002.0 still prints as
    // "1002", without a decimal point.
    counter = Variant(vb::CDbl(counter) + 1);
    EXPECT_EQ(copy.toString(), "1001");
    EXPECT_EQ(counter.toString(), "1002");
    // The string converts implicitly to a text Variant, which then equals the Long 1001 by the
    // rule for a number and a numeric text.
    Variant text = std::string("1001");
    EXPECT_TRUE(text == copy);
}

}  // namespace
