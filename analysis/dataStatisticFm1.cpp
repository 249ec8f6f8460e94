/*
 * Shows all customers in a grid bound to the shared clientRs and opens the statistics windows from
 * its menu bar. Loading reopens the shared recordsets and reads the next customer and product
 * numbers; each activation then recomputes the totals and refreshes the position box. The summing
 * methods read whatever lines buyRs holds at that moment and write to a row of clientRs, so the
 * state of both recordsets matters before a call.
 */
#include "analysis/dataStatisticFm1.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis/evaluation.h"
#include "analysis/evaluation_ui.h"
#include "analysis/turnover_common.h"
#include "app/MDIForm1.h"
#include "data/globals.h"
#include "data/number_groups.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "platform/forms/core.h"
#include "platform/forms/interaction.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/sum.h"
#include "platform/vb/variant.h"

using analysis::hasRows;
using analysis::isOpen;
using evaluation::scopeNumber;
using evaluation::setScope;

dataStatisticFm1::dataStatisticFm1() : Form("dataStatisticFm1") {
    setCaption("客户评估");
    setDesignSize(11880, 8070);
    auto* body = new QVBoxLayout(this);
    auto* bar = new QMenuBar;
    body->setMenuBar(bar);
    // Each caption of the menu bar is its own command.
    auto item = [&](const char* caption, std::function<void()> f) {
        QAction* a = bar->addAction(forms::qs(caption));
        // The command is captured by copy, because the signal fires long after the constructor's
        // locals are gone.
        QObject::connect(a, &QAction::triggered, this, [f] { forms::guard(f); });
        return a;
    };
    client_consumption = item("客户分析统计", [this] { client_consumption_Click(); });
    product_statistic = item("销售产品统计", [this] { product_statistic_Click(); });
    stock_statistic = item("库存统计", [this] { stock_statistic_Click(); });
    handler_statistic = item("业务员业绩统计", [this] { handler_statistic_Click(); });
    helpA = item("帮助", [this] { helpA_Click(); });
    return0 = item("返回", [this] { return0_Click(); });
    Toolbar1.setMinimumHeight(forms::px(360));
    auto* strip = new QHBoxLayout(&Toolbar1);
    strip->setContentsMargins(0, 0, 0, 0);
    // Added before the navigator, the stretch pushes it to the right end of the toolbar.
    strip->addStretch(1);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    body->addWidget(&Toolbar1);
    DataGrid1.setToolTipText("客户表");
    body->addWidget(&DataGrid1, 1);
    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    DataGrid1.Click = [this] { DataGrid1_Click(); };
}

void dataStatisticFm1::Form_Load() {
    // The run keeps its one connection; the program's folder, where its
    // database lies, is set again.
    appPath = std::filesystem::path(dbConnection.path()).parent_path().string();
    open_rs();
    reopen_rs(counterRs, "Select * From counterCode");
    // With no row in counterCode there is nothing to read, so both next numbers keep the values
    // they had.
    if (counterRs->RecordCount() == 0) return;
    nextClientNo = counterRs->Fields("counterNum").Value();
    nextProductNo = vb::CLng(counterRs->Fields("counterNum3").Value());
}

void dataStatisticFm1::open_rs() {
    reopen_rs(clientRs, "Select * From clientTable");
    DataGrid1.setDataSource(clientRs);
    Text1.setText(forms::positionText(*clientRs));
    // Scope 1 stands for all customers: while it is set, DistributionWindow::rebuild counts
    // clientTable and not the period copy clientTable2.
    scopeCode = vb::Variant(std::int16_t(1));
    reopen_rs(buyRs, "Select * From buyList ");
    reopen_rs(productRs, "Select * From productTable");
}

void dataStatisticFm1::Form_Activate() {
    // Errors are passed over statement by statement.
    vb::resumeNext([] {
        // The totals are recomputed only when there are customers; an error in here does not stop
        // the statements that follow.
        if (clientRs->RecordCount() > 0) clientSum_Count(clientRs, buyRs);
    });
    // The move comes before the position text is written below, so the box shows the position of
    // the last customer.
    vb::resumeNext([] { clientRs->MoveLast(); });
    vb::resumeNext([&] { DataGrid1.hideColumn("流水号"); });
    vb::resumeNext([&] { Text1.setText(clientRs->RecordCount() == 0 ? "0" : forms::positionText(*clientRs)); });
}

void dataStatisticFm1::Form_Unload(int& /*cancel*/) {
    // Either the main window or its picture may be absent, so both are tested before the picture
    // is shown.
    if (app::MDIForm1* m = app::mainForm())
        if (m->Picture1) m->Picture1->show();
}

void dataStatisticFm1::Command1_Click(int index) { evaluation::navigate(&clientRs, index, Text1); }

void dataStatisticFm1::DataGrid1_Click() {
    vb::resumeNext([&] {
        // The text is taken from the current row of clientRs; without rows the box keeps what it
        // shows.
        if (hasRows(clientRs)) Text1.setText(forms::positionText(*clientRs));
    });
}

// The recordset passed is a condition for opening: when it has no rows, plainShow returns false
// and no window appears. Customer and salesman statistics depend on clientRs, product statistics
// on buyRs and stock on productRs. The help window has no such condition.
void dataStatisticFm1::client_consumption_Click() { evaluation::plainShow(clientRs, "statisticFm1"); }
void dataStatisticFm1::product_statistic_Click() { evaluation::plainShow(buyRs, "statisticFm2"); }
void dataStatisticFm1::stock_statistic_Click() { evaluation::plainShow(productRs, "statisticFm4"); }
void dataStatisticFm1::handler_statistic_Click() { evaluation::plainShow(clientRs, "statisticFm3"); }
void dataStatisticFm1::helpA_Click() { forms::show("manualFm1"); }
void dataStatisticFm1::return0_Click() { Unload(); }

// The condition is joined in parentheses after the customer number, so an Or inside it still stays
// within the current customer's lines.
void dataStatisticFm1::rs2_Search(const std::string& condition) { evaluation::reopenCustomerLines(condition); }

// Sums payment, margin and quantity over all rows of buyRs and stores them on the customer named
// by its current row. The rows are not compared with that customer, so buyRs must already be
// limited to one, as rs2_Search does. Two lines with 实付 100 and 50 store a 消费合计 of 150.
void dataStatisticFm1::cost_profit_num() {
    const std::string key = vb::trimmedText(buyRs->Fields("客户编号").Value());
    // A filter could hide the customer from the search. It is not put back afterwards, even when
    // the number is not found.
    clientRs->setFilter("");
    // The line's customer however either spells the number.
    if (!findNumber(*clientRs, "客户编号", key)) return;
    vb::Sum paid, margin, quantity;
    const long n = buyRs->RecordCount();
    // Column positions are looked up once, so the loop can read cells by number and not by name
    // for each row.
    const int p = buyRs->Fields("实付").index(), m = buyRs->Fields("差额利润").index(),
              q = buyRs->Fields("数量").index();
    for (long r = 0; r < n; ++r) {
        paid += vb::CDbl(buyRs->cell(r, p));
        margin += vb::CDbl(buyRs->cell(r, m));
        quantity += vb::CDbl(buyRs->cell(r, q));
    }
    clientRs->Fields("消费合计") = vb::Variant(paid.value());
    clientRs->Fields("差额利润") = vb::Variant(margin.value());
    clientRs->Fields("购买数") = vb::Variant(quantity.value());
    clientRs->Update();
}

void dataStatisticFm1::profit() {
    // The lines have no 价差: with any line the read raises, before anything
    // is written.
    vb::Sum sum;
    const long n = buyRs->RecordCount();
    for (long r = 0; r < n; ++r) {
        buyRs->setCurrentViewRow(r);
        sum += vb::CDbl(buyRs->Fields("数量").Value()) * vb::CDbl(buyRs->Fields("价差").Value());
    }
    clientRs->Fields("差额利润") = vb::Variant(sum.value());
    clientRs->Update();
}

// Unlike cost_profit_num, this searches for no customer: the sum goes to the row of clientRs that
// is current, which the caller must have chosen.
void dataStatisticFm1::goodsNum() {
    vb::Sum sum;
    const long n = buyRs->RecordCount();
    // Without lines the column is not looked up; the -1 is not used, since the loop does not run,
    // and 0 is saved.
    const int q = n > 0 ? buyRs->Fields("数量").index() : -1;
    for (long r = 0; r < n; ++r) sum += vb::CDbl(buyRs->cell(r, q));
    clientRs->Fields("购买数") = vb::Variant(sum.value());
    clientRs->Update();
}

void dataStatisticFm1::next_client_number() {
    const std::string answer = forms::InputBox("请输入整数值", "输入数值", "1");
    // An empty answer leaves both the next number and the counter row unchanged.
    if (answer.empty()) return;
    nextClientNo = vb::Variant(answer);
    counterRs->Fields("counterNum") = vb::Variant(answer);
}
