#pragma once
// The one connection of the run and the shared recordsets. Every variable
// always holds a recordset object: before its first opening it holds a fresh,
// closed one, and so it does after an opening on an action statement or one
// that failed. Opening replaces the object; a grid still bound to the old one
// keeps it alive until the grid is bound again.
#include <string>
#include <vector>

#include "platform/ado/ado.h"

// The database of the program, opened by start-up, never closed or replaced.
extern ado::Connection dbConnection;

// Base tables and journals.
extern ado::RecordsetPtr clientRs;             // "Select * From clientTable"            (code 1)
extern ado::RecordsetPtr buyRs;                // "Select * From buyList "               (code 2)
extern ado::RecordsetPtr productRs;            // "Select * From productTable"           (code 3)
extern ado::RecordsetPtr counterRs;            // "Select * From counterCode"
extern ado::RecordsetPtr productBankRs;        // "Select * From product_Bank"           (code 15)
extern ado::RecordsetPtr returnRs;             // "Select * From return_Bank"            (code 18)
extern ado::RecordsetPtr outOfBankRs;          // "Select * From out_of_Bank"            (code 23)
extern ado::RecordsetPtr noUseRs;              // "Select * From no_use_Bank"            (code 20)
extern ado::RecordsetPtr stockCountRs;         // "Select * From stock_Count_Bank"       (code 17)
// Period copies.
extern ado::RecordsetPtr clientPeriodRs;       // "Select * From clientTable2"           (code 7)
extern ado::RecordsetPtr buyPeriodRs;          // "Select * From buyList2"               (code 9)
extern ado::RecordsetPtr productPeriodRs;      // "Select * From productTable2"          (code 4)
extern ado::RecordsetPtr productBankPeriodRs;  // "Select * From product_Bank2"          (code 16)
extern ado::RecordsetPtr returnPeriodRs;       // "Select * From return_Bank2"           (code 19)
extern ado::RecordsetPtr noUsePeriodRs;        // "Select * From no_use_Bank2"           (code 21)
extern ado::RecordsetPtr outOfBankPeriodRs;    // never opened                           (code 24)
// Views.
extern ado::RecordsetPtr analysisRs;           // clientTable3, an analysis result       (code 8)
extern ado::RecordsetPtr productClientRs;      // clientTable3, buyers of one product    (code 5)
extern ado::RecordsetPtr oneClientRs;          // tempTable2, one customer's lines       (code 6)
extern ado::RecordsetPtr oneClientStatRs;      // tempTable2, one customer's statistics
extern ado::RecordsetPtr salesmanClientRs;     // the customers of one salesman          (code 22)
extern ado::RecordsetPtr clerkCountRs;         // salesman totals                        (codes 11, 12)
extern ado::RecordsetPtr orderRs;              // orderTable
extern ado::RecordsetPtr orderTotalRs;         // one row per order
extern ado::RecordsetPtr saleRs;               // turnover per period key
extern ado::RecordsetPtr frequenceRs;          // buying-frequency work tables
extern ado::RecordsetPtr monthClientRs;
extern ado::RecordsetPtr monthTableRs;
extern ado::RecordsetPtr workRs;               // multi-purpose
// One customer's spend with its line count, appended by the evaluation
// window's spend total; opened by nothing of the program.
extern ado::RecordsetPtr costSummaryRs;
// The import: its source, and the mapped columns of the target tables on dbConnection.
extern ado::Connection importConnection;
extern ado::RecordsetPtr importSourceRs;
extern ado::RecordsetPtr importClientRs;
extern ado::RecordsetPtr importBuyRs;
extern ado::RecordsetPtr importProductRs;

// The one way data is opened: the variable's recordset is released and a fresh
// one is opened on the statement (Jet dialect; values typed by the user go in
// params, bound to the statement's "?"). After a row-returning statement the
// recordset is open without filter and sort on its first row (at its end when
// there is none); after an action statement it is closed. A failing statement
// raises the error and leaves the variable holding a fresh, closed recordset.
void reopen_rs(ado::RecordsetPtr& rs, const std::string& statement, const ado::Params& params = {});
void reopen_rs(ado::RecordsetPtr& rs, ado::Connection& connection, const std::string& statement,
               const ado::Params& params = {});

// Gives back the rows of a recordset a window opened for itself, as the
// window closes: where nothing holds the variable's recordset but the
// variable and the references the caller counts as its own (its grids bound
// to it), the variable holds a fresh, closed recordset again and the rows go.
// A recordset another window shows, or one that a later opening put in the
// variable and someone holds, stays as it is. True where it was given back.
bool release_rs(ado::RecordsetPtr& rs, long heldByCaller = 0);

// Runs an action statement ("Delete * From", "Drop Table", "Select ... Into")
// on dbConnection at once. Errors raise; callers that rebuild work tables
// ignore the failing "Drop Table" of a missing table themselves.
void run_sql(const std::string& statement, const ado::Params& params = {});

// The shared recordset variable that holds the data set of a code: 1 clientRs,
// 2 buyRs, 3 productRs, 4 productPeriodRs, 5 productClientRs, 6 oneClientRs,
// 7 clientPeriodRs, 8 analysisRs, 9 buyPeriodRs, 11 and 12 clerkCountRs,
// 15 productBankRs, 16 productBankPeriodRs, 17 stockCountRs, 18 returnRs,
// 19 returnPeriodRs, 20 noUseRs, 21 noUsePeriodRs, 22 salesmanClientRs,
// 23 outOfBankRs, 24 outOfBankPeriodRs. nullptr for any other code (0, 10, 13,
// 14, ...), and for a variant that holds no number.
ado::RecordsetPtr* scopeRecordset(int code);
ado::RecordsetPtr* scopeRecordset(const vb::Variant& code);

// Every shared recordset variable above (the import's too), in their order here.
const std::vector<ado::RecordsetPtr*>& sharedRecordsets();

// Every shared recordset variable back to a fresh, closed recordset and both
// connections closed: the program-start state (for tests).
void resetSharedRecordsets();
