#include "maintenance/maintenance_forms.h"

void registerMaintenanceForms() {}
