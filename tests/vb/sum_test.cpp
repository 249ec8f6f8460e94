// A total of amounts written as text shows the amounts' sum: nothing that
// the additions rounded away reaches its fifteen digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

namespace {

std::string totalText(const std::vector<double>& amounts) {
    vb::Sum s;
    for (double a : amounts) s += a;
    return vb::numText(s.value());
}

TEST(Sum, ATotalOfAmountsShowsTheirSum) {
    const struct {
        std::vector<double> amounts;
        const char* text;  // a plain double total shows the text after it
    } cases[] = {
        {std::vector<double>(100, 0.1), "10"},                  // 9.99999999999998
        {{0.1, 0.2, -0.3}, "0"},                                // 5.55111512312578E-17
        {{70000000.01, 0.01, 0.01, 0.01, 0.01, 0.01}, "70000000.06"},
        {{1e16, 1, -1e16}, "0"},          // 1 lies below the fifteenth digit of 1e16
        {{1e14, 1, -1e14}, "1"},          // and within it of 1e14
        {{12345.6789, 0.00001, 0.00001}, "12345.67892"},
        {{}, "0"},
        {{-2.5, -0.25}, "-2.75"},
    };
    for (const auto& c : cases) EXPECT_EQ(totalText(c.amounts), c.text);
}

// One amount is its own total, to the last bit, as a plain sum of it is;
// and where the total's cut lands on a half by the scaling's rounding, the
// side the total stands on decides, so the cut shows no digit the sum has not.
TEST(Sum, OneAmountIsItsOwnTotalAndTheCutRoundsTheTotalItself) {
    for (double amount : {64.20000000000005, 0.1, -7.3000000000000007, 5.551115123125783e-17}) {
        vb::Sum s;
        s += amount;
        s += 0;  // nothing added
        EXPECT_EQ(s.value(), amount);
    }
    EXPECT_EQ(totalText({63.20000000000005, 1}), "64.2");  // not 64.2000000000001
    EXPECT_EQ(totalText({-63.20000000000005, -1}), "-64.2");
}

// A month of a big shop: thousands of lines of cents, in whatever order they
// come, total to the cents they add up to.
TEST(Sum, AMonthOfLinesTotalsToItsCentsInAnyOrder) {
    std::mt19937 random(58);
    std::uniform_int_distribution<long long> cents(1, 2000000);
    std::vector<double> amounts;
    long long exact = 0;
    for (int i = 0; i < 17000; ++i) {
        const long long c = cents(random);
        exact += c;
        amounts.push_back(double(c) / 100);
    }
    const std::string expected = vb::numText(double(exact) / 100);
    double plain = 0;
    for (double a : amounts) plain += a;
    ASSERT_NE(vb::numText(plain), expected);  // the noise the plain total carries
    EXPECT_EQ(totalText(amounts), expected);
    std::reverse(amounts.begin(), amounts.end());
    EXPECT_EQ(totalText(amounts), expected);
    std::shuffle(amounts.begin(), amounts.end(), random);
    EXPECT_EQ(totalText(amounts), expected);
}

TEST(Sum, ANumberPastTheRangeStaysWhatItIs) {
    const double inf = std::numeric_limits<double>::infinity();
    vb::Sum s;
    s += 1e308;
    s += 1e308;
    s += 5;
    EXPECT_EQ(s.value(), inf);
    vb::Sum t;
    t += -inf;
    t += 1;
    EXPECT_EQ(t.value(), -inf);
    t += inf;
    EXPECT_TRUE(std::isnan(t.value()));
}

}  // namespace
