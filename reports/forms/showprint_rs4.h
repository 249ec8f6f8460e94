#pragma once
// "库存打印" of the period copy of the products (productPeriodRs).
#include "reports/forms/showprint_rs3.h"

class showprint_rs4 : public showprint_rs3 {
public:
    showprint_rs4();
};
