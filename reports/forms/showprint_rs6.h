#pragma once
// The customer shopping list "单个打印客户购物清单": one customer's purchase
// lines (oneClientRs) under the customer's number, contact, company and the
// totals the one-customer purchase window shows.
#include "reports/engine/report_preview.h"

class showprint_rs6 : public reports::ListLayout {
public:
    showprint_rs6();
};
