/*
 * Shows the finished month_Table through the shared recordsets and computes no frequency itself,
 * so monthTableRs has to be open on a table with rows before the window loads. Loading sorts
 * buyRs, binds the grid and fills the chart from the first row. A grid click then goes through the
 * command queue to the drill-down, which reads intervalClientLists and replaces the shared
 * clientRs for userInfoFm3.
 */
#include "analysis/buy_FrequenceFm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "analysis/buy_frequency.h"
#include "analysis/turnover_common.h"
#include "app/MDIForm1.h"
#include "app/errors.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/long_work.h"
#include "platform/forms/mdi_frame.h"
#include "platform/vb/variant.h"

using analysis::hasRows;

buy_FrequenceFm1::buy_FrequenceFm1() : Form("buy_FrequenceFm1", forms::FormKind::Child) {
    setCaption("购买频率统计");
    setDesignSize(11880, 8070);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(forms::px(120), 4, forms::px(120), 4);
    outer->addWidget(&Frame1);
    auto* inside = new QVBoxLayout(&Frame1);
    auto* top = new QHBoxLayout;
    top->addWidget(&Label2);
    top->addStretch(1);
    top->addWidget(&Label1);
    top->addWidget(&Label3);
    inside->addLayout(top);
    inside->addWidget(&DataGrid3, 1);
    inside->addWidget(&MSChart1, 3);
    DataGrid3.setAllowUpdate(false);
    // The press moves the current cell after the click event: the drill-down
    // reads the column once the press has been handled.
    DataGrid3.Click = [this] {
        forms::queueCommand(this, [this] { DataGrid3_Click(); });
    };
}

void buy_FrequenceFm1::Form_Load() {
    if (!hasRows(buyRs)) {
        Label3.setCaption("0000-00-00");
    } else {
        // In ascending date order the last row carries the latest date. buyRs is shared and stays
        // sorted and on that row afterwards.
        buyRs->setSort("日期");
        buyRs->MoveLast();
        Label3.setCaption(analysis::fieldText(*buyRs, "日期"));
    }
    DataGrid3.setDataSource(monthTableRs);
    DataGrid3.hideColumn(0);
    ado::Recordset& table = *monthTableRs;
    table.MoveFirst();
    const forms::BarChart::Hold hold(MSChart1);
    MSChart1.setChartType(forms::BarChart::k2dBar);
    MSChart1.setRowCount(24);
    MSChart1.setColumnCount(1);
    MSChart1.setRow(1);
    const int fields = table.FieldCount();
    // Field i holds interval i, because field 0 is the row label. All 24 bars are set even when
    // the table has fewer fields: with 13 fields, bars 13 to 24 get 0. Interval 25 is not charted.
    for (int i = 1; i <= 24; ++i) {
        MSChart1.setRow(i);
        MSChart1.setColumn(1);
        MSChart1.setRowLabel(QString::number(i));
        // A count is a blank and its digits: it charts as the number it begins with.
        const double count = i < fields ? vb::Val(vb::textOf(table.Fields(i).Value())) : 0.0;
        MSChart1.setData(count);
    }
}

void buy_FrequenceFm1::DataGrid3_Click() {
    const int c = DataGrid3.Col();
    // The range test must come first: the lists have 26 entries, so 25 is the last valid index.
    if (c < 1 || c > 25 || intervalClientLists[size_t(c)].empty()) return;
    ado::RecordsetPtr copy;
    try {
        // The result waits in a local so that clientRs still holds its old recordset when the
        // rebuild throws. An entry "'12', 'O''Brien'" asks for customers 12 and O'Brien.
        copy = analysis::intervalCustomerTable(dbConnection, analysis::intervalNumbers(intervalClientLists[size_t(c)]));
    } catch (const std::exception& e) {
        app::showError(e);
        return;
    }
    if (!copy) {
        // Nobody of the interval is a customer any more: the list stays on all customers.
        reopen_rs(clientRs, "Select * From clientTable");
        return;
    }
    clientRs = copy;
    scopeCode = vb::Variant(std::int16_t(1));
    vb::resumeNext([] { buyRs->setFilter(""); });
    if (app::MDIForm1* main = app::mainForm()) main->Fm_Open("userInfoFm3", {}, false);
}

void buy_FrequenceFm1::Form_Unload(int& /*cancel*/) {
    if (forms::MdiFrame* main = forms::mainFrame(); main && main->isHidden()) main->Show();
}
