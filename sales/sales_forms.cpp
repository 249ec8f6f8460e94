/*
 * Ties the name strings of six sales windows to their form classes, so that code holding nothing
 * but a name can have the right window created and opened through the forms registry.
 */
#include "sales/sales_forms.h"

#include "platform/forms/form.h"
#include "sales/buyFm1.h"
#include "sales/dataInputFm1.h"
#include "sales/listProductFm2.h"
#include "sales/order_Form_NumFm1.h"
#include "sales/paybackFm1.h"
#include "sales/product_displayFm1.h"

void registerSalesForms() {
    forms::registerForm<dataInputFm1>("dataInputFm1");
    forms::registerForm<paybackFm1>("paybackFm1");
    forms::registerForm<order_Form_NumFm1>("order_Form_NumFm1");
    forms::registerForm<buyFm1>("buyFm1");
    forms::registerForm<listProductFm2>("listProductFm2");
    forms::registerForm<product_displayFm1>("product_displayFm1");
}
