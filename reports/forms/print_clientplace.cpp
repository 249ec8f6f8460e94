/*
 * Turns the industry distribution into the region one by copying its spec and replacing the
 * wording, the first column and a few names.
 */
#include "reports/forms/print_clientplace.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = print_clientline::values();
    s.caption = "打印客户地区分布";
    s.title = literal(" 客 户 地 区 分 布");
    // Replaces by position, so 行业 must stay first in the base spec; the columns at 80 and 142 are
    // kept.
    s.columns[0] = {"地区", "地区"};
    s.comboEntries = {"地区方框", "数量方框"};
    s.rowsBoxName = "Text5";
    s.returnMenuName = "exit";
    return s;
}

}  // namespace

print_clientplace::print_clientplace() : print_clientline("print_clientplace", formValues(), "clientPlaceFm1") {}
