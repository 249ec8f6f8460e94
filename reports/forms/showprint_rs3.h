#pragma once
// The stock list "库存打印": the products productRs holds as the low-stock
// list left them, under the title it handed over; ten stock columns.
#include "reports/engine/report_preview.h"

class showprint_rs3 : public reports::ListLayout {
public:
    showprint_rs3();
    // The form's values, from which the stock lists and stock-in journals start.
    static reports::ReportSpec values();

protected:
    showprint_rs3(std::string name, reports::ReportSpec values) : ListLayout(std::move(name), std::move(values)) {}
};
