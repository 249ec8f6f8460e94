/*
 * Reuses the period report's spec unchanged except for its recordset.
 */
#include "reports/forms/print_rs8.h"

using namespace reports;

namespace {

ReportSpec formValues() {
    ReportSpec s = print_rs7::values();
    s.source = &analysisRs;
    return s;
}

}  // namespace

print_rs8::print_rs8() : print_rs7("print_rs8", formValues()) {}
