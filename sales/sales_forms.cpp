#include "sales/sales_forms.h"

#include "platform/forms/form.h"
#include "sales/dataInputFm1.h"
#include "sales/order_Form_NumFm1.h"
#include "sales/paybackFm1.h"

void registerSalesForms() {
    forms::registerForm<dataInputFm1>("dataInputFm1");
    forms::registerForm<paybackFm1>("paybackFm1");
    forms::registerForm<order_Form_NumFm1>("order_Form_NumFm1");
}
