/*
 * Lays out the order totals on the portrait page, stacking title, header line and table. The
 * period reaches the header indirectly: beforePageImage writes it to the global orderReportPeriod,
 * and the first header item reads that global. The other header texts come straight from controls
 * of statisticFm5.
 */
#include "reports/forms/print_rs_order.h"

#include "app/data_window.h"

using namespace reports;

namespace {

ReportSpec values() {
    ReportSpec s = PortraitLayout::defaults();
    s.caption = "打印订单号购买额";
    s.source = &orderRs;
    s.hidesMainWindow = false;
    s.title = literal(" 订 单 号 购 买 额");
    s.titleOffset = 55;
    s.titleOffsetPrinted = 115;  // on paper 60 mm right of the preview's
    s.titleStepIsCharWidth = true;
    s.header.placement = HeaderLine::Placement::BelowTitle;
    s.header.xAtLoad = 20;
    s.header.yAtLoad = 5;
    // The last three items use "/" as their label, so the line reads as the period followed by
    // three values parted by slashes.
    s.header.items = {
        {"时间：", fromGlobal(orderReportPeriod), 0, kHeaderFont},
        {"/", fromControl("statisticFm5", "Label5"), 63, kSpareFont},
        {"/", fromControl("statisticFm5", "Label7"), 95, kSpareFont},
        {"/", fromControl("statisticFm5", "Label9"), 127, kSpareFont},
    };
    // The table hangs below the header line, so its place depends on the header settings above.
    s.tableTop = TableTop::BelowHeader;
    s.tableYAtLoad = 2;
    s.columns = {{"客户编号", "客户编号"},
                 {"订单号", "订单号", 30},
                 {"购买额", "购买额", 62},
                 {"差额利润", "差额利润", 94},
                 {"购买数量", "购买数量", 126}};
    s.firstHeadingX = 1;
    s.firstCellX = 0;
    s.defaultPageSize = 70;
    s.footerX = 145;
    s.comboEntries = {"客户编号方框", "订单号方框", "购买额方框", "差额利润方框"};
    // The header line has no move option and no font item of its own.
    s.moveOptions = {{MoveTarget::Table, "表位移"}, {MoveTarget::Title, "标题位移"}};
    s.fontMenu = {{"sTitle", "标题字符", kTitleFont},
                  {"nField", "字段名字符", kFieldNameFont},
                  {"wContent", "内容字符", kContentFont}};
    s.returnMenuName = "exit";
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

print_rs_order::print_rs_order() : PortraitLayout("print_rs_order", values()) {}

// Has to run before the header is drawn, or the header would show the period of an earlier
// drawing. Texts "A" and "B" give "A/B"; preview and paper are treated alike.
void print_rs_order::beforePageImage(bool printed) {
    (void)printed;
    orderReportPeriod =
        app::controlText("statisticFm5", "Text2") + "/" + app::controlText("statisticFm5", "Text3");
}
