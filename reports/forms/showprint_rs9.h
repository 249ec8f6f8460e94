#pragma once
// The period sales list "打印销售清单": the purchase lines of the chosen
// period (buyPeriodRs), with the printer set-up.
#include "reports/forms/showprint_rs2.h"

class showprint_rs9 : public showprint_rs2 {
public:
    showprint_rs9();
};
