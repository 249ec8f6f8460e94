#pragma once
// The customer report "打印客户资料": the evaluation window's customers with
// its period and totals in the header line.
#include "reports/engine/report_preview.h"

class print_rs1 : public reports::CustomerLayout {
public:
    print_rs1();
    // Its values, for the reports that are this one over another data set.
    static reports::ReportSpec values();

protected:
    print_rs1(std::string name, reports::ReportSpec values);
};
