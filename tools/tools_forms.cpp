/*
 * Pairs each dialog class with its lookup string.
 */
#include "tools/tools_forms.h"

#include "platform/forms/form.h"
#include "tools/orderFm1.h"
#include "tools/searchFm1.h"
#include "tools/timeDefineFm2.h"

void registerToolsForms() {
    // These strings must match the forms::show arguments; the compiler won't catch a mismatch.
    forms::registerForm<timeDefineFm2>("timeDefineFm2");
    forms::registerForm<searchFm1>("searchFm1");
    forms::registerForm<orderFm1>("orderFm1");
}
