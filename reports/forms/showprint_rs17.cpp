/*
 * Configures JournalReport for stockCountRs with the texts particular to stocktaking.
 */
#include "reports/forms/showprint_rs17.h"

showprint_rs17::showprint_rs17()
    : JournalReport("showprint_rs17", {"库存盘点打印", &stockCountRs, "实物数", "亏_盈", "实物数方框"}) {}
