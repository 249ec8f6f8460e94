/*
 * Runs the three group registrations in turn: evaluation, turnover, views.
 */
#include "analysis/analysis_forms.h"

void registerAnalysisForms() {
    registerEvaluationForms();
    registerTurnoverForms();
    registerViewForms();
}
