/*
 * Makes three windows and five statistics commands reachable by name. The window names are the
 * strings later used to show or load a form, so they must match exactly. Each command is wrapped
 * in a lambda, so registering it runs no statistics.
 */
#include "analysis/analysis_forms.h"
#include "analysis/buy_FrequenceFm1.h"
#include "analysis/saleroom_statistic.h"
#include "analysis/turnover_commands.h"
#include "analysis/userInfoFm3.h"
#include "app/menu_commands.h"
#include "platform/forms/form.h"

void registerTurnoverForms() {
    forms::registerForm<saleroom_statistic>("saleroom_statistic");
    forms::registerForm<buy_FrequenceFm1>("buy_FrequenceFm1");
    forms::registerForm<userInfoFm3>("userInfoFm3");
    app::registerMenuCommand("count_Month", [] { analysis::count_Month(); });
    app::registerMenuCommand("count_season", [] { analysis::count_season(); });
    app::registerMenuCommand("count_half_year", [] { analysis::count_half_year(); });
    app::registerMenuCommand("count_Year", [] { analysis::count_Year(); });
    app::registerMenuCommand("buy_frequence", [] { analysis::buy_frequence(); });
}
