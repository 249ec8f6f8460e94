#pragma once
// The sold-products statistics "打印已销售产品统计": the purchase lines the
// sales-line window shows, with its dates and totals in the header items.
#include "reports/engine/report_preview.h"

class print_rs2 : public reports::ListLayout {
public:
    print_rs2();
    // The form's values, from which the forms of the same page start.
    static reports::ReportSpec values();

protected:
    print_rs2(std::string name, reports::ReportSpec values) : ListLayout(std::move(name), std::move(values)) {}
};
