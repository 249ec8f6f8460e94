#pragma once
// The contact list of one salesman's customers (salesmanClientRs).
#include "reports/forms/showprint_rs1.h"

class showprint_rs1A : public showprint_rs1 {
public:
    showprint_rs1A();
};
