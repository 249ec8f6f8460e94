#pragma once
// "产品入库清单打印" of the journal of the chosen period
// (productBankPeriodRs); "返回" brings the journal window back first.
#include "reports/forms/showprint_rs15.h"

class showprint_rs16 : public showprint_rs15 {
public:
    showprint_rs16();

protected:
    void onReturn() override;
};
