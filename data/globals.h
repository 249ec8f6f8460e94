#pragma once
// The hand-over state of the windows: module-level globals that any window
// reads and assigns directly. Types and start values are fixed: texts start
// "", numbers and flags 0, variants empty. A flag is a 16-bit integer holding
// 0 (false) or -1 (true).
#include <array>
#include <cstdint>
#include <string>

#include "platform/vb/variant.h"

// ---- Program and window state ----
extern std::string appPath;            // the program's folder
extern std::string currentWindowName;  // form name of the child opened last through the window rule
extern std::string openState;          // "Open" or "Close" (the refresh hand-shake)
extern std::int16_t gridTouched;       // flag: the user acted on the current list window's grid
extern std::int16_t activateGuard;     // 1 normally; 2 makes the evaluation window's refresh return

// ---- Data-set codes (see scopeRecordset in data/shared_rs.h) ----
extern vb::Variant scopeCode;          // holds a 16-bit integer
extern vb::Variant savedClientScope;   // 1, 7 or 8
extern vb::Variant savedSalesScope;    // 2 or 9
extern vb::Variant savedStockScope;    // 3 or 4
extern std::int16_t searchScope;       // handed to the search dialog
extern std::int16_t sortScope;         // handed to the sort dialog
extern std::int16_t sortDirection;     // 1 ascending, 2 descending

// ---- The current row ----
extern std::string currentClientNo;
extern std::string currentCompany;
extern std::string currentContact;
extern std::string currentProductNo;
extern std::string currentOrderNo;

// ---- Running numbers: the values of counterCode as last read or written ----
extern vb::Variant nextClientNo;       // counterNum, as the field gives it
extern vb::Variant nextOrderNo;        // counterNum2, as the field gives it
extern std::int32_t nextProductNo;     // counterNum3 as a 32-bit integer

// ---- Stock ----
extern std::int16_t safetyStock;

// ---- The chosen period ----
extern vb::Variant rangeStart;         // holds a text
extern std::string rangeEnd;
extern vb::Variant startYear;          // the period dialog's choices (texts in variants)
extern vb::Variant endYear;
extern vb::Variant startMonth;
extern vb::Variant endMonth;
extern vb::Variant startQuarter;
extern vb::Variant startDay;
extern std::string endQuarter;
extern std::string endDay;
extern vb::Variant startIsQuarter;     // holds 0 or 1
extern std::int16_t endIsQuarter;      // 0 or 1

// ---- What a report form prints ----
extern std::string reportTitle;
extern vb::Variant shownStart;         // holds a text or a date
extern std::string shownEnd;
extern vb::Variant journalStart;       // holds a text
extern std::string journalEnd;
extern vb::Variant printTurnover;      // holds a number
extern double printQuantity;
extern std::string customerPrintMode;
extern std::string orderReportPeriod;

// ---- Report pages, shared by every report form ----
extern vb::Variant currentPage;        // holds a number
extern vb::Variant lastPage;           // holds a number
extern std::int32_t savedLastPage;
extern std::int32_t pageIndex;
extern std::int32_t firstPage;

// ---- Hand-overs of single windows ----
extern std::string analysisCaption;
extern std::array<std::string, 26> intervalClientLists;  // indexed 0 to 25
extern std::string singleProductNo;
extern std::int16_t importTargetCode;  // 1 clientTable, 2 buyList, 3 productTable

// Puts every global back to its program-start value (for tests).
void resetGlobals();
