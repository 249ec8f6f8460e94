#pragma once
// "产品调拨表打印": the preview of the transfer journal.
#include "reports/forms/journal_report.h"

class showprint_rs23 : public reports::JournalReport {
public:
    showprint_rs23();
};
