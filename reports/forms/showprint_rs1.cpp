#include "reports/forms/showprint_rs1.h"

#include "reports/forms/contact_list.h"

using namespace reports;

ReportSpec showprint_rs1::values() {
    ReportSpec s = CustomerLayout::defaults();
    s.caption = "打印客户资料";
    s.source = &clientRs;
    s.title = literal(" 客 户 资 料");
    s.titleOffset = 115;
    s.header.items = {{"时间：", join({fromGlobal(shownStart), literal("/"), fromGlobal(shownEnd)}), 0}};
    setContactColumns(s);
    s.footerX = 135;
    s.fontMenu = CustomerLayout::fontMenu("subheadFont");
    s.returnMenuName = "return";
    // A row count that cannot be read (a closed source) loads as no rows.
    s.closedSourceLoadsEmpty = true;
    return s;
}

showprint_rs1::showprint_rs1() : CustomerLayout("showprint_rs1", values()) {}

showprint_rs1::showprint_rs1(std::string name, ReportSpec values) : CustomerLayout(std::move(name), std::move(values)) {}

void showprint_rs1::Form_Load() {
    // The customer lists print in the ordinary mode.
    customerPrintMode.clear();
    CustomerLayout::Form_Load();
}
