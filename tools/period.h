#pragma once
// The period of the list windows, apart from its dialog: the condition on 日期
// built from the choices of timeDefineFm2, the refusals of choices that name
// no real period, and the rebuild of the period copies with it.
//
// The condition is one text that serves both as the condition of a statement
// and as the filter of a recordset, with the same rows selected either way:
// comparisons of 日期 with date literals #year-month-day# (no leading zeros),
// for example 日期 >= #2004-1-1# And 日期 <= #2004-12-31#, and for a range
// (start) And (end). It names no last day of a month: a month or quarter ends
// before the first day of the next one, so month lengths need no rule.
#include <string>

#include "platform/ado/ado.h"

namespace tools {

// One side (start or end) of a period as the dialog records it: texts, ""
// when not chosen, and whether the side is a quarter.
struct PeriodSide {
    std::string year;     // four digits
    std::string month;    // "1" to "12"
    std::string quarter;  // "1" to "4"
    std::string day;      // "1" to "31"
    bool isQuarter = false;
};

// What a side stands for: a day when month and day are set, a month when the
// month alone is, a quarter when the side is a quarter, else a year.
enum class PeriodKind { Year, Quarter, Month, Day };
PeriodKind periodKind(const PeriodSide& side);

// The comparison chosen in the dialog.
enum class Comparison {
    None,
    After,   // "> 大于": after the period (a day: that day and after)
    Before,  // "< 小于": before the period
    Equal,   // "= 等于": the period itself
    Range    // from the start to the end, both included
};

// The refusals of choices that make no real period. A side that names a day
// the month does not have (2004-2-30, 2005-2-29) or a value out of its list;
// an end that names a month, quarter or day without a year of its own, or a
// day without a month of its own.
inline constexpr const char* kNoSuchDate = "该日期不存在！";
inline constexpr const char* kEndYearMissing = "请选择终止年份！";
inline constexpr const char* kEndMonthMissing = "请选择终止月份！";
// A rebuild that failed: the previous period stays (the error follows on the
// next line of the message).
inline constexpr const char* kPeriodRebuildFailed = "时间段数据生成失败，原数据未改变！";

// "" when the start (and, for a range, the end) make a period of real dates;
// otherwise the message that refuses it. Comparison::None is no refusal here
// (the dialog asks for a comparison itself).
std::string periodRefusal(Comparison comparison, const PeriodSide& start, const PeriodSide& end);

// The condition on 日期 for the comparison. The end is read only for a range.
// Choices that periodRefusal refuses raise VbError(InvalidProcedureCall)
// with that message, so no condition of an unreal date is ever made; so does
// Comparison::None.
std::string periodCondition(Comparison comparison, const PeriodSide& start, const PeriodSide& end);

// The data-set code of the period twin of a base code: 1→7, 2→9, 3→4, 11→12,
// 15→16, 18→19, 20→21; any other code stays as it is (23, the transfers,
// has no period copy).
int periodScope(int code);

// The six period copies, each open on its new table.
struct PeriodCopies {
    ado::RecordsetPtr client;       // clientTable2: the customers with lines in the period
    ado::RecordsetPtr buy;          // buyList2
    ado::RecordsetPtr product;      // productTable2
    ado::RecordsetPtr productBank;  // product_Bank2
    ado::RecordsetPtr returns;      // return_Bank2
    ado::RecordsetPtr noUse;        // no_use_Bank2
};

// Drops and makes again the six period copies on dbConnection with the
// condition (a copy that does not exist yet is only made) and opens a new
// recordset on each. The shared recordsets are not touched. Errors raise;
// run it inside a transaction so that a failure leaves the old copies.
PeriodCopies makePeriodCopies(const std::string& condition);

// The rebuild of a confirmed period, all or nothing:
//   1. in one transaction: the six copies, then clientSum_Count of the new
//      clientTable2 over the new buyList2 (the customers' totals within the
//      period), then the filters of buyRs and productRs set to the condition
//      (a closed one is left alone);
//   2. the six shared period recordsets replaced by the new ones
//      (clientPeriodRs, buyPeriodRs, productPeriodRs, productBankPeriodRs,
//      returnPeriodRs, noUsePeriodRs), each on its first row (at its end
//      when it has none);
//   3. scopeCode switched to its period twin (periodScope); for 1, 2 and 3
//      also savedClientScope, savedSalesScope, savedStockScope.
// Nothing else is loaded or changed: no window, no other filter, no
// rangeStart or rangeEnd. When any step fails the transaction is rolled
// back, the copies, the period recordsets, the two filters and scopeCode are
// as they were, and the error is raised.
void rebuildPeriodTables(const std::string& condition);

}  // namespace tools
