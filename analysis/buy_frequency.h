#pragma once
// Buying frequency, apart from its windows: customers who bought in a
// reference month, counted by the number of months back to their latest
// earlier purchase month (the interval), with the count and share texts of
// month_Table and the customer lists of intervalClientLists; and the copy of
// one interval's customers into clientTable3.
//
// The main window's command "购买频率" and the evaluation window's procedure
// both run buyFrequencyAnalysis; FrequencyRules holds where they differ (the
// reference month, the customers left out, which earlier month is the
// latest, what a month without buyers leaves behind).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/ado.h"

namespace analysis {

// Intervals 1 to 25 are positions of month_Table and indexes of
// intervalClientLists; 0 is neither counted nor listed.
inline constexpr int kIntervals = 26;
using IntervalLists = std::array<std::string, kIntervals>;

// The statements, as the work tables are made and read.
inline constexpr const char* kFrequenceGrouping =
    "Select 日期, 客户编号, Count(订单号) As 购买次数 Into buy_Frequence_Table2 From buy_Frequence_Table Group By 日期, 客户编号 ";
// The reference key closes the two statements in quotes (a quote inside it doubled).
inline constexpr const char* kMonthClients = "Select distinct 客户编号 From buy_Frequence_Table2 Where 日期 = '";
inline constexpr const char* kEarlierMonths = "Select * From buy_Frequence_Table2 Where Not 日期 = '";
inline constexpr const char* kMonthTable = "Select * From month_Table";

// The year and the month number of a month key, read as vb::Val reads them:
// its first 4 characters, and its characters from the 6th on ("" reads 0).
double keyYear(std::string_view monthKey);
double keyMonth(std::string_view monthKey);

// The reference key of a day: the month key of its date text (2004-11-5 →
// "2004-11").
std::string referenceKeyOf(double dateSerial);

// A count as month_Table holds it: "0" for none, else a blank and the digits
// (" 3").
std::string countText(long count);
// A share of the total: vb::Str of 100 × count ÷ total, cut to 5 characters
// when longer, then "%": 1 of 3 " 33.3%", 2 of 3 " 66.6%", 1 of 16 " 6.25%",
// 1 of 200 " .5%", 0 " 0%". total must not be 0.
std::string shareText(long count, long total);

// How the interval of a customer is found.
enum class IntervalRule {
    // Years apart 0: the month difference; 1: the difference + 12; any other
    // number of years: 25. An interval below 1 (the latest earlier month lies
    // later in the reference year) is counted nowhere.
    MainWindow,
    // A negative number of years counts as 0; 0 and 1 as above; two or more
    // years: left out. An interval below 1 counts as 1.
    Evaluation
};
// The interval of a customer of the reference month whose latest earlier
// month is latestKey; 0 when the customer is counted nowhere.
int buyingInterval(IntervalRule rule, std::string_view referenceKey, std::string_view latestKey);

// Which of a customer's earlier months is the latest: the last in a stable
// order of the rows by
enum class LatestMonth {
    Calendar,  // year, then month number (2004-10 after 2004-2)
    Text       // the key as text (2004-2 after 2004-10), as a sort by 日期 has it
};

struct FrequencyRules {
    std::string referenceKey;  // the month whose customers are counted
    IntervalRule intervals = IntervalRule::MainWindow;
    LatestMonth latest = LatestMonth::Calendar;
    // true (the main window): every entry of the lists is emptied and both
    // rows of month_Table are zeroed before the count, and stay so when
    // nobody bought in the reference month. false (the evaluation window):
    // when nobody bought in the reference month, month_Table and the lists
    // keep what they held and the earlier months are not opened; otherwise
    // entries 1 to 24 are emptied and entries 0 and 25 kept.
    bool clearBeforeCount = true;
};

// The lists as a run empties them before its count (rules.clearBeforeCount).
IntervalLists clearedLists(const FrequencyRules& rules, const IntervalLists& lists);

// The count over the customers of the reference month, in memory.
struct IntervalCounts {
    std::array<long, kIntervals> counts{};  // by interval; 0 is always 0
    IntervalLists lists;                    // "'12', 'O''Brien'": each number quoted, quotes doubled
    std::string lastCustomer;               // the last customer examined ("" when none)
    long customers = 0;                     // customers examined
};

// One pass over the earlier months: for each customer of monthClients (field
// 客户编号, in its order, blanks at both ends removed) the rows of
// earlierMonths (fields 日期 and 客户编号) with the same number, compared by
// vb::numberKey (blanks of every kind, case and full-width forms folded),
// are that customer's earlier months; the latest (rules.latest) gives the
// interval. A customer with no earlier month is counted nowhere; a number
// that is empty or blanks alone is no customer and is not examined. The lists start from
// `lists`, emptied as rules.clearBeforeCount says. Neither recordset is moved.
IntervalCounts countIntervals(ado::Recordset& monthClients, ado::Recordset& earlierMonths,
                              const FrequencyRules& rules, const IntervalLists& lists);

// What one run leaves for the shared recordsets and globals.
struct FrequencyResult {
    ado::RecordsetPtr frequence;     // on kEarlierMonths (nullptr when not opened)
    ado::RecordsetPtr monthClients;  // on kMonthClients
    ado::RecordsetPtr monthTable;    // on kMonthTable, on its last row (nullptr when not opened)
    bool anyCustomer = false;        // somebody bought in the reference month
    IntervalCounts counts;           // lists as they are after the run
};

// The whole analysis over the purchase lines of the recordset's current view,
// in one transaction on its connection:
//   1. buy_Frequence_Table emptied and refilled, one row per line: 日期 = the
//      month key of its 日期, 客户编号 and 订单号 with blanks at both ends
//      removed (Null gives "");
//   2. buy_Frequence_Table2 dropped (when it exists) and made again by
//      kFrequenceGrouping;
//   3. the customers of the reference month and their earlier months opened,
//      and counted (countIntervals);
//   4. month_Table's first row set to the count texts and its last row to the
//      share texts of the counts over their total ("0" everywhere when the
//      total is 0), every position from 1 to its last field; a count whose
//      interval has no field is not recorded (its customer is still listed).
// When a step fails the transaction is rolled back, every table is as it was
// and the error is raised; the lines recordset is not moved either way.
// A month_Table without rows is refused with an error (main window rules) or
// ends the run before the count, with the lists only emptied
// (clearBeforeCount false).
FrequencyResult buyFrequencyAnalysis(ado::Recordset& lines, const FrequencyRules& rules, const IntervalLists& lists);

// The numbers an entry of intervalClientLists quotes, as they are (quotes
// undoubled): "'12', 'O''Brien'" → {"12", "O'Brien"}.
std::vector<std::string> intervalNumbers(std::string_view entry);

// The drill-down's copy, in one transaction: "Drop Table clientTable3" (when
// it exists), then clientTable's rows whose 客户编号 is one of the numbers
// (bound values) copied into a new clientTable3, and a recordset opened on
// "Select * From clientTable3 ". When no customer is left (the numbers name
// nobody in clientTable any more) the rebuild is rolled back, clientTable3 is
// as it was and nullptr comes back. A failure rolls back and raises.
ado::RecordsetPtr intervalCustomerTable(ado::Connection& connection, const std::vector<std::string>& numbers);

}  // namespace analysis
