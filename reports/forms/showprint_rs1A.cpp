/*
 * Reuses the showprint_rs1 values with salesmanClientRs as the source, so both lists share title
 * and columns.
 */
#include "reports/forms/showprint_rs1A.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = showprint_rs1::values();
    s.source = &salesmanClientRs;
    return s;
}

}  // namespace

showprint_rs1A::showprint_rs1A() : showprint_rs1("showprint_rs1A", formValues()) {}
