// The hand-over globals: their types and their program-start values.
#include <gtest/gtest.h>

#include <type_traits>

#include "data/globals.h"

namespace {

// Pins the shared hand-over globals at two levels. The assertions on this helper run at compile
// time and compare each global's declared type exactly, so a 32-bit integer in place of a 16-bit
// one stops the build. The tests then work on the live globals, which keep their values from one
// test to the next. Each test therefore calls resetGlobals before it relies on start values, and
// expectProgramStart reads the result without changing it.
template <class T, class U>
constexpr bool is = std::is_same_v<T, U>;

// The declared types: texts, 16- and 32-bit integers, doubles, variants.
static_assert(is<decltype(appPath), std::string> && is<decltype(currentWindowName), std::string> &&
              is<decltype(openState), std::string>);
static_assert(is<decltype(gridTouched), std::int16_t> && is<decltype(activateGuard), std::int16_t>);
static_assert(is<decltype(scopeCode), vb::Variant> && is<decltype(savedClientScope), vb::Variant> &&
              is<decltype(savedSalesScope), vb::Variant> && is<decltype(savedStockScope), vb::Variant>);
static_assert(is<decltype(searchScope), std::int16_t> && is<decltype(sortScope), std::int16_t> &&
              is<decltype(sortDirection), std::int16_t>);
static_assert(is<decltype(currentClientNo), std::string> && is<decltype(currentCompany), std::string> &&
              is<decltype(currentContact), std::string> && is<decltype(currentProductNo), std::string> &&
              is<decltype(currentOrderNo), std::string>);
// The three next numbers do not share a type: the product's is a plain 32-bit integer that starts
// at 0, while the other two are variants that start Empty.
static_assert(is<decltype(nextClientNo), vb::Variant> && is<decltype(nextOrderNo), vb::Variant> &&
              is<decltype(nextProductNo), std::int32_t>);
static_assert(is<decltype(safetyStock), std::int16_t>);
// The two ends of a range differ: the start is a variant and can be Empty, the end is a string and
// can only be "".
static_assert(is<decltype(rangeStart), vb::Variant> && is<decltype(rangeEnd), std::string>);
static_assert(is<decltype(startYear), vb::Variant> && is<decltype(endYear), vb::Variant> &&
              is<decltype(startMonth), vb::Variant> && is<decltype(endMonth), vb::Variant> &&
              is<decltype(startQuarter), vb::Variant> && is<decltype(startDay), vb::Variant> &&
              is<decltype(endQuarter), std::string> && is<decltype(endDay), std::string> &&
              is<decltype(startIsQuarter), vb::Variant> && is<decltype(endIsQuarter), std::int16_t>);
static_assert(is<decltype(reportTitle), std::string> && is<decltype(shownStart), vb::Variant> &&
              is<decltype(shownEnd), std::string> && is<decltype(journalStart), vb::Variant> &&
              is<decltype(journalEnd), std::string> && is<decltype(printTurnover), vb::Variant> &&
              is<decltype(printQuantity), double> && is<decltype(customerPrintMode), std::string> &&
              is<decltype(orderReportPeriod), std::string>);
static_assert(is<decltype(currentPage), vb::Variant> && is<decltype(lastPage), vb::Variant> &&
              is<decltype(savedLastPage), std::int32_t> && is<decltype(pageIndex), std::int32_t> &&
              is<decltype(firstPage), std::int32_t>);
// The array's length is part of its type, so changing the 26 slots fails here too.
static_assert(is<decltype(analysisCaption), std::string> &&
              is<decltype(intervalClientLists), std::array<std::string, 26>> &&
              is<decltype(singleProductNo), std::string> && is<decltype(importTargetCode), std::int16_t>);

// The loops go through pointers to read the globals themselves. A braced list takes one pointer
// type, so a global whose type changes must also move to another loop.
void expectProgramStart() {
    for (const std::string* s : {&appPath, &currentWindowName, &openState, &currentClientNo, &currentCompany,
                                 &currentContact, &currentProductNo, &currentOrderNo, &rangeEnd, &endQuarter,
                                 &endDay, &reportTitle, &shownEnd, &journalEnd, &customerPrintMode,
                                 &orderReportPeriod, &analysisCaption, &singleProductNo})
        EXPECT_EQ(*s, "");
    // isEmpty is asked because comparing with 0 would not do: an Empty variant equals 0, so one
    // holding 0 would pass as well.
    for (const vb::Variant* v : {&scopeCode, &savedClientScope, &savedSalesScope, &savedStockScope,
                                 &nextClientNo, &nextOrderNo, &rangeStart, &startYear, &endYear, &startMonth,
                                 &endMonth, &startQuarter, &startDay, &startIsQuarter, &shownStart,
                                 &journalStart, &printTurnover, &currentPage, &lastPage})
        EXPECT_TRUE(v->isEmpty());
    for (const std::int16_t* i : {&gridTouched, &activateGuard, &searchScope, &sortScope, &sortDirection,
                                  &safetyStock, &endIsQuarter, &importTargetCode})
        EXPECT_EQ(*i, 0);
    for (const std::int32_t* i : {&nextProductNo, &savedLastPage, &pageIndex, &firstPage})
        EXPECT_EQ(*i, 0);
    EXPECT_EQ(printQuantity, 0);
    for (const std::string& s : intervalClientLists)
        EXPECT_EQ(s, "");
}

TEST(Globals, StartAsTheProgramStarts) {
    resetGlobals();
    expectProgramStart();
}

// Writes values other than the start values into globals of every type group, so a reset that
// skips one of those written leaves a value expectProgramStart reports.
TEST(Globals, ResetRestoresTheStartValues) {
    appPath = "/opt/tolvix";
    currentWindowName = "dataInputFm1";
    openState = "Open";
    gridTouched = vb::vbTrue;
    activateGuard = 2;
    // The variants are filled with different kinds of content, here 16-bit integers, below a
    // double, strings and a date; the reset must bring each back to Empty, not to a zero of that
    // kind.
    scopeCode = std::int16_t(7);
    savedClientScope = std::int16_t(8);
    savedSalesScope = std::int16_t(9);
    savedStockScope = std::int16_t(4);
    searchScope = 22;
    sortScope = 22;
    sortDirection = 2;
    currentClientNo = "1001";
    nextClientNo = 1002.0;
    nextOrderNo = "100001";
    nextProductNo = 1001;
    safetyStock = 2;
    rangeStart = "2004-1";
    rangeEnd = "2004-12";
    startIsQuarter = std::int16_t(1);
    endIsQuarter = 1;
    shownStart = vb::Variant::date(vb::DateSerialOf(2004, 2, 1));
    printTurnover = 27.5;
    printQuantity = 3;
    currentPage = 4;
    savedLastPage = 9;
    firstPage = 1;
    // First and last slot, 0 and 25, so a reset that stops short at either end shows.
    intervalClientLists[0] = "'1001', '1002'";
    intervalClientLists[25] = "'1003'";
    importTargetCode = 3;

    resetGlobals();
    expectProgramStart();
}

TEST(Globals, AnEmptyVariantIsZeroAndPrintsAsNothing) {
    resetGlobals();
    // Empty counts as 0 in a comparison yet gives "" as text, not "0"; once 7 is assigned the text
    // is "7".
    EXPECT_TRUE(scopeCode == vb::Variant(0));
    EXPECT_EQ(vb::textOf(scopeCode), "");
    scopeCode = std::int16_t(7);
    EXPECT_EQ(vb::textOf(scopeCode), "7");
    // Puts the 7 away so that it does not outlive this test.
    resetGlobals();
}

}  // namespace
