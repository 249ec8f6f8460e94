#pragma once
// "产品报废表打印": the preview of the scrap journal of the chosen period.
#include "reports/forms/journal_report.h"

class showprint_rs21 : public reports::JournalReport {
public:
    showprint_rs21();
};
