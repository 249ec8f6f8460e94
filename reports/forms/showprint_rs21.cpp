/*
 * Repeats the showprint_rs20 arguments with noUsePeriodRs as the recordset.
 */
#include "reports/forms/showprint_rs21.h"

showprint_rs21::showprint_rs21()
    : JournalReport("showprint_rs21", {"产品报废表打印", &noUsePeriodRs, "亏损金额", "说明", "亏损金额方框", true}) {}
