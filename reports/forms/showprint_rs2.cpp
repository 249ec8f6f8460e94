#include "reports/forms/showprint_rs2.h"

using namespace reports;

ReportSpec showprint_rs2::values() {
    ReportSpec s = showprint_rs_temp::values();
    s.caption = "打印销售清单";
    s.source = &buyRs;
    s.title = literal("销售清单");
    s.moveOptions = {{MoveTarget::Table, "表位移"}, {MoveTarget::Title, "标题位移"}, {MoveTarget::Header, "副标题位移"}};
    for (FontMenuItem& item : s.fontMenu)
        if (item.name == "sTitle2") item.caption = "副标题字符";
    // The table stands tableY below the end of the header line, so moving
    // the header items or changing their font carries the table along.
    s.tableTop = TableTop::BelowHeader;
    s.tableYAtLoad = 2;
    return s;
}

showprint_rs2::showprint_rs2() : showprint_rs_temp("showprint_rs2", values()) {}
