/*
 * Lays the contact columns over analysisRs under a fixed title. No header items are set, so the
 * table is hung from the title instead of the header line.
 */
#include "reports/forms/showprint_rs8.h"

#include "reports/forms/contact_list.h"

using namespace reports;

namespace {

ReportSpec values() {
    ReportSpec s = CustomerLayout::defaults();
    s.caption = "打印客户资料";
    s.source = &analysisRs;
    s.title = literal(" 客 户 资 料");
    s.titleOffset = 115;
    s.titleStepIsCharWidth = true;
    setContactColumns(s);
    s.tableTop = TableTop::BelowTitle;
    s.tableYAtLoad = 5;
    // 表头字符 stays although nothing is drawn in its font.
    s.fontMenu = CustomerLayout::fontMenu("numberFont");
    s.printerSetupMenu = true;
    s.printerSetupDialog = 5;
    s.returnMenuName = "exit";
    // Returning puts the scope saved in savedSalesScope back into scopeCode.
    s.atReturn = [] { scopeCode = savedSalesScope; };
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

showprint_rs8::showprint_rs8() : CustomerLayout("showprint_rs8", values()) {}
