/*
 * Shows the customers in salesmanClientRs and keeps the position box and the two date boxes in
 * step with them. Loading lifts the filters and then runs the refresh, which picks the source of
 * the dates by scopeCode. Search, sort and print hand over to other windows through shared
 * globals, which are set before the window is shown.
 */
#include "analysis/userInfoFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/view_common.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/vb/variant.h"

using namespace app;

userInfoFm2::userInfoFm2() : Form("userInfoFm2", forms::FormKind::Child) {
    setCaption("客户资料显示(业务员)");
    setDesignSize(11880, 8070);
    views::periodListLayout(*this, Picture1, DataGrid1, Text2, Text3, Text1, Command1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void userInfoFm2::Form_Load() {
    // A drill-down whose statement failed leaves the list closed: it shows empty.
    if (isOpen(salesmanClientRs)) salesmanClientRs->setFilter("");
    // For code 11 the refresh reads the first and last dates from buyRs, so a filter left on it
    // would narrow them.
    if (isOpen(buyRs)) buyRs->setFilter("");
    Fm_Activate_userInfoFm2();
}

void userInfoFm2::Form_Unload(int& /*cancel*/) {
    // Whatever filter or sort the drill-downs left, the customers are all back.
    reopen_rs(clientRs, "Select * From clientTable");
}

void userInfoFm2::Fm_Activate_userInfoFm2() {
    DataGrid1.setDataSource(salesmanClientRs);
    DataGrid1.hideColumn("流水号");
    showPosition(Text1, salesmanClientRs);
    // Without rows the boxes get fixed texts and the refresh ends here, before scopeCode or buyRs
    // is looked at.
    if (!hasRows(salesmanClientRs)) {
        Text1.setText("0/0");
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
        return;
    }
    // Any code other than 11 or 12 leaves the date boxes as they are.
    const int code = scopeNumber();
    if (code == 11) {
        if (buyRs->RecordCount() == 0) {
            Text2.setText("0000-0-0");
            Text3.setText("0000-0-0");
        } else {
            app::showFirstAndLastDates(*buyRs, true, Text2, Text3);
        }
    } else if (code == 12) {
        // The period's limits are shown as chosen, even when the first purchase falls later than
        // rangeStart.
        Text2.setText(vb::textOf(rangeStart));
        Text3.setText(rangeEnd);
    }
}

void userInfoFm2::Command1_Click(int index) { navigate(&salesmanClientRs, index, Text1); }

// Binding or closing can change the row too, so an error here must not reach the grid; step
// contains it.
void userInfoFm2::DataGrid1_RowColChange() {
    step([this] {
        if (isOpen(salesmanClientRs)) views::showRowPosition(*salesmanClientRs, Text1, "0");
    });
}

// Lifts only the filter on this salesman's customers; the list doesn't widen to all customers, and
// the dates stay.
void userInfoFm2::data_whole_show() {
    if (!isOpen(salesmanClientRs)) return;
    salesmanClientRs->setFilter("");
    DataGrid1.setDataSource(salesmanClientRs);
    DataGrid1.hideColumn("流水号");
    Text1.setText(forms::positionText(*salesmanClientRs));
}

void userInfoFm2::data_search() {
    if (!hasRows(salesmanClientRs)) return;
    searchScope = 22;
    showWindow("searchFm1");
}

void userInfoFm2::data_order() {
    if (!hasRows(salesmanClientRs)) return;
    sortScope = 22;
    showWindow("orderFm1");
}

void userInfoFm2::data_print() {
    // The dates are handed over before the row check, so they change even when nothing is printed.
    shownStart = vb::Variant(Text2.Text());
    shownEnd = Text3.Text();
    if (!hasRows(salesmanClientRs)) return;
    showWindow("showprint_rs1A");
}
