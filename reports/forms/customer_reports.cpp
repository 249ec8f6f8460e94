/*
 * Ties customer, distribution and order report forms to the names under which the form platform
 * knows them, in one function that lists the classes by hand.
 */
#include "platform/forms/form.h"
#include "reports/forms/print_clientline.h"
#include "reports/forms/print_clientplace.h"
#include "reports/forms/print_rs7.h"
#include "reports/forms/print_rs8.h"
#include "reports/forms/print_rs_order.h"
#include "reports/forms/print_rs_total.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs1.h"
#include "reports/forms/showprint_rs1A.h"
#include "reports/forms/showprint_rs5.h"
#include "reports/forms/showprint_rs7.h"
#include "reports/forms/showprint_rs8.h"

namespace reports {

// Each string repeats its class name. The constructors of print_rs7 and print_clientline pass that
// same string to their base, so a rename has to change both places.
void registerCustomerReports() {
    forms::registerForm<print_rs7>("print_rs7");
    forms::registerForm<print_rs8>("print_rs8");
    forms::registerForm<showprint_rs1>("showprint_rs1");
    forms::registerForm<showprint_rs1A>("showprint_rs1A");
    forms::registerForm<showprint_rs7>("showprint_rs7");
    forms::registerForm<showprint_rs5>("showprint_rs5");
    forms::registerForm<showprint_rs8>("showprint_rs8");
    forms::registerForm<print_clientline>("print_clientline");
    forms::registerForm<print_clientplace>("print_clientplace");
    forms::registerForm<print_rs_order>("print_rs_order");
    forms::registerForm<print_rs_total>("print_rs_total");
}

}  // namespace reports
