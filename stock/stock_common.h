#pragma once
// Small routines the product and stock windows share: recordset guards, the
// text of a field, the position box, today's date as entry text, filter
// pieces built from typed values, opening a window by form name, and what the
// product list windows have in common (the list the scope shows, the
// navigator's move, the strip-over-grid layout).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/record_navigator.h"

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace forms {
class DataGrid;
class Form;
}

namespace stockutil {

// The recordset guards and the field text of the data layer.
using ado::fieldText;
using ado::hasRows;
using ado::isOpen;
// Standing on a row (not before the first or after the last, not on a deleted one).
bool onRow(const ado::RecordsetPtr& rs) noexcept;


// "position/count" of the current view, "0/0" when it is empty.
std::string position(const ado::Recordset& rs);
// Writes the position box from rs; "0/0" for a closed recordset too.
void showPosition(forms::TextBox& box, const ado::RecordsetPtr& rs);

// Today's date as an entry field shows it: year-month-day without leading zeros.
std::string todayText();

// The typed text with each single quote doubled, for a quoted filter value.
std::string doubled(std::string_view value);
// The typed text for the inside of a Like pattern: %, *, _ and [ match
// literally, and single quotes are doubled.
std::string likeInside(std::string_view value);

// Runs one step of a block whose errors are skipped one by one.
template <class F>
bool step(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The description of a run-time error as a message shows it.
std::string describe(const std::exception& e);
// Shows the error's description in a message box titled "信息提示".
void showError(const std::exception& e);

// Whether a window of that form name can be opened (registered or loaded).
bool available(std::string_view formName);
// Shows a child window of the main window by form name (loading it first) and
// maximises it; a stand-alone window is shown as it is. nullptr when the form
// is not registered.
forms::Form* showWindow(std::string_view formName);

// scopeCode as a number; 0 when it holds none.
int scopeNumber() noexcept;
// The product list a list window shows for the current scope: the whole list
// (3) or the period copy (4); nullptr for any other scope.
ado::RecordsetPtr* productListOfScope() noexcept;
// A click on the record navigator: moves the list (first, previous, next,
// last by index) and writes the position box; "0/0" for an empty list,
// nothing for a missing or closed one.
using forms::navigate;

// The layout of a list window: the strip across the top with the window's
// side margins, under it the grid filling the rest. The caller adds the
// strip's controls, and whatever stands under the grid, in order.
struct ListLayout {
    QHBoxLayout* strip;
    QVBoxLayout* body;
};
ListLayout listLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid);
// The two date boxes of a list's period, as the strip shows them.
void addPeriodBoxes(QHBoxLayout& strip, forms::TextBox& from, forms::TextBox& to);

// The first and the last 日期 of a list into two boxes: sorted by 日期, the
// first row's date, then the last row's, which stays the current row.
void showFirstAndLastDate(ado::Recordset& rs, forms::TextBox& first, forms::TextBox& last);
// After the grid moved: a current row before the first or after the last is
// brought back onto the rows and the position box shows it; "0/0" for an
// empty view.
using forms::showRowPosition;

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
