/*
 * Shows the lines of one order and holds the drill-down that leads towards it. orderDrillDown
 * takes the current row of a customer recordset, puts the customer's number, company and contact
 * into globals, filters the shared buyRs to his lines and opens the order chooser. The window
 * copies its captions from globals when it loads and binds its grid to buyRs under whatever filter
 * is then set. Globals and filter must therefore be ready before loading; a refresh only binds the
 * grid again and keeps the captions.
 */
#include "analysis/tempTable2Fm22.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using namespace app;

tempTable2Fm22::tempTable2Fm22() : Form("tempTable2Fm22", forms::FormKind::Child) {
    setCaption("某客户订单购物清单");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    for (forms::Label* l : {&Label5, &Label6, &Label10, &Label11, &Label12, &Label13}) {
        l->setBackColor(0xC0C0C0);
        layout.strip->addWidget(l);
    }
    layout.strip->addStretch(1);
    DataGrid1.setAllowUpdate(false);
    auto* frame = new QHBoxLayout(&Frame1);
    frame->addWidget(new forms::RecordNavigator(Text1, Command1));
    frame->addStretch(1);
    Label2.setBorder(true);
    Label4.setBorder(true);
    Label2.setMinimumWidth(forms::px(1335));
    Label4.setMinimumWidth(forms::px(1095));
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4}) frame->addWidget(l);
    layout.body->addWidget(&Frame1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void tempTable2Fm22::Form_Load() {
    Label2.setBackColor(0xE9E9E9);
    Label4.setBackColor(0xE9E9E9);
    Label2.setCaption(vb::textOf(printTurnover));
    Label4.setCaption(vb::numText(printQuantity));
    Label6.setCaption(currentOrderNo);
    Label11.setCaption(currentCompany);
    Label13.setCaption(currentContact);
    Fm_Activate_tempTable2Fm22();
}

void tempTable2Fm22::Fm_Activate_tempTable2Fm22() {
    DataGrid1.setDataSource(buyRs);
    DataGrid1.hideColumn("流水号");
    showPosition(Text1, buyRs);
    // Forgets an earlier click, so only a click made after this binding lets a row change update
    // the position box.
    gridTouched = 0;
}

void tempTable2Fm22::Command1_Click(int index) { navigate(&buyRs, index, Text1); }

void tempTable2Fm22::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void tempTable2Fm22::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    showPosition(Text1, buyRs);
    gridTouched = 0;
}

void tempTable2Fm22::data_order() {
    if (!hasRows(buyRs)) return;
    // Data set 2 is written to both scope variables before the sort window opens, where
    // tempTable2Fm2 writes 6.
    scopeCode = vb::Variant(std::int16_t(2));
    sortScope = 2;
    showWindow("orderFm1");
}

void tempTable2Fm22::data_print() {
    if (!hasRows(buyRs)) return;
    showWindow("showprint_rs22");
}

namespace {

// Runs a step of the drill-down: skipped on error from the menu; from the
// button an error ends the command and is shown.
template <class F>
bool run(bool skipErrors, F&& f) {
    // Here the result tells whether the step got through, so a caller can stop on false.
    if (skipErrors) return step(std::forward<F>(f));
    // Nothing is caught on this path: an exception leaves orderDrillDown at once and the later
    // steps do not run.
    std::forward<F>(f)();
    return true;
}

}  // namespace

void orderDrillDown(ado::RecordsetPtr& customers, bool fromMenu) {
    // A test that fails with an error stops the command.
    bool go = false;
    // The menu path asks isOpen first, so a closed recordset ends the command quietly; the button
    // path goes straight to the count and lets its error surface.
    if (!run(fromMenu, [&] { go = (!fromMenu || isOpen(customers)) && customers->RecordCount() > 0; }) || !go)
        return;
    // Reset because the next step can return early without assigning go, which would otherwise
    // still be true from the first test.
    go = false;
    if (!run(fromMenu, [&] {
            if (!isOpen(buyRs)) return;
            // A filter left by an earlier customer would make the count cover only his lines, so
            // it is removed before asking whether there are purchases at all.
            buyRs->setFilter("");
            go = buyRs->RecordCount() > 0;
        }) ||
        !go)
        return;
    if (fromMenu) {
        app::MDIForm1* main = app::mainForm();
        std::string active;
        step([&] { active = main ? main->activeChildName() : std::string(); });
        if (active == "tempTable2Fm22") return;
    }
    std::string number;
    // The results of these steps are not tested: on the menu path a failed read leaves its target
    // unchanged and the next step follows.
    run(fromMenu, [&] { number = fieldText(*customers, "客户编号"); });
    run(fromMenu, [&] { currentClientNo = number; });
    run(fromMenu, [&] { currentCompany = fieldText(*customers, "单位名称"); });
    // The chooser labels the order with the contact of this same customer.
    run(fromMenu, [&] { currentContact = fieldText(*customers, "联系人"); });
    run(fromMenu, [&] { buyRs->setFilter(numberFilter(*buyRs, "客户编号", number)); });
    // Starts as false, so a count that fails on the menu path is treated like a customer without
    // lines.
    bool lines = false;
    run(fromMenu, [&] { lines = buyRs->RecordCount() > 0; });
    if (lines) {
        // The filter stays on here, because the chooser works on this customer's lines.
        run(fromMenu, [] { showWindow("order_Form_NumFm1"); });
        return;
    }
    // Removed before the message appears, so buyRs is already whole while the message waits for
    // its answer.
    run(fromMenu, [] { buyRs->setFilter(""); });
    run(fromMenu, [] { forms::MsgBox("该客户无购物记录！", forms::vbOKOnly, "信息提示"); });
}

void show_one_client2() { orderDrillDown(clientRs, true); }
