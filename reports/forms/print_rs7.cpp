/*
 * Derives the period report from the customer report's spec by swapping the recordset and
 * adjusting the table position and footer measuring.
 */
#include "reports/forms/print_rs7.h"

using namespace reports;

ReportSpec print_rs7::values() {
    ReportSpec s = print_rs1::values();
    s.source = &clientPeriodRs;
    s.tableYAtLoad = 5;
    s.footerMeasuredWithoutLastBlank = true;
    return s;
}

print_rs7::print_rs7() : print_rs1("print_rs7", values()) {}

print_rs7::print_rs7(std::string name, ReportSpec values) : print_rs1(std::move(name), std::move(values)) {}
