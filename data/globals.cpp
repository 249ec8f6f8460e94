/*
 * Holds the program's shared state as plain globals: the current selection, search and sort
 * scopes, next numbers, date ranges, and report and page positions. Code elsewhere reads and
 * writes them directly, so a value stays until something overwrites it or resetGlobals puts it
 * back to its starting state.
 */
#include "data/globals.h"

std::string appPath;
std::string currentWindowName;
std::string openState;
std::int16_t gridTouched = 0;
std::int16_t activateGuard = 0;

vb::Variant scopeCode;
vb::Variant savedClientScope;
vb::Variant savedSalesScope;
vb::Variant savedStockScope;
std::int16_t searchScope = 0;
std::int16_t sortScope = 0;
std::int16_t sortDirection = 0;

std::string currentClientNo;
std::string currentCompany;
std::string currentContact;
std::string currentProductNo;
std::string currentOrderNo;

vb::Variant nextClientNo;
vb::Variant nextOrderNo;
std::int32_t nextProductNo = 0;

std::int16_t safetyStock = 0;

// The two ends of a range differ in type: the start is a Variant, the end a string. Code that
// compares or copies them has to allow for the conversion.
vb::Variant rangeStart;
std::string rangeEnd;
vb::Variant startYear;
vb::Variant endYear;
vb::Variant startMonth;
vb::Variant endMonth;
vb::Variant startQuarter;
vb::Variant startDay;
std::string endQuarter;
std::string endDay;
vb::Variant startIsQuarter;
std::int16_t endIsQuarter = 0;

std::string reportTitle;
vb::Variant shownStart;
std::string shownEnd;
vb::Variant journalStart;
std::string journalEnd;
vb::Variant printTurnover;
double printQuantity = 0;
std::string customerPrintMode;
std::string orderReportPeriod;

vb::Variant currentPage;
vb::Variant lastPage;
std::int32_t savedLastPage = 0;
std::int32_t pageIndex = 0;
std::int32_t firstPage = 0;

std::string analysisCaption;
std::array<std::string, 26> intervalClientLists;
std::string singleProductNo;
std::int16_t importTargetCode = 0;

// Returns the variables above to the values they have at program start. appPath is cleared too, so
// a caller must set it after this call, not before. A new global has to be added to the list of
// its type here, or its old value survives the reset.
void resetGlobals() {
    // The lists hold addresses because an initializer list copies its elements; clearing copies
    // would leave the globals unchanged.
    for (std::string* s : {&appPath, &currentWindowName, &openState, &currentClientNo, &currentCompany,
                           &currentContact, &currentProductNo, &currentOrderNo, &rangeEnd, &endQuarter,
                           &endDay, &reportTitle, &shownEnd, &journalEnd, &customerPrintMode,
                           &orderReportPeriod, &analysisCaption, &singleProductNo})
        s->clear();
    // A default-constructed Variant is assigned, rather than 0 or "", to match the definitions
    // above.
    for (vb::Variant* v : {&scopeCode, &savedClientScope, &savedSalesScope, &savedStockScope, &nextClientNo,
                           &nextOrderNo, &rangeStart, &startYear, &endYear, &startMonth, &endMonth,
                           &startQuarter, &startDay, &startIsQuarter, &shownStart, &journalStart,
                           &printTurnover, &currentPage, &lastPage})
        *v = vb::Variant();
    for (std::int16_t* i : {&gridTouched, &activateGuard, &searchScope, &sortScope, &sortDirection,
                            &safetyStock, &endIsQuarter, &importTargetCode})
        *i = 0;
    for (std::int32_t* i : {&nextProductNo, &savedLastPage, &pageIndex, &firstPage})
        *i = 0;
    printQuantity = 0;
    // Empties each text but keeps the array's 26 slots, so indexes 0 to 25 stay valid.
    for (std::string& s : intervalClientLists)
        s.clear();
}
