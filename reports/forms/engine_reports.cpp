#include "platform/forms/form.h"
#include "reports/forms/print_rs1.h"
#include "reports/forms/report_forms.h"

namespace reports {

void registerEngineForms() {
    forms::registerForm<print_rs1>("print_rs1");
}

}  // namespace reports
