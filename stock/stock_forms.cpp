/*
 * Ties the names of the product and stock windows to their classes, and hands the application
 * layer the callbacks it needs to reach this subsystem without including its headers. Nothing is
 * opened here.
 */
#include "stock/stock_forms.h"

#include "app/menu_commands.h"
#include "app/product_sales.h"
#include "platform/forms/form.h"
#include "stock/StockFm2.h"
#include "stock/goodsSalesFm2.h"
#include "stock/productRegisterFm1.h"
#include "stock/stockFm1.h"
#include "stock/stockFm3.h"
#include "stock/stock_CountFm1.h"
#include "stock/stock_out_forms.h"

void registerStockForms() {
    // Each string is the key a window is later looked up by, so it must match the callers'
    // spelling, capitals included: stockFm1 but StockFm2.
    forms::registerForm<productRegisterFm1>("productRegisterFm1");
    forms::registerForm<stockFm1>("stockFm1");
    forms::registerForm<StockFm2>("StockFm2");
    forms::registerForm<stock_CountFm1>("stock_CountFm1");
    forms::registerForm<goodsSalesFm2>("goodsSalesFm2");
    forms::registerForm<stockFm3>("stockFm3");
    // These ten names also stand in the tables of stock_out.cpp, which opens and finds its windows
    // by them; change both together.
    forms::registerForm<stock_BankFm1>("stock_BankFm1");
    forms::registerForm<stock_ReturnFm1>("stock_ReturnFm1");
    forms::registerForm<stock_out_of_BankFm1>("stock_out_of_BankFm1");
    forms::registerForm<stock_no_use_BankFm1>("stock_no_use_BankFm1");
    forms::registerForm<stock_ReturnFm3>("stock_ReturnFm3");
    forms::registerForm<stock_out_of_BankFm3>("stock_out_of_BankFm3");
    forms::registerForm<stock_no_use_BankFm3>("stock_no_use_BankFm3");
    forms::registerForm<stock_ReturnFm2>("stock_ReturnFm2");
    forms::registerForm<stock_out_of_BankFm2>("stock_out_of_BankFm2");
    forms::registerForm<stock_no_use_BankFm2>("stock_no_use_BankFm2");
    app::registerProductSalesOpener(openOneProductSales);
    app::registerMenuCommand("show_one_sale_product", [] { show_one_sale_product(); });
    app::registerMenuCommand("count_stock1", [] { count_stock1(); });
}
