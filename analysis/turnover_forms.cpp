#include "analysis/analysis_forms.h"

void registerTurnoverForms() {}
