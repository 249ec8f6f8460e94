/*
 * Builds the ten-column stock list for productRs, titled from the global reportTitle. The
 * showprint_rs4 and showprint_rs15 forms start from values(), and showprint_rs16 does so through
 * the latter, so a setting changed here reaches them unless they set it again.
 */
#include "reports/forms/showprint_rs3.h"

using namespace reports;

ReportSpec showprint_rs3::values() {
    ReportSpec s = ListLayout::defaults();
    s.caption = "库存打印";
    s.source = &productRs;
    s.title = fromGlobal(reportTitle);
    s.titleStepIsCharWidth = true;
    s.columns = {{"日期", "日期"},         {"产品编号", "产品编号", 20}, {"品名", "品名", 62}, {"规格", "规格", 94},
                 {"产地", "产地", 116},    {"厂家", "厂家", 138},       {"单价", "单价", 160}, {"数量", "数量", 182},
                 {"成本", "成本", 204},    {"折扣", "折扣", 216}};
    s.firstCellX = 1;
    s.tableYAtLoad = 25;
    s.comboEntries = {"日期方框", "产品编号方框", "品名方框", "规格方框", "产地方框",
                      "厂家方框", "单价方框",     "数量方框", "成本方框"};
    s.returnMenuName = "exit";
    s.contentRedrawsOnCancel = true;
    s.rowsRefusalReported = true;
    return s;
}

showprint_rs3::showprint_rs3() : ListLayout("showprint_rs3", values()) {}
