/*
 * Adapts the sold-products spec to the period's recordset, with its own header line and menu,
 * redraw and font settings.
 */
#include "reports/forms/print_rs9.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = print_rs2::values();
    s.source = &buyPeriodRs;
    // Assigning replaces the whole inherited list: 差额利润 is dropped and 营业额 moves from 70 to 130.
    s.header.items = {
        {"时间：", join({fromControl("statisticFm2", "Text2"), literal("/"), fromControl("statisticFm2", "Text3")}), 0},
        {"营业额：", fromControl("statisticFm2", "Label5"), 130},
        {"销售量：", fromControl("statisticFm2", "Label9"), 170},
        {"客户数：", fromControl("statisticFm2", "Label11"), 210},
    };
    s.printerSetupMenu = true;
    s.contentRedrawsOnCancel = true;
    s.loadKeepsFontEffects = true;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

print_rs9::print_rs9() : print_rs2("print_rs9", formValues()) {}
