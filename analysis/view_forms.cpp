/*
 * Ties eight windows and five menu commands to their names, by which the main window reaches them
 * without including their headers.
 */
#include "analysis/analysis_forms.h"

#include "analysis/statisticFm2.h"
#include "analysis/statisticFm3.h"
#include "analysis/tempTable1Fm1.h"
#include "analysis/tempTable2Fm2.h"
#include "analysis/tempTable2Fm22.h"
#include "analysis/tempTable3Fm3.h"
#include "analysis/userInfoFm1.h"
#include "analysis/userInfoFm2.h"
#include "app/menu_commands.h"
#include "platform/forms/form.h"

void registerViewForms() {
    // The text must match the name the main window uses: show_sales_Click returns without a
    // message when "statisticFm2" is neither registered nor loaded.
    forms::registerForm<statisticFm2>("statisticFm2");
    forms::registerForm<tempTable1Fm1>("tempTable1Fm1");
    forms::registerForm<statisticFm3>("statisticFm3");
    forms::registerForm<userInfoFm2>("userInfoFm2");
    forms::registerForm<userInfoFm1>("userInfoFm1");
    forms::registerForm<tempTable2Fm22>("tempTable2Fm22");
    forms::registerForm<tempTable2Fm2>("tempTable2Fm2");
    forms::registerForm<tempTable3Fm3>("tempTable3Fm3");
    // runMenuCommand tries registered commands before its built-in table, which has no entry for
    // these five names; unregistered, their menu items would do nothing.
    app::registerMenuCommand("show_one_client1", [] { show_one_client1(); });
    app::registerMenuCommand("show_one_client2", [] { show_one_client2(); });
    app::registerMenuCommand("show_product_client", [] { show_product_client(); });
    app::registerMenuCommand("statistic_one_client", [] { statistic_one_client(); });
    app::registerMenuCommand("statistic_achievement2", [] { statistic_achievement2(); });
}
