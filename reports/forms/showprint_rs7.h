#pragma once
// The contact list of the customers who bought in the chosen period
// (clientPeriodRs), its printed page numbers at 145 mm.
#include "reports/forms/showprint_rs1.h"

class showprint_rs7 : public showprint_rs1 {
public:
    showprint_rs7();
};
