/*
 * Fills the work tables behind the drill-down windows, sums a customer's lines and offers small
 * helpers to the list windows. Both table rebuilds go through one template that drops, refills and
 * reopens inside a transaction and puts the caller's recordset back on failure. The sums flow from
 * sumLines through shareTexts into the labels that statisticA sets. The helpers work on the shared
 * recordsets and range globals directly, so the order in which a window calls them matters.
 */
#include "analysis/view_common.h"

#include <QHBoxLayout>

#include "analysis/evaluation.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

namespace views {

namespace {

// Runs a rebuild of a work table as one transaction. The recordset the
// rebuild reopens gets back what it held when the rebuild fails, so a view
// bound to the old table keeps showing it.
template <class F>
void rebuild(const char* table, ado::RecordsetPtr& opened, F&& make) {
    // This second reference keeps the old recordset alive while make points the shared variable at
    // a new one.
    ado::RecordsetPtr before = opened;
    try {
        ado::inTransaction(dbConnection, [&] {
            // A table that is not there needs no drop.
            if (dbConnection.tableExists(table)) run_sql(std::string("Drop Table ") + table);
            make();
        });
    } catch (...) {
        // The transaction restores only the database; the variable in memory has to be put back by
        // hand before the error goes on to the caller.
        opened = before;
        throw;
    }
}

// Null and empty cells count as 0, while a text that isn't a number raises an error instead of
// being skipped.
double number(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    return vb::CDbl(v);
}

}  // namespace

long rebuildProductBuyers(const std::string& productNo) {
    long buyers = 0;
    rebuild("clientTable3", productClientRs, [&] {
        // The buyers are the customers the product's lines name, however
        // either side spells its numbers.
        const NumberCondition product = numberCondition(dbConnection, "buyList", "产品编号", productNo);
        // The first condition picks the product's lines and the second the customers those lines
        // name, so a customer with several lines is still copied once. The values travel in
        // params, apart from the SQL text.
        const NumberCondition named = namedByLines("clientTable", "客户编号", "buyList", "客户编号", product);
        run_sql("Select * Into clientTable3 From clientTable Where " + named.text, named.params);
        reopen_rs(productClientRs, "Select * From clientTable3");
        buyers = productClientRs->RecordCount();
    });
    return buyers;
}

// The statement runs after tempTable2 has been filled, so it should select from that table; it may
// group or sort, and the count returned is that of its rows.
long rebuildCustomerLines(const std::string& customerNo, bool fromPeriod, ado::RecordsetPtr& lines,
                          const std::string& statement) {
    long count = 0;
    rebuild("tempTable2", lines, [&] {
        // The period copy has no index on its numbers.
        const char* table = fromPeriod ? "buyList2" : "buyList";
        const NumberCondition c = numberRowsCondition(dbConnection, table, "客户编号", customerNo, !fromPeriod);
        run_sql(std::string("Select * Into tempTable2 From ") + table + " Where " + c.text, c.params);
        reopen_rs(lines, statement);
        count = lines->RecordCount();
    });
    return count;
}

// Cells are read by row and field index, so the current row doesn't move during the loop. Without
// rows the sums are 0 and the fields aren't checked.
LineSums sumLines(ado::Recordset& rs) {
    LineSums s;
    const long n = rs.RecordCount();
    if (n <= 0) return s;
    const int paid = rs.fieldIndex("实付");
    const int profit = rs.fieldIndex("差额利润");
    const int quantity = rs.fieldIndex("数量");
    // A missing field raises its own error.
    if (paid < 0) rs.Fields("实付");
    if (profit < 0) rs.Fields("差额利润");
    if (quantity < 0) rs.Fields("数量");
    vb::Sum paids, profits, quantities;
    for (long r = 0; r < n; ++r) {
        paids += number(rs.cell(r, paid));
        profits += number(rs.cell(r, profit));
        quantities += number(rs.cell(r, quantity));
    }
    s.paid = paids.value();
    s.profit = profits.value();
    s.quantity = quantities.value();
    // Callers find the recordset on its last line, whatever row it stood on before.
    rs.MoveLast();
    return s;
}

ShareTexts shareTexts(double sum, double total) {
    // A sum of 50 against a total of 400 gives 12.5. A total of 0 is caught first to avoid the
    // division, and the value then reads "0" even if the sum isn't 0.
    const double share = total == 0 ? 0 : 100 * sum / total;
    if (share == 0) return {"0", "0%"};
    return {vb::numText(sum), evaluation::shareText(share) + "%"};
}

// The totals come from the per-customer columns of the customer table, not from the purchase
// lines, so those columns must be up to date for the shares to be right. The captions are set
// last, so an error while summing leaves the labels unchanged.
void statisticA(ado::RecordsetPtr& lines, bool periodTotals, forms::Label& paid, forms::Label& paidShare,
                forms::Label& profit, forms::Label& profitShare, forms::Label& quantity,
                forms::Label& quantityShare) {
    ado::RecordsetPtr totals = ado::Recordset::open(
        dbConnection, periodTotals
                          ? "Select Sum(消费合计) As totalA, Sum(差额利润) As totalB, Sum(购买数) As totalC From clientTable2"
                          : "Select Sum(消费合计) As totalA, Sum(差额利润) As totalB, Sum(购买数) As totalC From clientTable");
    double totalA = 0, totalB = 0, totalC = 0;
    if (totals->RecordCount() > 0) {
        // Sum over a table without rows still returns one row, holding Null; sumValue turns that
        // into 0.
        totalA = sumValue(totals->Fields("totalA").Value());
        totalB = sumValue(totals->Fields("totalB").Value());
        totalC = sumValue(totals->Fields("totalC").Value());
    }
    const LineSums s = sumLines(*lines);
    const ShareTexts a = shareTexts(s.paid, totalA);
    const ShareTexts b = shareTexts(s.profit, totalB);
    const ShareTexts c = shareTexts(s.quantity, totalC);
    paid.setCaption(a.value);
    paidShare.setCaption(a.share);
    profit.setCaption(b.value);
    profitShare.setCaption(b.share);
    quantity.setCaption(c.value);
    quantityShare.setCaption(c.share);
}

std::string plain(double v) { return vb::numText(v); }

std::string storedText(ado::Recordset& rs, const std::string& field) { return vb::textOf(rs.Fields(field).Value()); }

// Val reads the leading number of the text and gives 0 when there is none, so this doesn't raise
// an error on odd text as CDbl would.
double sumValue(const ado::Variant& v) { return vb::Val(vb::textOf(v)); }

SizePointer::SizePointer(QWidget* w) : w_(w) {
    if (w_) w_->setCursor(Qt::SizeAllCursor);
}

SizePointer::~SizePointer() {
    // The QPointer becomes null if the window is destroyed during the drill-down, so the pointer
    // is reset only on a window that still exists.
    if (w_) w_->unsetCursor();
}

app::ListLayout periodListLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid, forms::TextBox& from,
                                 forms::TextBox& to, forms::TextBox& positionBox,
                                 forms::ControlArray<forms::CommandButton>& buttons) {
    const app::ListLayout layout = app::listLayout(window, strip, grid);
    // The stretch comes before the boxes and so pushes them and the navigator to the right end of
    // the strip.
    layout.strip->addStretch(1);
    app::addPeriodBoxes(*layout.strip, from, to);
    layout.strip->addWidget(new forms::RecordNavigator(positionBox, buttons));
    grid.setAllowUpdate(false);
    return layout;
}

// Returns the address of the shared variable, not the recordset, so a caller sees the recordset it
// holds after a reopen. Callers must check for nullptr.
ado::RecordsetPtr* customerListOf(int code) noexcept {
    switch (code) {
    case 1: return &clientRs;
    case 7: return &clientPeriodRs;
    default: return nullptr;
    }
}

// First and last mean the current order and filter, not the earliest and latest dates. A caller
// wanting all lines has to clear the filter first.
void rememberLineDates() {
    if (buyRs->RecordCount() == 0) {
        rangeStart = vb::Variant("");
        rangeEnd = "";
    } else {
        buyRs->MoveFirst();
        rangeStart = vb::Variant(ado::fieldText(*buyRs, "日期"));
        buyRs->MoveLast();
        rangeEnd = ado::fieldText(*buyRs, "日期");
    }
}

}  // namespace views
