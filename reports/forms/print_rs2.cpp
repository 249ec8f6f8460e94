/*
 * Describes the sold-products report as a spec on the list layout's defaults, its header texts
 * read from controls of statisticFm2. print_rs9 and print_rs_single copy this spec and then
 * override parts of it, so a changed column or offset here moves in those reports as well.
 */
#include "reports/forms/print_rs2.h"

using namespace reports;

ReportSpec print_rs2::values() {
    ReportSpec s = ListLayout::defaults();
    s.caption = "打印已销售产品统计";
    s.source = &buyRs;
    s.title = literal("已 销 售 产 品 统 计");
    s.titleOffset = 115;
    s.header.items = {
        {"时间：", join({fromControl("statisticFm2", "Text2"), literal("/"), fromControl("statisticFm2", "Text3")}), 0},
        {"营业额：", fromControl("statisticFm2", "Label5"), 70},
        {"差额利润：", fromControl("statisticFm2", "Label7"), 120},
        {"销售量：", fromControl("statisticFm2", "Label9"), 170},
        {"客户数：", fromControl("statisticFm2", "Label11"), 210},
    };
    // The third value is the column's offset; 折扣 starts at 204 and 实付 at 216, which leaves 折扣 only
    // 12, the narrowest step here.
    s.columns = {{"产品编号", "产品编号"}, {"品名", "品名", 20},  {"规格", "规格", 62},  {"产地", "产地", 94},
                 {"厂家", "厂家", 116},    {"单价", "单价", 138}, {"数量", "数量", 160}, {"合计", "合计", 182},
                 {"折扣", "折扣", 204},    {"实付", "实付", 216}};
    s.firstCellX = 1;
    s.tableYAtLoad = 25;
    // Three entries keep the names this form has always shown.
    s.comboEntries = {"产品编号方框", "品名方框", "规格方框",     "产地方框", "厂家方框",
                      "单价方框",     "数量合方框", "合计金额方框", "折价方框"};
    return s;
}

print_rs2::print_rs2() : ListLayout("print_rs2", values()) {}
