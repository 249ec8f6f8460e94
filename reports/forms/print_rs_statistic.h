#pragma once
// The turnover report "打印营业额统计": the turnover per period that the
// turnover statistics leave in saleRs, under the title they set.
#include "reports/engine/report_preview.h"

class print_rs_statistic : public reports::PortraitLayout {
public:
    print_rs_statistic();
};
