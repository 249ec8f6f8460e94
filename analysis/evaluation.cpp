#include "analysis/evaluation.h"

#include <algorithm>
#include <cstdint>

#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/ado/command.h"
#include "data/globals.h"
#include "platform/vb/error.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

namespace evaluation {

// ---- the data set a window shows ----

void setScope(int code) { scopeCode = vb::Variant(std::int16_t(code)); }

void reopenCustomerLines(const std::string& condition) {
    const std::string number = vb::trimmedText(clientRs->Fields("客户编号").Value());
    const NumberCondition c = numberCondition(dbConnection, "buyList", "客户编号", number);
    std::string sql = "Select * From buyList Where " + c.text;
    if (!condition.empty()) sql += " And (" + condition + ")";
    reopen_rs(buyRs, sql, c.params);
}

// ---- the share text ----

std::string shareText(double s) {
    if (s == 0) return "0";
    if (s >= 100) return "100";
    const std::string t = vb::numText(s);
    if (s < 1) return vb::Left(t, 3);
    if (s < 10) return vb::Left(t, 4);
    return vb::Left(t, 5);
}

// ---- measures and totals ----

const char* measureField(Measure m) {
    switch (m) {
    case Measure::Spend: return "消费合计";
    case Measure::Profit: return "差额利润";
    default: return "购买数";
    }
}

const char* measureSort(Measure m) {
    switch (m) {
    case Measure::Spend: return "消费合计 desc";
    case Measure::Profit: return "差额利润 desc";
    default: return "购买数 desc";
    }
}

double Totals::of(Measure m) const {
    switch (m) {
    case Measure::Spend: return spend;
    case Measure::Profit: return profit;
    default: return quantity;
    }
}

namespace {

// A value of a total column: no value counts 0.
double amount(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : vb::CDbl(v); }

}  // namespace

RawTotals rawCustomerTotals(bool period) {
    ado::RecordsetPtr t = ado::Recordset::open(
        dbConnection,
        period ? "Select Sum(消费合计) As totalA, Sum(差额利润) As totalB, Sum(购买数) As totalC From clientTable2"
               : "Select Sum(消费合计) As totalA, Sum(差额利润) As totalB, Sum(购买数) As totalC From clientTable");
    RawTotals r;
    r.spend = t->Fields("totalA").Value();
    r.profit = t->Fields("totalB").Value();
    r.quantity = t->Fields("totalC").Value();
    return r;
}

Totals customerTotals(bool period) {
    const RawTotals raw = rawCustomerTotals(period);
    return {amount(raw.spend), amount(raw.profit), amount(raw.quantity)};
}

// ---- the analyses ----

namespace {

// Rows [0, count) of the source's current view appended to clientTable3,
// every field by position, the serial number included, through one prepared
// statement.
void copyLeading(ado::Recordset& src, long count) {
    if (count <= 0) return;
    const int cols = src.FieldCount();
    ado::RowInserter insert(dbConnection, "clientTable3", static_cast<std::size_t>(cols));
    for (long r = 0; r < count; ++r)
        for (int c = 0; c < cols; ++c) insert.add(src.cell(r, c));
    insert.finish();
}

// The columns of the three measures in the source.
struct MeasureColumns {
    int spend, profit, quantity;
};
MeasureColumns measureColumns(ado::Recordset& src) {
    return {src.Fields("消费合计").index(), src.Fields("差额利润").index(), src.Fields("购买数").index()};
}

// The running sums of the kept customers, kept as the totals of the whole
// are (vb::Sum), so that keeping every customer gives the whole's figures.
struct Running {
    vb::Sum spend, profit, quantity;
    void add(ado::Recordset& src, const MeasureColumns& c, long row) {
        spend += amount(src.cell(row, c.spend));
        profit += amount(src.cell(row, c.profit));
        quantity += amount(src.cell(row, c.quantity));
    }
    double of(Measure m) const {
        switch (m) {
        case Measure::Spend: return spend.value();
        case Measure::Profit: return profit.value();
        default: return quantity.value();
        }
    }
    void into(AnalysisResult& r) const {
        r.spend = spend.value();
        r.profit = profit.value();
        r.quantity = quantity.value();
    }
};

// Where the walk leaves the source: on the last kept row, past the end when
// every row was kept, on the first row when nobody was.
void leaveSource(ado::Recordset& src, long kept) {
    const long rows = src.RecordCount();
    if (rows == 0) return;
    if (kept >= rows) {
        src.MoveLast();
        src.MoveNext();
    } else {
        src.setCurrentViewRow(std::max<long>(0, kept - 1));
    }
}

}  // namespace

AnalysisResult ratioCopy(ado::RecordsetPtr& source, Measure m, float bound, bool periodTotals) {
    AnalysisResult r;
    ado::RecordsetPtr keep = source;  // the walk holds the object even if the variable is replaced
    ado::Recordset& src = *keep;
    ado::inTransaction(dbConnection, [&] {
        dbConnection.Execute("Delete * From clientTable3");
        r.totals = customerTotals(periodTotals);
        src.setFilter("");
        src.setSort(measureSort(m));
        const MeasureColumns c = measureColumns(src);
        const long rows = src.RecordCount();
        if (r.totals.of(m) != 0) {
            // The share is the running sum over the measure summed in the same
            // order and precision, so the last customer above 0 brings it to
            // exactly 1 and 100% keeps every one of them and nobody with 0;
            // against the table's own sum, the last few could be cut off or a
            // 0 let in by rounding.
            const int mc = m == Measure::Spend ? c.spend : m == Measure::Profit ? c.profit : c.quantity;
            vb::Sum walkedSum;
            for (long row = 0; row < rows; ++row) walkedSum += amount(src.cell(row, mc));
            const double walked = walkedSum.value();
            // The bound is held in single precision (80% as 0.800000011920929);
            // the share is compared with the percentage it stands for, so an
            // exact 80% stops there.
            const double limit = vb::Val(vb::singleText(bound));
            Running running;
            for (long row = 0; row < rows; ++row) {
                running.add(src, c, row);
                ++r.kept;
                const double share = walked == 0 ? 0.0 : running.of(m) / walked;
                if (share >= limit) break;
            }
            running.into(r);
        }
        copyLeading(src, r.kept);
    });
    leaveSource(src, r.kept);
    return r;
}

AnalysisResult rankingCopy(ado::RecordsetPtr& source, const Measure* m, double n, bool periodTotals) {
    AnalysisResult r;
    ado::RecordsetPtr keep = source;
    ado::Recordset& src = *keep;
    ado::inTransaction(dbConnection, [&] {
        dbConnection.Execute("Delete * From clientTable3");
        r.totals = customerTotals(periodTotals);
        if (m) src.setSort(measureSort(*m));
        const MeasureColumns c = measureColumns(src);
        const long rows = src.RecordCount();
        Running running;
        for (long row = 0; row < rows; ++row) {
            running.add(src, c, row);
            ++r.kept;
            if (double(r.kept) >= n) break;
        }
        running.into(r);
        copyLeading(src, r.kept);
    });
    leaveSource(src, r.kept);
    return r;
}

PanelRow customerRow(long kept, long baseRows) {
    const double share = baseRows == 0 ? 0.0 : 100.0 * double(kept) / double(baseRows);
    return {share == 0 ? "0" : std::to_string(kept), shareText(share) + "%"};
}

// ---- one customer's spend ----

void saveCustomerCostTotal(ado::Connection& db, ado::Recordset& customer, ado::Recordset& lines,
                           ado::Recordset& summary) {
    if (summary.State() != ado::adStateOpen)
        throw vb::VbError(vb::err::ObjectClosed, "客户消费汇总记录集没有打开，不能添加汇总行。");
    if (lines.RecordCount() == 0) {
        // The zero is saved, like the total of the other branch.
        customer.Fields("消费合计") = vb::Variant(0.0);
        customer.Update();
        return;
    }
    std::int16_t count = 0;
    vb::Sum total;
    lines.MoveFirst();
    while (!lines.EOF_()) {
        if (count == 32767) throw vb::VbError(vb::err::Overflow, "溢出");
        ++count;
        total += vb::CDbl(lines.Fields("实付").Value());
        lines.MoveNext();
    }
    ado::inTransaction(db, [&] {
        customer.Fields("消费合计") = vb::Variant(total.value());
        customer.Update();
        summary.AddNew();
        for (const char* f : {"客户编号", "联系人", "单位名称", "消费合计"}) summary.Fields(f) = customer.Fields(f).Value();
        summary.Fields("购买物品数") = vb::Variant(count);
        summary.Update();
    });
}

// ---- work tables ----

namespace {

// Drops a work table when it is there: a missing one is nothing to drop.
void dropIfThere(ado::RecordsetPtr& rs, const std::string& table) {
    if (dbConnection.tableExists(table)) reopen_rs(rs, "Drop Table " + table);
}

}  // namespace

void recreateWorkTables() {
    ado::inTransaction(dbConnection, [] {
        dropIfThere(clientPeriodRs, "clientTable2");
        reopen_rs(clientPeriodRs, "Select Top 1 * Into clientTable2 From clientTable");
        dropIfThere(analysisRs, "clientTable3");
        reopen_rs(analysisRs, "Select Top 1 * Into clientTable3 From clientTable");
    });
}

void rebuildBuyerTables() {
    ado::RecordsetPtr period, result;
    // A buyer is a customer some line names, however either spells the number.
    const NumberCondition buyers = namedByLines("clientTable", "客户编号", "buyList", "客户编号");
    ado::inTransaction(dbConnection, [&] {
        reopen_rs(period, "Drop Table clientTable2");
        reopen_rs(period, "Select * Into clientTable2 From clientTable Where " + buyers.text, buyers.params);
        reopen_rs(period, "Select * From clientTable2");
        reopen_rs(result, "Drop Table clientTable3");
        reopen_rs(result, "Select Top 1 * Into clientTable3 From clientTable Where " + buyers.text, buyers.params);
        reopen_rs(result, "Select * From clientTable3");
    });
    clientPeriodRs = period;
    analysisRs = result;
}

// ---- distributions ----

long rebuildDistribution(const Distribution& d, bool period) {
    ado::RecordsetPtr groups = ado::Recordset::open(dbConnection, period ? d.periodGroups : d.groups);
    ado::RecordsetPtr totalRs = ado::Recordset::open(dbConnection, period ? d.periodTotal : d.total);
    const long total = long(amount(totalRs->Fields("数量").Value()));
    const std::string insert =
        std::string("Insert Into ") + d.table + " (" + d.field + ", 数量, 百分率) Values (?, ?, ?)";
    ado::inTransaction(dbConnection, [&] {
        dbConnection.Execute(d.empty);
        if (total == 0) return;
        if (groups->RecordCount() == 0) return;
        groups->MoveFirst();
        while (!groups->EOF_()) {
            const std::string name = vb::trimmedText(groups->Fields(d.field).Value());
            const double count = amount(groups->Fields("数量").Value());
            // The division comes first: 29 of 100 is 29, not 28.99.
            const double r = (count / double(total)) * 100.0;
            dbConnection.Execute(insert, {vb::Variant(name), vb::Variant(count), vb::Variant(shareText(r) + "%")});
            groups->MoveNext();
        }
    });
    reopen_rs(workRs, d.select);
    return total;
}

}  // namespace evaluation
