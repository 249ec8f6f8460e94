#include "analysis/userInfoFm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/tempTable2Fm2.h"
#include "analysis/tempTable2Fm22.h"
#include "analysis/view_common.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/vb/variant.h"

using namespace app;

userInfoFm1::userInfoFm1() : Form("userInfoFm1", forms::FormKind::Child) {
    setCaption("客户资料显示");
    setDesignSize(11880, 8070);
    const ListLayout layout = views::periodListLayout(*this, Picture1, DataGrid1, Text2, Text3, Text1, Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command8);
    buttons->addWidget(&Command9);
    buttons->addStretch(1);
    layout.body->addLayout(buttons);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command8.Click = [this] { Command8_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

ado::RecordsetPtr* userInfoFm1::shown() {
    return views::customerListOf(scopeNumber());
}

void userInfoFm1::Form_Load() {
    clientRs->setFilter("");
    buyRs->setFilter("");
    scopeCode = vb::Variant(std::int16_t(1));
    savedClientScope = vb::Variant(std::int16_t(1));
    views::rememberLineDates();
    Fm_Activate_userInfoFm1();
    Text2.setText(vb::textOf(rangeStart));
    Text3.setText(rangeEnd);
}

void userInfoFm1::Fm_Activate_userInfoFm1() {
    scopeCode = savedClientScope;
    gridTouched = 0;
    const int code = scopeNumber();
    if (code == 1 || code == 7) {
        showList(code, true);
    } else if (isOpen(clientPeriodRs)) {
        scopeCode = vb::Variant(std::int16_t(7));
        showList(7, false);
    } else {
        scopeCode = vb::Variant(std::int16_t(1));
        showList(1, false);
    }
}

void userInfoFm1::showList(int code, bool followCustomer) {
    ado::RecordsetPtr& customers = code == 1 ? clientRs : clientPeriodRs;
    ado::RecordsetPtr& lines = code == 1 ? buyRs : buyPeriodRs;
    // The dates of an empty period view are the period's own texts.
    auto empty = [&] {
        Text2.setText(code == 1 ? std::string("0000-0-0") : vb::textOf(rangeStart));
        Text3.setText(code == 1 ? std::string("0000-0-0") : rangeEnd);
    };
    DataGrid1.setDataSource(customers);
    // Hidden at once after binding, whatever the later steps meet.
    DataGrid1.hideColumn("流水号");
    Text1.setText(forms::positionText(*customers));
    if (customers->RecordCount() == 0) {
        Text1.setText("0/0");
        empty();
        return;
    }
    if (followCustomer) currentClientNo = fieldText(*customers, "客户编号");
    if (lines->RecordCount() == 0) {
        empty();
        return;
    }
    app::showFirstAndLastDates(*lines, true, Text2, Text3);
}

void userInfoFm1::Command1_Click(int index) {
    gridTouched = vb::vbTrue;
    // The row change of the move makes the customer current.
    navigate(shown(), index, Text1);
}

void userInfoFm1::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void userInfoFm1::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    try {
        ado::RecordsetPtr* p = shown();
        if (!p) {
            gridTouched = 0;
            return;
        }
        ado::Recordset& rs = **p;
        if (rs.State() != ado::adStateOpen) return;
        if (rs.RecordCount() > 0) {
            if (rs.EOF_()) rs.MoveLast();
            else if (rs.BOF()) rs.MoveFirst();
        }
        currentClientNo = fieldText(rs, "客户编号");
        Text1.setText(forms::positionText(rs));
        gridTouched = 0;
    } catch (const std::exception&) {
        // Ends silently (with no current row, say); gridTouched stays set.
    }
}

void userInfoFm1::Time_AA() {
    scopeCode = vb::Variant(std::int16_t(1));
    savedClientScope = vb::Variant(std::int16_t(1));
    showWindow("timeDefineFm2");
}

void userInfoFm1::data_search() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    searchScope = 1;
    showWindow("searchFm1");
}

void userInfoFm1::data_whole_show() {
    if (!isOpen(clientRs)) return;
    clientRs->setFilter("");
    // The dates the refresh puts in the boxes (and the print under the list)
    // are those of every line, not of a period that filtered them.
    if (isOpen(buyRs)) buyRs->setFilter("");
    scopeCode = vb::Variant(std::int16_t(1));
    savedClientScope = vb::Variant(std::int16_t(1));
    DataGrid1.setDataSource(clientRs);
    DataGrid1.hideColumn("流水号");
    Text1.setText(forms::positionText(*clientRs));
}

void userInfoFm1::data_order() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    sortScope = std::int16_t(scopeNumber());
    showWindow("orderFm1");
}

void userInfoFm1::data_print() {
    shownStart = vb::Variant(Text2.Text());
    shownEnd = Text3.Text();
    const int code = scopeNumber();
    if (code == 1 && hasRows(clientRs)) showWindow("showprint_rs1");
    else if (code == 7 && hasRows(clientPeriodRs)) showWindow("showprint_rs7");
}

void userInfoFm1::Command8_Click() {
    if (!hasRows(clientRs)) return;
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    ado::Recordset& customers = **p;
    std::string number, company, contact;
    if (!step([&] {
            Text1.setText(forms::positionText(customers));
            number = vb::textOf(customers.Fields("客户编号").Value());
            company = fieldText(customers, "单位名称");
            contact = fieldText(customers, "联系人");
        }))
        return;
    if (!prepareCustomerLines(number, scopeNumber() == 7)) return;
    currentClientNo = number;
    // Loaded afresh, so that its load sums the lines just copied; scopeCode
    // stays at this list's code, which names the totals of the shares.
    if (forms::Form* old = forms::find("tempTable2Fm2")) old->Unload();
    tempTable2Fm2& w = forms::load<tempTable2Fm2>();
    labelCustomerLines(w, company, contact);
    showWindow("tempTable2Fm2");
    // This list stays loaded as it is; currentWindowName and the toolbar stay.
    Hide();
}

void userInfoFm1::Command9_Click() {
    // The customer selected in the list shown: at code 7 a row of the period's list.
    orderDrillDown(scopeNumber() == 7 ? clientPeriodRs : clientRs, false);
}
