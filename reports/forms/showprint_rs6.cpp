#include "reports/forms/showprint_rs6.h"

#include "app/data_window.h"
#include "reports/forms/showprint_rs22.h"

using namespace reports;

namespace {

// The amount paid as a plain number (12.50 prints 12.5). The purchase window
// leaves its design text in the label when all customers' spend sums to 0;
// such a label prints 0 instead of stopping the page.
std::string amountPaid() {
    const std::string label = app::controlText("tempTable2Fm2", "Label2");
    if (!vb::IsNumeric(label)) return "0";
    return vb::numText(vb::CDbl(vb::Variant(label)));
}

ReportSpec values() {
    const ReportSpec lines = showprint_rs22::values();
    ReportSpec s = ListLayout::defaults();
    s.caption = "单个打印客户购物清单";
    s.source = &oneClientRs;
    s.title = literal("客 户 购 物 清 单");
    s.titleStepIsCharWidth = true;
    s.header.yAtLoad = 27;
    s.header.items = {
        {"客户编号：", fromGlobal(currentClientNo), 0},
        {"联系人：", fromControl("tempTable2Fm2", "Label13"), 40},
        {"单位：", fromControl("tempTable2Fm2", "Label11"), 80},
        {"合计件数：", fromControl("tempTable2Fm2", "Label8"), 160},
        {"合计金额：", amountPaid, 200},
    };
    s.columns = lines.columns;
    s.columns[8].heading = "金额";  // the line total 合计, headed so on screen only
    s.columns[8].printedHeading = "合计";
    s.firstCellX = lines.firstCellX;
    s.comboEntries = lines.comboEntries;
    s.fontMenu = lines.fontMenu;
    for (FontMenuItem& item : s.fontMenu)
        if (item.name == "sTitle2") item.name = "subhead_Font";
    s.tableTopBase = 32;
    s.tableYAtLoad = 0;
    s.returnMenuName = "exit";
    s.moveNeedsRows = true;
    s.moveRedrawsWithoutOption = false;
    s.rowsNeedRows = false;
    s.contentRedrawsOnCancel = true;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

showprint_rs6::showprint_rs6() : ListLayout("showprint_rs6", values()) {}
