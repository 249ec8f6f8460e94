#include "reports/forms/showprint_rs_temp.h"

#include "reports/forms/showprint_rs22.h"

using namespace reports;

ReportSpec showprint_rs_temp::values() {
    // The eleven columns, their box list and font menu are the order lines'.
    const ReportSpec lines = showprint_rs22::values();
    ReportSpec s = ListLayout::defaults();
    s.caption = "打印单项产品销售清单";
    s.source = &workRs;
    s.paging = PagingStyle::Activation;
    // The title is the product's, taken when the window loads; coming back to
    // the window keeps a title the user typed.
    s.title = fromGlobal(reportTitle);
    s.titleAtActivation = false;
    s.titleStepIsCharWidth = true;
    s.header.yAtLoad = 30;
    s.header.items = {
        {"时间：", join({fromGlobal(shownStart), literal("/"), fromGlobal(shownEnd)}), 0},
        {"合计件数：", fromGlobal(printQuantity), 150},
        {"营业额：", fromGlobal(printTurnover), 200},
    };
    s.columns = lines.columns;
    s.columns.back().heading = "实收";  // the paid amount 实付
    s.firstCellX = lines.firstCellX;
    s.comboEntries = lines.comboEntries;
    s.fontMenu = lines.fontMenu;
    s.tableTopBase = 34;
    s.tableYAtLoad = 0;
    s.moveNeedsRows = true;
    s.moveRedrawsWithoutOption = false;
    s.rowsNeedRows = false;
    s.testPrintNeedsSource = false;
    s.contentRedrawsOnCancel = true;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

showprint_rs_temp::showprint_rs_temp() : ListLayout("showprint_rs_temp", values()) {}
