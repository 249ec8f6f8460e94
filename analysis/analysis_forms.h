#pragma once
// The windows and menu commands of customer evaluation, turnover and buying
// frequency, and the sales, salesman and customer views, registered by form
// name so the main window opens them through the window-opening rule.

// Registers every form and menu command of this folder. The program calls it
// once at start-up.
void registerAnalysisForms();

// Each group registers its own (one source file each).
void registerEvaluationForms();  // customer evaluation
void registerTurnoverForms();    // turnover and buying frequency
void registerViewForms();        // sales, salesman and customer views
