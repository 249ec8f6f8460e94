#pragma once
// The evaluated customer report "打印客户资料": the customers the last ratio or
// ranking analysis selected (analysisRs), laid out as the period report.
#include "reports/forms/print_rs7.h"

class print_rs8 : public print_rs7 {
public:
    print_rs8();
};
