// Where report forms go their own ways: the font effects a later opening
// keeps or resets, "减" refused at one row per page with or without a word,
// the canvas footer's measure, and a source that is not open. Each rule as a
// table of forms driven as a user drives them.
#include <functional>

#include "platform/forms/mdi_frame.h"
#include "tests/reports/customer_reports_fixture.h"
#include "tests/reports/list_reports_fixture.h"

using namespace reporttest;
using reports::FontSlot;
using reports::ReportPreview;

namespace {

// Shared by the cases with Data::Lines, whichever recordset their form reads.
constexpr const char* kLines = "Select * From buyList";
// One record per salesman, highest turnover first, so 70 different salesmen give 70 records.
constexpr const char* kSalesmen =
    "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号 "
    "Order By Sum(消费合计) desc";

// The footer's X on the canvas: centred on the text it prints, or on that
// text without the blank before 页. Checks the two measures differ, so the
// check tells them apart.
void expectFooterPlaced(ReportPreview& r, long page, bool withoutLastBlank) {
    // The text on the page has the blank before 页 in both variants; only the width used for
    // centring differs.
    const QString printed = QString::fromStdString(" 第 " + std::to_string(page) + " 页");
    const QString bare = QString::fromStdString(" 第 " + std::to_string(page) + "页");
    const draw::Op* footer = r.Picture2.recording().findText(printed);
    ASSERT_NE(footer, nullptr);
    // Text is measured in the canvas's current font, so the footer's font must be set first. It
    // stays set afterwards.
    r.Picture2.setFont(footer->font);
    const double wPrinted = r.Picture2.textWidth(printed), wBare = r.Picture2.textWidth(bare);
    // The two possible X values lie half this difference apart, more than 0.05, which is far above
    // the tolerance of 1e-6 below.
    ASSERT_GT(wPrinted - wBare, 0.1);
    const double measured = withoutLastBlank ? wBare : wPrinted;
    // On a canvas 200 wide, widths of 20 and 18 would give X 90 with the blank and 91 without it.
    EXPECT_NEAR(footer->x1, r.Picture2.scaleWidth() / 2 - measured / 2, 1e-6);
}

// A font dialog's answer.
forms::FontChoice font(const char* name, double size, bool bold, bool italic, bool underline, bool strike,
                       forms::Color color) {
    // The effects are all passed in, so a test's answer does not rest on the defaults of
    // FontChoice.
    forms::FontChoice f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikethru = strike;
    f.color = color;
    return f;
}

// The description a recordset gives when it refuses a page size of 0.
std::string pageSizeRefusal(ado::Recordset& rs) {
    // Kept to check that the refused value leaves the old size in place, which lets a test call
    // this halfway without disturbing its page.
    const long size = rs.PageSize();
    try {
        rs.setPageSize(0);
    } catch (const vb::VbError& e) {
        EXPECT_EQ(rs.PageSize(), size);
        // Returning the recordset's own wording lets a test compare the form's message with it
        // without repeating the text.
        return e.description();
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the test goes on with an empty reason.
    ADD_FAILURE() << "a page size of 0 was accepted";
    return {};
}

// ---- The sales, stock, statistics and journal previews ----

enum class Data { Lines, Products, Salesmen, Scrap, Transfer, Stocktaking };

// One form and its answers to three independent questions: showprint_rs16 keeps the effects and
// also reports the refusal, while showprint_rs_temp does neither and still measures its footer
// without the blank.
struct ListRuleCase {
    const char* form;
    Data data;
    // Address of the global recordset pointer, so a test can reopen it or put a closed recordset
    // in its place before the form reads it.
    ado::RecordsetPtr* rs;
    const char* statement;
    bool keepsFontEffects;     // a later opening keeps italic, strikethrough, underline, colour, the cells' bold
    bool reportsRowsRefusal;   // "减" at one row per page says why nothing changes
    bool footerWithoutLastBlank;
};

// Nine forms that keep the effects come first, then nine that reset them. print_rs9 and
// showprint_rs9 read the same recordset and differ in all three flags, so the rules belong to the
// form and not to its data.
const ListRuleCase kListForms[] = {
    {"print_rs9", Data::Lines, &buyPeriodRs, kLines, true, false, true},
    {"print_rs3", Data::Products, &productRs, "Select * From productTable", true, false, true},
    {"print_rs_sum", Data::Salesmen, &clerkCountRs, kSalesmen, true, false, true},
    {"print_rs_single", Data::Lines, &oneClientStatRs, kLines, true, false, true},
    {"showprint_rs16", Data::Products, &productBankPeriodRs, "Select * From product_Bank", true, true, true},
    {"showprint_rs20", Data::Scrap, &noUseRs, "Select * From no_use_Bank", true, false, true},
    {"showprint_rs21", Data::Scrap, &noUsePeriodRs, "Select * From no_use_Bank", true, false, true},
    {"showprint_rs23", Data::Transfer, &outOfBankRs, "Select * From out_of_Bank", true, false, true},
    {"showprint_rs24", Data::Transfer, &outOfBankPeriodRs, "Select * From out_of_Bank", true, false, true},
    {"showprint_rs9", Data::Lines, &buyPeriodRs, kLines, false, true, false},
    {"showprint_rs3", Data::Products, &productRs, "Select * From productTable", false, true, false},
    {"showprint_rs4", Data::Products, &productPeriodRs, "Select * From productTable", false, true, false},
    {"showprint_rs15", Data::Products, &productBankRs, "Select * From product_Bank", false, true, false},
    {"showprint_rs17", Data::Stocktaking, &stockCountRs, "Select * From stock_Count_Bank", false, false, false},
    {"print_rs2", Data::Lines, &buyRs, kLines, false, false, false},
    {"showprint_rs22", Data::Lines, &buyRs, kLines, false, false, false},
    {"showprint_rs_temp", Data::Lines, &workRs, kLines, false, false, true},
    {"showprint_rs6", Data::Lines, &oneClientRs, kLines, false, false, true},
};

void PrintTo(const ListRuleCase& f, std::ostream* os) { *os << f.form; }

class ListRulesTest : public ListReportsTest, public ::testing::WithParamInterface<ListRuleCase> {
protected:
    // The base set-up runs first; the title and the order number are then in place before a test
    // opens a form.
    void SetUp() override {
        ListReportsTest::SetUp();
        reportTitle = "标 题";
        currentOrderNo = "O1";
    }

    // Two pages of the form's data set at its rows per page (45 rows; 70 salesmen).
    void fill(const ListRuleCase& f) {
        // The branches only insert rows. The recordset is opened after the switch, when the rows
        // are there to be read.
        switch (f.data) {
        case Data::Lines: fillLines(45); break;
        case Data::Products: fillProducts(45); break;
        case Data::Salesmen: fillSalesmen(70); break;
        case Data::Scrap: journal("no_use_Bank", "亏损金额"); break;
        case Data::Transfer: journal("out_of_Bank", "合计金额"); break;
        case Data::Stocktaking:
            // k counts up from 1: row 44 yields 45, and 45 yields nothing more, so the products
            // run from P1 to P45.
            db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 45) INSERT INTO "
                    "stock_Count_Bank (日期, 产品编号, 品名, 实物数, 亏_盈) SELECT '2004-02-01', 'P' || i, '品' || i, "
                    "i, '0' FROM k");
            break;
        }
        reopen_rs(*f.rs, f.statement);
    }
    ReportPreview& openForm(const ListRuleCase& f) { return open<ReportPreview>(f.form); }
    void close(ReportPreview& r) {
        // Forms name their return entry differently, return in print_rs9 and exit in
        // print_rs_single, so the name is read from the form's own specification.
        trigger(r, r.reportSpec().returnMenuName);
        settle();
    }

private:
    // Both journal tables take these columns and differ in the name of the amount column. Row 2
    // becomes P2 with cost 1.5, quantity 2 and amount 6.
    void journal(const std::string& table, const std::string& amount) {
        db.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 45) INSERT INTO " + table +
                " (日期, 产品编号, 品名, 规格, 产地, 厂家, 成本, 数量, " + amount +
                ", 说明) SELECT '2004-02-01', 'P' || i, '品' || i, '规', '地', '厂', 1.5, i, 3 * i, '说明' FROM k");
    }
};

// Opens the form three times: to choose effects, to see what the next opening makes of them, and
// once more after the forms are registered anew.
TEST_P(ListRulesTest, FontEffectsChosenInOneOpeningAtTheNext) {
    const ListRuleCase& f = GetParam();
    fill(f);
    const forms::Color red = forms::RGB(255, 0, 0), blue = forms::RGB(0, 0, 255);
    {
        ReportPreview& r = openForm(f);
        // This answer differs from the title's font at load in name, size, bold, each effect and
        // colour, so whatever is kept or reset can be seen.
        script.expectFont(font("宋体", 14, false, true, true, true, red));
        trigger(r, "sTitle");
        script.expectFont(font("黑体", 11, true, false, false, false, blue));
        trigger(r, "wContent");
        EXPECT_EQ(r.titleFont(), (FontSlot{false, true, "宋体", 14, true, true, red}));
        EXPECT_EQ(r.contentFont(), (FontSlot{true, false, "黑体", 11, false, false, blue}));
        close(r);
    }
    // The first window must be gone, or the second opening would not show what a new load does.
    ASSERT_EQ(forms::find(f.form), nullptr);
    ReportPreview& r = openForm(f);
    // Name, size and bold come back from the load; the rest as the form keeps it.
    const bool k = f.keepsFontEffects;
    EXPECT_EQ(r.titleFont(), k ? (FontSlot{true, true, "黑体", 20, true, true, red})
                               : (FontSlot{true, false, "黑体", 20, false, false, 0}));
    // Bold follows the flag here: the cells stay bold in forms that keep effects and are plain in
    // the others. The title's bold comes back in both groups.
    EXPECT_EQ(r.contentFont(), k ? (FontSlot{true, false, "宋体", 10, false, false, blue})
                                 : (FontSlot{false, false, "宋体", 10, false, false, 0}));
    // No dialog was used for the field names, so they have their usual font in both groups.
    EXPECT_EQ(r.fieldNameFont(), (FontSlot{true, false, "黑体", 10, false, false, 0}));
    const draw::Op* title = canvas(r).findText(QString::fromStdString(r.titleText));
    ASSERT_NE(title, nullptr);
    // The drawn title is checked too, since slot values alone would not prove that the effects
    // reach the page.
    EXPECT_EQ(title->font, (draw::FontSpec{"黑体", 20, true, k, k, k}));
    EXPECT_EQ(title->color, k ? QColor(Qt::red) : QColor(Qt::black));
    // The dialog is new with the window: the slot's name and size, no effects.
    script.expectFontCancel();
    trigger(r, "sTitle");
    // Even where the slot is italic and red at this point, the dialog must open plain and in
    // colour 0.
    const forms::FontChoice preset = script.shown().back().font;
    EXPECT_EQ(preset.name, "黑体");
    EXPECT_EQ(preset.size, 20);
    EXPECT_FALSE(preset.italic || preset.underline || preset.strikethru);
    EXPECT_EQ(preset.color, forms::Color(0));
    close(r);
    // A new run starts plain and black.
    reports::registerForms();
    // Registering the forms again drops what they kept, so both groups now give the same values.
    ReportPreview& fresh = openForm(f);
    EXPECT_EQ(fresh.titleFont(), (FontSlot{true, false, "黑体", 20, false, false, 0}));
    EXPECT_EQ(fresh.contentFont(), (FontSlot{false, false, "宋体", 10, false, false, 0}));
}

// Brings the form down to one row per page, where one more step would ask for a page size of 0,
// and compares the page before and after that click.
TEST_P(ListRulesTest, LessThanOneRowPerPageIsRefusedSilentlyOrWithTheReason) {
    const ListRuleCase& f = GetParam();
    fill(f);
    ReportPreview& r = openForm(f);
    ado::Recordset& rs = **f.rs;
    while (rs.PageSize() > 1) click(r.Command10[1]);
    EXPECT_EQ(r.Text5.Text(), "1");
    // From page 2 an unwanted jump back to the first page would be seen; from page 1 it would not.
    click(r.Command4[2]);
    ASSERT_EQ(r.Text1[2].Text(), "第 2 页");
    const QStringList before = canvas(r).textsOnRow(canvas(r).findText(" 第 2 页")->y1);
    const size_t ops = canvas(r).ops.size();
    // Fetched before the click from the form's own recordset. The size remains 1, so the state
    // saved above still holds.
    const std::string reason = pageSizeRefusal(rs);
    if (f.reportsRowsRefusal) script.expectMsgBox(reason).title("信息提示");
    click(r.Command10[1]);
    // Nothing changes either way; an unexpected message fails the test.
    EXPECT_EQ(rs.PageSize(), 1);
    EXPECT_EQ(r.Text5.Text(), "1");
    EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
    // At one row per page the last page equals the number of records, for example 45 sales lines
    // give page 45.
    EXPECT_EQ(r.Text1[0].Text(), "终止页：" + std::to_string(rs.RecordCount()));
    EXPECT_EQ(vb::CLng(currentPage), 2);
    // pageIndex counts from 0 and currentPage from 1, so page 2 has index 1.
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(canvas(r).ops.size(), ops);
    EXPECT_EQ(canvas(r).textsOnRow(canvas(r).findText(" 第 2 页")->y1), before);
    // One row more still works.
    click(r.Command10[0]);
    EXPECT_EQ(rs.PageSize(), 2);
}

TEST_P(ListRulesTest, TheCanvasFooterByItsMeasure) {
    const ListRuleCase& f = GetParam();
    fill(f);
    ReportPreview& r = openForm(f);
    expectFooterPlaced(r, 1, f.footerWithoutLastBlank);
    click(r.Command4[2]);
    expectFooterPlaced(r, 2, f.footerWithoutLastBlank);
}

// A recordset fresh from create() has not been opened, so no data is filled in. The user must get
// the message and the caller the error.
TEST_P(ListRulesTest, AClosedSourceOpensNoReport) {
    const ListRuleCase& f = GetParam();
    *f.rs = ado::Recordset::create();
    script.expectMsgBox("对象关闭时，不允许操作。").title("信息提示");
    EXPECT_THROW(forms::show(f.form), vb::VbError);
    settle();
    // A form that fails while loading must not stay among the open forms.
    EXPECT_EQ(forms::find(f.form), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, ListRulesTest, ::testing::ValuesIn(kListForms),
                         [](const ::testing::TestParamInfo<ListRuleCase>& i) { return std::string(i.param.form); });

// Both forms keep their effects and start from the same title font, so a value stored in common
// would turn the second form's title italic and red.
TEST_F(ListReportsTest, EachFormKeepsItsOwnFontEffects) {
    fillLines(5);
    reopen_rs(buyPeriodRs, kLines);
    reopen_rs(oneClientStatRs, kLines);
    ReportPreview& r = open<ReportPreview>("print_rs9");
    script.expectFont(font("黑体", 20, true, true, false, false, forms::RGB(255, 0, 0)));
    trigger(r, "sTitle");
    trigger(r, "return");
    settle();
    ReportPreview& other = open<ReportPreview>("print_rs_single");
    EXPECT_EQ(other.titleFont(), (FontSlot{true, false, "黑体", 20, false, false, 0}));
    trigger(other, "exit");
    settle();
    // Opening another form in between must not clear what print_rs9 kept.
    EXPECT_TRUE(open<ReportPreview>("print_rs9").titleFont().FontItalic);
}

TEST_F(ListReportsTest, TheSalesmanReportsCanvasStands240TwipsIntoItsViewport) {
    fillSalesmen(3);
    reopen_rs(clerkCountRs, kSalesmen);
    ReportPreview& r = open<ReportPreview>("print_rs_sum");
    // A twip is 1/1440 inch, so 240 twips are a sixth of an inch, 16 pixels at 96 dpi.
    EXPECT_EQ(r.Picture2.x(), forms::px(240));
    EXPECT_EQ(r.Picture2.y(), 0);
    r.HScroll1.setValue(10);
    // Scrolling places the canvas by the bar's value alone; the starting inset is not added to it.
    EXPECT_EQ(r.Picture2.x(), -r.Picture2.mmToPx(10));
    trigger(r, "exit");
    settle();
    fillLines(3);
    reopen_rs(buyPeriodRs, kLines);
    // The inset belongs to the form: print_rs9 starts 600 twips in, 40 pixels at 96 dpi.
    EXPECT_EQ(open<ReportPreview>("print_rs9").Picture2.x(), forms::px(600));
}

TEST_F(ListReportsTest, ThePeriodSalesListLeavesTheMainWindowAsItsOpenerLeftIt) {
    auto* frame = new forms::MdiFrame("MDIForm1");
    frame->Load();
    frame->Show();
    settle();
    fillLines(5);
    reopen_rs(buyPeriodRs, kLines);
    reopen_rs(buyRs, kLines);
    {
        ReportPreview& r = open<ReportPreview>("showprint_rs9");
        // Checked while the form is open, because hiding at load and showing again at unload would
        // look the same afterwards.
        EXPECT_FALSE(frame->isHidden());
        trigger(r, "return");
        settle();
        EXPECT_FALSE(frame->isHidden());
    }
    // Its unload shows the main window all the same.
    frame->Hide();
    {
        ReportPreview& r = open<ReportPreview>("showprint_rs9");
        // Opening the form must not bring back a window that was already hidden.
        EXPECT_TRUE(frame->isHidden());
        // Closed directly instead of through the return menu, so it is the unload that must show
        // the main window.
        r.close();
        settle();
        EXPECT_FALSE(frame->isHidden());
    }
    // The sales list of all lines hides it, as every other report does.
    ReportPreview& all = open<ReportPreview>("showprint_rs2");
    EXPECT_TRUE(frame->isHidden());
    trigger(all, "return");
    settle();
    EXPECT_FALSE(frame->isHidden());
}

// ---- The customer lists, analyses, distributions and order totals ----

struct CustomerRuleCase {
    const char* form;
    std::function<void(CustomerReportsTest&, int)> fill;  // its data set with n rows
    // Just over one page: 45 against 40 rows per page in the customer lists, 75 against 70 for the
    // orders, 70 against 65 for the distributions and the purchase record.
    int rows;                                             // two pages
    ado::RecordsetPtr* rs;
    bool footerWithoutLastBlank;
    // True means the form opens at page 0, as it does on an empty data set; false means that
    // showing it raises an error and no form remains.
    bool closedSourceLoadsEmpty;
    bool hidesMain;
};

// The closed-source rule is separate from the footer rule: print_rs_total has both flags set,
// print_rs1 neither. It is also separate from the data: print_rs7 refuses a closed clientPeriodRs,
// while showprint_rs7 opens on it.
const CustomerRuleCase kCustomerForms[] = {
    {"print_rs7", [](CustomerReportsTest& t, int n) { t.periodCustomers(n); }, 45, &clientPeriodRs, true, false,
     true},
    {"print_rs8", [](CustomerReportsTest& t, int n) { t.analysisCustomers(n); }, 45, &analysisRs, true, false, true},
    {"showprint_rs5", [](CustomerReportsTest& t, int n) { t.productCustomers(n); }, 45, &productClientRs, true,
     false, true},
    {"showprint_rs8", [](CustomerReportsTest& t, int n) { t.analysisCustomers(n); }, 45, &analysisRs, true, false,
     true},
    {"print_rs_order", [](CustomerReportsTest& t, int n) { t.orders(n); }, 75, &orderRs, true, false, false},
    {"print_rs_total", [](CustomerReportsTest& t, int n) { t.purchaseRecord(n); }, 70, &orderTotalRs, true, true,
     false},
    {"print_rs1", [](CustomerReportsTest& t, int n) { t.customers(n); }, 45, &clientRs, false, false, true},
    {"showprint_rs1", [](CustomerReportsTest& t, int n) { t.customers(n); }, 45, &clientRs, false, true, true},
    {"showprint_rs1A", [](CustomerReportsTest& t, int n) { t.salesmanCustomers(n); }, 45, &salesmanClientRs, false,
     true, true},
    {"showprint_rs7", [](CustomerReportsTest& t, int n) { t.periodCustomers(n); }, 45, &clientPeriodRs, false, true,
     true},
    {"print_clientline", [](CustomerReportsTest& t, int n) { t.industries(n); }, 70, &workRs, false, true, true},
    {"print_clientplace", [](CustomerReportsTest& t, int n) { t.regions(n); }, 70, &workRs, false, true, true},
};

void PrintTo(const CustomerRuleCase& f, std::ostream* os) { *os << f.form; }

class CustomerRulesTest : public CustomerReportsTest, public ::testing::WithParamInterface<CustomerRuleCase> {};

TEST_P(CustomerRulesTest, TheCanvasFooterByItsMeasure) {
    const CustomerRuleCase& f = GetParam();
    f.fill(*this, f.rows);
    ReportPreview& r = report(f.form);
    expectFooterPlaced(r, 1, f.footerWithoutLastBlank);
    click(r.Command4[3]);
    // Stops the test if the page did not change, so that a failed move is not reported as a
    // misplaced footer.
    ASSERT_EQ(r.Text1[2].Text(), "第 2 页");
    expectFooterPlaced(r, 2, f.footerWithoutLastBlank);
}

TEST_P(CustomerRulesTest, AClosedSourceOpensAtPageZeroOrNotAtAll) {
    const CustomerRuleCase& f = GetParam();
    // Made before the form opens, so that both outcomes can check whether the form hid it.
    forms::MdiFrame& frame = mainWindow();
    *f.rs = ado::Recordset::create();
    if (!f.closedSourceLoadsEmpty) {
        script.expectMsgBox("对象关闭时，不允许操作。").title("信息提示");
        EXPECT_THROW(forms::show(f.form), vb::VbError);
        settle();
        EXPECT_EQ(forms::find(f.form), nullptr);
        // This holds for forms that normally hide the main window too: a refused opening must not
        // leave it hidden.
        EXPECT_FALSE(frame.isHidden());
        return;
    }
    ReportPreview& r = report(f.form);
    EXPECT_EQ(r.Text1[2].Text(), "第 0 页");
    EXPECT_EQ(r.Text1[0].Text(), "终止页：0");
    EXPECT_EQ(r.Text1[1].Text(), "起始页：0");
    EXPECT_EQ(r.Text5.Text(), "0");
    // The global page numbers must agree with the boxes, and the first page is 0 here as well.
    EXPECT_EQ(vb::CLng(currentPage), 0);
    EXPECT_EQ(vb::CLng(lastPage), 0);
    EXPECT_EQ(firstPage, 0);
    EXPECT_TRUE(canvas(r).ops.empty());
    EXPECT_EQ(frame.isHidden(), f.hidesMain);
    // Nothing to move, widen or print.
    const double tableX = r.tableX;
    // The table is selected and moved, a box widened and both print buttons pressed; with no page
    // drawn, none of this may change a value or reach the printer.
    r.Option1.setValue(true);
    click(r.Command6);
    click(r.Command9);
    click(r.Command2);
    click(r.Command3);
    EXPECT_DOUBLE_EQ(r.tableX, tableX);
    EXPECT_EQ(r.boxAdjust[1], 0);
    EXPECT_TRUE(printer->recording().ops.empty());
    EXPECT_TRUE(canvas(r).ops.empty());
    r.close();
    settle();
    EXPECT_EQ(forms::find(f.form), nullptr);
    // Visible again for the forms that hid it, and still visible for print_rs_order and
    // print_rs_total, which did not.
    EXPECT_FALSE(frame.isHidden());
}

INSTANTIATE_TEST_SUITE_P(Forms, CustomerRulesTest, ::testing::ValuesIn(kCustomerForms),
                         [](const ::testing::TestParamInfo<CustomerRuleCase>& i) { return std::string(i.param.form); });

}  // namespace
