/*
 * Groups the customer table by salesman number into the shared clerkCountRs and shows it with
 * dates and totals. scopeCode picks the table for both the ranking and the drill-down, so it has
 * to be set before a refresh. Loading, refreshing and showing everything all end in clerk_Count,
 * and the button and the menu command share one routine that reads the current row of
 * clerkCountRs.
 */
#include "analysis/statisticFm3.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/view_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

using namespace app;

namespace {

// Only 11 selects clientTable; every other code, 12 included, selects clientTable2 in the queries
// below.
bool wholeTable() { return scopeNumber() == 11; }

// The salesman's customers into salesmanClientRs and userInfoFm2 opened in
// place of the ranking; a row without a salesman number opens nothing.
void openSalesmanCustomers() {
    // A failed read leaves the string empty, so it ends at the same test as a blank number.
    std::string salesman;
    step([&] { salesman = fieldText(*clerkCountRs, "业务员编号"); });
    if (salesman.empty()) return;
    step([&] {
        // The table is the one the ranking was grouped from, so the list matches the row's
        // customer count. The number travels as a parameter and needs no quoting.
        reopen_rs(salesmanClientRs,
                  wholeTable() ? "Select * From clientTable Where 业务员编号 = ?"
                               : "Select * From clientTable2 Where 业务员编号 = ?",
                  {vb::Variant(salesman)});
    });
    app::MDIForm1* main = app::mainForm();
    if (main) main->Fm_Open("userInfoFm2");
}

}  // namespace

statisticFm3::statisticFm3() : Form("statisticFm3", forms::FormKind::Child) {
    setCaption("业务员业绩统计");
    setDesignSize(11880, 8070);
    const ListLayout layout = views::periodListLayout(*this, Picture1, DataGrid1, Text2, Text3, Text1, Command1);
    auto* totals = new QHBoxLayout(&Frame1);
    Label5.setBorder(true);
    Label7.setBorder(true);
    Label5.setMinimumWidth(forms::px(1560));
    Label7.setMinimumWidth(forms::px(1440));
    totals->addStretch(1);
    for (forms::Label* l : {&Label4, &Label5, &Label6, &Label7}) totals->addWidget(l);
    totals->addStretch(1);
    layout.body->addWidget(&Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command4);
    buttons->addStretch(1);
    layout.body->addLayout(buttons);

    // The handlers capture this; the controls are members, so the handlers do not outlive the
    // window.
    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command4.Click = [this] { Command4_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
}

// The boxes are blanked before the refresh because a refresh that fails midway leaves the
// remaining ones untouched.
void statisticFm3::Form_Load() {
    scopeCode = vb::Variant(std::int16_t(11));
    for (forms::TextBox* t : {&Text1, &Text2, &Text3}) t->setText("");
    Label5.setCaption("");
    Label7.setCaption("");
    Fm_Activate_statisticFm3();
}

void statisticFm3::Fm_Activate_statisticFm3() {
    // clerk_Count takes its first and last dates from buyRs, and a filter left on it would narrow
    // them. A failure here is outside the try and reaches the caller.
    buyRs->setFilter("");
    try {
        clerk_Count();
    } catch (const std::exception&) {
        // The refresh stops silently at its first failure (a period copy that
        // cannot be read, an empty total): what it set stays, the other boxes
        // keep their texts.
    }
}

// Customers of 300 and 200 under one salesman and 400 under another give the rows 500 with 2
// customers, then 400 with 1. Count skips Null, so customers without a number form a row with
// turnover but 客户数 0.
void statisticFm3::clerk_Count() {
    const bool whole = wholeTable();
    // clang-format off
    reopen_rs(clerkCountRs, whole
        ? "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号 Order By Sum(消费合计) desc"
        : "Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable2 Group By 业务员编号 Order By Sum(消费合计) desc");
    // clang-format on
    DataGrid1.setDataSource(clerkCountRs);
    if (clerkCountRs->RecordCount() == 0) {
        Text1.setText("0/0");
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
        Label5.setCaption("0");
        Label7.setCaption("0");
        return;
    }
    // For a period these dates are provisional: rangeStart and rangeEnd replace them below.
    if (buyRs->RecordCount() == 0) {
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
    } else {
        app::showFirstAndLastDates(*buyRs, true, Text2, Text3);
    }
    Text1.setText(forms::positionText(*clerkCountRs));
    if (!whole) {
        Text2.setText(vb::textOf(rangeStart));
        Text3.setText(rangeEnd);
    }
    if (whole) {
        // RecordCount counts only the records that pass the filter, so it is cleared first. The
        // total includes customers without a salesman and can exceed the sum of the 客户数 column.
        clientRs->setFilter("");
        Label7.setCaption(std::to_string(clientRs->RecordCount()));
    } else {
        Label7.setCaption(std::to_string(clientPeriodRs->RecordCount()));
    }
    ado::RecordsetPtr total = ado::Recordset::open(
        dbConnection, whole ? "Select Sum(消费合计) As 营业额总合 From clientTable"
                            : "Select Sum(消费合计) As 营业额总合 From clientTable2");
    // Customers whose totals are all empty add up to 0.
    Label5.setCaption(views::plain(views::sumValue(total->Fields("营业额总合").Value())));
}

void statisticFm3::Command1_Click(int index) { navigate(&clerkCountRs, index, Text1); }

void statisticFm3::DataGrid1_RowColChange() {
    step([this] { views::showRowPosition(*clerkCountRs, Text1); });
}

void statisticFm3::Command4_Click() { openSalesmanCustomers(); }

// With the code back at 11, a refresh ranks all customers until something sets another code.
void statisticFm3::Time_AA() {
    scopeCode = vb::Variant(std::int16_t(11));
    showWindow("timeDefineFm2");
}

void statisticFm3::data_whole_show() {
    scopeCode = vb::Variant(std::int16_t(11));
    buyRs->setFilter("");
    Fm_Activate_statisticFm3();
}

void statisticFm3::data_order() {
    if (!hasRows(clerkCountRs)) return;
    // sortScope is set before the dialog opens and tells it which data set to sort.
    sortScope = std::int16_t(scopeNumber());
    showWindow("orderFm1");
}

void statisticFm3::data_print() {
    // Also with no rows: the report then shows an empty page.
    showWindow("print_rs_sum");
}

std::string statisticFm3::controlText(std::string_view name) const {
    if (name == "Text2") return Text2.Text();
    if (name == "Text3") return Text3.Text();
    if (name == "Text1") return Text1.Text();
    if (name == "Label5") return Label5.Caption();
    if (name == "Label7") return Label7.Caption();
    return {};
}

void statistic_achievement2() {
    app::MDIForm1* main = app::mainForm();
    if (!main) return;
    std::string active;
    step([&] { active = main->activeChildName(); });
    // The menu command can be chosen with another window in front. If the name cannot be read,
    // active stays empty and the message appears too.
    if (active != "statisticFm3") {
        forms::MsgBox("请先显示业务员业绩统计！", forms::vbOKOnly, "信息提示");
        return;
    }
    openSalesmanCustomers();
}
