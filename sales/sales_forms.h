#pragma once
// The windows of customers, purchases and orders, registered by form name so
// the main window opens them through the window-opening rule.

// Registers every form of this subsystem (forms::registerForm). The program
// calls it once at start-up.
void registerSalesForms();
