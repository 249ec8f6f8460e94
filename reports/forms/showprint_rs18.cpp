/*
 * Configures JournalReport for returnRs with the texts particular to returns.
 */
#include "reports/forms/showprint_rs18.h"

showprint_rs18::showprint_rs18()
    : JournalReport("showprint_rs18", {"退货表打印", &returnRs, "退货款", "说明", "退货款方框"}) {}
