// The values later report forms state that the four forms of the engine do
// not use: a header line and table placed below the lines above them, a title
// of its own on paper, header items in fonts of their own, a sub-title with its
// option and font, a printer set-up menu, another rows box, cells and values
// of a form's own, extra steps at return, the scroll bars.
#include "tests/reports/report_fixture.h"

using namespace reporttest;
using namespace reports;

namespace {

std::vector<std::string>& steps() {
    static std::vector<std::string> s;
    return s;
}

// An order purchase report in the shape of the summary reports.
class order_like_report : public PortraitLayout {
public:
    order_like_report() : PortraitLayout("order_like_report", values()) {}
    static ReportSpec values() {
        ReportSpec s = PortraitLayout::defaults();
        s.caption = "打印订单号购买额";
        s.source = &orderRs;
        s.title = literal(" 订 单 号 购 买 额");
        s.titleOffset = 55;
        s.titleOffsetPrinted = 115;
        s.header.placement = HeaderLine::Placement::BelowTitle;
        s.header.yAtLoad = 5;
        s.header.items = {{"时间：", fromGlobal(orderReportPeriod), 0, kHeaderFont},
                          {"/", literal("100"), 63, kSpareFont},
                          {"/", literal("20"), 95, kSpareFont}};
        s.tableTop = TableTop::BelowHeader;
        s.tableYAtLoad = 2;
        s.columns = {{"客户编号", "客户编号"}, {"订单号", "订单号", 30}, {"购买额", "购买额", 62}};
        s.firstHeadingX = 1;
        s.defaultPageSize = 70;
        s.footerX = 145;
        s.comboEntries = {"客户编号方框", "订单号方框"};
        s.fontMenu = {{"sTitle", "标题字符", kTitleFont}, {"nField", "字段名字符", kFieldNameFont},
                      {"wContent", "内容字符", kContentFont}};
        s.printerSetupMenu = true;
        s.rowsBoxName = "Text2";
        s.atReturn = [] { steps().push_back("return"); };
        return s;
    }

protected:
    void beforePageImage(bool printed) override {
        orderReportPeriod = printed ? "paper" : "2004-1-1/2004-2-1";
    }
    std::string cellText(ado::Recordset& rs, int column, int fieldIndex) override {
        std::string t = PortraitLayout::cellText(rs, column, fieldIndex);
        return column == 2 ? t + "元" : t;
    }
};

// A purchase record report with a sub-title of its own.
class record_like_report : public PortraitLayout {
public:
    record_like_report() : PortraitLayout("record_like_report", values()) {}
    static ReportSpec values() {
        ReportSpec s = PortraitLayout::defaults();
        s.caption = "打印购物记录";
        s.source = &orderRs;
        s.title = literal("购物记录");
        s.titleXCharWidths = 5;
        s.titleStepIsCharWidth = false;
        s.subTitle = {join({literal("客户编号："), literal("C1")}), 50, 35, 20, kHeaderFont};
        s.header.xAtLoad = 20;
        s.header.yAtLoad = 27;
        s.header.yBase = 0;  // each item at its own Y
        s.header.items = {{"时间：", literal("x"), 0, kSpareFont}, {"合计金额：", literal("9"), 63, kSpareFont}};
        s.tableTopBase = 31;
        s.tableYAtLoad = 0;
        s.columns = {{"订单号", "订单号"}, {"购买额", "购买额", 30}};
        s.textGap = 3;
        s.comboEntries = {"订单号方框"};
        s.fontMenu = {{"sTitle", "标题字符", kTitleFont}, {"sTitle2", "副标题字符", kHeaderFont},
                      {"sTitle3", "表头字符", kSpareFont}, {"nField", "字段名字符", kFieldNameFont},
                      {"wContent", "内容字符", kContentFont}};
        s.hidesMainWindow = false;
        return s;
    }
};

class EngineValuesTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        forms::registerForm<order_like_report>("order_like_report");
        forms::registerForm<record_like_report>("record_like_report");
        db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 75) INSERT INTO orderTable "
                "(订单号, 购买额, 差额利润, 购买数量, 客户编号) SELECT 'O' || i, i * 10, i, i, 'C' || i FROM k");
        reopen_rs(orderRs, "Select * From orderTable");
        steps().clear();
    }
};

TEST_F(EngineValuesTest, HeaderAndTableBelowTheLinesAboveThemAndATitleOfItsOwnOnPaper) {
    auto& r = open<order_like_report>("order_like_report");
    EXPECT_EQ(r.rowsBox().objectName(), "Text2");
    EXPECT_EQ(r.rowsBox().Text(), "70");
    const draw::Recording& rec = canvas(r);
    const double belowTitle = 10 + draw::lineHeightMm({"黑体", 20});
    const draw::Op* period = rec.findText("时间：2004-1-1/2004-2-1");
    ASSERT_NE(period, nullptr);
    EXPECT_NEAR(period->y1, belowTitle + 5, 1e-9);
    EXPECT_EQ(period->font, (draw::FontSpec{"黑体", 12, true}));
    const draw::Op* total = rec.findText("/100");
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->x1, 20 + 63, 1e-9);
    EXPECT_NEAR(total->y1, period->y1, 1e-9);
    const double top = belowTitle + 5 + draw::lineHeightMm({"黑体", 12}) + 2;
    EXPECT_NE(rec.findLine(18, top, 18 + 160, top, 1e-9), nullptr);
    EXPECT_NE(rec.findText("10元"), nullptr);  // the form's own cell text
    EXPECT_DOUBLE_EQ(rec.findText(" 订 单 号 购 买 额")->x1, 3 + 55);
    // A larger title font takes the header line and the table down with it.
    forms::FontChoice big;
    big.name = "黑体";
    big.size = 30;
    script.expectFont(big);
    trigger(r, "sTitle");
    EXPECT_NEAR(canvas(r).findText("时间：2004-1-1/2004-2-1")->y1, 10 + draw::lineHeightMm({"黑体", 30}) + 5, 1e-9);
    // On paper: the title further right, the values of the printed page.
    click(r.Command3);
    const auto sheet = sheetTexts(1);
    auto find = [&](const QString& t) -> const draw::Op* {
        for (const draw::Op& op : sheet)
            if (op.text == t) return &op;
        return nullptr;
    };
    ASSERT_NE(find(" 订 单 号 购 买 额"), nullptr);
    EXPECT_DOUBLE_EQ(find(" 订 单 号 购 买 额")->x1, 3 + 115);
    EXPECT_NE(find("时间：paper"), nullptr);
    EXPECT_DOUBLE_EQ(footerOpOf(1)->x1, 145);
    // The printer set-up edits the program's printer; Cancel changes nothing.
    script.expectPrinterSetup(false);
    trigger(r, "pSetup2");
    EXPECT_EQ(script.shown().back().flags, 64);
    trigger(r, "exit");
    settle();
    EXPECT_EQ(steps(), std::vector<std::string>{"return"});
}

TEST_F(EngineValuesTest, ASubTitleWithItsOwnOptionAndFont) {
    auto& r = open<record_like_report>("record_like_report");
    EXPECT_EQ(r.Option3.Caption(), "副标题位移");
    EXPECT_EQ(r.Option4.Caption(), "表头位移");
    EXPECT_DOUBLE_EQ(r.titleX, 15);
    const draw::Recording& rec = canvas(r);
    EXPECT_EQ(rec.textAt(85, 20)->text, "客户编号：C1");
    EXPECT_EQ(rec.textAt(20, 27)->text, "时间：x");
    EXPECT_EQ(rec.textAt(83, 27)->text, "合计金额：9");
    EXPECT_EQ(rec.textAt(18 + 33, 31)->text, "购买额");  // three millimetres right of its bar
    r.Option3.setValue(true);
    click(r.Command5);
    EXPECT_EQ(canvas(r).textAt(84, 20)->text, "客户编号：C1");
    EXPECT_EQ(canvas(r).textAt(20, 27)->text, "时间：x");
    r.Option4.setValue(true);
    click(r.Command11);
    EXPECT_EQ(canvas(r).textAt(20, 28)->text, "时间：x");
    EXPECT_EQ(canvas(r).textAt(83, 28)->text, "合计金额：9");
    EXPECT_EQ(canvas(r).textAt(84, 20)->text, "客户编号：C1");
    forms::FontChoice sub;
    sub.name = "宋体";
    sub.size = 15;
    script.expectFont(sub);
    trigger(r, "sTitle2");
    EXPECT_EQ(canvas(r).textAt(84, 20)->font.size, 15);
    EXPECT_EQ(canvas(r).textAt(20, 28)->font.size, 12);
    // The scroll bars shift the canvas inside its viewport.
    const QPoint home = r.Picture2.pos();
    r.HScroll1.setValue(-20);
    EXPECT_EQ(r.Picture2.x(), r.Picture2.mmToPx(20));
    r.VScroll1.setValue(10);
    EXPECT_EQ(r.Picture2.y(), -r.Picture2.mmToPx(10));
    EXPECT_NE(r.Picture2.pos(), home);
}

}  // namespace
