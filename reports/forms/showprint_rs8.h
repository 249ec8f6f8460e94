#pragma once
// The contact list of an analysis result (analysisRs) "打印客户资料": no header
// line, the table hanging below the title's line, a printer set-up menu, and
// 返回 giving the sales window its data set back.
#include "reports/engine/report_preview.h"

class showprint_rs8 : public reports::CustomerLayout {
public:
    showprint_rs8();
};
