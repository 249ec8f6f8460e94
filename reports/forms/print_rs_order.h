#pragma once
// The purchase totals per order number "打印订单号购买额" (orderRs), under the
// order statistics window's period and totals, read at every drawing. It
// stands beside that window and hides nothing.
#include "reports/engine/report_preview.h"

class print_rs_order : public reports::PortraitLayout {
public:
    print_rs_order();

protected:
    void beforePageImage(bool printed) override;
};
