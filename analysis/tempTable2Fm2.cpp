/*
 * Builds and drives the window that lists one customer's purchase lines from the shared recordset
 * oneClientRs, with three sums and their shares below the grid. An opener first rebuilds the
 * lines, then loads the window, whose Form_Load binds the grid and computes the sums, and finally
 * writes the caption and customer labels. Grid, navigator and position box work on that one
 * recordset and its current row. Sorting passes its data set on through shared globals, and the
 * lines report takes its label texts through controlText.
 */
#include "analysis/tempTable2Fm2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/view_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

using namespace app;

tempTable2Fm2::tempTable2Fm2() : Form("tempTable2Fm2", forms::FormKind::Child) {
    setCaption("某客户购买产品清单");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    for (forms::Label* l : {&Label10, &Label11, &Label12, &Label13}) {
        l->setBackColor(0xC0C0C0);
        layout.strip->addWidget(l);
    }
    layout.strip->addStretch(1);
    DataGrid1.setAllowUpdate(false);

    Label3.setToolTipText("占总消费额比率");
    Label6.setToolTipText("占总差额利润比率");
    Label9.setToolTipText("占总销售量比率");
    auto* frame = new QHBoxLayout(&Frame1);
    // Qt hands the navigator to Frame1 when the layout takes it in, so no member has to keep or
    // delete it.
    frame->addWidget(new forms::RecordNavigator(Text1, Command1));
    frame->addStretch(1);
    for (forms::Label* value : {&Label2, &Label3, &Label5, &Label6, &Label8, &Label9}) {
        value->setBorder(true);
        value->setMinimumWidth(forms::px(1095));
    }
    // The loop above frames only the six values; this one adds captions and values in reading
    // order, so each caption stands left of its sum and share.
    for (forms::Label* l : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9})
        frame->addWidget(l);
    layout.body->addWidget(&Frame1);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

void tempTable2Fm2::Form_Load() { Fm_Activate_tempTable2Fm2(); }

void tempTable2Fm2::Fm_Activate_tempTable2Fm2() {
    DataGrid1.setDataSource(oneClientRs);
    DataGrid1.hideColumn("流水号");
    showPosition(Text1, oneClientRs);
    // The position box keeps the first line while the sums leave the last current.
    statisticA();
    // Drops a click left over from before the refresh, so the next row change made by code does
    // not rewrite the position box.
    gridTouched = 0;
}

void tempTable2Fm2::statisticA() {
    // The scope is read at every call, so scopeCode has to be set before the window loads: code 1
    // passes false, code 7 passes true.
    views::statisticA(oneClientRs, scopeNumber() != 1, Label2, Label3, Label5, Label6, Label8, Label9);
}

void tempTable2Fm2::Command1_Click(int index) { navigate(&oneClientRs, index, Text1); }

// Arms DataGrid1_RowColChange for one row change; with the flag at 0 that handler returns without
// touching the recordset.
void tempTable2Fm2::DataGrid1_Click() { gridTouched = vb::vbTrue; }

void tempTable2Fm2::DataGrid1_RowColChange() {
    if (gridTouched == 0) return;
    Text1.setText(forms::positionText(*oneClientRs));
    gridTouched = 0;
}

void tempTable2Fm2::data_order() {
    if (!hasRows(oneClientRs)) return;
    // Both scope variables are set before orderFm1 is shown, so they already name data set 6 when
    // that window starts.
    scopeCode = vb::Variant(std::int16_t(6));
    sortScope = 6;
    showWindow("orderFm1");
}

void tempTable2Fm2::data_print() {
    if (!hasRows(oneClientRs)) return;
    showWindow("showprint_rs6");
}

std::string tempTable2Fm2::controlText(std::string_view name) const {
    if (name == "Label2") return Label2.Caption();
    if (name == "Label8") return Label8.Caption();
    if (name == "Label11") return Label11.Caption();
    if (name == "Label13") return Label13.Caption();
    // A name not listed above, Label3 for instance, yields empty text instead of an error.
    return {};
}

bool prepareCustomerLines(const std::string& customerNo, bool fromPeriod) {
    try {
        // No lines and a failed rebuild both come back as false; only the failure has shown a
        // message by then.
        return views::rebuildCustomerLines(customerNo, fromPeriod, oneClientRs, "Select *  From  tempTable2") > 0;
    } catch (const std::exception& e) {
        app::showError(e);
        return false;
    }
}

void labelCustomerLines(tempTable2Fm2& w, const std::string& company, const std::string& contact) {
    w.setCaption("购物清单");
    w.Label11.setCaption(company);
    w.Label13.setCaption(contact);
}

// Each step is guarded on its own: a failed one leaves its variable at the initial value and the
// next still runs. The explicit returns are what end the command.
void show_one_client1() {
    app::MDIForm1* main = app::mainForm();
    if (!main || !hasRows(clientRs)) return;
    const std::string name = "tempTable2Fm2";
    // Named before anything is tried, so also when the customer has no lines
    // and the window does not open.
    step([&] { currentWindowName = name; });
    std::string active;
    step([&] { active = main->activeChildName(); });
    // Leaves before tempTable2 is rebuilt, so the lines under an already active window are not
    // replaced.
    if (active == name) return;
    // The lines listed are currentClientNo's, so are the company and contact
    // above them (the current row of clientRs may be another customer).
    const std::string customer = currentClientNo;
    std::string company, contact;
    step([&] {
        // The condition's text and its parameters belong together and have to go into the same
        // Open call.
        const NumberCondition c = numberCondition(dbConnection, "clientTable", "客户编号", customer);
        ado::RecordsetPtr card =
            ado::Recordset::open(dbConnection, "Select 单位名称, 联系人 From clientTable Where " + c.text, c.params);
        // Leaves only this step, not the function: without a matching customer the labels stay
        // empty and the window still opens.
        if (card->RecordCount() == 0) return;
        company = fieldText(*card, "单位名称");
        contact = fieldText(*card, "联系人");
    });
    // All customers and all lines: the shares are taken against clientTable.
    step([] { scopeCode = vb::Variant(std::int16_t(1)); });
    // Comes before any window is closed, so a customer without lines leaves the screen as it was.
    if (!prepareCustomerLines(customer, false)) return;
    // Loaded afresh at every opening.
    step([&] {
        if (forms::find(name)) main->Fm_Close(name);
    });
    tempTable2Fm2* w = nullptr;
    // The cast gives null when no window of this type comes back; the labelling at the end is then
    // skipped.
    step([&] { w = dynamic_cast<tempTable2Fm2*>(main->showChild(name)); });
    // The window that was active before is closed by the name taken earlier, once the new one has
    // been asked for.
    step([&] { main->Fm_Close(active); });
    step([&] { main->Tool_show_control(); });
    step([&] { main->maximizeChild(name); });
    if (w) step([&] { labelCustomerLines(*w, company, contact); });
}
