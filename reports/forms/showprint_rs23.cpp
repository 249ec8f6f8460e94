/*
 * Configures JournalReport for outOfBankRs with the texts particular to transfers.
 */
#include "reports/forms/showprint_rs23.h"

showprint_rs23::showprint_rs23()
    : JournalReport("showprint_rs23", {"产品调拨表打印", &outOfBankRs, "合计金额", "说明", "合计金额方框", true}) {}
