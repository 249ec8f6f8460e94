#include "reports/forms/report_forms.h"

namespace reports {

void registerForms() {
    registerEngineForms();
    registerCustomerReports();
    registerListReports();
    registerJournalReports();
}

}  // namespace reports
