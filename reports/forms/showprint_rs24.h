#pragma once
// "产品调拨表打印": the preview of the transfer journal of a period (a recordset nothing opens).
#include "reports/forms/journal_report.h"

class showprint_rs24 : public reports::JournalReport {
public:
    showprint_rs24();
};
