// The statistics reports opened from the views that open them in the program:
// the sales window's period report print_rs9, the salesman view's print_rs_sum
// the one-customer lines' showprint_rs6 and the one-customer statistics'
// print_rs_single, each reading its window's boxes.
#include "analysis/statisticFm2.h"
#include "analysis/statisticFm3.h"
#include "analysis/tempTable2Fm2.h"
#include "analysis/tempTable3Fm3.h"
#include "analysis/userInfoFm1.h"
#include "reports/engine/report_preview.h"
#include "reports/forms/report_forms.h"
#include "tests/analysis/views_fixture.h"

using reports::ReportPreview;

namespace {

// Opens statistics reports from the views that own them and compares what is drawn with what those
// views show. A test seeds the database, starts the program, reaches its view through the menus,
// prints with toolbar button 6 and returns through the report's menu. Most expected texts are
// built from the view's own boxes and labels, so they prove that the report repeats its window,
// not that the totals are right. The view stays loaded behind the report, which lets its controls
// be read while the report is open.
class ListReportsFromViews : public viewstest::ViewsTest {
protected:
    std::shared_ptr<draw::RecordingPrinter> printer = std::make_shared<draw::RecordingPrinter>();
    void SetUp() override {
        ViewsTest::SetUp();
        reports::registerForms();
        auto p = printer;
        reports::setPrinterProvider([p] { return p; });
    }
    void TearDown() override {
        reports::setPrinterProvider(nullptr);
        ViewsTest::TearDown();
    }
    void seed() {
        addClient("C1", "甲公司", "张三");
        addClient("C2", "乙公司", "李四");
        // C1 gets 45 lines of 2 pieces at 20, enough for a second page in the period report. The
        // day i % 9 + 1 stays within 1 to 9, so the literal "0" before it always gives two digits:
        // i = 8 gives 09 and i = 9 gives 01. The line of C2 falls in 2005, outside the year that
        // the period test chooses.
        for (int i = 1; i <= 45; ++i)
            addLine({"O1", "C1", "P" + std::to_string(i), "2004-05-0" + std::to_string(i % 9 + 1), 2, 20, 4});
        addLine({"O3", "C2", "P1", "2005-01-02", 1, 7.5, 1.5});
    }
    ReportPreview& print(const std::string& report) {
        toolbar(6);
        auto* r = dynamic_cast<ReportPreview*>(forms::find(report));
        if (!r) throw std::runtime_error("the report is not open");
        return *r;
    }
    static QString at(ReportPreview& r, double x, double y) {
        // Where nothing is drawn at the point the result is an empty string, so the caller's
        // comparison fails with a readable message instead of a null pointer being followed.
        const draw::Op* op = r.Picture2.recording().textAt(x, y);
        return op ? op->text : QString();
    }
    void back(ReportPreview& r, const std::string& item, const std::string& view) {
        r.menuItem(item)->trigger();
        settle();
        EXPECT_FALSE(mainWindow->isHidden());
        EXPECT_EQ(active(), view);
    }
};

TEST_F(ListReportsFromViews, TheSalesWindowsPeriodOpensThePeriodReport) {
    seed();
    start();
    choose("show_sales");
    statisticFm2& w = window<statisticFm2>();
    toolbar(1);
    choosePeriodYear("2004");
    // Fatal on purpose: with another scope code the steps below would look for the wrong report.
    ASSERT_EQ(vb::textOf(scopeCode), "9");
    ReportPreview& r = print("print_rs9");
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(at(r, 20, 20).toStdString(), "时间：" + w.Text2.Text() + "/" + w.Text3.Text());
    EXPECT_EQ(at(r, 150, 20).toStdString(), "营业额：" + w.Label5.Caption());
    EXPECT_EQ(at(r, 190, 20).toStdString(), "销售量：" + w.Label9.Caption());
    EXPECT_EQ(at(r, 230, 20).toStdString(), "客户数：" + w.Label11.Caption());
    EXPECT_EQ(r.Text1[0].Text(), "终止页：2");
    back(r, "return", "statisticFm2");
}

TEST_F(ListReportsFromViews, TheSalesmanViewOpensItsPortraitReport) {
    seed();
    start();
    choose("statistic_achievement");
    statisticFm3& w = window<statisticFm3>();
    ReportPreview& r = print("print_rs_sum");
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(at(r, 20, 20).toStdString(), "时间：" + w.Text2.Text() + "/" + w.Text3.Text());
    EXPECT_EQ(at(r, 80, 20).toStdString(), "营业额总合：" + w.Label5.Caption());
    EXPECT_EQ(at(r, 135, 20).toStdString(), "客户数总合：" + w.Label7.Caption());
    EXPECT_EQ(r.Text5.Text(), "65");
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    // The orientation is recorded for each sheet, and the job just printed has a single one.
    EXPECT_EQ(printer->sheetOrientations().front(), draw::Printer::Portrait);
    back(r, "exit", "statisticFm3");
}

TEST_F(ListReportsFromViews, OneCustomersLinesOpenTheShoppingList) {
    seed();
    start();
    choose("show_whole_client");
    clickRow(window<userInfoFm1>().DataGrid1, 0);
    click(window<userInfoFm1>().Command8);
    tempTable2Fm2& t = window<tempTable2Fm2>();
    ReportPreview& r = print("showprint_rs6");
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(at(r, 20, 27).toStdString(), "客户编号：" + currentClientNo);
    EXPECT_EQ(at(r, 60, 27).toStdString(), "联系人：" + t.Label13.Caption());
    EXPECT_EQ(at(r, 100, 27).toStdString(), "单位：" + t.Label11.Caption());
    EXPECT_EQ(at(r, 180, 27).toStdString(), "合计件数：" + t.Label8.Caption());
    // The amount is compared as a number written out again, so the label's formatting does not
    // matter: Val reads "900.00" as 900.
    EXPECT_EQ(at(r, 220, 27).toStdString(), "合计金额：" + vb::numText(vb::Val(t.Label2.Caption())));
    back(r, "exit", "tempTable2Fm2");
}

TEST_F(ListReportsFromViews, OneCustomersStatisticsOpenTheirReportTitledAfterTheWindow) {
    seed();
    start();
    choose("show_whole_client");
    clickRow(window<userInfoFm1>().DataGrid1, 0);
    // Grid rows count from 0 and record positions from 1, so both steps name the first customer.
    clientRs->setAbsolutePosition(1);
    choose("statistic_one_client");
    tempTable3Fm3& t = window<tempTable3Fm3>();
    const std::string caption = t.Caption();
    // The title below takes Len - 2 characters, and a shorter caption would make that count
    // negative.
    ASSERT_GE(vb::Len(caption), 2);
    ReportPreview& r = print("print_rs_single");
    EXPECT_TRUE(mainWindow->isHidden());
    EXPECT_EQ(r.Caption(), caption);
    // The caption's last two characters give way to 清单, so a caption "AB统计" would give the title
    // "AB清单".
    EXPECT_EQ(r.titleText, vb::Left(caption, vb::Len(caption) - 2) + "清单");
    EXPECT_EQ(at(r, 20, 20).toStdString(), "时间：" + t.Text2.Text() + "/" + t.Text3.Text());
    EXPECT_EQ(at(r, 90, 20).toStdString(), "消费合计：" + t.Label2.Caption());
    EXPECT_EQ(at(r, 190, 20).toStdString(), "购物数：" + t.Label8.Caption());
    back(r, "exit", "tempTable3Fm3");
}

}  // namespace
