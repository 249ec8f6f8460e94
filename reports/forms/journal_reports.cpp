#include "reports/forms/report_forms.h"

namespace reports {

void registerJournalReports() {}

}  // namespace reports
