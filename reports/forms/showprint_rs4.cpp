/*
 * Reuses the showprint_rs3 values with productPeriodRs as the source, so both stock lists keep the
 * same columns.
 */
#include "reports/forms/showprint_rs4.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs3::values();
    s.source = &productPeriodRs;
    return s;
}

}  // namespace

showprint_rs4::showprint_rs4() : showprint_rs3("showprint_rs4", formValues()) {}
