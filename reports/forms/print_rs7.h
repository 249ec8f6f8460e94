#pragma once
// The period customer report "打印客户资料": the customers of the chosen
// period with their period totals, under the evaluation window's period and
// totals; the customer report over clientPeriodRs with the table 5 mm lower.
#include "reports/forms/print_rs1.h"

class print_rs7 : public print_rs1 {
public:
    print_rs7();
    static reports::ReportSpec values();

protected:
    print_rs7(std::string name, reports::ReportSpec values);
};
