#include "reports/forms/print_rs_total.h"

#include "platform/vb/variant.h"

using namespace reports;

namespace {

bool clientRowReadable() {
    ado::Recordset* rs = clientRs.get();
    return rs && rs->State() == ado::adStateOpen && !rs->BOF() && !rs->EOF_() && !rs->currentDeleted();
}

// A field of clientRs's current row; "" when there is none to read.
std::string currentClientField(const char* field) {
    return clientRowReadable() ? vb::trimmedText(clientRs->Fields(field).Value()) : std::string();
}

// A missing quantity counts as 0, as in the customer totals.
double amount(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

ReportSpec values() {
    ReportSpec s = PortraitLayout::defaults();
    s.caption = "打印购物记录";
    s.source = &orderTotalRs;
    s.hidesMainWindow = false;
    // No title at all when the customer's row cannot be read.
    s.title = [] { return clientRowReadable() ? currentClientField("单位名称") + "购物记录" : std::string(); };
    s.titleOffset = 55;
    s.titleXCharWidths = 5;
    s.titleStepIsCharWidth = false;
    s.subTitle.text = [] { return "客户编号：" + currentClientField("客户编号"); };
    s.subTitle.offset = 50;
    s.subTitle.xAtLoad = 35;
    s.subTitle.yAtLoad = 20;
    s.subTitle.fontSlot = kHeaderFont;
    s.header.placement = HeaderLine::Placement::Fixed;
    s.header.yBase = 0;
    s.header.xAtLoad = 20;
    s.header.yAtLoad = 27;
    s.header.items = {
        {"时间：", join({fromGlobal(shownStart), literal("/"), fromGlobal(shownEnd)}), 0, kSpareFont},
        {"合计金额：", fromGlobal(printTurnover), 63, kSpareFont},
        {"合计数：", fromGlobal(printQuantity), 125, kSpareFont},
    };
    s.columns = {{"日期", "日期"}, {"订单号", "订单号", 30}, {"购物金额", "购物金额", 62}, {"购物数", "购物数", 94}};
    s.firstHeadingX = 0;
    s.firstCellX = 0;
    s.tableTopBase = 31;
    s.tableYAtLoad = 0;
    s.defaultPageSize = 65;
    s.footerX = 98;
    s.comboEntries = {"日期方框", "订单号方框", "购物金额方框"};
    s.fontMenu = {{"sTitle", "标题字符", kTitleFont},
                  {"sTitle2", "副标题字符", kHeaderFont},
                  {"sTitle3", "表头字符", kSpareFont},
                  {"nField", "字段名字符", kFieldNameFont},
                  {"wContent", "内容字符", kContentFont}};
    s.returnMenuName = "exit";
    s.footerMeasuredWithoutLastBlank = true;
    // An orderTotalRs that is not open loads as one without rows.
    s.closedSourceLoadsEmpty = true;
    return s;
}

}  // namespace

print_rs_total::print_rs_total() : PortraitLayout("print_rs_total", values()) {}

void print_rs_total::beforePageImage(bool printed) {
    (void)printed;
    // The period and the totals over every row the recordset shows, read by
    // position (the page's own rows are positioned by the drawing).
    ado::Recordset& rs = *source();
    const long n = rs.viewCount();
    const int date = rs.Fields("日期").index();
    const int sum = rs.Fields("购物金额").index();
    const int quantity = rs.Fields("购物数").index();
    std::string start;
    for (long i = 0; i < n && start.empty(); ++i) start = vb::trimmedText(rs.cell(i, date));
    shownStart = vb::Variant(start);
    shownEnd = n > 0 ? vb::trimmedText(rs.cell(n - 1, date)) : std::string();
    // An order without an amount leaves the amount total empty: the header
    // then prints "合计金额：" alone.
    double turnover = 0, items = 0;
    bool turnoverKnown = true;
    for (long i = 0; i < n; ++i) {
        const vb::Variant a = rs.cell(i, sum);
        if (a.isNull() || a.isEmpty()) turnoverKnown = false;
        else if (turnoverKnown) turnover += a.toDouble();
        items += amount(rs.cell(i, quantity));
    }
    printTurnover = turnoverKnown ? vb::Variant(turnover) : vb::Variant::null();
    printQuantity = items;
}
