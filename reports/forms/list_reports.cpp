#include "reports/forms/report_forms.h"

namespace reports {

void registerListReports() {}

}  // namespace reports
