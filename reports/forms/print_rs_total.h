#pragma once
// One customer's purchase record "打印购物记录": the orders of orderTotalRs under
// the customer's company name and number (the current row of clientRs), with
// the period and the totals of those orders, computed at every drawing and
// left in the globals the other reports read.
#include "reports/engine/report_preview.h"

class print_rs_total : public reports::PortraitLayout {
public:
    print_rs_total();

protected:
    void beforePageImage(bool printed) override;
};
