#pragma once
// The period sold-products report "打印已销售产品统计": the purchase lines of
// the chosen period (buyPeriodRs) under the sales window's dates and totals.
#include "reports/forms/print_rs2.h"

class print_rs9 : public print_rs2 {
public:
    print_rs9();
};
