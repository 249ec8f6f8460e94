#pragma once
// "退货表打印": the preview of the return journal.
#include "reports/forms/journal_report.h"

class showprint_rs18 : public reports::JournalReport {
public:
    showprint_rs18();
};
