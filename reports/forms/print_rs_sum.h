#pragma once
// The salesman performance report "打印业务员业绩": each salesman's turnover
// and customers (clerkCountRs) on a portrait page, under the salesman view's
// period and totals.
#include "reports/engine/report_preview.h"

class print_rs_sum : public reports::ListLayout {
public:
    print_rs_sum();
};
