#pragma once
// The windows of products and stock, registered by form name so the main
// window opens them through its window-opening rule, and the main menu's
// command of this subsystem ("产品管理" > "该产品销售显示").

// Registers every form of this subsystem (forms::registerForm), its menu
// commands (app::registerMenuCommand) and the opener of one product's sales
// (app::registerProductSalesOpener). The program calls it once at start-up.
void registerStockForms();
