#pragma once
// The one-product sales list "打印单项产品销售清单": the sales lines of one
// product that the one-product sales window leaves in workRs, under the
// period, quantity and turnover its opener handed over; set up afresh each
// time the window is activated.
#include "reports/engine/report_preview.h"

class showprint_rs_temp : public reports::ListLayout {
public:
    showprint_rs_temp();
    // The form's values, from which the sales lists start.
    static reports::ReportSpec values();

protected:
    showprint_rs_temp(std::string name, reports::ReportSpec values) : ListLayout(std::move(name), std::move(values)) {}
};
