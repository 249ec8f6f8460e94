/*
 * Fills a ReportSpec from the portrait list defaults for the rows of clerkCountRs and hands it to
 * ListLayout, which does the rest. The period and both totals in the header line come from
 * controls of statisticFm3 through fromControl; nothing here adds them up from the rows, so
 * renaming those controls breaks the header.
 */
#include "reports/forms/print_rs_sum.h"

using namespace reports;

namespace {

ReportSpec values() {
    ReportSpec s = ListLayout::portraitDefaults();
    s.caption = "打印业务员业绩";
    s.source = &clerkCountRs;
    s.title = literal("业 务 员 业 绩 报 表");
    s.titleOffset = 60;
    s.header.items = {
        {"时间：", join({fromControl("statisticFm3", "Text2"), literal("/"), fromControl("statisticFm3", "Text3")}), 0},
        {"营业额总合：", fromControl("statisticFm3", "Label5"), 60},
        {"客户数总合：", fromControl("statisticFm3", "Label7"), 115},
    };
    s.columns = {{"业务员编号", "业务员编号"}, {"营业额", "营业额", 40}, {"客户数", "客户数", 102}};
    s.firstCellX = 0;  // the number 1 mm left of its heading
    s.comboEntries = {"业务员编号方框", "营业额方框"};
    s.scrollBarsAlwaysShown = true;
    s.printerSetupMenu = true;
    s.returnMenuName = "exit";
    // An empty salesman list still lets the page move, except downwards.
    s.moveDownNeedsRows = true;
    s.contentRedrawsOnCancel = true;
    s.loadKeepsFontEffects = true;
    s.footerMeasuredWithoutLastBlank = true;
    s.canvasLeftTwips = 240;
    return s;
}

}  // namespace

print_rs_sum::print_rs_sum() : ListLayout("print_rs_sum", values()) {}
