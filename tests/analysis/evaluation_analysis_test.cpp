// The ratio and ranking analyses as the menu runs them: the customers kept in
// clientTable3, the panel's sums and shares, and what stays on screen.
#include <algorithm>

#include "tests/analysis/evaluation_fixture.h"

using namespace evaltest;

namespace {

struct RatioCase {
    const char* name;
    std::vector<double> spends;  // margin profit and items 1 each
    const char* answer;
    std::vector<std::string> kept;
    std::vector<std::string> panel;
};

// Customers 1001, 1002, ... in the order of the spends.
const RatioCase kRatioCases[] = {
    {"seventy", {500, 300, 100, 100}, "70", {"1001", "1002"}, {"800", "80%", "2", "50%", "2", "50%", "2", "50%"}},
    {"fifty reached exactly", {500, 300, 100, 100}, "50", {"1001"}, {"500", "50%", "1", "25%", "1", "25%", "1", "25%"}},
    // A customer whose spend is 0 has 0 margin profit and 0 items too.
    {"the whole leaves the zero out", {500, 300, 200, 0}, "100", {"1001", "1002", "1003"},
     {"1000", "100%", "3", "100%", "3", "100%", "3", "75%"}},
    {"zero keeps the top one", {300, 500}, "0", {"1002"}, {"500", "62.5%", "1", "50%", "1", "50%", "1", "50%"}},
    {"negative", {300, 500}, "-20", {"1002"}, {"500", "62.5%", "1", "50%", "1", "50%", "1", "50%"}},
    {"no number", {300, 500}, "abc", {"1002"}, {"500", "62.5%", "1", "50%", "1", "50%", "1", "50%"}},
    {"above a hundred keeps all", {300, 500, 0}, "150", {"1002", "1001", "1003"},
     {"800", "100%", "2", "100%", "2", "100%", "3", "100%"}},
    // The bound 0.8 in single precision is a hair above 0.8: compared at
    // single precision the exact 80% stops there.
    {"eighty over an exact eighty percent", {80, 20}, "80", {"1001"}, {"80", "80%", "1", "50%", "1", "50%", "1", "50%"}},
    {"one third", {1, 1, 1}, "30", {"1001"}, {"1", "33.33%", "1", "33.33%", "1", "33.33%", "1", "33.33%"}},
    {"a total of zero keeps nobody", {0, 0}, "50", {}, {"0", "0%", "0", "0%", "0", "0%", "0", "0%"}},
    // Beside spends this large the two smallest make a share short of 1 that
    // single precision cannot tell from 1: the whole still keeps them.
    {"the whole keeps the smallest spends", {4e8, 4e8, 12.3, 5.5, 0}, "100", {"1001", "1002", "1003", "1004"},
     {"800000017.8", "100%", "4", "100%", "4", "100%", "4", "80%"}},
    // Summed in the table's order these make exactly 1, in the ranking's
    // order a hair less: the whole still stops at the last spend above 0.
    {"the whole leaves the zero out whatever the order of the sum", {0.1, 0.2, 0.7, 0}, "100",
     {"1003", "1002", "1001"}, {"1", "100%", "3", "100%", "3", "100%", "3", "75%"}},
};
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class RatioBySpend : public EvaluationTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(RatioBySpend, KeepsTheSmallestBestGroup) {
    {
        const RatioCase& c = GetParam();
        addCustomers(c.spends);
        statisticFm1& w = openEvaluation();
        script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", c.answer).title("按销售额的百分率确定客户数");
        choose("proporation_analysis1");
        std::vector<std::string> stored = c.kept;
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(kept(), stored);
        EXPECT_EQ(panel(w), c.panel);
        EXPECT_TRUE(scopeCode == vb::Variant(8));
        EXPECT_EQ(analysisCaption, "占总销售额百分率");
        EXPECT_EQ(w.DataGrid1.DataSource(), analysisRs);
        EXPECT_EQ(numbers(analysisRs), c.kept);
        EXPECT_EQ(w.Text1.Text(), c.kept.empty() ? "0/0" : "1/" + std::to_string(c.kept.size()));
        EXPECT_EQ(activateGuard, 1);
        EXPECT_NE(w.Picture1.recording().findText("占总销售额百分率"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RatioBySpend, ::testing::ValuesIn(kRatioCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A hundred customers of 0.1 each: an analysis that keeps them all shows the
// whole's 10 and 100%, as the totals sum them, never a running sum's
// 9.99999999999998 and 99.99%; a ranking as much as the ratio.
TEST_F(EvaluationTest, AnAnalysisKeepingEveryCustomerShowsTheWhole) {
    addCustomers(std::vector<double>(100, 0.1));
    statisticFm1& w = openEvaluation();
    const std::vector<std::string> whole{"10", "100%", "100", "100%", "100", "100%", "100", "100%"};
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "100");
    choose("proporation_analysis1");
    EXPECT_EQ(kept().size(), 100u);
    EXPECT_EQ(panel(w), whole);
    script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "100");
    choose("proporation_analysis2");
    EXPECT_EQ(kept().size(), 100u);
    EXPECT_EQ(panel(w), whole);
}

TEST_F(EvaluationTest, TheRatioByMarginProfitAndByItemsSortsByTheirMeasure) {
    addCustomer({"1001", 100, 10, 50});
    addCustomer({"1002", 300, 40, 10});
    addCustomer({"1003", 200, 50, 40});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("占总差额利润百分率的客户数，请输入1到100的整数！", "50").title("按差额利润百分率确定客户数");
    choose("proporation_analysis3");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1003"}));
    EXPECT_EQ(panel(w), (std::vector<std::string>{"200", "33.33%", "50", "50%", "40", "40%", "1", "33.33%"}));
    EXPECT_EQ(analysisCaption, "占总差额利润百分率");
    script.expectInputBox("占总销售量百分率的客户数，请输入1到100的整数！", "90").title("按销售量百分率确定客户数");
    choose("proporation_analysis5");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_EQ(numbers(analysisRs), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_EQ(analysisRs->Sort(), "购买数 desc");
    EXPECT_EQ(analysisCaption, "占总销售量百分率");
    // The copy keeps every field, the serial number first.
    EXPECT_EQ(db.integer("Select 流水号 From clientTable3 Where 客户编号 = '1003'"),
              db.integer("Select 流水号 From clientTable Where 客户编号 = '1003'"));
    EXPECT_EQ(db.text("Select 单位名称 From clientTable3 Where 客户编号 = '1003'"), "公司1003");
}

TEST_F(EvaluationTest, ARatioOfThePeriodCountsCustomersAgainstThePeriod) {
    addCustomers({500, 300, 200, 100});
    statisticFm1& w = openEvaluation();
    run_sql("Drop Table clientTable2");
    run_sql("Select * Into clientTable2 From clientTable Where 客户编号 In ('1002', '1003')");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    savedClientScope = vb::Variant(std::int16_t(7));
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "50");
    choose("proporation_analysis1");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1002"}));
    EXPECT_EQ(panel(w), (std::vector<std::string>{"300", "60%", "1", "50%", "1", "50%", "1", "50%"}));
    // An empty period: the analysis stops after the question.
    run_sql("Delete * From clientTable2");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "50");
    choose("proporation_analysis1");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1002"}));
    EXPECT_TRUE(scopeCode == vb::Variant(7));
}

TEST_F(EvaluationTest, CancellingTheQuestionLeavesTheResultAsItWas) {
    addCustomers({500, 300});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "50");
    choose("proporation_analysis1");
    const auto before = panel(w);
    script.expectInputBox("最高购买量客户数，请输入1到100的整数！", "");
    choose("proporation_analysis6");
    EXPECT_EQ(panel(w), before);
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001"}));
    EXPECT_EQ(activateGuard, 1);
    EXPECT_TRUE(scopeCode == vb::Variant(1));
    EXPECT_EQ(w.analysisMode, 3);
}

namespace {

struct RankingCase {
    const char* name;
    const char* answer;
    std::vector<std::string> kept;
    std::vector<std::string> panel;
};

// Spends 500, 300, 200, 100, 0 with margin profit and items 1 each.
const RankingCase kRankingCases[] = {
    {"three", "3", {"1001", "1002", "1003"}, {"1000", "90.90%", "3", "75%", "3", "75%", "3", "60%"}},
    {"two and a half keeps three", "2.5", {"1001", "1002", "1003"}, {"1000", "90.90%", "3", "75%", "3", "75%", "3", "60%"}},
    {"zero keeps one", "0", {"1001"}, {"500", "45.45%", "1", "25%", "1", "25%", "1", "20%"}},
    {"negative keeps one", "-4", {"1001"}, {"500", "45.45%", "1", "25%", "1", "25%", "1", "20%"}},
    {"no number keeps one", "x", {"1001"}, {"500", "45.45%", "1", "25%", "1", "25%", "1", "20%"}},
    {"more than there are keeps all", "500", {"1001", "1002", "1003", "1004", "1005"},
     {"1100", "100%", "4", "100%", "4", "100%", "5", "100%"}},
};
void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class RankingBySpend : public EvaluationTest, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(RankingBySpend, KeepsTheTopN) {
    {
        const RankingCase& c = GetParam();
        addCustomers({500, 300, 200, 100, 0});
        statisticFm1& w = openEvaluation();
        script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", c.answer).title("按购买金额确定客户数");
        choose("proporation_analysis2");
        EXPECT_EQ(kept(), c.kept);
        EXPECT_EQ(panel(w), c.panel);
        EXPECT_EQ(analysisCaption, "最高购买金额客户数");
        EXPECT_EQ(w.Text1.Text(), "1/" + std::to_string(c.kept.size()));
        EXPECT_EQ(activateGuard, 2);
        EXPECT_TRUE(scopeCode == vb::Variant(8));
        EXPECT_EQ(w.analysisMode, 1);
    }
}

// More customers than one statement writes: clientTable3 holds the kept
// customers (the first in the ranking's order, ties in the stored order)
// whole, every field as stored, the serial number included.
TEST_F(EvaluationTest, TheRankingCopiesEveryKeptCustomerWholeInItsOrder) {
    std::vector<double> spends;
    for (int i = 0; i < 100; ++i) spends.push_back(double((i * 37) % 23));
    addCustomers(spends);
    openEvaluation();
    script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "90");
    choose("proporation_analysis2");
    const std::string everyField =
        "group_concat(流水号 || '|' || 客户编号 || '|' || 单位名称 || '|' || 联系人 || '|' || 消费合计 || '|' || "
        "购买数 || '|' || 差额利润 || '|' || 差额利润率, ';')";
    EXPECT_EQ(db.integer("Select Count(*) From clientTable3"), 90);
    EXPECT_EQ(db.text("Select " + everyField + " From (Select * From clientTable3 Order By 流水号)"),
              db.text("Select " + everyField + " From (Select * From (Select * From clientTable Order By 消费合计 Desc, "
                      "rowid Limit 90) Order By 流水号)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RankingBySpend, ::testing::ValuesIn(kRankingCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(EvaluationTest, ARankingKeepsCustomersWhenATotalIsZero) {
    // Nobody has a margin profit: the ranking by spend still ranks; that
    // measure shows 0 and 0%.
    addCustomer({"1001", 500, 0, 2});
    addCustomer({"1002", 300, 0, 1});
    addCustomer({"1003", 100, 0, 1});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "2");
    choose("proporation_analysis2");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(panel(w), (std::vector<std::string>{"800", "88.88%", "0", "0%", "3", "75%", "2", "66.66%"}));
    // By margin profit: every value ties at 0, so the source's order holds.
    script.expectInputBox("最高差额利润客户数，请输入1到100的整数！", "1").title("按差额利润确定客户数");
    choose("proporation_analysis4");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001"}));
    EXPECT_EQ(analysisCaption, "最高差额利润客户数");
    EXPECT_EQ(w.Label10.Caption(), "0");
    EXPECT_EQ(w.Label11.Caption(), "0%");
}

TEST_F(EvaluationTest, ARankingOfThePeriodCountsCustomersAgainstAllCustomers) {
    std::vector<double> spends;
    for (int i = 0; i < 20; ++i) spends.push_back(100 + i);
    addCustomers(spends);
    statisticFm1& w = openEvaluation();
    run_sql("Drop Table clientTable2");
    run_sql("Select * Into clientTable2 From clientTable Where 客户编号 In ('1001', '1002', '1003', '1004')");
    reopen_rs(clientPeriodRs, "Select * From clientTable2");
    savedClientScope = vb::Variant(std::int16_t(7));
    script.expectInputBox("最高购买量客户数，请输入1到100的整数！", "10").title("按购买量确定客户数");
    choose("proporation_analysis6");
    EXPECT_EQ(kept().size(), 4u);
    EXPECT_EQ(w.Label18.Caption(), "4");
    EXPECT_EQ(w.Label19.Caption(), "20%");
    EXPECT_EQ(w.Label15.Caption(), "100%");
    EXPECT_EQ(analysisCaption, "最高购买量客户数");
}

TEST_F(EvaluationTest, ARankingStaysOnScreenUntilTheWholeTableIsAskedFor) {
    addCustomers({500, 300, 200});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("最高购买金额客户数，请输入1到100的整数！", "1");
    choose("proporation_analysis2");
    const auto result = panel(w);
    // The period dialog's call-back and a plain refresh keep the result.
    app::refreshWindow("statisticFm1");
    w.begin_setup();
    EXPECT_EQ(panel(w), result);
    EXPECT_EQ(w.DataGrid1.DataSource(), analysisRs);
    EXPECT_EQ(analysisCaption, "最高购买金额客户数");
    // "全库显示" shows all customers with fresh totals.
    toolbar(3);
    EXPECT_EQ(panel(w), (std::vector<std::string>{"1000", "100%", "3", "100%", "3", "100%", "3", "100%"}));
    EXPECT_EQ(analysisCaption, "全库数据");
    EXPECT_EQ(w.DataGrid1.DataSource(), clientRs);
    EXPECT_EQ(w.Text1.Text(), "1/3");
    // The result stays in its table until the next analysis.
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001"}));
}

TEST_F(EvaluationTest, AFailedWriteLeavesTheResultTableGridAndPanelWhole) {
    addCustomers({500, 300, 200});
    statisticFm1& w = openEvaluation();
    script.expectInputBox("占总销售额百分率的客户数，请输入1到100的整数！", "60");
    choose("proporation_analysis1");
    ASSERT_EQ(kept(), (std::vector<std::string>{"1001", "1002"}));
    const auto before = panel(w);
    const auto grid = w.DataGrid1.DataSource();
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON clientTable3 BEGIN SELECT RAISE(ABORT, '结果表拒绝写入'); END");
    struct Run {
        const char* item;
        const char* prompt;
    };
    // The first is the ratio by spend; the others, which the menu would let
    // pass silently, show their error too.
    for (const Run& r : {Run{"proporation_analysis1", "占总销售额百分率的客户数，请输入1到100的整数！"},
                         Run{"proporation_analysis2", "最高购买金额客户数，请输入1到100的整数！"},
                         Run{"proporation_analysis3", "占总差额利润百分率的客户数，请输入1到100的整数！"}}) {
        SCOPED_TRACE(r.item);
        RecordingAnswers answers;
        answers.inputs = {"100"};
        choose(r.item);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_NE(answers.texts[0].find("结果表拒绝写入"), std::string::npos) << answers.texts[0];
        EXPECT_EQ(answers.titles[0], "信息提示");
        EXPECT_EQ(kept(), (std::vector<std::string>{"1001", "1002"}));
        EXPECT_EQ(panel(w), before);
        EXPECT_EQ(w.DataGrid1.DataSource(), grid);
    }
}

TEST_F(EvaluationTest, TheCountProceduresAnalyseTheSourceTheyAreGiven) {
    addCustomers({500, 300, 200});
    statisticFm1& w = openEvaluation();
    clientRs->setFilter("客户编号 <> '1001'");
    w.countA(clientRs, 0.5f);
    // The ratio clears the source's filter first.
    EXPECT_EQ(kept(), (std::vector<std::string>{"1001"}));
    EXPECT_EQ(clientRs->Filter(), "");
    // The source stands on the last kept row.
    EXPECT_EQ(clientRs->AbsolutePosition(), 1);
    // The totals follow scopeCode (8 now, which reads clientTable2's).
    scopeCode = vb::Variant(std::int16_t(1));
    w.countC(clientRs, 2.0f);
    EXPECT_EQ(kept().size(), 3u);
    // The ranking keeps the source's filter and takes the mode's measure.
    clientRs->setFilter("客户编号 <> '1001'");
    scopeCode = vb::Variant(std::int16_t(1));
    w.analysisMode = 1;
    w.countABC(clientRs, "1");
    EXPECT_EQ(kept(), (std::vector<std::string>{"1002"}));
    EXPECT_EQ(w.Label19.Caption(), "33.33%");
}
