/*
 * Builds the spec for the lines of one order in buyRs, with title and header items taken from
 * globals such as currentOrderNo and printTurnover. The showprint_rs_temp and showprint_rs6 forms
 * copy the columns, box list and font menu from values(), so a change here reaches them as well.
 */
#include "reports/forms/showprint_rs22.h"

using namespace reports;

ReportSpec showprint_rs22::values() {
    ReportSpec s = ListLayout::defaults();
    s.caption = "打印订单明细";
    s.source = &buyRs;
    s.paging = PagingStyle::Activation;
    s.title = join({literal("订单号："), fromGlobal(currentOrderNo)});
    s.titleOffset = 115;
    s.header.yAtLoad = 25;
    s.header.items = {
        {"时间：", fromGlobal(shownStart), 0},
        {"单位名称：", fromGlobal(currentCompany), 60},
        {"合计件数：", fromGlobal(printQuantity), 150},
        {"合计金额：", fromGlobal(printTurnover), 200},
    };
    // The order counts for the forms that copy it: showprint_rs6 changes the heading of
    // columns[8], 合计, and showprint_rs_temp that of the last column, 实付.
    s.columns = {{"日期", "日期"},         {"产品编号", "产品编号", 20}, {"品名", "品名", 38},
                 {"规格", "规格", 70},     {"产地", "产地", 100},       {"厂家", "厂家", 132},
                 {"单价", "单价", 162},    {"数量", "数量", 180},       {"合计", "合计", 192},
                 {"折扣", "折扣", 212},    {"实付", "实付", 222}};
    s.firstCellX = 0;  // the date 1 mm left of its heading
    s.tableTopBase = 31;
    s.tableYAtLoad = 0;
    s.comboEntries = {"日期方框", "产品编号方框", "品名方框", "规格方框", "产地方框",
                      "厂家方框", "单价方框",     "数量方框", "合计方框", "折扣方框"};
    // The entry sTitle2 is looked up by this name in showprint_rs2 and showprint_rs6; under
    // another name their changes would be skipped.
    s.fontMenu = {{"sTitle", "标题字符", kTitleFont},
                  {"sTitle2", "表头字符", kHeaderFont},
                  {"nField", "字段名字符", kFieldNameFont},
                  {"wContent", "内容字符", kContentFont}};
    s.moveNeedsRows = true;
    s.moveRedrawsWithoutOption = false;
    s.rowsNeedRows = false;
    s.testPrintNeedsSource = false;
    // The order-lines window and the customer card skip their next refresh.
    s.atUnload = [] { openState = "Close"; };
    return s;
}

showprint_rs22::showprint_rs22() : ListLayout("showprint_rs22", values()) {}
