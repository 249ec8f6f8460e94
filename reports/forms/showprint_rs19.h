#pragma once
// "退货表打印": the preview of the return journal of the chosen period.
#include "reports/forms/journal_report.h"

class showprint_rs19 : public reports::JournalReport {
public:
    showprint_rs19();
};
