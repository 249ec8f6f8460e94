/*
 * Makes the stocktaking sheet and lets the user edit it in a grid. count_stock1 builds the sheet
 * and only then opens the window, whose loading sorts stockCountRs and fills the boxes. Edits in
 * the grid stay pending in that recordset until they are saved or cancelled as a batch, while
 * clearing the counts goes through the database connection. The two date boxes are mirrored into
 * journalStart and journalEnd.
 */
#include "stock/stock_CountFm1.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/MDIForm1.h"
#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"
#include "stock/stock_common.h"

using namespace app;
using namespace stockutil;

// Does nothing when the frame is absent, the window is unavailable or there are no products. If
// the sheet is already the active child, no new one is made and only the filter of productRs is
// dropped.
void count_stock1() {
    const std::string name = "stock_CountFm1";
    app::MDIForm1* frame = app::mainForm();
    if (!frame || !available(name)) return;
    if (!hasRows(productRs)) return;
    step([&] { currentWindowName = name; });
    std::string previous;
    // If this fails, previous stays empty and the sheet is made as if another window were active.
    step([&] { previous = frame->activeChildName(); });
    if (previous == name) {
        step([] { productRs->setFilter(""); });
        return;
    }
    bool rows = false;
    try {
        rows = makeStockCountSheet();
    } catch (const std::exception& e) {
        // The old sheet is never shown as the new one.
        showError(e);
        return;
    }
    // An empty sheet shows no window.
    if (!rows) return;
    frame->Fm_Open(name);
}

stock_CountFm1::stock_CountFm1() : Form("stock_CountFm1", forms::FormKind::Child) {
    setCaption("库存盘点");
    setDesignSize(11880, 8070);
    const ListLayout layout = listLayout(*this, Picture1, DataGrid1);
    QHBoxLayout* strip = layout.strip;
    QVBoxLayout* body = layout.body;
    strip->addStretch(1);
    addPeriodBoxes(*strip, Text2, Text3);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(&Command2);
    saveRow->addWidget(&Command3);
    body->addLayout(saveRow);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(&Command7);
    clearRow->addStretch(1);
    body->addLayout(clearRow);
    DataGrid1.setAllowUpdate(true);

    Command1.on(&forms::CommandButton::Click, [this](int i) { Command1_Click(i); });
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    DataGrid1.RowColChange = [this] { DataGrid1_RowColChange(); };
    Text2.Change = [this] { Text2_Change(); };
    Text3.Change = [this] { Text3_Change(); };
}

void stock_CountFm1::Form_Load() {
    // Needed before the refresh below: a leftover "Close" would make it return at once with the
    // grid unbound.
    openState = "Open";
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    // A sheet that could not be opened shows as an empty sheet.
    if (isOpen(stockCountRs)) {
        stockCountRs->setFilter("");
        stockCountRs->setSort("日期");
    }
    // This form uses 17 for its data set in scopeCode, searchScope and sortScope alike.
    scopeCode = vb::Variant(std::int16_t(17));
    Fm_Activate_stock_CountFm1();
    rangeStart = vb::Variant("");
    rangeEnd = "";
}

void stock_CountFm1::Fm_Activate_stock_CountFm1() {
    // After a "Close" one refresh is skipped: it only puts the state back to "Open", and the next
    // call fills the window again.
    if (openState == "Close") {
        openState = "Open";
        return;
    }
    const bool open = isOpen(stockCountRs);
    // A sheet that is not open unbinds the grid, so no rows of an earlier recordset remain
    // visible.
    DataGrid1.setDataSource(open ? stockCountRs : ado::RecordsetPtr());
    if (!open || stockCountRs->RecordCount() <= 0) {
        Text1.setText("0/0");
        Text2.setText("0000-0-0");
        Text3.setText("0000-0-0");
    } else {
        Text1.setText(forms::positionText(*stockCountRs));
        showFirstAndLastDates(*stockCountRs, true, Text2, Text3);
    }
    // Copied after both branches, so an empty sheet leaves 0000-0-0 in the shared range too.
    journalStart = vb::Variant(Text2.Text());
    journalEnd = Text3.Text();
    DataGrid1.hideColumn("流水号");
}

void stock_CountFm1::Command1_Click(int index) { navigate(&stockCountRs, index, Text1); }

void stock_CountFm1::DataGrid1_RowColChange() {
    if (walking_) return;
    step([this] { showRowPosition(*stockCountRs, Text1); });
}

void stock_CountFm1::Command2_Click() {
    if (!hasRows(stockCountRs)) return;
    // A batch update writes every row or none; what failed stays pending.
    try {
        stockCountRs->UpdateBatch();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void stock_CountFm1::Command3_Click() {
    if (!hasRows(stockCountRs)) return;
    try {
        // Drops every edit made since the last successful save; the rows go back to their stored
        // values.
        stockCountRs->CancelBatch();
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Remembers the current row, clears the counts of the rows in view and returns to that row. On
// failure the sheet is read again and the error passed on to the caller.
void stock_CountFm1::Command7_Click() {
    if (!hasRows(stockCountRs)) return;
    ado::RecordsetPtr rs = stockCountRs;
    const ado::Recordset::Bookmark mark = rs->getBookmark();
    // The walk reaches the end of the rows; the grid's row change must not
    // pull it back to the last row.
    walking_ = true;
    // Declared outside the try, so walking_ stays true through the recovery and the final
    // setBookmark as well, and is reset on each way out, a rethrow included.
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{walking_};
    try {
        // The rows of the current view, all or none.
        clearCountRows(dbConnection, *rs);
    } catch (const std::exception&) {
        // The rows already cleared in memory are read again from the sheet.
        step([&] { rs->CancelUpdate(); });
        step([&] { rs->Requery(); });
        step([&] { rs->setBookmark(mark); });
        throw;
    }
    rs->setBookmark(mark);
}

void stock_CountFm1::Text2_Change() { journalStart = vb::Variant(Text2.Text()); }

void stock_CountFm1::Text3_Change() { journalEnd = Text3.Text(); }

void stock_CountFm1::data_whole_show() {
    if (!isOpen(stockCountRs)) return;
    scopeCode = vb::Variant(std::int16_t(17));
    // Removed before the count, so that 0/0 appears only when the sheet itself is empty. The order
    // also changes, from 日期 at loading to 品名.
    stockCountRs->setFilter("");
    if (stockCountRs->RecordCount() > 0) stockCountRs->setSort("品名");
    else Text1.setText("0/0");
}

void stock_CountFm1::data_search() {
    if (!hasRows(stockCountRs)) return;
    searchScope = 17;
    showWindow("searchFm1");
}

void stock_CountFm1::data_order() {
    if (!hasRows(stockCountRs)) return;
    sortScope = 17;
    showWindow("orderFm1");
}

void stock_CountFm1::data_print() {
    // Set before the window opens, so the shared title is already in place while the report loads.
    reportTitle = "库 存 盘 点";
    // The report form hides the main window while it is shown.
    showWindow("showprint_rs17");
}
