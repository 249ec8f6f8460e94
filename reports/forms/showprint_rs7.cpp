/*
 * Starts from the showprint_rs1 values and changes the source, the footer position and one font
 * menu name.
 */
#include "reports/forms/showprint_rs7.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs1::values();
    s.source = &clientPeriodRs;
    s.footerX = 145;
    // Relies on the entry order of CustomerLayout::fontMenu: the second entry is the one renamed.
    s.fontMenu[1].name = "subhead_Font";
    return s;
}

}  // namespace

showprint_rs7::showprint_rs7() : showprint_rs1("showprint_rs7", formValues()) {}
