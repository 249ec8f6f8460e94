#pragma once
// The stock report "销售库存打印": the products of productRs under the stock
// window's dates, stock value and stock quantity.
#include "reports/forms/showprint_rs3.h"

class print_rs3 : public showprint_rs3 {
public:
    print_rs3();
};
