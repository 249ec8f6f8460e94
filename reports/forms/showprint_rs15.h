#pragma once
// The stock-in journal "产品入库清单打印": the journal productBankRs holds,
// under the period the journal window shows and the title it hands over in
// reportTitle ("产 品 入 库 清 单").
#include "reports/forms/showprint_rs3.h"

class showprint_rs15 : public showprint_rs3 {
public:
    showprint_rs15();
    static reports::ReportSpec values();

protected:
    showprint_rs15(std::string name, reports::ReportSpec values) : showprint_rs3(std::move(name), std::move(values)) {}
};
