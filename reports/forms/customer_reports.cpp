#include "reports/forms/report_forms.h"

namespace reports {

void registerCustomerReports() {}

}  // namespace reports
