/*
 * Configures JournalReport for noUseRs with the texts particular to scrapped products.
 */
#include "reports/forms/showprint_rs20.h"

showprint_rs20::showprint_rs20()
    : JournalReport("showprint_rs20", {"产品报废表打印", &noUseRs, "亏损金额", "说明", "亏损金额方框", true}) {}
