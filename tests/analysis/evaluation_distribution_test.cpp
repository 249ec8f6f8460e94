// The customer distributions by region and by industry.
#include "analysis/clientPlaceFm1.h"
#include "analysis/clientlineFm1.h"
#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

namespace {

// One line of a result table. The share stays text, so a test checks its digits and percent sign
// exactly as stored.
struct Row {
    std::string name;
    double count;
    std::string share;
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// failed comparisons then print as name/count/share.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name << "/" << r.count << "/" << r.share; }

}  // namespace

// Tests seed customers first, then open a window from the menu, which fills its result table; the
// rows are read back through db, apart from the window's own recordset.
class DistributionTest : public EvaluationTest {
protected:
    // The rows of a result table in the order it gives them back.
    std::vector<Row> rows(const std::string& table, const std::string& field) const {
        std::vector<Row> v;
        const auto n = db.count(table);
        for (std::int64_t i = 0; i < n; ++i) {
            // There is no Order By on purpose: the stored order is what the tests check. Each
            // field is a query of its own, so the table must not change while it is read.
            const std::string at = " From " + table + " Limit 1 Offset " + std::to_string(i);
            v.push_back({db.text("Select " + field + at), db.number("Select 数量" + at), db.text("Select 百分率" + at)});
        }
        return v;
    }
    clientPlaceFm1& openRegions() {
        if (!mainWindow) startProgram();
        choose("distribution_analysis1");
        auto* w = forms::find<clientPlaceFm1>();
        if (!w) throw std::runtime_error("the region window is not open");
        return *w;
    }
    // The text "NULL" is stored by addCustomer as a real SQL NULL, while an empty string stays an
    // empty string; the two are counted differently.
    void addInRegion(const std::string& number, const std::string& region, const std::string& industry = "") {
        addCustomer({number, 10, 1, 1, region, industry});
    }
};

TEST_F(DistributionTest, TheRegionsAreCountedLargestFirstWithTheirShares) {
    addInRegion("1001", "北京");
    // The blanks around the name must be gone in the result row.
    addInRegion("1002", " 上海 ");
    addInRegion("1003", "北京");
    clientPlaceFm1& w = openRegions();
    EXPECT_EQ(w.Caption(), "客户地区分布");
    EXPECT_EQ(w.Text2.ToolTipText(), "地区总数");
    // Shares are cut after two decimals, not rounded: 2 of 3 is 66.666..., shown as 66.66%.
    EXPECT_EQ(rows("clientplaceTable", "地区"), (std::vector<Row>{{"北京", 2, "66.66%"}, {"上海", 1, "33.33%"}}));
    // Text2 holds the sum of the counts, 2 + 1, while Text1 below counts the result rows.
    EXPECT_EQ(w.Text2.Text(), "3");
    EXPECT_EQ(w.Text1.Text(), "1/2");
    EXPECT_EQ(w.DataGrid1.DataSource(), workRs);
    EXPECT_EQ(w.DataGrid1.ColumnCount(), 3);
    // The window stands beside the main window: no child window changed.
    EXPECT_EQ(currentWindowName, "dataInputFm1");
    EXPECT_EQ(activateGuard, 1);
    // Navigation stops at both ends.
    w.Command3[1].click();
    EXPECT_EQ(w.Text1.Text(), "1/2");
    w.Command3[2].click();
    w.Command3[2].click();
    EXPECT_EQ(w.Text1.Text(), "2/2");
    w.Command3[0].click();
    EXPECT_EQ(w.Text1.Text(), "1/2");
}

TEST_F(DistributionTest, CustomersWithoutARegionCountNowhereAndTheirGroupComesLast) {
    addInRegion("1001", "北京");
    addInRegion("1002", "NULL");
    addInRegion("1003", "");
    addInRegion("1004", "北京");
    clientPlaceFm1& w = openRegions();
    // Both nameless rows read back as empty text. The one with count 1 is customer 1003's empty
    // string; the one with count 0 is 1002's NULL, which is also left out of the total, 3 and not
    // 4.
    EXPECT_EQ(rows("clientplaceTable", "地区"),
              (std::vector<Row>{{"北京", 2, "66.66%"}, {"", 1, "33.33%"}, {"", 0, "0%"}}));
    EXPECT_EQ(w.Text2.Text(), "3");
    EXPECT_EQ(w.Text1.Text(), "1/3");
}

TEST_F(DistributionTest, TwentyNineOfAHundredIsTwentyNinePercent) {
    // In double arithmetic 0.29 * 100 is 28.999999999999996, which cut to two decimals would give
    // 28.99%. The smaller group is added first, so the expected order must come from the counts.
    for (int i = 0; i < 100; ++i) addInRegion(std::to_string(2000 + i), i < 29 ? "东" : "西");
    openRegions();
    EXPECT_EQ(rows("clientplaceTable", "地区"), (std::vector<Row>{{"西", 71, "71%"}, {"东", 29, "29%"}}));
}

TEST_F(DistributionTest, NobodyWithARegionLeavesTheTableEmptyAndPrintStillOpensThePreview) {
    addInRegion("1001", "NULL");
    // A leftover row from an earlier count must be cleared even when there is nothing new to
    // write.
    db.exec("INSERT INTO clientplaceTable VALUES ('旧', 9, '100%')");
    registerProbe("print_clientplace");
    clientPlaceFm1& w = openRegions();
    EXPECT_EQ(db.count("clientplaceTable"), 0);
    EXPECT_EQ(w.Text2.Text(), "0");
    EXPECT_EQ(w.Text1.Text(), "0");
    w.Command3[2].click();
    // On an empty result the position reads "0" after opening and "0/0" once a navigation button
    // is pressed.
    EXPECT_EQ(w.Text1.Text(), "0/0");
    w.Command1.click();
    settle();
    EXPECT_TRUE(wasShown("print_clientplace"));
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_TRUE(w.Visible());
    w.Command2.click();
    settle();
    EXPECT_EQ(forms::find<clientPlaceFm1>(), nullptr);
}

TEST_F(DistributionTest, ThePeriodCopyIsCountedUnlessAllCustomersAreShownOrNoPeriodWasChosen) {
    addInRegion("1001", "北京");
    addInRegion("1002", "上海");
    startProgram();
    // The copy holds one customer of the two, so one region row means the copy was counted and two
    // mean clientTable was.
    run_sql("Select * Into clientTable2 From clientTable Where 客户编号 = '1002'");
    auto regions = [&] { return rows("clientplaceTable", "地区").size(); };
    struct Case {
        int scope;
        bool periodOpen;
        size_t rows;
    };
    // Scope 1 counts clientTable even with the period open; scopes 7 and 3 take the copy. In the
    // last case the recordset is a new, unopened one, so scope 7 falls back to clientTable.
    for (const Case& c : {Case{1, true, 2}, Case{7, true, 1}, Case{3, true, 1}, Case{7, false, 2}}) {
        SCOPED_TRACE(c.scope);
        if (c.periodOpen) reopen_rs(clientPeriodRs, "Select * From clientTable2");
        else clientPeriodRs = ado::Recordset::create();
        scopeCode = vb::Variant(std::int16_t(c.scope));
        // Only the first pass opens the window; the later ones recount in the same window through
        // rebuild.
        auto* w = forms::find<clientPlaceFm1>();
        if (w) w->rebuild();
        else openRegions();
        EXPECT_EQ(regions(), c.rows);
    }
}

TEST_F(DistributionTest, TheIndustryWindowCountsIndustriesInItsOwnTable) {
    addInRegion("1001", "北京", "零售");
    addInRegion("1002", "北京", "制造");
    addInRegion("1003", "上海", "零售");
    startProgram();
    choose("distribution_analysis2");
    auto* w = forms::find<clientlineFm1>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "客户行业分布");
    EXPECT_EQ(w->Text2.ToolTipText(), "行业总数");
    EXPECT_EQ(rows("clientlineTable", "行业"), (std::vector<Row>{{"零售", 2, "66.66%"}, {"制造", 1, "33.33%"}}));
    EXPECT_EQ(w->Text1.Text(), "1/2");
    w->Command1[3].click();
    EXPECT_EQ(w->Text1.Text(), "2/2");
    registerProbe("print_clientline");
    // The buttons differ from the region window's: here Command2 prints and Command3 closes, there
    // Command1 prints and Command2 closes.
    w->Command2.click();
    settle();
    EXPECT_TRUE(wasShown("print_clientline"));
    w->Command3.click();
    settle();
    EXPECT_EQ(forms::find<clientlineFm1>(), nullptr);
}

TEST_F(DistributionTest, AFailedRebuildLeavesTheTableAndShowsWhy) {
    addInRegion("1001", "北京");
    clientPlaceFm1& w = openRegions();
    ASSERT_EQ(rows("clientplaceTable", "地区").size(), 1u);
    addInRegion("1002", "上海");
    // The trigger refuses inserts but not deletes, so the old row survives only if a failed
    // rebuild also keeps or restores what it was replacing.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON clientplaceTable BEGIN SELECT RAISE(ABORT, '分布表拒绝写入'); END");
    RecordingAnswers answers;
    w.rebuild();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("分布表拒绝写入"), std::string::npos);
    EXPECT_EQ(answers.titles[0], "信息提示");
    EXPECT_EQ(rows("clientplaceTable", "地区"), (std::vector<Row>{{"北京", 1, "100%"}}));
    // The total stays with the old rows too: 1, although clientTable now has two customers.
    EXPECT_EQ(w.Text2.Text(), "1");
}
