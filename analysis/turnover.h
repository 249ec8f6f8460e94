#pragma once
// Turnover by period, apart from its windows: the period keys cut from a
// purchase line's date text, and the refill of the work table saleTable with
// one (key, amount) row per purchase line, summed by the database into the
// turnover per key.
//
// The main window's four commands and the evaluation window's four
// procedures both build saleTable with these routines; they differ only in
// what a line whose month part names no month gets as its quarter or
// half-year key (UnmatchedKey).
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"

namespace analysis {

enum class TurnoverPeriod { Month, Season, HalfYear, Year };

// The grouping statement that sums saleTable by key. Its rows come in time
// order: by the year, then by the month, quarter or half year as a number
// (2004-2 before 2004-10, 上半年 before 下半年), the key's text last; the
// empty key first. Compared as text the months would run 2004-1, 2004-10,
// 2004-11, 2004-12, 2004-2, and the chart and the report with them.
inline constexpr const char* kTurnoverSums =
    "Select 日期, Sum(实收) As 营业额 From saleTable Group By 日期 "
    "Order By Val(日期), Val(Mid(日期, InStr(日期 & '-', '-') + 1)), 日期";

// The title of a period's turnover window and report:
// "营 业 额 统 计(按月)", "营 业 额 统 计(按季度)", "营 业 额 统 计(按半年)", "营 业 额 统 计(按年)".
const char* turnoverTitle(TurnoverPeriod period);

// The month key of a date text (year-month-day without leading zeros): the
// text with blanks at both ends removed, cut to its first 7 characters, and a
// "-" in the 7th place dropped. "2004-2-1" → "2004-2", "2004-11-21" →
// "2004-11", "" → "".
std::string monthKey(std::string_view dateText);
// The month part of a month key: its characters from the 6th on ("2", "11";
// "" for an empty key).
std::string monthPart(std::string_view monthKey);

// The period key of a line whose date reads dateText:
//   month      the month key                                   2004-9
//   season     first 4 characters, "-1季度" .. "-4季度"          2004-3季度
//   half year  first 4 characters, "-上半年" or "-下半年"         2004-下半年
//   year       first 4 characters, "年"                          2004年
// The month part is compared as text with "1" to "12": for a season or half
// year whose month part is none of them (an undated line, a date text of
// another form) there is no key and nullopt comes back.
std::optional<std::string> periodKey(TurnoverPeriod period, std::string_view dateText);

// What a line without a key of its own gets.
enum class UnmatchedKey {
    Empty,        // the empty text (the main window's commands)
    PreviousLine  // the key of the line before it, the empty text for the first (the evaluation window)
};

// Empties saleTable and writes one row per purchase line of the recordset's
// current view, in its order: 日期 = the line's period key (its 日期 read as
// text, a Null date as ""), 实收 = its 实付 (Null stays Null). Then opens a
// recordset on kTurnoverSums and returns it; the caller makes it saleRs.
// Everything runs in one transaction on the lines' connection: when a step
// fails the transaction is rolled back, saleTable is as it was, nothing is
// returned and the error is raised. Afterwards the lines recordset stands on
// its last row (an empty one is not moved).
ado::RecordsetPtr turnoverSums(ado::Recordset& lines, TurnoverPeriod period, UnmatchedKey unmatched);

}  // namespace analysis
