/*
 * Registers four report forms by name; print_rs1 and print_rs2 among them are also the base
 * classes of forms registered by the other groups.
 */
#include "platform/forms/form.h"
#include "reports/forms/print_rs1.h"
#include "reports/forms/print_rs2.h"
#include "reports/forms/print_rs_statistic.h"
#include "reports/forms/report_forms.h"
#include "reports/forms/showprint_rs22.h"

namespace reports {

void registerEngineForms() {
    forms::registerForm<print_rs1>("print_rs1");
    forms::registerForm<print_rs_statistic>("print_rs_statistic");
    forms::registerForm<print_rs2>("print_rs2");
    forms::registerForm<showprint_rs22>("showprint_rs22");
}

}  // namespace reports
