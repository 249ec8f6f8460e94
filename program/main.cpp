// Tolvix: the program. It registers the windows of every subsystem, takes the
// executable's folder as the program folder and loads the main window, whose
// start-up opens the database beside the executable. A start-up that fails
// (no database, say) shows the error's description and ends the program
// without a main window.
#include <QApplication>

#include "analysis/analysis_forms.h"
#include "app/app.h"
#include "data/globals.h"
#include "platform/forms/core.h"
#include "maintenance/maintenance_forms.h"
#include "platform/forms/fonts.h"
#include "reports/forms/report_forms.h"
#include "sales/sales_forms.h"
#include "stock/stock_forms.h"
#include "tools/tools_forms.h"

// The one place where the subsystems connect themselves to the program: each
// subsystem library has one registration function that registers its forms
// (forms::registerForm) and the menu commands it owns
// (app::registerMenuCommand). Each subsystem's CMakeLists.txt adds its
// library to TOLVIX_SUBSYSTEM_LIBS, which program/ links:
//     set(TOLVIX_SUBSYSTEM_LIBS ${TOLVIX_SUBSYSTEM_LIBS} tolvix_sales CACHE INTERNAL "")
static void registerSubsystems() {
    app::registerAppForms();  // 1 Main window: the help window, the stand-in customer card
    registerSalesForms();  // 2 Customers, purchases and orders
    registerStockForms();  // 3 Products and stock
    registerToolsForms();  // 4 List tools
    registerAnalysisForms();     // 5, 7, 8 Evaluation, statistics, views
    reports::registerForms();    // 6, 11-18 Report preview and report forms
    registerMaintenanceForms();  // 10 Table maintenance and import
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    forms::initialise();
    appPath = forms::appPath();
    registerSubsystems();
    if (!app::startProgram()) return 1;
    return application.exec();
}
