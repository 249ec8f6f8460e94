/*
 * Helpers behind the product and stock windows: some build the shared list frame and record panel
 * and move the focus between the boxes, the others write to the database. The writes go through
 * both recordsets and direct SQL on dbConnection, inside ado::inTransaction. A rollback covers the
 * tables but not the recordsets in memory, so the catch blocks bring those back in line before the
 * error goes on to the caller.
 */
#include "stock/stock_common.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/errors.h"
#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/fonts.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

namespace stockutil {

using app::describe;
using app::scopeNumber;
using app::step;

// Hands out the address of the shared handle, not a copy, so a caller sees the recordset that
// stands there when it looks.
ado::RecordsetPtr* productListOfScope() noexcept {
    switch (scopeNumber()) {
    case 3: return &productRs;
    case 4: return &productPeriodRs;
    default: return nullptr;
    }
}

// The frame has no parent yet; the caller must place it in a layout. The grid alone has stretch,
// so it takes the spare height.
QGroupBox* productListFrame(forms::DataGrid& grid, forms::TextBox& positionBox,
                            forms::ControlArray<forms::CommandButton>& recordButtons, forms::CommandButton& wholeList,
                            QVBoxLayout*& layout) {
    auto* frame = new QGroupBox;
    layout = new QVBoxLayout(frame);
    layout->addWidget(&grid, 1);
    auto* nav = new QHBoxLayout;
    nav->addWidget(new forms::RecordNavigator(positionBox, recordButtons));
    nav->addStretch(1);
    nav->addWidget(&wholeList);
    layout->addLayout(nav);
    return frame;
}

// boxes sets the number of field rows and figures the number of columns, so captions and headings
// need at least as many entries.
QGroupBox* recordPanel(forms::Label& title, forms::ControlArray<forms::Label>& captions,
                       forms::ControlArray<forms::TextBox>& boxes, forms::ControlArray<forms::Label>& headings,
                       forms::ControlArray<forms::Label>& figures, QVBoxLayout*& layout) {
    auto* frame = new QGroupBox;
    layout = new QVBoxLayout(frame);
    title.setAlignment(Qt::AlignCenter);
    title.setFont(forms::font("宋体", 12, true));
    layout->addWidget(&title);
    auto* fields = new QGridLayout;
    for (int i = 0; i < boxes.count(); ++i) {
        fields->addWidget(&captions[i], i, 0);
        fields->addWidget(&boxes[i], i, 1);
        // Moving round the ring selects a box's old text, so typing replaces it.
        boxes[i].setSelectAllOnFocus(true);
    }
    layout->addLayout(fields);
    auto* stock = new QGridLayout;
    for (int i = 0; i < figures.count(); ++i) {
        headings[i].setAlignment(Qt::AlignCenter);
        figures[i].setAlignment(Qt::AlignCenter);
        figures[i].setBorder(true);
        figures[i].setBackColor(forms::vbWhite);
        stock->addWidget(&headings[i], 0, i);
        stock->addWidget(&figures[i], 1, i);
    }
    layout->addLayout(stock);
    return frame;
}

void ringKeyDown(forms::ControlArray<forms::TextBox>& boxes, int index, int& keyCode, int shift) {
    // The mask must match exactly: Ctrl+Shift+Down is left alone.
    if (shift != forms::vbCtrlMask) return;
    const int n = boxes.count();
    if (keyCode == forms::vbKeyDown) {
        boxes[(index + 1) % n].SetFocus();
        keyCode = 0;
    } else if (keyCode == forms::vbKeyUp) {
        // Adding n first keeps the remainder from going negative. With 11 boxes, Up on box 0 gives
        // (0 + 11 - 1) % 11 = 10, and Down on box 10 gives 11 % 11 = 0.
        boxes[(index + n - 1) % n].SetFocus();
        keyCode = 0;
    }
}

void ringKeyPress(forms::ControlArray<forms::TextBox>& boxes, int index, int& keyAscii) {
    if (keyAscii != forms::vbKeyReturn) return;
    boxes[(index + 1) % boxes.count()].SetFocus();
    keyAscii = 0;
}

// ---- the stock writes ----

namespace {

// A refused value throws midway and leaves the new row half filled; the caller has to cancel it.
void fill(ado::Recordset& rs, const RowValues& row) {
    for (const auto& [field, value] : row) rs.Fields(field) = value;
}

// The stored stock of a product row; 0 when empty. A product that is no longer
// stored raises.
double storedStock(const vb::Variant& id) {
    // Asks the table itself, since the row held by a window's recordset may be older.
    ado::RecordsetPtr rs = ado::Recordset::open(dbConnection, "Select 数量 From productTable Where 流水号 = ?", {id});
    if (rs->RecordCount() == 0)
        throw vb::VbError(vb::err::RowDeleted, "这个产品已不在产品表中，库存没有改变。");
    const vb::Variant v = rs->Fields(0).Value();
    return v.isNull() || v.isEmpty() ? 0.0 : vb::CDbl(v);
}

}  // namespace

// The inner catch drops the pending row before the outer one turns the error into false. Since
// Update is never called, only refusals raised while the fields are set are found here.
bool takesRow(const ado::RecordsetPtr& rs, const RowValues& row, std::string* why) {
    try {
        rs->AddNew();
        try {
            fill(*rs, row);
        } catch (...) {
            rs->CancelUpdate();
            throw;
        }
        rs->CancelUpdate();
        return true;
    } catch (const std::exception& e) {
        if (why) *why = describe(e);
        return false;
    }
}

StockMove moveStock(const ado::RecordsetPtr& journal, const RowValues& row, const ado::RecordsetPtr& product,
                    double change) {
    return moveStock(journal, row, product, change, false);
}

StockMove moveStock(const ado::RecordsetPtr& journal, const RowValues& row, const ado::RecordsetPtr& product,
                    double change, bool refuseBelowZero) {
    // The key is taken once, from the current row, so product must stand on a row when this is
    // called.
    const vb::Variant id = product->Fields("流水号").Value();
    StockMove result;
    // These tell the catch block how far the journal got: untouched, a pending row, or a stored
    // one.
    bool added = false, stored = false;
    try {
        ado::inTransaction(dbConnection, [&] {
            const double before = storedStock(id);
            // With 5 in stock, a change of -5 leaves 0 and is written; -7 would give -2, so stock
            // returns 5 and written stays false. The return leaves only the lambda, before
            // anything has been added.
            if (refuseBelowZero && before + change < 0) {
                result.stock = before;
                return;
            }
            journal->AddNew();
            added = true;
            fill(*journal, row);
            journal->Update();
            stored = true;
            // Execute gives the number of rows changed. Anything but 1 throws, which also takes
            // back the journal row stored just above.
            if (dbConnection.Execute("Update productTable Set 数量 = Coalesce(数量, 0) + ? Where 流水号 = ?",
                                     {vb::Variant(change), id}) != 1)
                throw vb::VbError(vb::err::RowDeleted, "这个产品已不在产品表中，库存没有改变。");
            // Read and written in this one transaction: no other write came between.
            result.stock = before + change;
            result.written = true;
        });
    } catch (...) {
        // A stored row can no longer be cancelled; the journal must be read again to lose what the
        // rollback removed.
        if (added) step([&] { stored ? journal->Requery() : journal->CancelUpdate(); });
        step([&] { product->Resync(); });
        throw;
    }
    // After a refusal product is not read again here; a caller that wants the stored figure shown
    // does that itself.
    if (result.written) step([&] { product->Resync(); });
    return result;
}

void addNewProduct(const ado::RecordsetPtr& bank, const ado::RecordsetPtr& product, const ado::RecordsetPtr& counter,
                   const RowValues& row, std::optional<std::int32_t> nextCounter) {
    // Each pair separates a row still pending, which is cancelled, from one already stored, which
    // needs a requery.
    bool bankAdded = false, bankStored = false, productAdded = false, productStored = false, counterStored = false;
    try {
        ado::inTransaction(dbConnection, [&] {
            bank->AddNew();
            bankAdded = true;
            fill(*bank, row);
            bank->Update();
            bankStored = true;
            product->AddNew();
            productAdded = true;
            fill(*product, row);
            product->Update();
            productStored = true;
            // A counter recordset without rows is passed over, and the product is still added.
            if (nextCounter && hasRows(counter)) {
                counter->Fields("counterNum3") = vb::Variant(*nextCounter);
                counter->Update();
                counterStored = true;
            }
        });
    } catch (...) {
        // Nothing was written: the recordsets that took a row read the tables again.
        if (bankAdded) step([&] { bankStored ? bank->Requery() : bank->CancelUpdate(); });
        if (productAdded) step([&] { productStored ? product->Requery() : product->CancelUpdate(); });
        step([&] { counterStored ? counter->Requery() : counter->CancelUpdate(); });
        throw;
    }
}

// The make-table statement takes 单价 and 折扣 only to give 实物数 and 亏_盈 their column types; the update
// after it overwrites the copied values.
bool makeStockCountSheet() {
    bool rows = false;
    try {
        ado::inTransaction(dbConnection, [&] {
            // The shared handle lets go of the old sheet before its table is dropped.
            stockCountRs = ado::Recordset::create();
            if (dbConnection.tableExists("stock_Count_Bank")) run_sql("Drop Table stock_Count_Bank");
            // clang-format off
            run_sql("Select 流水号, 日期, 产品编号, 品名, 数量, 单价 As 实物数, 折扣 As 亏_盈, 成本, 计量单位, 规格, 产地, 厂家 Into stock_Count_Bank From productTable");
            // clang-format on
            // Every count of a new sheet starts at 0 and "0".
            run_sql("Update stock_Count_Bank Set 实物数 = 0, 亏_盈 = '0'");
            reopen_rs(stockCountRs, "Select * From stock_Count_Bank");
            rows = stockCountRs->RecordCount() > 0;
            // Moving to the last row needs a row, so an empty product table skips it and the
            // result is false.
            if (rows) stockCountRs->MoveLast();
        });
    } catch (...) {
        // The handle may already be open on the table that was rolled back, so a fresh, closed
        // recordset replaces it.
        stockCountRs = ado::Recordset::create();
        throw;
    }
    return rows;
}

// sheet must have been opened on db, or the transaction would not cover its updates.
void clearCountRows(ado::Connection& db, ado::Recordset& sheet) {
    ado::inTransaction(db, [&] {
        sheet.MoveFirst();
        while (!sheet.EOF_()) {
            sheet.Fields("实物数") = vb::Variant(0.0);
            sheet.Fields("亏_盈") = vb::Variant("0");
            // Each row is stored before the move to the next one.
            sheet.Update();
            sheet.MoveNext();
        }
    });
}

}  // namespace stockutil
