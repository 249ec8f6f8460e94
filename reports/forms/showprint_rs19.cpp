/*
 * Repeats the showprint_rs18 arguments with returnPeriodRs as the recordset.
 */
#include "reports/forms/showprint_rs19.h"

showprint_rs19::showprint_rs19()
    : JournalReport("showprint_rs19", {"退货表打印", &returnPeriodRs, "退货款", "说明", "退货款方框"}) {}
