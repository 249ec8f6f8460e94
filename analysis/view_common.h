#pragma once
// What the sales, salesman and customer views share: the rebuilds of the two
// work tables they fill (the buyers of one product in clientTable3, the lines
// of one customer in tempTable2), the sums of a customer's lines with their
// shares of the data set's totals, and the small window routines (the
// recordset of the customer list's code, a hidden window's pointer).
#include <QPointer>
#include <QWidget>
#include <string>

#include "app/list_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/record_navigator.h"

namespace forms {
class DataGrid;
class Form;
}

namespace views {

// ---- Operations: each one transaction, a failure leaves the database as it was ----

// Drops clientTable3 (when there is one) and makes it again from every
// customer of clientTable with at least one line of the product in buyList
// (all periods), then opens productClientRs on it. Returns the number of
// buyers. A failure rolls the drop back, leaves productClientRs closed and
// raises the error.
long rebuildProductBuyers(const std::string& productNo);

// Drops tempTable2 (when there is one) and makes it again from the
// customer's lines of buyList, or of the period copy buyList2 when fromPeriod,
// then opens lines (oneClientRs or oneClientStatRs) on statement over it.
// Returns the number of lines. A failure rolls the drop back, leaves lines
// closed and raises the error.
long rebuildCustomerLines(const std::string& customerNo, bool fromPeriod, ado::RecordsetPtr& lines,
                          const std::string& statement);

// ---- Sums and shares ----

// The sums of one customer's lines; an empty 实付, 差额利润 or 数量 counts as 0.
struct LineSums {
    double paid = 0;      // Σ 实付
    double profit = 0;    // Σ 差额利润
    double quantity = 0;  // Σ 数量
};
// Sums the recordset's current view; it ends on its last line (when it has one).
LineSums sumLines(ado::Recordset& rs);

// The texts of one sum beside its share of a total: the share is
// 100 × sum ÷ total (0 when the total is 0); a share of 0 shows the value
// "0" and the share "0%"; otherwise the value is the sum's plain text and the
// share's plain text is cut (never rounded) to 3 characters below 1, to 4
// below 10, to 5 below 100, and is "100" from 100 on, followed by "%".
struct ShareTexts {
    std::string value;
    std::string share;
};
ShareTexts shareTexts(double sum, double total);

// statisticA of the one-customer windows: the sums of lines against the
// customer totals of clientTable2 (periodTotals) or clientTable, into the
// value and share labels of 实付, 差额利润 and 数量.
void statisticA(ado::RecordsetPtr& lines, bool periodTotals, forms::Label& paid, forms::Label& paidShare,
                forms::Label& profit, forms::Label& profitShare, forms::Label& quantity,
                forms::Label& quantityShare);

// ---- Small routines of the windows ----

// A number as labels and boxes show it: plain decimal text.
std::string plain(double v);
// A field's value as its text, untrimmed ("" for Null).
std::string storedText(ado::Recordset& rs, const std::string& field);
// A value of a sum statement read as a number from its text (Null gives 0).
double sumValue(const ado::Variant& v);

// The size pointer (four-headed arrow) on a window while a drill-down runs;
// the pointer it had comes back on every way out.
class SizePointer {
public:
    explicit SizePointer(QWidget* w);
    ~SizePointer();
    SizePointer(const SizePointer&) = delete;
    SizePointer& operator=(const SizePointer&) = delete;

private:
    QPointer<QWidget> w_;
};

// The layout of a view with a period: the strip with the two date boxes
// (tooltip "时间显示") and the record navigator over the grid, which is
// read-only. The caller adds what stands under the grid.
app::ListLayout periodListLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid,
                                 forms::TextBox& from, forms::TextBox& to, forms::TextBox& positionBox,
                                 forms::ControlArray<forms::CommandButton>& buttons);

// What a view's grid does when its current row changes: the recordset kept
// on a row (the last when it stands past the end, the first before the
// start) and its position written; emptyText when it has no rows.
using forms::showRowPosition;

// rangeStart and rangeEnd from the first and last of buyRs's lines as it
// stands ("" for both without lines); buyRs is left on its last line.
void rememberLineDates();

// The customer list a customer window shows for its scope code: clientRs
// for 1, clientPeriodRs for 7, none for another code.
ado::RecordsetPtr* customerListOf(int code) noexcept;

}  // namespace views
