#include "reports/forms/report_forms.h"

namespace reports {

void registerEngineForms() {}

}  // namespace reports
