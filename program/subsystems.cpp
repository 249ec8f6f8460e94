#include "program/subsystems.h"

#include "analysis/analysis_forms.h"
#include "app/app.h"
#include "maintenance/maintenance_forms.h"
#include "reports/forms/report_forms.h"
#include "sales/sales_forms.h"
#include "stock/stock_forms.h"
#include "tools/tools_forms.h"

namespace program {

void registerSubsystems() {
    app::registerAppForms();  // 1 Main window: the help window, the stand-in customer card
    registerSalesForms();  // 2 Customers, purchases and orders
    registerStockForms();  // 3 Products and stock
    registerToolsForms();  // 4 List tools
    registerAnalysisForms();     // 5, 7, 8 Evaluation, statistics, views
    reports::registerForms();    // 6, 11-18 Report preview and report forms
    registerMaintenanceForms();  // 10 Table maintenance and import
}

}  // namespace program
