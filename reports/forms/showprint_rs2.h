#pragma once
// The sales list "打印销售清单": the purchase lines buyRs holds, the table
// following the header line.
#include "reports/forms/showprint_rs_temp.h"

class showprint_rs2 : public showprint_rs_temp {
public:
    showprint_rs2();
    static reports::ReportSpec values();

protected:
    showprint_rs2(std::string name, reports::ReportSpec values) : showprint_rs_temp(std::move(name), std::move(values)) {}
};
