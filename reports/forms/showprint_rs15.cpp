/*
 * Takes the showprint_rs3 values and replaces the caption, the source and the period in the
 * header, so a change of columns there reaches this journal too.
 */
#include "reports/forms/showprint_rs15.h"

using namespace reports;

ReportSpec showprint_rs15::values() {
    ReportSpec s = showprint_rs3::values();
    s.caption = "产品入库清单打印";
    s.source = &productBankRs;
    s.header.items = {{"时间：", join({fromGlobal(journalStart), literal("/"), fromGlobal(journalEnd)}), 0}};
    return s;
}

showprint_rs15::showprint_rs15() : showprint_rs3("showprint_rs15", values()) {}
