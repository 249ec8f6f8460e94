#include "reports/forms/print_clientline.h"

#include "platform/forms/mdi_frame.h"

using namespace reports;

ReportSpec print_clientline::values() {
    ReportSpec s = PortraitLayout::defaults();
    s.caption = "打印客户行业分布";
    s.source = &workRs;
    s.title = literal(" 客 户 行 业 分 布");
    s.titleOffset = 60;
    s.titleStepIsCharWidth = false;
    s.columns = {{"行业", "行业"}, {"数量", "数量", 80}, {"百分率", "百分率", 142}};
    s.firstHeadingX = 1;
    s.firstCellX = 0;
    s.tableTopBase = 32;
    s.tableYAtLoad = 5;
    s.comboEntries = {"行业方框", "数量方框"};
    s.rowsBoxName = "Text2";
    s.footerX = 98;
    s.returnMenuName = "return";
    s.repageReplacedSource = true;
    // A row count that cannot be read (a closed source) loads as no rows.
    s.closedSourceLoadsEmpty = true;
    return s;
}

print_clientline::print_clientline() : print_clientline("print_clientline", values(), "clientlineFm1") {}

print_clientline::print_clientline(std::string name, ReportSpec values, std::string distributionWindow)
    : PortraitLayout(std::move(name), std::move(values)), distributionWindow_(std::move(distributionWindow)) {}

void print_clientline::onUnload() {
    // The main window first, then the distribution window in front of it.
    forms::MdiFrame* frame = forms::mainFrame();
    if (frame && frame->isLoaded() && frame->isHidden()) frame->Show();
    forms::show(distributionWindow_);
}
