/*
 * Drives the stock list over recordsets that are shared with the other windows, so a filter, sort
 * order or row set here is seen there too. The current scope number decides which of them the
 * grid, the totals and the buttons work on; shown() turns it into a pointer that must be tested
 * before use. Loading opens productRs and sets scope 3, then a refresh binds the grid and fills
 * the date boxes, the position, currentProductNo and the totals. Row changes in the grid are
 * followed only while gridTouched is set.
 */
#include "stock/stockFm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"
#include "stock/stockFm3.h"
#include "stock/stock_common.h"

using namespace app;
using namespace stockutil;

namespace {
int code() { return scopeNumber(); }
}  // namespace

stockFm1::stockFm1() : Form("stockFm1", forms::FormKind::Child) {
    setCaption("销售库存显示");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    QHBoxLayout* strip = layout.strip;
    QVBoxLayout* body = layout.body;
    strip->addStretch(1);
    addPeriodBoxes(*strip, Text2, Text3);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    auto* totals = new QHBoxLayout(&Frame1);
    totals->addStretch(1);
    Label5.setBorder(true);
    Label7.setBorder(true);
    Label5.setMinimumWidth(forms::px(1560));
    Label7.setMinimumWidth(forms::px(1440));
    totals->addWidget(&Label4);
    totals->addWidget(&Label5);
    totals->addWidget(&Label6);
    totals->addWidget(&Label7);
    totals->addStretch(1);
    body->addWidget(&Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&Command5);
    buttons->addWidget(&Command6);
    buttons->addStretch(1);
    body->addLayout(buttons);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

// Gives the address of the shared variable, not a copy, so a caller works with whatever recordset
// that variable holds at that moment.
ado::RecordsetPtr* stockFm1::shown() { return productListOfScope(); }

void stockFm1::Form_Load() {
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    openState = "Open";
    reopen_rs(productRs, "Select * From productTable");
    // The scope has to be set before the refresh below, which chooses its recordset by it. The
    // range is cleared after it without harm, because an empty list in scope 3 shows 0000-0-0 and
    // not the range.
    scopeCode = vb::Variant(std::int16_t(3));
    savedStockScope = scopeCode;
    Fm_Activate_stockFm1();
    rangeStart = vb::Variant("");
    rangeEnd = "";
}

// Drops the filter first, so a low-stock selection left by Command6_Click ends here and the count,
// dates and totals cover the whole data set. With no recordset for the scope, only the flag and
// the hidden column are touched.
void stockFm1::Fm_Activate_stockFm1() {
    const int c = code();
    if (ado::RecordsetPtr* p = shown()) {
        ado::RecordsetPtr& rs = *p;
        rs->setFilter("");
        DataGrid1.setDataSource(rs);
        if (rs->RecordCount() == 0) {
            Text1.setText("0/0");
            if (c == 3) {
                Text2.setText("0000-0-0");
                Text3.setText("0000-0-0");
            } else {
                // An empty period still shows the bounds that were asked for.
                Text2.setText(vb::textOf(rangeStart));
                Text3.setText(rangeEnd);
            }
            currentProductNo = "";
        } else {
            showFirstAndLastDates(*rs, true, Text2, Text3);
            Text1.setText(forms::positionText(*rs));
            currentProductNo = fieldText(*rs, "产品编号");
        }
        stock_Count(rs);
    }
    // From here on DataGrid1_RowColChange ignores row changes until a click on the grid or a
    // navigation button sets the flag again.
    gridTouched = 0;
    DataGrid1.hideColumn("流水号");
}

// Rows of 10 at cost 2.5 and 4 at cost 5 give 25 + 20 = 45 for Label5 and 14 for Label7. Without
// rows both sums stay at zero. The captions are set only after the loop, so an error on a row
// leaves the previous totals standing.
void stockFm1::stock_Count(ado::RecordsetPtr& rs) {
    vb::Sum value, quantity;
    const long n = rs->RecordCount();
    if (n > 0) {
        // The sums read the rows in place; the list then stands on its last row.
        const int q = rs->fieldIndex("数量");
        const int cost = rs->fieldIndex("成本");
        // A negative index means the column is missing; asking for it by name raises the error
        // here, before cell() could be given a bad index.
        if (q < 0) rs->Fields("数量");
        if (cost < 0) rs->Fields("成本");
        for (long r = 0; r < n; ++r) {
            const double qty = vb::CDbl(rs->cell(r, q));
            value += qty * vb::CDbl(rs->cell(r, cost));
            quantity += qty;
        }
        rs->MoveLast();
    }
    Label5.setCaption(vb::numText(value.value()));
    Label7.setCaption(vb::numText(quantity.value()));
}

void stockFm1::Command1_Click(int index) {
    // Raised before the move, so that a row change it causes in the grid passes the test in
    // DataGrid1_RowColChange, which then takes over the new product number.
    gridTouched = vb::vbTrue;
    navigate(shown(), index, Text1);
}

void stockFm1::DataGrid_rs_move() {
    ado::RecordsetPtr* p = shown();
    if (!p) return;
    ado::Recordset& rs = **p;
    forms::showRowPosition(rs, Text1);
    currentProductNo = rs.RecordCount() == 0 ? std::string() : fieldText(rs, "产品编号");
}

void stockFm1::DataGrid1_Click() {
    gridTouched = vb::vbTrue;
    DataGrid_rs_move();
}

// Handles one row change per click or navigation step, since the flag is cleared at the end. Each
// access runs in its own step, so a failure in one does not keep the later ones from running.
void stockFm1::DataGrid1_RowColChange() {
    if (gridTouched == 0 || !isOpen(productRs)) return;
    if (ado::RecordsetPtr* p = shown()) {
        // This copy shares ownership, so the recordset stays alive even if the shared variable is
        // given another one meanwhile.
        ado::RecordsetPtr rs = *p;
        long n = 0;
        // A failed count becomes -1, which enters neither branch below but still lets the flag be
        // cleared.
        if (!step([&] { n = rs->RecordCount(); })) n = -1;
        if (n == 0) {
            currentProductNo = "";
            Text1.setText("0/0");
        } else if (n > 0) {
            step([&] {
                // Past either end there is no current row to read, so the nearest real row is made
                // current first.
                if (rs->EOF_()) rs->MoveLast();
                else if (rs->BOF()) rs->MoveFirst();
            });
            step([&] { currentProductNo = fieldText(*rs, "产品编号"); });
            step([&] { Text1.setText(forms::positionText(*rs)); });
        }
    }
    gridTouched = 0;
}

// Reopens workRs with a few columns of the table behind the list and filters it to the current
// product. The list's own recordset keeps its row and filter.
void stockFm1::Command5_Click() {
    const int c = code();
    const char* statement = nullptr;
    ado::RecordsetPtr rs;
    if (c == 3) {
        rs = productRs;
        statement = "Select 产品编号, 品名, 规格, 厂家, 产地, 数量,计量单位 From productTable";
    } else if (c == 4) {
        rs = productPeriodRs;
        statement = "Select 产品编号, 品名, 规格, 厂家, 产地, 数量,计量单位 From productTable2";
    } else {
        return;
    }
    if (!hasRows(rs)) return;
    const std::string number = fieldText(*rs, "产品编号");
    reopen_rs(workRs, statement);
    workRs->setFilter(numberFilter(*workRs, "产品编号", number));
    stockFm3& view = forms::load<stockFm3>();
    view.setCaption("单项产品库存显示");
    view.Show();
    // Called outright, so the view shows the new product even when Show brings no activation.
    view.refill();
}

void stockFm1::Command6_Click() {
    const int c = code();
    if (c != 3 && c != 4) return;
    savedStockScope = scopeCode;
    ado::RecordsetPtr rs = c == 3 ? productRs : productPeriodRs;
    if (!isOpen(rs)) return;
    const std::string threshold = std::to_string(safetyStock);
    // The limit itself counts as low: with safetyStock 10, a quantity of 10 is listed and 11 is
    // not. The filter stays on the shared recordset while the next window is open and is removed
    // here only when nothing matches.
    rs->setFilter("数量 <= " + threshold);
    if (rs->RecordCount() == 0) {
        forms::MsgBox("所有产品库存数大于" + threshold, forms::vbOKOnly, "信息提示 ");
        rs->setFilter("");
        return;
    }
    // The list is hidden only once the other window is up, so a failed opening leaves the user a
    // window.
    if (!showWindow("StockFm2")) return;
    Hide();
}

// ---- toolbar operations ----

void stockFm1::Time_AA() {
    scopeCode = vb::Variant(std::int16_t(3));
    savedStockScope = scopeCode;
    showWindow("timeDefineFm2");
}

void stockFm1::data_whole_show() {
    if (!isOpen(productRs)) return;
    scopeCode = vb::Variant(std::int16_t(3));
    savedStockScope = scopeCode;
    // Must precede the count: a filter matching no row would otherwise show 0/0 for a table that
    // has products.
    productRs->setFilter("");
    if (productRs->RecordCount() > 0) {
        productRs->setSort("品名");
        DataGrid1.setDataSource(productRs);
        DataGrid1.hideColumn("流水号");
        Text1.setText(forms::positionText(*productRs));
    } else {
        Text1.setText("0/0");
    }
}

void stockFm1::data_order() {
    const int c = code();
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    savedStockScope = scopeCode;
    sortScope = std::int16_t(c);
    showWindow("orderFm1");
}

void stockFm1::data_search() {
    if (!hasRows(productRs)) return;
    searchScope = 3;
    showWindow("searchFm1");
}

std::string stockFm1::controlText(std::string_view controlName) const {
    if (controlName == "Text2") return Text2.Text();
    if (controlName == "Text3") return Text3.Text();
    if (controlName == "Label5") return Label5.Caption();
    if (controlName == "Label7") return Label7.Caption();
    // An unknown control name yields an empty text, not an error.
    return {};
}

void stockFm1::data_print() {
    if (!hasRows(productRs)) return;
    // The report form hides the main window while it is shown.
    showWindow("print_rs3");
}
