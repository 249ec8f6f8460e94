#pragma once
// The customer contact list "打印客户资料" of the customer lists: the contact
// columns of clientRs under the list's first and last date.
#include "reports/engine/report_preview.h"

class showprint_rs1 : public reports::CustomerLayout {
public:
    showprint_rs1();
    // Its values, for the contact lists of the other customer data sets.
    static reports::ReportSpec values();

protected:
    showprint_rs1(std::string name, reports::ReportSpec values);
    void Form_Load() override;
};
