#pragma once
// The contact list of the customers who bought one product (productClientRs)
// "打印客户资料", titled with the product's name from the buyers' window and
// headed with its number; 返回 gives the sales window its data set back.
#include "reports/engine/report_preview.h"

class showprint_rs5 : public reports::CustomerLayout {
public:
    showprint_rs5();
};
