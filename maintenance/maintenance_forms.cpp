/*
 * Ties each window class to the string name it is opened by; maintainFm2 and maintainFm3 pass the
 * same names to their base constructor.
 */
#include "maintenance/maintenance_forms.h"

#include "maintenance/FileInputFm2.h"
#include "maintenance/FileInputFm3.h"
#include "maintenance/maintainFm1.h"
#include "maintenance/maintainFm2.h"
#include "maintenance/maintainFm3.h"
#include "platform/forms/form.h"

void registerMaintenanceForms() {
    forms::registerForm<maintainFm1>("maintainFm1");
    forms::registerForm<maintainFm2>("maintainFm2");
    forms::registerForm<maintainFm3>("maintainFm3");
    forms::registerForm<FileInputFm2>("FileInputFm2");
    forms::registerForm<FileInputFm3>("FileInputFm3");
}
