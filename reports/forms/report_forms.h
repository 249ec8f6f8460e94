#pragma once
// The report preview forms, registered by form name so the windows that print
// open them by name.

namespace reports {

// Registers every report form and starts a run of them (nothing kept from
// earlier openings). The program calls it once at start-up.
void registerForms();

// Each group of report forms registers its own (one source file each).
void registerEngineForms();     // the customer list, turnover, sold products and order lines
void registerCustomerReports(); // customer lists, analyses, distributions, order totals
void registerListReports();     // sales lists, stock lists, stock-in journals, statistics
void registerJournalReports();  // stocktaking, returns, scrap, transfers

}  // namespace reports
