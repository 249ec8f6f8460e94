/*
 * Repeats the showprint_rs23 arguments with outOfBankPeriodRs as the recordset.
 */
#include "reports/forms/showprint_rs24.h"

showprint_rs24::showprint_rs24()
    : JournalReport("showprint_rs24", {"产品调拨表打印", &outOfBankPeriodRs, "合计金额", "说明", "合计金额方框", true}) {}
