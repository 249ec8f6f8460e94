#pragma once
// The operations of the customer evaluation, apart from its windows: the
// share text, the totals of a customer table, the ratio and ranking copies
// into clientTable3, the work-table rebuilds of the evaluation window and the
// distribution tables by region and industry. Each write runs in one
// transaction on dbConnection: a failure rolls it back, leaves the tables as
// they were and raises the error for the window to show.
#include <string>

#include "app/list_window.h"
#include "platform/ado/ado.h"

namespace evaluation {

// ---- the data set a window shows ----

// scopeCode as a number; 0 when it holds none.
using app::scopeNumber;
void setScope(int code);

// buyRs reopened on the purchase lines of clientRs's current customer (its
// number trimmed, bound), narrowed by a ready condition when it is not empty.
void reopenCustomerLines(const std::string& condition);

// ---- the share text ----

// A share s in percent as the panels and the distribution tables write it:
// its general decimal text (15 significant digits) cut, never rounded, to 3
// characters below 1 (negative shares included), 4 from 1 to below 10, 5 from
// 10 to below 100; "0" at exactly 0 and "100" at 100 or more. No "%".
// 33.3333333333333 → "33.33", 0.5 → "0.5", 100.000000000001 → "100".
std::string shareText(double s);

// ---- measures ----

// 1 spend 消费合计, 2 margin profit 差额利润, 3 items bought 购买数.
enum class Measure { Spend = 1, Profit = 2, Quantity = 3 };
const char* measureField(Measure m);
// "消费合计 desc", "差额利润 desc", "购买数 desc".
const char* measureSort(Measure m);

// The totals of a customer table: Σ 消费合计, Σ 差额利润, Σ 购买数 of
// clientTable (period false) or clientTable2 (period true). A sum the
// database gives without a value counts 0.
struct Totals {
    double spend = 0, profit = 0, quantity = 0;
    double of(Measure m) const;
};
Totals customerTotals(bool period);
// The same, keeping which sums came back without a value (the refresh
// leaves the label of such a sum as it was).
struct RawTotals {
    vb::Variant spend, profit, quantity;
};
RawTotals rawCustomerTotals(bool period);

// ---- the analyses ----

// What an analysis leaves for the summary panel.
struct AnalysisResult {
    Totals totals;                              // of the whole source table
    double spend = 0, profit = 0, quantity = 0; // running sums of the kept customers
    long kept = 0;                              // rows written to clientTable3
};

// The ratio analysis: empties clientTable3 and copies into it, field by field
// by position, the source's rows from the first of its view sorted by the
// measure (descending, stable) until the running share of the measure's total
// reaches bound (the percentage the single-precision bound stands for; the
// share against the measure summed in the walk's order, so 100% keeps every
// row above 0); nobody when the measure's total is 0. The source's filter is cleared first. Totals are those of
// clientTable, or of clientTable2 when periodTotals. All in one transaction;
// the source ends on the last kept row, or past its end when all were kept.
AnalysisResult ratioCopy(ado::RecordsetPtr& source, Measure m, float bound, bool periodTotals);

// The ranking: the first N rows of the source's view (at least 1, at most
// all) copied likewise, in one transaction. The source is sorted by the
// measure when one is given (nullptr keeps its order); its filter stays. A
// total of 0 keeps nobody out: a measure whose total is 0 shows 0.
AnalysisResult rankingCopy(ado::RecordsetPtr& source, const Measure* m, double n, bool periodTotals);

// The customer row of the panel: kept against base rows, the count ("0"
// when the share is 0) and the share text with "%". The measure rows are
// views::shareTexts.
struct PanelRow {
    std::string value, share;
};
PanelRow customerRow(long kept, long baseRows);

// ---- one customer's spend ----

// The spend total of the customer on customer's current row from the lines
// its purchase recordset shows (lines, walked from its first row): Σ 实付 is
// saved as the customer's 消费合计 and a row of summary gets the customer's
// 客户编号, 联系人, 单位名称, that 消费合计 and the number of lines as
// 购买物品数, in one transaction on db. Without lines 0 is saved and no row is
// added. A closed summary raises before anything is written, as do more than
// 32767 lines (the count is an Integer).
void saveCustomerCostTotal(ado::Connection& db, ado::Recordset& customer, ado::Recordset& lines,
                           ado::Recordset& summary);

// ---- the work tables of the evaluation window ----

// The load's copies: clientTable2 and clientTable3 made anew as copies of at
// most one row of clientTable, in one transaction (a table that does not exist
// is not dropped). clientPeriodRs and analysisRs end closed.
void recreateWorkTables();
// The buyers' copies: clientTable2 holds every customer with a purchase line,
// clientTable3 one of them; clientPeriodRs and analysisRs are reopened on them.
// One transaction.
void rebuildBuyerTables();
// ---- the distributions ----

// The statements of one distribution window: its field, its result table,
// and the grouping and total statements over clientTable and clientTable2.
struct Distribution {
    const char* field;         // 地区 or 行业
    const char* table;         // clientplaceTable or clientlineTable
    const char* groups;        // over clientTable
    const char* periodGroups;  // over clientTable2
    const char* total;
    const char* periodTotal;
    const char* empty;         // "Delete * From …"
    const char* select;        // "Select * From …"
};

// Rebuilds the distribution's result table from clientTable or clientTable2
// (period) in one transaction: one row per group in the order the grouping
// returns (largest count first), with the trimmed name, the count and the
// share text of count ÷ total × 100 with "%"; nothing when the total is 0.
// Customers without a value count nowhere; their group comes last with 0 and
// "0%". workRs is then reopened on the table, its rows as written. Returns the
// number of customers counted.
long rebuildDistribution(const Distribution& d, bool period);

}  // namespace evaluation
