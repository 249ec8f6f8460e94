// The one share text of the panels and the distribution tables.
#include <gtest/gtest.h>

#include "analysis/evaluation.h"
#include "analysis/view_common.h"

namespace {

struct ShareCase {
    double share;
    const char* text;
};

// The expected texts follow from the size of the share: three characters below 1, four below 10,
// five below 100, and 100 from there on. A negative share falls under the first case, which is why
// -5.25 ends as -5. with its point.
const ShareCase kShares[] = {
    {0, "0"},
    {0.5, "0.5"},
    {7.5, "7.5"},
    {100.0 / 3.0, "33.33"},
    {200.0 / 3.0, "66.66"},
    {90, "90"},
    {100.000000000001, "100"},
    {100, "100"},
    {250, "100"},
    {100.0 * 1000 / 1100, "90.90"},
    {-5.25, "-5."},
    {-0.5, "-0."},
};

// The distributions divide first: count ÷ total × 100.
struct DivideFirst {
    int of, total;
    const char* text;
};
// Dividing 29 by 100 and multiplying again gives slightly less than 29 in binary. The cut must
// therefore work on a text that already reads 29, or it would show 28.99.
const DivideFirst kDistributionShares[] = {
    {2, 3, "66.66"}, {1, 3, "33.33"}, {1, 7, "14.28"}, {29, 100, "29"}, {1, 8, "12.5"},
    {1, 12, "8.33"}, {1, 300, "0.3"}, {5, 5, "100"},  {0, 5, "0"},
};

}  // namespace

TEST(ShareText, IsCutToItsSizeNeverRounded) {
    for (const ShareCase& c : kShares) EXPECT_EQ(evaluation::shareText(c.share), c.text) << c.share;
}

TEST(ShareText, OfTheDistributionsDividesFirst) {
    for (const DivideFirst& c : kDistributionShares)
        EXPECT_EQ(evaluation::shareText((double(c.of) / double(c.total)) * 100.0), c.text) << c.of << "/" << c.total;
}

TEST(ShareText, ThePanelRowsGiveZeroWhereTheShareIsZero) {
    EXPECT_EQ(views::shareTexts(800, 1000).value, "800");
    EXPECT_EQ(views::shareTexts(800, 1000).share, "80%");
    // A total of 0 is not divided by; the share becomes 0, and the value is shown as 0 too
    // although 5 was passed in.
    EXPECT_EQ(views::shareTexts(5, 0).value, "0");
    EXPECT_EQ(views::shareTexts(5, 0).share, "0%");
    EXPECT_EQ(views::shareTexts(0, 7).value, "0");
    EXPECT_EQ(views::shareTexts(12345.5, 12345.5).share, "100%");
    EXPECT_EQ(evaluation::customerRow(3, 5).value, "3");
    EXPECT_EQ(evaluation::customerRow(3, 5).share, "60%");
    EXPECT_EQ(evaluation::customerRow(0, 0).value, "0");
}
