// Dates: serials, the text year-month-day without leading zeros,
// the storage form, IsDate (a real calendar date), DateSerial's rollover,
// DateAdd and DateDiff.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "platform/vb/variant.h"

namespace {

using vb::DateSerialOf;

// Checks dates held as double serials, where the whole part counts days from 1899-12-30 and the
// fraction is the time of day. DateSerialOf builds the inputs of most tables and dateText turns
// many results back into text for comparison, so a fault in either shows up in several tests at
// once. Parsing is checked against the same serials, and the round trips pair each writer with its
// reader. DateAdd and DateDiff are then tested on top of these, and Today and Now against the
// system clock.
TEST(DateSerial, KnownSerials) {
    EXPECT_EQ(DateSerialOf(1899, 12, 30), 0);
    EXPECT_EQ(DateSerialOf(1899, 12, 31), 1);
    EXPECT_EQ(DateSerialOf(1900, 1, 1), 2);
    EXPECT_EQ(DateSerialOf(2004, 2, 1), 38018);
    EXPECT_EQ(DateSerialOf(2000, 1, 1), 36526);
    EXPECT_EQ(DateSerialOf(1970, 1, 1), 25569);
    EXPECT_EQ(DateSerialOf(9999, 12, 31), 2958465);
    EXPECT_EQ(DateSerialOf(100, 1, 1), -657434);
}

TEST(DateSerial, RollsOverMonthsAndDays) {
    struct Case {
        int y, m, d;
        const char* text;
    };
    // Out-of-range parts carry over: month 13 is January of the next year, day 0 the last day of
    // the month before. Month 0 of 2004 is December 2003, so month -12 lies twelve months earlier,
    // in December 2002. Years 4 and 99 are read as two-digit years, 2004 and 1999.
    const Case cases[] = {
        {2004, 13, 1, "2005-1-1"}, {2004, 3, 0, "2004-2-29"}, {2005, 3, 0, "2005-2-28"},
        {2004, 0, 1, "2003-12-1"}, {2004, -1, 1, "2003-11-1"}, {2004, 1, 32, "2004-2-1"},
        {2004, 2, 30, "2004-3-1"}, {2004, 1, -1, "2003-12-30"}, {2004, 25, 1, "2006-1-1"},
        {2004, 12, 31, "2004-12-31"}, {4, 5, 1, "2004-5-1"}, {99, 1, 1, "1999-1-1"},
        {2004, -12, 1, "2002-12-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::dateText(DateSerialOf(c.y, c.m, c.d)), c.text);
    }
    // Year 9999 is the last one, so this throws instead of giving a serial that has no four-digit
    // year.
    EXPECT_THROW(DateSerialOf(10000, 1, 1), vb::VbError);
}

TEST(DateText, YearMonthDayWithoutLeadingZeros) {
    struct Case {
        vb::DateSerial d;
        const char* text;
        const char* iso;
    };
    // Half past eight as a fraction of a day: 30600 of 86400 seconds.
    const double h830 = (8 * 3600 + 30 * 60) / 86400.0;
    // Before serial 0 the fraction still counts forward within its day: 1899-12-29 is -1, and
    // -1.25 is 6:00 on that day, not 18:00 on the day before. Serial 0 shows only its time in
    // dateText but keeps its date in isoDate. Years below 1000 are padded to four digits.
    const Case cases[] = {
        {DateSerialOf(2004, 2, 1), "2004-2-1", "2004-02-01"},
        {DateSerialOf(2004, 11, 21), "2004-11-21", "2004-11-21"},
        {DateSerialOf(2004, 9, 8), "2004-9-8", "2004-09-08"},
        {DateSerialOf(2004, 10, 10) + h830, "2004-10-10 8:30:00", "2004-10-10 08:30:00"},
        {DateSerialOf(2004, 1, 1) + 0.5, "2004-1-1 12:00:00", "2004-01-01 12:00:00"},
        {DateSerialOf(2004, 1, 1) + 1.0 / 86400, "2004-1-1 0:00:01", "2004-01-01 00:00:01"},
        {DateSerialOf(2004, 1, 1) + 86399.0 / 86400, "2004-1-1 23:59:59", "2004-01-01 23:59:59"},
        {DateSerialOf(2004, 1, 1) + 0.9999999999, "2004-1-2", "2004-01-02"},  // rounds to midnight
        {DateSerialOf(1899, 12, 29) - 0.25, "1899-12-29 6:00:00", "1899-12-29 06:00:00"},
        {DateSerialOf(100, 1, 1), "0100-1-1", "0100-01-01"},
        {DateSerialOf(204, 5, 3), "0204-5-3", "0204-05-03"},
        {0, "0:00:00", "1899-12-30"},
        {h830, "8:30:00", "1899-12-30 08:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::dateText(c.d), c.text);
        EXPECT_EQ(vb::isoDate(c.d), c.iso);
    }
}

// Every date the program holds reads back from the text it shows, the years
// before 1000 too, with and without a time.
TEST(DateText, ReadsBackOverTheWholeRange) {
    // Day 0 itself is left out and the day after it used, because dateText writes serial 0 as a
    // bare time, which does not read back as a date.
    const vb::DateSerial days[] = {DateSerialOf(100, 1, 1),  DateSerialOf(204, 5, 3),   DateSerialOf(999, 12, 31),
                                   DateSerialOf(1000, 1, 1), DateSerialOf(1899, 12, 30) + 1, DateSerialOf(2004, 2, 29),
                                   DateSerialOf(9999, 12, 31)};
    for (vb::DateSerial d : days) {
        for (double time : {0.0, 0.5, 3723.0 / 86400}) {
            // On a negative serial the sum moves toward zero and so names the next day: -657434 +
            // 0.5 is -657433.5, noon on 2 January 100. The round trip holds all the same, since
            // the value is compared with itself.
            const vb::DateSerial value = d + time;
            const std::string text = vb::dateText(value);
            SCOPED_TRACE(text);
            // No value in this test comes near -1, so a parse that returns true without storing a
            // result is caught below.
            vb::DateSerial back = -1;
            ASSERT_TRUE(vb::parseDate(text, back));
            // The tolerance of 1e-9 day is under a tenth of a millisecond, far finer than the
            // whole seconds the text carries.
            EXPECT_NEAR(back, value, 1e-9);
            EXPECT_TRUE(vb::IsDate(text));
        }
    }
    // A year typed with three digits is still no date.
    EXPECT_FALSE(vb::IsDate("204-5-3"));
}

TEST(SplitDate, YearMonthDay) {
    vb::DateSerial d = DateSerialOf(2004, 2, 29) + 0.75;
    int y, m, dd;
    vb::splitDate(d, y, m, dd);
    EXPECT_EQ(y, 2004);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(dd, 29);
    EXPECT_EQ(vb::Year(d), 2004);
    EXPECT_EQ(vb::Month(d), 2);
    EXPECT_EQ(vb::Day(d), 29);
    // The serial is -1.5. Rounding down would give -2, the 28th; the day is found by cutting
    // toward zero, which gives the 29th.
    EXPECT_EQ(vb::Year(DateSerialOf(1899, 12, 29) - 0.5), 1899);
    EXPECT_EQ(vb::Day(DateSerialOf(1899, 12, 29) - 0.5), 29);
}

TEST(IsDate, RealCalendarDates) {
    struct Case {
        const char* text;
        bool date;
    };
    // The year has two or four digits, month and day one or two, and both separators must be the
    // same. A time needs at least hours and minutes, with hours to 23 and minutes to 59. 1900 is
    // no leap year but 2000 is, being divisible by 400.
    const Case cases[] = {
        {"2004-2-1", true},        {"2004-11-21", true},       {"2004-02-01", true},
        {"2004-2-29", true},       {"2000-2-29", true},        {"2004/1/1", true},
        {"2004/10/10", true},      {"04-1-1", true},           {"99-12-31", true},
        {" 2004-2-1 ", true},      {"2004-10-10 8:30:00", true}, {"2004-1-1 8:30", true},
        {"2004-1-1  23:59:59", true}, {"2004-01-01 08:30:00", true}, {"2004-01-01T08:30:00", true},
        {"2004-2-30", false},      {"2005-2-29", false},       {"1900-2-29", false},
        {"2004-4-31", false},      {"2004-13-1", false},       {"2004-0-1", false},
        {"2004-1-0", false},       {"2004-1-32", false},       {"", false},
        {"abcd-xyz", false},       {"2004", false},            {"2004-1", false},
        {"2004-1-1-", false},      {"2004-1/1", false},        {"204-1-1", false},
        {"20040-1-1", false},      {"2004-001-1", false},      {"2004-1-1 24:00", false},
        {"2004-1-1 8:60", false},  {"2004-1-1 8", false},      {"2004-1-1x", false},
        {"2004年2月1日", false},   {"２００４-2-1", false},    {"8:30", false},
        {"2004.2.1", false},       {"12", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::IsDate(c.text), c.date);
    }
    EXPECT_TRUE(vb::IsDate(vb::Variant::date(38018)));
    EXPECT_TRUE(vb::IsDate(vb::Variant("2004-2-1")));
    // A plain number is no date here, although CDate accepts the same 38018 as a serial.
    EXPECT_FALSE(vb::IsDate(vb::Variant(38018)));
    EXPECT_FALSE(vb::IsDate(vb::Variant()));
    EXPECT_FALSE(vb::IsDate(vb::Variant::null()));
}

TEST(ParseDate, ValuesOfTheForms) {
    struct Case {
        const char* text;
        vb::DateSerial d;
    };
    // Two-digit years split between 29 and 30: 29 is 2029, while 30 is 1930.
    const Case cases[] = {
        {"2004-2-1", DateSerialOf(2004, 2, 1)},
        {"2004/2/1", DateSerialOf(2004, 2, 1)},
        {"04-2-1", DateSerialOf(2004, 2, 1)},
        {"30-2-1", DateSerialOf(1930, 2, 1)},
        {"29-2-1", DateSerialOf(2029, 2, 1)},
        {"2004-10-10 8:30:00", DateSerialOf(2004, 10, 10) + (8 * 3600 + 30 * 60) / 86400.0},
        {"2004-10-10 8:30", DateSerialOf(2004, 10, 10) + (8 * 3600 + 30 * 60) / 86400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        vb::DateSerial d = -1;
        ASSERT_TRUE(vb::parseDate(c.text, d));
        // Compared within a few units in the last place, as a time fraction may be summed in
        // another order by the parser.
        EXPECT_DOUBLE_EQ(d, c.d);
    }
}

TEST(ParseIsoDate, StorageFormAndFallback) {
    struct Case {
        const char* text;
        bool ok;
        const char* shown;
    };
    // A space or a T may stand before the time, and a fraction of a second is accepted but does
    // not show in the text. Falling back to the general form does not rescue an impossible date
    // such as 2004-02-30.
    const Case cases[] = {
        {"2004-02-01", true, "2004-2-1"},
        {"2004-11-21", true, "2004-11-21"},
        {"2004-10-10 08:30:00", true, "2004-10-10 8:30:00"},
        {"2004-10-10T08:30:00", true, "2004-10-10 8:30:00"},
        {"2004-10-10 08:30:00.250", true, "2004-10-10 8:30:00"},
        {"2004-2-1", true, "2004-2-1"},  // not the stored form: read the general way
        {"2004-02-30", false, ""},
        {"2005-02-29", false, ""},
        {"2004-02-01 25:00:00", false, ""},
        {"", false, ""},
        {"客户", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        vb::DateSerial d = 0;
        EXPECT_EQ(vb::parseIsoDate(c.text, d), c.ok);
        // In the refused rows the shown text is only a filler, and d holds nothing worth
        // comparing.
        if (c.ok) {
            EXPECT_EQ(vb::dateText(d), c.shown);
        }
    }
    // isoDate and parseIsoDate are inverse over the whole range.
    for (vb::DateSerial d : {-657434.0, -1.0, 0.0, 38018.0, 38018.5, 2958465.0, 40000.0 + 12345.0 / 86400}) {
        vb::DateSerial back = -99;
        // Serial 0 can be in this list, unlike in the dateText round trip, because isoDate writes
        // its date out.
        ASSERT_TRUE(vb::parseIsoDate(vb::isoDate(d), back)) << vb::isoDate(d);
        EXPECT_NEAR(back, d, 1e-9) << vb::isoDate(d);
    }
}

TEST(DateAdd, YearsQuartersMonthsDays) {
    struct Case {
        const char* interval;
        double n;
        vb::DateSerial from;
        const char* text;
    };
    // A month too short for the day takes its last day: 31 January plus one month is 29 February
    // in 2004, with no roll into March. A quarter is three months. The fraction of n is dropped,
    // so 1.9 days add one, while the time of day in the start date is kept. The interval name is
    // matched without regard to case.
    const Case cases[] = {
        {"yyyy", 1, DateSerialOf(2004, 2, 29), "2005-2-28"},
        {"yyyy", -1, DateSerialOf(2004, 3, 1), "2003-3-1"},
        {"q", 1, DateSerialOf(2004, 11, 30), "2005-2-28"},
        {"q", -2, DateSerialOf(2004, 5, 31), "2003-11-30"},
        {"m", 1, DateSerialOf(2004, 1, 31), "2004-2-29"},
        {"m", 1, DateSerialOf(2005, 1, 31), "2005-2-28"},
        {"m", 13, DateSerialOf(2004, 12, 15), "2006-1-15"},
        {"m", -1, DateSerialOf(2004, 3, 31), "2004-2-29"},
        {"M", 2, DateSerialOf(2004, 1, 1), "2004-3-1"},
        {"d", 1, DateSerialOf(2004, 2, 28), "2004-2-29"},
        {"d", 1, DateSerialOf(2004, 12, 31), "2005-1-1"},
        {"d", -1, DateSerialOf(2004, 3, 1), "2004-2-29"},
        {"d", 366, DateSerialOf(2004, 1, 1), "2005-1-1"},
        {"d", 1.9, DateSerialOf(2004, 1, 1), "2004-1-2"},
        {"d", 1, DateSerialOf(2004, 1, 1) + 0.5, "2004-1-2 12:00:00"},
        {"m", 1, DateSerialOf(2004, 1, 1) + 0.25, "2004-2-1 6:00:00"},
        {"ww", 1, DateSerialOf(2004, 1, 1), "2004-1-8"},
        {"h", 25, DateSerialOf(2004, 1, 1), "2004-1-2 1:00:00"},
    };
    for (const auto& c : cases) {
        // Several rows share an interval, so the trace adds the expected text to tell them apart.
        SCOPED_TRACE(std::string(c.interval) + " " + c.text);
        EXPECT_EQ(vb::dateText(vb::DateAdd(c.interval, c.n, c.from)), c.text);
    }
    // An unknown interval name is an error, not a zero step.
    EXPECT_THROW(vb::DateAdd("x", 1, 38018), vb::VbError);
    // 2004 plus 9000 is the year 11004, past the last year 9999.
    EXPECT_THROW(vb::DateAdd("yyyy", 9000, 38018), vb::VbError);
}

TEST(DateDiff, BoundariesCrossed) {
    struct Case {
        const char* interval;
        vb::DateSerial a, b;
        long long n;
    };
    // Counts the boundaries between the two dates, not the time elapsed: 31 December to 1 January
    // is one year, and 0.9 of a day to 0.1 of the next is one day though only 0.2 has passed.
    // December 2003 to November 2005 is 24 - 1 = 23 months, whatever the days. Weeks begin on
    // Sunday. The result is negative when the second date is the earlier.
    const Case cases[] = {
        {"yyyy", DateSerialOf(2004, 12, 31), DateSerialOf(2005, 1, 1), 1},
        {"yyyy", DateSerialOf(2004, 1, 1), DateSerialOf(2004, 12, 31), 0},
        {"yyyy", DateSerialOf(2005, 6, 1), DateSerialOf(2003, 6, 1), -2},
        {"q", DateSerialOf(2004, 3, 31), DateSerialOf(2004, 4, 1), 1},
        {"q", DateSerialOf(2004, 1, 1), DateSerialOf(2004, 3, 31), 0},
        {"q", DateSerialOf(2003, 11, 1), DateSerialOf(2004, 2, 1), 1},
        {"m", DateSerialOf(2004, 1, 31), DateSerialOf(2004, 2, 1), 1},
        {"m", DateSerialOf(2003, 12, 1), DateSerialOf(2005, 11, 30), 23},
        {"m", DateSerialOf(2004, 5, 1), DateSerialOf(2004, 5, 31), 0},
        {"m", DateSerialOf(2004, 5, 1), DateSerialOf(2004, 3, 31), -2},
        {"d", DateSerialOf(2004, 2, 28), DateSerialOf(2004, 3, 1), 2},
        {"d", DateSerialOf(2004, 1, 1) + 0.9, DateSerialOf(2004, 1, 2) + 0.1, 1},
        {"d", DateSerialOf(2005, 1, 1), DateSerialOf(2004, 1, 1), -366},
        {"ww", DateSerialOf(2004, 1, 3), DateSerialOf(2004, 1, 4), 1},  // Sat to Sun
        {"ww", DateSerialOf(2004, 1, 4), DateSerialOf(2004, 1, 10), 0},
        {"h", DateSerialOf(2004, 1, 1) + 0.99, DateSerialOf(2004, 1, 2) + 0.01, 1},
        {"s", DateSerialOf(2004, 1, 1), DateSerialOf(2004, 1, 2), 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + vb::dateText(c.a) + " " + vb::dateText(c.b));
        EXPECT_EQ(vb::DateDiff(c.interval, c.a, c.b), c.n);
    }
}

TEST(Today, LocalDateWithoutTime) {
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    vb::DateSerial today = vb::Today();
    // The cast cuts off a fraction, so equality holds only for a whole day.
    EXPECT_EQ(today, static_cast<double>(static_cast<long long>(today)));
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    EXPECT_EQ(vb::Year(today), lt.tm_year + 1900);
    EXPECT_EQ(vb::Month(today), lt.tm_mon + 1);
    vb::DateSerial now = vb::Now();
    EXPECT_GE(now, today);
    // The extra 0.01 day, about 14 minutes, leaves room for midnight passing between the two
    // calls.
    EXPECT_LT(now, today + 1.01);
    // "today" in an entry box: year-month-day without leading zeros.
    std::string text = vb::dateText(today);
    EXPECT_TRUE(vb::IsDate(text));
    // A month or day with a leading zero would appear as "-0" after its separator.
    EXPECT_EQ(text.find("-0"), std::string::npos);
}

}  // namespace
