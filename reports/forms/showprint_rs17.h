#pragma once
// "库存盘点打印": the preview of the stocktaking sheet.
#include "reports/forms/journal_report.h"

class showprint_rs17 : public reports::JournalReport {
public:
    showprint_rs17();
};
