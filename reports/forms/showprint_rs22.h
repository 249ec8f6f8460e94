#pragma once
// The order-detail report "打印订单明细": the lines of the order chosen in the
// order chooser, set up afresh each time the window is activated.
#include "reports/engine/report_preview.h"

class showprint_rs22 : public reports::ListLayout {
public:
    showprint_rs22();
    // The form's values; the sales lists share its eleven columns.
    static reports::ReportSpec values();
};
