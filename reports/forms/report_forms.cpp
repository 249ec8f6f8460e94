#include "reports/forms/report_forms.h"

#include "reports/engine/report_preview.h"

namespace reports {

void registerForms() {
    // The forms are registered once a run, so what they keep between openings starts here.
    startRun();
    registerEngineForms();
    registerCustomerReports();
    registerListReports();
    registerJournalReports();
}

}  // namespace reports
