#include "reports/forms/print_rs3.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs3::values();
    s.caption = "销售库存打印";
    s.title = literal("销 售 库 存 ");
    s.titleStepIsCharWidth = false;
    // On paper the two totals have always printed in the spare font.
    s.header.items = {
        {"时间：", join({fromControl("stockFm1", "Text2"), literal("/"), fromControl("stockFm1", "Text3")}), 0},
        {"库存资金：", fromControl("stockFm1", "Label5"), 80, kHeaderFont, kSpareFont},
        {"库存量：", fromControl("stockFm1", "Label7"), 130, kHeaderFont, kSpareFont},
    };
    s.loadKeepsFontEffects = true;
    s.footerMeasuredWithoutLastBlank = true;
    s.rowsRefusalReported = false;  // "减" at one row per page is ignored here
    return s;
}

}  // namespace

print_rs3::print_rs3() : showprint_rs3("print_rs3", formValues()) {}
