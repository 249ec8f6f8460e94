// The eleven report forms of the customer lists, analysis results,
// distributions and order totals, each opened as its opener opens it: the
// page at load (title, header line, rules, bars, headings), the printed
// footer, the main window, and the empty data set.
#include <functional>

#include "tests/reports/customer_reports_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

struct HeaderText {
    // Position in millimetres. The test looks the item up here and then compares its text.
    double x, y;
    QString text;
};

// What one form must show. Titles and headings are compared whole, so the leading and inner blanks
// of a title count.
struct FormCase {
    const char* form;
    std::function<void(CustomerReportsTest&, int)> fill;  // its data set with n rows
    // A function rather than a value, because the table is built before a test runs and fill
    // prepares the global recordset later; the call reads the global as it then stands.
    std::function<ado::RecordsetPtr()> source;
    const char* caption;
    QString title;
    // X of the title on the canvas and on paper. They differ in print_rs_order alone: 58 on the
    // canvas, 118 on the sheet.
    double titleX, titlePrintedX;
    std::vector<HeaderText> header;
    // Y of the table's upper rule, which is also the row of the headings, and the length of that
    // rule.
    double top, width;
    QStringList headings;  // the heading row, bars included
    double firstHeadingX;  // box 1's heading from tableX
    long pageSize;
    double footerX;
    // Object name of the rows-per-page box. The test reaches it through the member Text5 in each
    // form, yet in print_clientline the object is called Text2.
    const char* rowsBox;
    // Whether the main window is hidden while the form is open; after closing it must be visible
    // in either case.
    bool hidesMain;
};

const double c = 3;  // charWidth: the whole mm of "宽" in 宋体 9 pt
// The table's left edge, 3 + 15 = 18, so a table 250 wide ends at 268.
const double tx = c + 15;
// Line heights come from the drawing code instead of fixed numbers, so the expected positions
// follow the font's real measure.
double lh(double points) { return draw::lineHeightMm({"黑体", points}); }

// Eight headings between nine bars. The test counts the bars from this list, so a change here also
// changes the number expected on the whole page.
const QStringList customerHeadings{"|", "联系人", "|", "电话",     "|", "手机",     "|", "Email", "|",
                                   "单位名称", "|", "消费合计", "|", "差额利润", "|", "购买数", "|"};
const QStringList contactHeadings{"|", "联系人",   "|", "电话", "|", "手机", "|", "传真", "|",
                                  "Email", "|", "单位名称", "|", "地址", "|", "邮编", "|"};
// Used by print_rs7 and print_rs8. Their table starts at 37, while the forms with listHeader start
// theirs at 32.
const std::vector<HeaderText> evaluationHeader{{20, 27, "时间：2004-1-1/2004-12-31"},
                                               {120, 27, "消费总合：1200"},
                                               {170, 27, "差额利润总合：300"},
                                               {220, 27, "购买数总合：45"}};
const std::vector<HeaderText> listHeader{{20, 27, "时间：2004-3-1/2004-3-31"}};
// Title Y, the title's line height, then a gap of 5. print_rs_order puts its header line here and
// its table below that; showprint_rs8 has no header and starts its table at this same height.
const double orderHeaderY = 10 + lh(20) + 5;

// Copies the heading lists and header vectors above, which must stay defined before it: objects in
// one source file are initialised in the order they are written.
const FormCase kForms[] = {
    {"print_rs7", [](CustomerReportsTest& t, int n) { t.periodCustomers(n); }, [] { return clientPeriodRs; },
     "打印客户资料", " 客 户 资 料", c + 115, c + 115, evaluationHeader, 37, 250, customerHeadings, 1, 40, 145,
     "Text5", true},
    {"print_rs8", [](CustomerReportsTest& t, int n) { t.analysisCustomers(n); }, [] { return analysisRs; },
     "打印客户资料", " 客 户 资 料", c + 115, c + 115, evaluationHeader, 37, 250, customerHeadings, 1, 40, 145,
     "Text5", true},
    {"showprint_rs1", [](CustomerReportsTest& t, int n) { t.customers(n); }, [] { return clientRs; },
     "打印客户资料", " 客 户 资 料", c + 115, c + 115, listHeader, 32, 250, contactHeadings, 1, 40, 135, "Text5",
     true},
    {"showprint_rs1A", [](CustomerReportsTest& t, int n) { t.salesmanCustomers(n); },
     [] { return salesmanClientRs; }, "打印客户资料", " 客 户 资 料", c + 115, c + 115, listHeader, 32, 250,
     contactHeadings, 1, 40, 135, "Text5", true},
    {"showprint_rs7", [](CustomerReportsTest& t, int n) { t.periodCustomers(n); }, [] { return clientPeriodRs; },
     "打印客户资料", " 客 户 资 料", c + 115, c + 115, listHeader, 32, 250, contactHeadings, 1, 40, 145, "Text5",
     true},
    {"showprint_rs5", [](CustomerReportsTest& t, int n) { t.productCustomers(n); },
     [] { return productClientRs; }, "打印客户资料", "购买'牛奶'的客户资料", c + 80, c + 80,
     {{20, 27, "产品编号P001"}}, 32, 250, contactHeadings, 1, 40, 145, "Text5", true},
    {"showprint_rs8", [](CustomerReportsTest& t, int n) { t.analysisCustomers(n); }, [] { return analysisRs; },
     "打印客户资料", " 客 户 资 料", c + 115, c + 115, {}, 10 + lh(20) + 5, 250, contactHeadings, 1, 40, 145,
     "Text5", true},
    {"print_clientline", [](CustomerReportsTest& t, int n) { t.industries(n); }, [] { return workRs; },
     "打印客户行业分布", " 客 户 行 业 分 布", c + 60, c + 60, {}, 37, 160,
     {"|", "行业", "|", "数量", "|", "百分率", "|"}, 1, 65, 98, "Text2", true},
    {"print_clientplace", [](CustomerReportsTest& t, int n) { t.regions(n); }, [] { return workRs; },
     "打印客户地区分布", " 客 户 地 区 分 布", c + 60, c + 60, {}, 37, 160,
     {"|", "地区", "|", "数量", "|", "百分率", "|"}, 1, 65, 98, "Text5", true},
    {"print_rs_order", [](CustomerReportsTest& t, int n) { t.orders(n); }, [] { return orderRs; },
     "打印订单号购买额", " 订 单 号 购 买 额", c + 55, c + 115,
     {{20, orderHeaderY, "时间：2004-1-1/2004-1-31"},
      {83, orderHeaderY, "/5000"},
      {115, orderHeaderY, "/800"},
      {147, orderHeaderY, "/60"}},
     orderHeaderY + lh(12) + 2, 160,
     {"|", "客户编号", "|", "订单号", "|", "购买额", "|", "差额利润", "|", "购买数量", "|"}, 1, 70, 145, "Text5",
     false},
    {"print_rs_total", [](CustomerReportsTest& t, int n) { t.purchaseRecord(n); }, [] { return orderTotalRs; },
     "打印购物记录", "公司1购物记录", 5 * c + 55, 5 * c + 55,
     {{85, 20, "客户编号：C0001"}, {20, 27, "时间：2004-3-1/2004-3-3"}, {83, 27, "合计金额：60"},
      {145, 27, "合计数：6"}},
     31, 160, {"|", "日期", "|", "订单号", "|", "购物金额", "|", "购物数", "|"}, 0, 65, 98, "Text5", false},
};

// GoogleTest finds this by argument-dependent lookup and prints the form's name for a failing case
// instead of the bytes of the struct.
void PrintTo(const FormCase& f, std::ostream* os) { *os << f.form; }

class FormTableTest : public CustomerReportsTest, public ::testing::WithParamInterface<FormCase> {};

// Follows one form from opening to closing. The data set is filled before the form opens, because
// the page is drawn from it at load.
TEST_P(FormTableTest, ThePageAtLoadPrintedAndTheMainWindow) {
    const FormCase& f = GetParam();
    forms::MdiFrame& frame = mainWindow();
    f.fill(*this, 3);
    ReportPreview& r = report(f.form);
    EXPECT_EQ(r.Caption(), f.caption);
    EXPECT_EQ(frame.isHidden(), f.hidesMain);
    // Opening the form sets its rows per page on the recordset itself; the box must then show the
    // same number.
    EXPECT_EQ(f.source()->PageSize(), f.pageSize);
    EXPECT_EQ(r.Text5.objectName().toStdString(), f.rowsBox);
    EXPECT_EQ(r.Text5.Text(), std::to_string(f.pageSize));
    EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
    const draw::Recording& rec = canvas(r);
    const draw::Op* title = rec.findText(f.title);
    ASSERT_NE(title, nullptr) << f.title.toStdString();
    EXPECT_DOUBLE_EQ(title->x1, f.titleX);
    EXPECT_DOUBLE_EQ(title->y1, 10);
    for (const HeaderText& h : f.header) {
        const draw::Op* op = rec.textAt(h.x, h.y);
        ASSERT_NE(op, nullptr) << h.text.toStdString();
        EXPECT_EQ(op->text, h.text);
    }
    // Title, header items, heading and three rows, the footer: nothing else stands above the table.
    int above = 0;
    // The margin of 0.01 keeps the heading row itself out of the count. print_rs7 gives one title
    // and four header items, 5 in all; showprint_rs8 gives 1.
    for (const draw::Op& op : rec.texts())
        if (op.y1 < f.top - 0.01) ++above;
    EXPECT_EQ(above, 1 + int(f.header.size()));
    EXPECT_NE(rec.findLine(tx, f.top, tx + f.width, f.top), nullptr);
    // The row is compared as an ordered list, so a swapped heading or a missing bar fails.
    EXPECT_EQ(rec.textsOnRow(f.top), f.headings);
    EXPECT_EQ(rec.textAt(tx + f.firstHeadingX, f.top)->text, f.headings[1]);
    // Bars stand 1 mm left of the edge they mark: at 17 here and, for a width of 250, at 267 on
    // the right.
    EXPECT_EQ(rec.textAt(tx - 1, f.top)->text, "|");
    EXPECT_EQ(rec.textAt(tx + f.width - 1, f.top)->text, "|");
    // Three rows and empty boxed rows up to the page size, every line with its bars.
    const int bars = int(f.headings.count("|"));
    // The extra line is the heading row. 40 rows with 9 bars give 41 * 9 = 369; print_rs_order
    // gives 71 * 6 = 426.
    EXPECT_EQ(countText(rec, "|"), int(f.pageSize + 1) * bars);
    EXPECT_NE(rec.findText(" 第 1 页"), nullptr);
    // On paper: the title where the form prints it, the footer at its own X.
    click(r.Command2);
    EXPECT_EQ(printer->jobs(), std::vector<int>{1});
    ASSERT_NE(footerOpOf(1), nullptr);
    EXPECT_DOUBLE_EQ(footerOpOf(1)->x1, f.footerX);
    EXPECT_EQ(footerOf(1), " 第 1 页");
    // No form prints its title at -1, so a sheet without the title fails the comparison below.
    double printedTitleX = -1;
    for (const draw::Op& op : sheetTexts(1))
        if (op.text == f.title) printedTitleX = op.x1;
    EXPECT_DOUBLE_EQ(printedTitleX, f.titlePrintedX);
    EXPECT_EQ(countOnSheet(1, "|"), int(f.pageSize + 1) * bars);
    // Closing shows the main window again, however it was.
    r.close();
    settle();
    EXPECT_FALSE(frame.isHidden());
    EXPECT_EQ(forms::find(f.form), nullptr);
}

TEST_P(FormTableTest, AnEmptyDataSetShowsPageZeroAndTheButtonsDoNothing) {
    const FormCase& f = GetParam();
    f.fill(*this, 0);
    ado::RecordsetPtr rs = f.source();
    ASSERT_EQ(rs->RecordCount(), 0);
    // Read before opening: without rows the form must leave the recordset's page size alone,
    // although its box shows 0.
    const long pageSize = rs->PageSize();
    ReportPreview& r = report(f.form);
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：0");
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(r.Text5.Text(), "0");
    EXPECT_EQ(rs->PageSize(), pageSize);
    EXPECT_TRUE(canvas(r).ops.empty());
    // Selects the table as the thing to move. With no page drawn, its X must stay at 18.
    r.Option1.setValue(true);
    click(r.Command6);
    EXPECT_DOUBLE_EQ(r.tableX, tx);
    click(r.Command9);
    EXPECT_EQ(r.boxAdjust[1], 0);
    click(r.Command4[2]);
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    click(r.Command2);
    click(r.Command3);
    // Checked after both print buttons, so neither may have drawn anything.
    EXPECT_TRUE(printer->recording().ops.empty());
    EXPECT_TRUE(canvas(r).ops.empty());
    // Rows per page still change, the canvas stays blank.
    click(r.Command10[0]);
    // The step counts from the recordset's own page size, not from the 0 in the box. The start
    // page turns from 0 to 1 here while the end page stays 0.
    EXPECT_EQ(rs->PageSize(), pageSize + 1);
    EXPECT_EQ(r.Text5.Text(), std::to_string(pageSize + 1));
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
    EXPECT_TRUE(canvas(r).ops.empty());
}

// Each case is named after its form, so form names must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Forms, FormTableTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.form); });

}  // namespace
