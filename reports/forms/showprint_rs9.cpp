#include "reports/forms/showprint_rs9.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs2::values();
    s.source = &buyPeriodRs;
    s.printerSetupMenu = true;
    // Its openers leave the main window shown; closing shows it all the same.
    s.hidesMainWindow = false;
    s.rowsRefusalReported = true;
    s.footerMeasuredWithoutLastBlank = false;
    return s;
}

}  // namespace

showprint_rs9::showprint_rs9() : showprint_rs2("showprint_rs9", formValues()) {}
