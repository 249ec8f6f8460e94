/*
 * Binds a group of report forms to name strings in one call, each string spelled like its class.
 */
#include "platform/forms/form.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs17.h"
#include "reports/forms/showprint_rs18.h"
#include "reports/forms/showprint_rs19.h"
#include "reports/forms/showprint_rs20.h"
#include "reports/forms/showprint_rs21.h"
#include "reports/forms/showprint_rs23.h"
#include "reports/forms/showprint_rs24.h"

namespace reports {

// The list is explicit: a form added to this group needs its header included above and a line of
// its own here.
void registerJournalReports() {
    forms::registerForm<showprint_rs17>("showprint_rs17");
    forms::registerForm<showprint_rs18>("showprint_rs18");
    forms::registerForm<showprint_rs19>("showprint_rs19");
    forms::registerForm<showprint_rs20>("showprint_rs20");
    forms::registerForm<showprint_rs21>("showprint_rs21");
    forms::registerForm<showprint_rs23>("showprint_rs23");
    forms::registerForm<showprint_rs24>("showprint_rs24");
}

}  // namespace reports
