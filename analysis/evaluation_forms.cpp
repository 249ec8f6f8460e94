#include "analysis/analysis_forms.h"

void registerEvaluationForms() {}
