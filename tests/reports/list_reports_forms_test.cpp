// The sales lists, the customer shopping list, the stock lists, the stock-in
// journals and the statistics reports: every form on one fixture, then what
// each form alone does.
#include <cmath>

#include "reports/forms/showprint_rs_temp.h"
#include "tests/reports/list_reports_fixture.h"

using namespace reporttest;
using reports::ReportPreview;

namespace {

// One expected header text with the position of its top-left corner in page millimetres. The same
// position is checked on the canvas and on the printed sheet.
struct Item {
    const char* text;
    double x, y;
};

// One row of the table that drives the test below. It is filled positionally and has no defaults,
// so a field added or moved here shifts the meaning of every entry in everyForm().
struct FormCase {
    const char* form;
    const char* caption;
    // Address of the global recordset the form pages through. Several forms share one, such as
    // buyPeriodRs, so the test reopens it with this entry's statement before each form.
    ado::RecordsetPtr* rs;
    const char* statement;
    const char* reportTitle;  // handed over by the opener ("" when the form has its own)
    const char* title;
    // Distances added to charWidth to get the title's x. They differ for print_rs_single alone: 90
    // on the canvas, 115 on paper.
    double titleOffset, titleOffsetPrinted;
    std::vector<Item> header;
    // A negative value makes the test compute the top from the header font: 30 + line height + 2.
    // A fixed number would tie the case to one font metric.
    double tableTop;  // < 0: 2 mm below the header line
    double tableWidth;
    std::vector<const char*> headings;
    std::vector<const char*> printedHeadings;  // empty: as on the canvas
    double firstCellX;
    const char* firstCell;
    // Expected number of entries in the box list. It is one less than the number of headings,
    // since the last column has no entry: 11 headings give 10 entries, 3 give 2.
    int combo;
    const char* comboFirst;
    const char* comboLast;
    // Together with the fixture rows this must leave a second page of exactly 5 rows, because the
    // test counts on that: 45 - 40 = 5 and 70 - 65 = 5.
    long rowsPerPage;
    double footerX;
    bool portrait;
    const char* option3;      // nullptr: no header option
    const char* headerFont;   // nullptr: no header font item
    const char* returnItem;
    bool printerSetup;
    // True where the form measures the footer without its last blank but draws it with the blank.
    // The text then starts half a blank's width right of the true centre.
    bool footerWithoutLastBlank;  // the canvas footer centred on " 第 n页"
};

// Eleven columns. everyForm() copies this list and changes entries 8 and 10 for the shopping list,
// so reordering it means adjusting those indexes.
const std::vector<const char*> kSalesColumns = {"日期", "产品编号", "品名", "规格", "产地", "厂家",
                                                "单价", "数量", "合计", "折扣", "实收"};
const std::vector<const char*> kStockColumns = {"日期", "产品编号", "品名", "规格", "产地",
                                                "厂家", "单价", "数量", "成本", "折扣"};
const std::vector<const char*> kSoldColumns = {"产品编号", "品名", "规格", "产地", "厂家",
                                               "单价", "数量", "合计", "折扣", "实付"};
// The values come from the globals the fixture sets: shownStart, shownEnd, printQuantity and
// printTurnover.
const std::vector<Item> kSalesHeader = {
    {"时间：2004-1-5/2004-9-8", 20, 30}, {"合计件数：45", 170, 30}, {"营业额：358.5", 220, 30}};
const std::vector<Item> kJournalHeader = {{"时间：2004-1-1/2004-6-30", 20, 20}};
constexpr const char* kLines = "Select * From buyList";
// Sorted by turnover downwards, so with 70 salesmen of turnover 1000 + i the first row is S70 with
// 1070. That is the first cell expected for print_rs_sum.
constexpr const char* kSalesmen =
    "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号 "
    "Order By Sum(消费合计) desc";

// Builds the expectations for the twelve forms. Vectors are copied into the entries and the
// strings are literals, so nothing refers to the locals after the return.
std::vector<FormCase> everyForm() {
    const char* stockTitle = "需 补 充 库 存 产 品 清 单 ";
    const char* journalTitle = "产 品 入 库 清 单";
    std::vector<const char*> shoppingHeadings = kSalesColumns;
    // The shopping list renames two sales columns, and its canvas and paper disagree on one of
    // them: entry 8 is 金额 on screen but 合计 in print.
    shoppingHeadings[8] = "金额";
    shoppingHeadings[10] = "实付";
    std::vector<const char*> shoppingPrinted = shoppingHeadings;
    shoppingPrinted[8] = "合计";
    return {
        {"showprint_rs_temp", "打印单项产品销售清单", &workRs, kLines, "纸--产品销售清单", "纸--产品销售清单", 115, 115,
         kSalesHeader, 34, 250, kSalesColumns, {}, 0, "2004-3-2", 10, "日期方框", "折扣方框", 40, 145, false,
         "表头位移", "sTitle2", "return", false, true},
        {"showprint_rs2", "打印销售清单", &buyRs, kLines, "", "销售清单", 115, 115, kSalesHeader, -1, 250,
         kSalesColumns, {}, 0, "2004-3-2", 10, "日期方框", "折扣方框", 40, 145, false, "副标题位移", "sTitle2",
         "return", false, true},
        {"showprint_rs9", "打印销售清单", &buyPeriodRs, kLines, "", "销售清单", 115, 115, kSalesHeader, -1, 250,
         kSalesColumns, {}, 0, "2004-3-2", 10, "日期方框", "折扣方框", 40, 145, false, "副标题位移", "sTitle2",
         "return", true, false},
        {"showprint_rs6", "单个打印客户购物清单", &oneClientRs, kLines, "", "客 户 购 物 清 单", 115, 115,
         {{"客户编号：C001", 20, 27},
          {"联系人：张三", 60, 27},
          {"单位：华联", 100, 27},
          {"合计件数：45", 180, 27},
          {"合计金额：12.5", 220, 27}},
         32, 250, shoppingHeadings, shoppingPrinted, 0, "2004-3-2", 10, "日期方框", "折扣方框", 40, 145, false,
         "表头位移", "subhead_Font", "exit", false, true},
        {"showprint_rs3", "库存打印", &productRs, "Select * From productTable", stockTitle, stockTitle, 115, 115, {}, 25,
         250, kStockColumns, {}, 1, "2004-2-2", 9, "日期方框", "成本方框", 40, 145, false, nullptr, nullptr, "exit",
         false, false},
        {"showprint_rs4", "库存打印", &productPeriodRs, "Select * From productTable", stockTitle, stockTitle, 115, 115,
         {}, 25, 250, kStockColumns, {}, 1, "2004-2-2", 9, "日期方框", "成本方框", 40, 145, false, nullptr, nullptr,
         "exit", false, false},
        {"showprint_rs15", "产品入库清单打印", &productBankRs, "Select * From product_Bank", journalTitle, journalTitle,
         115, 115, kJournalHeader, 25, 250, kStockColumns, {}, 1, "2004-2-2", 9, "日期方框", "成本方框", 40, 145,
         false, "表头位移", "time_font", "exit", false, false},
        {"showprint_rs16", "产品入库清单打印", &productBankPeriodRs, "Select * From product_Bank", journalTitle,
         journalTitle, 115, 115, kJournalHeader, 25, 250, kStockColumns, {}, 1, "2004-2-2", 9, "日期方框", "成本方框",
         40, 145, false, "表头位移", "time_font", "exit", false, true},
        {"print_rs9", "打印已销售产品统计", &buyPeriodRs, kLines, "", "已 销 售 产 品 统 计", 115, 115,
         {{"时间：2004-1-5/2004-9-8", 20, 20},
          {"营业额：5230.5", 150, 20},
          {"销售量：77", 190, 20},
          {"客户数：12", 230, 20}},
         25, 250, kSoldColumns, {}, 1, "P1", 9, "产品编号方框", "折价方框", 40, 145, false, "表头位移", "time_font",
         "return", true, true},
        {"print_rs3", "销售库存打印", &productRs, "Select * From productTable", "", "销 售 库 存 ", 115, 115,
         {{"时间：2004-1-1/2004-3-9", 20, 20}, {"库存资金：1552.5", 100, 20}, {"库存量：1035", 150, 20}}, 25, 250,
         kStockColumns, {}, 1, "2004-2-2", 9, "日期方框", "成本方框", 40, 145, false, "表头位移", "time_font", "exit",
         false, true},
        {"print_rs_sum", "打印业务员业绩", &clerkCountRs, kSalesmen, "", "业 务 员 业 绩 报 表", 60, 60,
         {{"时间：2004-1-1/2004-12-31", 20, 20}, {"营业额总合：99000", 80, 20}, {"客户数总合：70", 135, 20}}, 25, 160,
         {"业务员编号", "营业额", "客户数"}, {}, 0, "S70", 2, "业务员编号方框", "营业额方框", 65, 98, true, "表头位移",
         "time_font", "exit", true, true},
        {"print_rs_single", "打印某客户购物统计", &oneClientStatRs, kLines, "", "华联  张三购物清单", 90, 115,
         {{"时间：2004-1-5/2004-9-8", 20, 20},
          {"消费合计：300", 90, 20},
          {"差额利润：40.5", 140, 20},
          {"购物数：45", 190, 20}},
         25, 250, kSoldColumns, {}, 1, "P1", 9, "产品编号方框", "折价方框", 40, 145, false, "表头位移", "time_font",
         "exit", true, true},
    };
}

// Builds the texts of a heading row from left to right: a bar before each heading and one closing
// bar. Three headings give seven texts, four of them bars.
QStringList headingRow(const std::vector<const char*>& headings) {
    QStringList row;
    for (const char* h : headings) row << "|" << QString::fromUtf8(h);
    row << "|";
    return row;
}

TEST_F(ListReportsTest, EveryFormOnAShortLastPageOnScreenAndOnPaper) {
    fillLines(45);
    fillProducts(45);
    fillSalesmen(70);
    // Sheets printed so far by all forms. The printer keeps every form's sheets in one sequence,
    // so each form's pair is found by this running offset.
    int sheet = 0;
    for (const FormCase& f : everyForm()) {
        SCOPED_TRACE(f.form);
        reopen_rs(*f.rs, f.statement);
        // Set before the form opens, since the opener hands the title over this way. The empty
        // string also clears the previous form's title, so a form with its own title cannot pass
        // by inheriting one.
        reportTitle = f.reportTitle;
        ReportPreview& r = open<ReportPreview>(f.form);
        EXPECT_EQ(r.Caption(), f.caption);
        EXPECT_EQ(r.Combo1.ListCount(), f.combo);
        EXPECT_EQ(r.Combo1.List(0), f.comboFirst);
        EXPECT_EQ(r.Combo1.List(f.combo - 1), f.comboLast);
        EXPECT_EQ(r.Combo1.Text(), f.comboFirst);
        EXPECT_NE(r.menuItem(f.returnItem), nullptr);
        EXPECT_EQ(r.menuItem("pSetup2") != nullptr, f.printerSetup);
        if (f.headerFont) {
            EXPECT_NE(r.menuItem(f.headerFont), nullptr);
        }
        // The null test must come first: building a std::string from a null pointer is undefined,
        // and two stock lists have no header font item.
        EXPECT_EQ(r.menuItem("time_font") != nullptr, f.headerFont && std::string(f.headerFont) == "time_font");
        if (f.option3) {
            EXPECT_EQ(r.Option3.Caption(), f.option3);
        } else {
            EXPECT_TRUE(r.Option3.isHidden());
        }
        EXPECT_TRUE(r.VScroll1.Visible());
        EXPECT_TRUE(r.HScroll1.Visible());
        EXPECT_EQ(r.VScroll1.Max(), f.portrait ? 288 : 204);
        EXPECT_EQ(r.HScroll1.Max(), f.portrait ? 204 : 288);
        // The page boxes: page 1 of 2.
        EXPECT_EQ(r.Text5.Text(), std::to_string(f.rowsPerPage));
        EXPECT_EQ(r.Text1[0].Text(), "终止页：2");
        EXPECT_EQ(r.Text1[1].Text(), "起始页：1");
        EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
        // Title, header items, table top, headings and the first cell.
        const double cw = r.charWidth, tx = cw + 15;
        const draw::Recording& rec = canvas(r);
        const draw::Op* title = rec.findText(QString::fromUtf8(f.title));
        // A failed ASSERT leaves the whole test, so the remaining forms are not checked. It is
        // used where the pointer is dereferenced next.
        ASSERT_NE(title, nullptr);
        EXPECT_DOUBLE_EQ(title->x1, cw + f.titleOffset);
        EXPECT_DOUBLE_EQ(title->y1, 10);
        for (const Item& h : f.header) {
            const draw::Op* op = rec.textAt(h.x, h.y);
            ASSERT_NE(op, nullptr) << h.text;
            EXPECT_EQ(op->text, QString::fromUtf8(h.text));
            EXPECT_EQ(op->font, (draw::FontSpec{"黑体", 12, true}));
        }
        const double top = f.tableTop >= 0 ? f.tableTop : 30 + draw::lineHeightMm({"黑体", 12}) + 2;
        EXPECT_NE(rec.findLine(tx, top, tx + f.tableWidth, top), nullptr);
        EXPECT_EQ(rec.textsOnRow(top), headingRow(f.headings));
        EXPECT_EQ(rec.textAt(tx + 1, top)->text, QString::fromUtf8(f.headings[0]));
        // The first data row lies one line of the 10-point table font below the headings, whatever
        // font the header line uses.
        const double row1 = top + draw::lineHeightMm({"黑体", 10});
        ASSERT_NE(rec.textAt(tx + f.firstCellX, row1), nullptr);
        EXPECT_EQ(rec.textAt(tx + f.firstCellX, row1)->text, QString::fromUtf8(f.firstCell));
        EXPECT_EQ(rec.textAt(tx + f.tableWidth - 1, row1)->text, "|");
        const int bars = int(f.headings.size()) + 1;
        // The heading row and every row of the page carry a full set of bars. For 40 rows and 11
        // columns that is 41 * 12 = 492.
        EXPECT_EQ(countText(rec, "|"), int(f.rowsPerPage + 1) * bars);
        // The short last page: 5 rows and empty boxes up to the page size, the
        // footer centred on its text (or on it without the blank before 页).
        click(r.Command4[2]);
        EXPECT_EQ(r.Text1[2].Text(), "第 2 页");
        const draw::Recording& p2 = canvas(r);
        EXPECT_EQ(countText(p2, "|"), int(f.rowsPerPage + 1) * bars);
        // The filled and the empty rows add up to the page size, so the total is rows per page +
        // 2: 42 lines for 40 rows, 67 for 65.
        EXPECT_EQ(int(p2.lines().size()), 1 + 5 + 1 + int(f.rowsPerPage - 5));
        const draw::Op* footer = p2.findText(" 第 2 页");
        ASSERT_NE(footer, nullptr);
        // textWidth() measures in the current font, so the footer's own font is selected first.
        // Otherwise the centre would be computed for another width.
        r.Picture2.setFont(footer->font);
        const double measured = r.Picture2.textWidth(f.footerWithoutLastBlank ? " 第 2页" : " 第 2 页");
        EXPECT_NEAR(footer->x1, r.Picture2.scaleWidth() / 2 - measured / 2, 0.01);
        // Drawing the last page leaves the recordset on its last record, 45 or 70, and not past
        // the end.
        EXPECT_EQ((*f.rs)->AbsolutePosition(), (*f.rs)->RecordCount());
        // A printed run from page 1: a full sheet and the padded last one.
        click(r.Command4[0]);
        const std::vector<int> jobsBefore = printer->jobs();
        click(r.Command2);
        // The job list keeps growing over the forms, so the expectation is the earlier list plus
        // one job of two sheets.
        std::vector<int> jobs = jobsBefore;
        jobs.push_back(2);
        EXPECT_EQ(printer->jobs(), jobs);
        // Orientations are indexed from 0, while the sheet helpers count from 1. For the third
        // form, sheet is 4: index 4 here, sheets 5 and 6 below.
        EXPECT_EQ(printer->sheetOrientations()[size_t(sheet)],
                  f.portrait ? draw::Printer::Portrait : draw::Printer::Landscape);
        const int s1 = sheet + 1, s2 = sheet + 2;
        sheet += 2;
        EXPECT_EQ(footerOf(s1), " 第 1 页");
        EXPECT_EQ(footerOf(s2), " 第 2 页");
        // On paper the footer has a fixed x per form, 145 or 98, unlike the measured centre on the
        // canvas.
        EXPECT_DOUBLE_EQ(footerOpOf(s2)->x1, f.footerX);
        EXPECT_EQ(countOnSheet(s2, "|"), int(f.rowsPerPage + 1) * bars);
        EXPECT_EQ(sheetTextAt(s1, cw + f.titleOffsetPrinted, 10), QString::fromUtf8(f.title));
        for (const Item& h : f.header) EXPECT_EQ(sheetTextAt(s2, h.x, h.y), QString::fromUtf8(h.text));
        // An empty printedHeadings falls back to the canvas headings. Only the shopping list fills
        // it.
        EXPECT_EQ(sheetRow(s1, top), headingRow(f.printedHeadings.empty() ? f.headings : f.printedHeadings));
        EXPECT_EQ(r.Text1[2].Text(), "第 1 页");
        // The return item closes the form, so r must not be used from here on. settle() comes
        // before the lookup that expects the form to be gone.
        trigger(r, f.returnItem);
        settle();
        EXPECT_EQ(forms::find(f.form), nullptr);
        // The recordset outlives the form and keeps the page size the form gave it.
        EXPECT_EQ((*f.rs)->PageSize(), f.rowsPerPage);
    }
}

}  // namespace
