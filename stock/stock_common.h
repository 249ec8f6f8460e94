#pragma once
// What the product and stock windows share: the product list the scope shows,
// the product list frame and record panel with its ring of boxes, and the
// stock writes. What every list window uses is in app/list_window.h and
// app/errors.h.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"

class QGroupBox;
class QVBoxLayout;

namespace forms {
class DataGrid;
}

namespace stockutil {

// The product list a list window shows for the current scope: the whole list
// (3) or the period copy (4); nullptr for any other scope.
ado::RecordsetPtr* productListOfScope() noexcept;
// The product list of the product windows: the grid over the position box,
// the record buttons and "全库显示". Returns the frame; the caller puts what
// heads the list at the top of its layout.
QGroupBox* productListFrame(forms::DataGrid& grid, forms::TextBox& positionBox,
                            forms::ControlArray<forms::CommandButton>& recordButtons, forms::CommandButton& wholeList,
                            QVBoxLayout*& layout);
// The record panel of the product windows: the title, the eleven boxes with
// their captions, and the three stock figures under their headings. Returns
// the frame; its layout takes what stands under the figures.
QGroupBox* recordPanel(forms::Label& title, forms::ControlArray<forms::Label>& captions,
                       forms::ControlArray<forms::TextBox>& boxes, forms::ControlArray<forms::Label>& headings,
                       forms::ControlArray<forms::Label>& figures, QVBoxLayout*& layout);
// The panel's ring of boxes: Enter moves on to the next box, Ctrl+Down and
// Ctrl+Up to the next and the previous (round from the last to the first);
// the key is used up.
void ringKeyDown(forms::ControlArray<forms::TextBox>& boxes, int index, int& keyCode, int shift);
void ringKeyPress(forms::ControlArray<forms::TextBox>& boxes, int index, int& keyAscii);

// ---- the stock writes ----
// Each runs in one transaction and writes all or nothing; a quantity of stock
// is always changed from the value stored at the moment of the write
// (数量 = 数量 + change), never from a value a window read earlier, so a
// change made meanwhile by anyone else is kept.

// The values of a row to be added, field by field, in the order they are set.
using RowValues = std::vector<std::pair<std::string, vb::Variant>>;

// Whether a new row of rs takes every value (none too long for its field or of
// a form the field refuses); why, when given, receives the refusal's
// description. Nothing is written; rs keeps its current row.
bool takesRow(const ado::RecordsetPtr& rs, const RowValues& row, std::string* why = nullptr);

// What a stock movement did: whether it was written, and the product's stored
// stock after it (or, when refused, the stock that refused it).
struct StockMove {
    bool written = false;
    double stock = 0;
};

// One movement of stock: a row added to the journal recordset with the values
// of row, and productTable.数量 of the product on the current row of product
// changed by change, in one transaction. An empty stored 数量 counts as 0.
// With refuseBelowZero a movement that would take the stored stock below 0
// writes nothing and returns written = false with the stored stock.
// Afterwards the journal stands on its new row and the product's row shows
// what is stored. A failure writes nothing: the journal's new row is dropped
// (the journal is read again when it was already stored), the product's row
// is read again, and the error is raised.
StockMove moveStock(const ado::RecordsetPtr& journal, const RowValues& row, const ado::RecordsetPtr& product,
                    double change);
StockMove moveStock(const ado::RecordsetPtr& journal, const RowValues& row, const ado::RecordsetPtr& product,
                    double change, bool refuseBelowZero);

// A new product: its row in product_Bank (through bank) and in productTable
// (through product), both with the values of row, and, when nextCounter is
// given, counterNum3 of counterCode (through counter) set to it; in one
// transaction. Afterwards product stands on the new product. A failure writes
// nothing, reads the recordsets that had taken a row again, and raises.
void addNewProduct(const ado::RecordsetPtr& bank, const ado::RecordsetPtr& product, const ado::RecordsetPtr& counter,
                   const RowValues& row, std::optional<std::int32_t> nextCounter);

// Makes the stocktaking sheet afresh from the whole of productTable, as one
// transaction: the old sheet dropped (when there is one), the new one made by
// its make-table statement with every count 0 and "0", and stockCountRs
// opened on it at its last row. Returns whether the sheet has rows. On failure
// nothing changed, stockCountRs is left closed and the error is raised.
bool makeStockCountSheet();

// Clears the counts of the rows the sheet's view shows (its filter holds):
// every 实物数 becomes 0 and every 亏_盈 "0", walked from the first row, in
// one transaction on db. On failure nothing is written and the error is
// raised; the recordset holds the rows already cleared in memory, and is past
// its last row when all went well.
void clearCountRows(ado::Connection& db, ado::Recordset& sheet);

}  // namespace stockutil
