#pragma once
// The region distribution "打印客户地区分布": the industry distribution's
// report over the rows of clientPlaceFm1.
#include "reports/forms/print_clientline.h"

class print_clientplace : public print_clientline {
public:
    print_clientplace();
};
