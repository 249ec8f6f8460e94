#pragma once
// The customer purchase statistics report: one customer's purchase lines
// (oneClientStatRs) under the one-customer statistics window's period and
// totals, titled from that window's caption. Its opener gives it that
// caption too.
#include "reports/forms/print_rs2.h"

class print_rs_single : public print_rs2 {
public:
    print_rs_single();
};
