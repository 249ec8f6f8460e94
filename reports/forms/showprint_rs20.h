#pragma once
// "产品报废表打印": the preview of the scrap journal.
#include "reports/forms/journal_report.h"

class showprint_rs20 : public reports::JournalReport {
public:
    showprint_rs20();
};
