/*
 * Registers the list-style previews and print forms by name, through one explicit list of classes.
 * Several of them build on one another or on print_rs2, which is registered with the engine forms.
 */
#include "platform/forms/form.h"
#include "reports/forms/print_rs3.h"
#include "reports/forms/print_rs9.h"
#include "reports/forms/print_rs_single.h"
#include "reports/forms/print_rs_sum.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs15.h"
#include "reports/forms/showprint_rs16.h"
#include "reports/forms/showprint_rs2.h"
#include "reports/forms/showprint_rs4.h"
#include "reports/forms/showprint_rs6.h"
#include "reports/forms/showprint_rs9.h"
#include "reports/forms/showprint_rs_temp.h"

namespace reports {

void registerListReports() {
    forms::registerForm<showprint_rs_temp>("showprint_rs_temp");
    forms::registerForm<showprint_rs2>("showprint_rs2");
    forms::registerForm<showprint_rs9>("showprint_rs9");
    forms::registerForm<showprint_rs6>("showprint_rs6");
    // showprint_rs3 has no include of its own here; its declaration arrives through print_rs3.h,
    // whose class derives from it. Dropping that include would break this line too.
    forms::registerForm<showprint_rs3>("showprint_rs3");
    forms::registerForm<showprint_rs4>("showprint_rs4");
    forms::registerForm<showprint_rs15>("showprint_rs15");
    forms::registerForm<showprint_rs16>("showprint_rs16");
    forms::registerForm<print_rs9>("print_rs9");
    forms::registerForm<print_rs3>("print_rs3");
    forms::registerForm<print_rs_sum>("print_rs_sum");
    forms::registerForm<print_rs_single>("print_rs_single");
}

}  // namespace reports
