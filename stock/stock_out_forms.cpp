#include "stock/stock_out_forms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"

using namespace app;
using namespace stockutil;

stock_BankFm1::stock_BankFm1() : JournalWindow(stockout::stockInJournal()) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(&Command6);
    buttons->addWidget(&Command7);
    body_->addLayout(buttons);
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { Command7_Click(); };
}

void stock_BankFm1::Command6_Click() {
    // A row of the whole journal, as the grid shows it, under whatever code
    // another window left (opening "营销管理" sets 1): not under the period
    // copy, nor while a cancelled period leaves the copy on screen, for the
    // copy's rows have no tie to the journal rows they came from.
    if (scopeNumber() == 16 || DataGrid1.DataSource() != productBankRs) return;
    if (!hasRows(productBankRs)) return;
    if (forms::MsgBox("确实要删除该记录吗？", forms::vbOKCancel | forms::vbQuestion, "信息提示") != forms::vbOK) return;
    // Each step that fails is skipped, silently.
    ado::RecordsetPtr rs = productBankRs;
    step([&] { rs->Delete(); });
    step([&] { rs->MoveNext(); });
    step([&] {
        if (rs->EOF_() && rs->RecordCount() > 0) rs->MoveLast();
    });
    step([&] { showPosition(Text1, rs); });
}
