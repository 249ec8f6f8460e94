// One customer's purchase statistics: the lines, the period boxes, the sums
// and shares and the drawn summary.
#include "analysis/tempTable3Fm3.h"
#include "analysis/userInfoFm1.h"
#include "tests/analysis/views_fixture.h"

using namespace viewstest;

namespace {

// An evaluation window that shows a period in its boxes.
class EvaluationStandIn : public forms::Form, public app::DataWindow {
public:
    EvaluationStandIn() : Form("statisticFm1", forms::FormKind::Child) { setCaption("客户资料统计"); }
    void refresh() override {}
    std::string controlText(std::string_view name) const override {
        if (name == "Text2") return "2004-1-1";
        if (name == "Text3") return "2004-12-31";
        return {};
    }
};

class Statistics : public ViewsTest {
protected:
    void seed() {
        addClient("C1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        addLine({"O1", "C1", "P1", "2004-05-03", 2, 30, 6});
        addLine({"O2", "C1", "P1", "2005-02-01", 1, 20, -1});
        addLine({"O3", "C2", "P1", "2003-01-02", 5, 50, 5});
    }
    tempTable3Fm3& openFor(int row) {
        choose("show_whole_client");
        clickRow(window<userInfoFm1>().DataGrid1, row);
        clientRs->setAbsolutePosition(row + 1);
        choose("statistic_one_client");
        return window<tempTable3Fm3>();
    }
    static QStringList drawnRow(tempTable3Fm3& t, double y) { return t.Picture1.recording().textsOnRow(y); }
};

TEST_F(Statistics, ShowsTheCustomersSumsSharesAndSummary) {
    seed();
    registerReport("print_rs_single");
    start();
    tempTable3Fm3& t = openFor(0);
    EXPECT_EQ(active(), "tempTable3Fm3");
    EXPECT_EQ(currentWindowName, "tempTable3Fm3");
    EXPECT_EQ(forms::find("userInfoFm1"), nullptr);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(t.Caption(), "甲公司  张三购物统计");
    EXPECT_EQ(currentClientNo, "C1");
    EXPECT_EQ(currentCompany, "甲公司");
    // No evaluation window was loaded for the boxes: the dates of all lines.
    EXPECT_EQ(forms::find("statisticFm1"), nullptr);
    EXPECT_EQ(vb::textOf(scopeCode), "1");
    EXPECT_EQ(t.Text2.Text(), "2003-1-2");
    EXPECT_EQ(t.Text3.Text(), "2005-2-1");
    EXPECT_EQ(t.Text1.Text(), "1/2");
    // 50 of 100 paid, 5 of 10 profit, 3 of 8 pieces.
    EXPECT_EQ(t.Label2.Caption(), "50");
    EXPECT_EQ(t.Label3.Caption(), "50%");
    EXPECT_EQ(t.Label6.Caption(), "50%");
    EXPECT_EQ(t.Label8.Caption(), "3");
    EXPECT_EQ(t.Label9.Caption(), "37.5%");
    EXPECT_EQ(app::controlText("tempTable3Fm3", "Caption"), "甲公司  张三购物统计");
    EXPECT_EQ(app::controlText("tempTable3Fm3", "Label5"), "5");
    // The summary, row by row, and its three rules.
    EXPECT_EQ(drawnRow(t, 2), (QStringList{"2003-1-2/2005-2-1", "消费合计：", "50", "50%"}));
    EXPECT_EQ(drawnRow(t, 7), (QStringList{"C1号客户/甲公司", "差额利润：", "5", "50%"}));
    EXPECT_EQ(drawnRow(t, 12), (QStringList{"购物分析统计", "购买数：", "3", "37.5%"}));
    ASSERT_NE(t.Picture1.recording().textAt(120, 7), nullptr);
    for (double y : {6.0, 11.0, 16.0}) EXPECT_NE(t.Picture1.recording().findLine(100, y, 170, y), nullptr) << y;
    EXPECT_EQ(db.count("tempTable2"), 2);

    // Again while it is active: nothing but the guard.
    activateGuard = 0;
    choose("statistic_one_client");
    EXPECT_EQ(activateGuard, 1);
    EXPECT_EQ(&window<tempTable3Fm3>(), &t);

    // Printing takes the boxes as they stand.
    t.Text2.setText("手改");
    toolbar(6);
    EXPECT_EQ(openedReports(), std::vector<std::string>{"print_rs_single"});
    EXPECT_EQ(forms::find("print_rs_single")->Caption(), "甲公司  张三购物统计");
    EXPECT_EQ(vb::textOf(shownStart), "手改");
}

TEST_F(Statistics, AnOpenEvaluationWindowGivesThePeriod) {
    seed();
    forms::registerForm<EvaluationStandIn>("statisticFm1");
    start();
    choose("data_statistic1");
    ASSERT_EQ(active(), "statisticFm1");
    savedClientScope = vb::Variant(std::int16_t(1));
    clientRs->MoveLast();
    choose("statistic_one_client");
    tempTable3Fm3& t = window<tempTable3Fm3>();
    EXPECT_EQ(t.Text2.Text(), "2004-1-1");
    EXPECT_EQ(t.Text3.Text(), "2004-12-31");
    EXPECT_EQ(forms::find("statisticFm1"), nullptr);  // closed by the opening
    EXPECT_EQ(t.Label3.Caption(), "50%");
}

TEST_F(Statistics, APeriodCustomerIsMeasuredAgainstThePeriod) {
    seed();
    start();
    choose("show_whole_client");
    toolbar(1);
    choosePeriodYear("2004");
    ASSERT_EQ(vb::textOf(savedClientScope), "7");
    clientPeriodRs->MoveFirst();
    choose("statistic_one_client");
    tempTable3Fm3& t = window<tempTable3Fm3>();
    // Only the period's line, the only one of the period: every share is 100%.
    EXPECT_EQ(oneClientStatRs->RecordCount(), 1);
    EXPECT_EQ(t.Label2.Caption(), "30");
    EXPECT_EQ(t.Label3.Caption(), "100%");
    EXPECT_EQ(t.Label9.Caption(), "100%");
    EXPECT_EQ(vb::textOf(scopeCode), "7");
}

TEST_F(Statistics, ACustomerWithoutLinesOpensNothing) {
    seed();
    addClient("C3", "丙公司", "王五");
    start();
    choose("show_whole_client");
    clientRs->MoveLast();
    const std::vector<bool> listButtons = enabledButtons();
    choose("statistic_one_client");
    EXPECT_EQ(active(), "userInfoFm1");
    // The command's window is named although it did not open.
    EXPECT_EQ(currentWindowName, "tempTable3Fm3");
    EXPECT_EQ(forms::find("tempTable3Fm3"), nullptr);
    EXPECT_EQ(db.count("tempTable2"), 0);
    EXPECT_EQ(enabledButtons(), listButtons);
    EXPECT_EQ(currentClientNo, "C3");
    // Printing from the list opens nothing while its report is not there.
    toolbar(6);
    EXPECT_TRUE(mainWindow->isVisible());
}

}  // namespace
