/*
 * Registers the customer evaluation windows by name with the forms library.
 */
#include "analysis/analysis_forms.h"
#include "analysis/clientNumFm1.h"
#include "analysis/clientPlaceFm1.h"
#include "analysis/clientlineFm1.h"
#include "analysis/dataStatisticFm1.h"
#include "analysis/statisticFm1.h"
#include "platform/forms/form.h"

void registerEvaluationForms() {
    // The strings must match those given to forms::show and plainShow, as "statisticFm1" does in
    // dataStatisticFm1.
    forms::registerForm<statisticFm1>("statisticFm1");
    forms::registerForm<clientPlaceFm1>("clientPlaceFm1");
    forms::registerForm<clientlineFm1>("clientlineFm1");
    forms::registerForm<dataStatisticFm1>("dataStatisticFm1");
    forms::registerForm<clientNumFm1>("clientNumFm1");
    forms::registerForm<clientPercentFm1>("clientPercentFm1");
}
