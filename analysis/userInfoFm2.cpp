#include "analysis/userInfoFm2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"
#include "stock/stock_common.h"

using namespace stockutil;

userInfoFm2::userInfoFm2() : Form("userInfoFm2", forms::FormKind::Child) {
    setCaption("客户资料显示(业务员)");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    layout.strip->addStretch(1);
    addPeriodBoxes(*layout.strip, Text2, Text3);
    layout.strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    DataGrid1.setAllowUpdate(false);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void userInfoFm2::Form_Load() {
    salesmanClientRs->setFilter("");
    buyRs->setFilter("");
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
    if (!hasRows(salesmanClientRs)) {
        Text1.setText("0/0");
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
        return;
    }
    const int code = scopeNumber();
    if (code == 11) {
        if (buyRs->RecordCount() == 0) {
            Text2.setText("0000-0-0");
            Text3.setText("0000-0-0");
        } else {
            buyRs->setSort("日期");
            buyRs->MoveFirst();
            Text2.setText(vb::textOf(buyRs->Fields("日期").Value()));
            buyRs->MoveLast();
            Text3.setText(vb::textOf(buyRs->Fields("日期").Value()));
        }
    } else if (code == 12) {
        Text2.setText(vb::textOf(rangeStart));
        Text3.setText(rangeEnd);
    }
}

void userInfoFm2::Command1_Click(int index) { navigate(&salesmanClientRs, index, Text1); }

void userInfoFm2::DataGrid1_RowColChange() {
    step([this] {
        if (!isOpen(salesmanClientRs)) return;
        ado::Recordset& rs = *salesmanClientRs;
        if (rs.RecordCount() > 0) {
            if (rs.EOF_()) rs.MoveLast();
            else if (rs.BOF()) rs.MoveFirst();
            Text1.setText(position(rs));
        } else {
            Text1.setText("0");
        }
    });
}

void userInfoFm2::data_whole_show() {
    if (!isOpen(salesmanClientRs)) return;
    salesmanClientRs->setFilter("");
    DataGrid1.setDataSource(salesmanClientRs);
    DataGrid1.hideColumn("流水号");
    Text1.setText(position(*salesmanClientRs));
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
    shownStart = vb::Variant(Text2.Text());
    shownEnd = Text3.Text();
    if (!hasRows(salesmanClientRs)) return;
    showWindow("showprint_rs1A");
}
