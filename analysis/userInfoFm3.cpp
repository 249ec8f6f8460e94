/*
 * Lists the customers of a buying interval, or of the period, and ties the grid's selection to
 * currentClientNo. The refresh takes its code from savedClientScope, binds the matching customer
 * recordset and reads the dates from the matching purchase lines. A click on the grid sets
 * gridTouched, and from then on row changes update the current customer. Closing reopens the
 * shared clientRs on the whole customer table, so other windows don't stay on the interval's list.
 */
#include "analysis/userInfoFm3.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/turnover_common.h"
#include "analysis/view_common.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using analysis::fieldText;
using analysis::hasRows;
using analysis::isOpen;

namespace {

// The value is stored as a 16-bit integer, the same type the other assignments of the scope
// globals use.
void setCode(int c) {
    scopeCode = vb::Variant(std::int16_t(c));
}

// A purchase line's 日期 as a date box shows it: a line without one reads "".
std::string dateOf(ado::Recordset& lines) { return vb::textOf(lines.Fields("日期").Value()); }

}  // namespace

userInfoFm3::userInfoFm3() : Form("userInfoFm3", forms::FormKind::Child) {
    setCaption("客户资料显示（购买频率）");
    setDesignSize(11880, 8070);
    const app::StripLayout layout = app::stripLayout(*this, Picture1);
    QHBoxLayout* strip = layout.strip;
    QVBoxLayout* outer = layout.outer;
    app::addPeriodBoxes(*strip, Text2, Text3);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    strip->addStretch(1);
    outer->addWidget(&DataGrid1, 1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

ado::RecordsetPtr* userInfoFm3::shown() {
    return views::customerListOf(app::scopeNumber());
}

void userInfoFm3::showPosition(ado::Recordset& rs) { Text1.setText(forms::positionText(rs)); }

// The filters go first because rememberLineDates reads buyRs as it stands. Both scope globals must
// be 1 before the refresh, which copies savedClientScope over scopeCode.
void userInfoFm3::Form_Load() {
    clientRs->setFilter("");
    buyRs->setFilter("");
    setCode(1);
    savedClientScope = vb::Variant(std::int16_t(1));
    // Keeps row changes raised by binding the grid from replacing currentClientNo before the user
    // has clicked.
    gridTouched = vb::vbFalse;
    views::rememberLineDates();
    Text2.setText(vb::textOf(rangeStart));
    Text3.setText(rangeEnd);
    Fm_Activate_userInfoFm3();
}

void userInfoFm3::Fm_Activate_userInfoFm3() {
    // A code set in scopeCode alone is lost here; a lasting change has to go into savedClientScope
    // as well.
    scopeCode = savedClientScope;
    int c = app::scopeNumber();
    bool own = c == 1;  // only the interval's own list sets the current customer
    if (c != 1 && c != 7) {
        // With a saved code of 12, say, an open clientPeriodRs gives 7 and a closed one gives 1.
        // In both cases own is false, so currentClientNo stays as it was.
        c = isOpen(clientPeriodRs) ? 7 : 1;
        setCode(c);
        own = false;
    }
    ado::RecordsetPtr& customers = c == 1 ? clientRs : clientPeriodRs;
    ado::RecordsetPtr& lines = c == 1 ? buyRs : buyPeriodRs;
    const std::string none = c == 1 ? std::string("0000-0-0") : std::string();
    DataGrid1.setDataSource(customers);
    showPosition(*customers);
    if (customers->RecordCount() == 0) {
        Text1.setText("0/0");
        Text2.setText(c == 1 ? none : vb::textOf(rangeStart));
        Text3.setText(c == 1 ? none : rangeEnd);
        return;
    }
    if (own) currentClientNo = fieldText(*customers, "客户编号");
    if (lines->RecordCount() == 0) {
        Text2.setText(c == 1 ? none : vb::textOf(rangeStart));
        Text3.setText(c == 1 ? none : rangeEnd);
    } else {
        // After the sort the first and last rows hold the earliest and latest dates. The sort
        // stays on the shared recordset, which is left on its last line.
        lines->setSort("日期");
        lines->MoveFirst();
        Text2.setText(dateOf(*lines));
        lines->MoveLast();
        Text3.setText(dateOf(*lines));
    }
    DataGrid1.hideColumn("流水号");
}

void userInfoFm3::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void userInfoFm3::DataGrid1_RowColChange() {
    if (gridTouched == vb::vbFalse) return;
    ado::RecordsetPtr* p = shown();
    if (!p || !isOpen(*p)) return;
    ado::Recordset& rs = **p;
    // Each step runs on its own, so a failed read of the customer number, for instance with no
    // current row, doesn't stop the position from being written.
    vb::resumeNext([&] { currentClientNo = fieldText(rs, "客户编号"); });
    vb::resumeNext([&] { showPosition(rs); });
    vb::resumeNext([&] {
        if (rs.RecordCount() == 0) Text1.setText("0");
    });
}

// Moves the recordset itself, and the grid follows it. An empty list returns early, since there is
// no row to move to.
void userInfoFm3::Command1_Click(int index) {
    ado::RecordsetPtr* p = shown();
    if (!p || !isOpen(*p)) return;
    ado::Recordset& rs = **p;
    if (rs.RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    forms::moveRecord(rs, index);
    showPosition(rs);
}

void userInfoFm3::data_whole_show() {
    if (!isOpen(clientRs)) return;
    clientRs->setFilter("");
    // Both globals change together; otherwise the next refresh would go back to the period's list.
    setCode(1);
    savedClientScope = vb::Variant(std::int16_t(1));
    DataGrid1.setDataSource(clientRs);
    DataGrid1.hideColumn("流水号");
    showPosition(*clientRs);
}

void userInfoFm3::data_search() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    searchScope = 1;  // the customer fields, for either code
    forms::show("searchFm1");
}

void userInfoFm3::data_order() {
    ado::RecordsetPtr* p = shown();
    if (!p || !hasRows(*p)) return;
    // Unlike the search, sorting needs the code of the list shown, because 1 and 7 are different
    // recordsets.
    sortScope = static_cast<std::int16_t>(app::scopeNumber());
    forms::show("orderFm1");
}

void userInfoFm3::data_print() {
    shownStart = vb::Variant(Text2.Text());
    shownEnd = Text3.Text();
    const int c = app::scopeNumber();
    const char* report = nullptr;
    if (c == 1 && hasRows(clientRs)) report = "showprint_rs1";
    else if (c == 7 && hasRows(clientPeriodRs)) report = "showprint_rs7";
    // The main window is hidden only once the report has been shown; if there is no report or it
    // fails to open, the user keeps the main window.
    if (!report || !forms::show(report)) return;
    if (forms::MdiFrame* main = forms::mainFrame(); main && !main->isHidden()) main->Hide();
}

// Lets other code read the boxes by name; an unknown name gives an empty text.
std::string userInfoFm3::controlText(std::string_view controlName) const {
    if (controlName == "Text1") return Text1.Text();
    if (controlName == "Text2") return Text2.Text();
    if (controlName == "Text3") return Text3.Text();
    return {};
}

void userInfoFm3::Form_Unload(int& /*cancel*/) {
    // An error ends the unloading; the window closes all the same.
    vb::resumeNext([] {
        reopen_rs(clientRs, "Select * From clientTable");
        ado::Recordset& rs = *clientRs;
        if (rs.RecordCount() == 0) return;
        // If the customer is no longer found, the last one becomes current. The number is then
        // read back from the row, so currentClientNo and the row agree. With an empty table the
        // old number stays.
        if (!findNumber(rs, "客户编号", currentClientNo)) rs.MoveLast();
        currentClientNo = fieldText(rs, "客户编号");
    });
}
