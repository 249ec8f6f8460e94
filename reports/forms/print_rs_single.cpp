#include "reports/forms/print_rs_single.h"

#include <algorithm>

#include "app/data_window.h"

using namespace reports;

namespace {

// The statistics window's caption ("单位名称  联系人购物统计") with its last two
// characters replaced: "...购物清单". A caption too short to cut gives "清单".
std::string titleFromCaption() {
    const std::string caption = app::controlText("tempTable3Fm3", "Caption");
    return vb::Left(caption, std::max<std::int64_t>(vb::Len(caption) - 2, 0)) + "清单";
}

ReportSpec formValues() {
    ReportSpec s = print_rs2::values();
    s.caption = "打印某客户购物统计";
    s.source = &oneClientStatRs;
    s.title = titleFromCaption;
    s.titleOffset = 90;
    s.titleOffsetPrinted = 115;  // the printed title has always stood 25 mm further right
    s.header.items = {
        {"时间：", join({fromGlobal(shownStart), literal("/"), fromGlobal(shownEnd)}), 0},
        {"消费合计：", fromControl("tempTable3Fm3", "Label2"), 70},
        {"差额利润：", fromControl("tempTable3Fm3", "Label5"), 120},
        {"购物数：", fromControl("tempTable3Fm3", "Label8"), 170},
    };
    s.printerSetupMenu = true;
    s.returnMenuName = "exit";
    s.moveRedrawsWithoutOption = false;
    s.contentRedrawsOnCancel = true;
    s.loadKeepsFontEffects = true;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

print_rs_single::print_rs_single() : print_rs2("print_rs_single", formValues()) {}
