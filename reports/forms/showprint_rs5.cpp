/*
 * Lays the contact columns over productClientRs for the buyers of one product. The title is put
 * together by a function that reads a label of tempTable1Fm1, while the header takes the number
 * from currentProductNo, so the two come from different places.
 */
#include "reports/forms/showprint_rs5.h"

#include "app/data_window.h"
#include "reports/forms/contact_list.h"

using namespace reports;

namespace {

ReportSpec values() {
    ReportSpec s = CustomerLayout::defaults();
    s.caption = "打印客户资料";
    s.source = &productClientRs;
    // The product's name as the buyers' window shows it; no title without that window.
    s.title = [] {
        if (!app::dataWindow("tempTable1Fm1")) return std::string();
        return "购买'" + app::controlText("tempTable1Fm1", "Label4") + "'的客户资料";
    };
    s.titleOffset = 80;
    s.titleStepIsCharWidth = true;
    s.header.items = {{"产品编号", fromGlobal(currentProductNo), 0}};
    setContactColumns(s);
    s.tableTopBase = 31;
    s.tableYAtLoad = 1;
    s.fontMenu = CustomerLayout::fontMenu("subhead_Font");
    s.returnMenuName = "return";
    // Puts the scope saved in savedSalesScope back into scopeCode when the user returns.
    s.atReturn = [] { scopeCode = savedSalesScope; };
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

}  // namespace

showprint_rs5::showprint_rs5() : CustomerLayout("showprint_rs5", values()) {}
