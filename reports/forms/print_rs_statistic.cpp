#include "reports/forms/print_rs_statistic.h"

using namespace reports;

namespace {

ReportSpec values() {
    ReportSpec s = PortraitLayout::defaults();
    s.caption = "打印营业额统计";
    s.source = &saleRs;
    s.title = fromGlobal(reportTitle);
    s.titleOffset = 55;
    s.titleStepIsCharWidth = true;
    // Boxes 3 and 4 are drawn on every line and always stay empty.
    s.columns = {{"日期", "日期"}, {"营业额", "营业额", 30}, {"", "", 62}, {"", "", 94}};
    s.tableTopBase = 32;
    s.tableYAtLoad = 5;
    s.comboEntries = {"日期方框", "营业额方框", "第三方框"};
    s.footerX = 98;
    s.returnMenuName = "exit";
    // This form's printing reports its failures as every other handler does.
    s.printErrorTitle = "信息提示";
    return s;
}

}  // namespace

print_rs_statistic::print_rs_statistic() : PortraitLayout("print_rs_statistic", values()) {}
