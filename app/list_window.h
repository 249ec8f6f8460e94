#pragma once
// What the list windows of every subsystem share: the recordset guards,
// opening a window by form name, the scope code as a number, today's date as
// entry text, the strip-over-grid layout with its period boxes, and the first
// and last date of a list. A window's source file says
//     using namespace app;
// and calls them unqualified.
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/forms/record_navigator.h"

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace forms {
class DataGrid;
class Form;
class TextBox;
}

namespace app {

// The recordset guards, the field text and the record navigator's handlers
// of the platform, under the names every list window uses them by.
using ado::fieldText;
using ado::hasRows;
using ado::isOpen;
using forms::navigate;
using forms::showPosition;
using forms::showRowPosition;
// Whether the recordset stands on a row: open with rows, not before the first
// or after the last, not on a deleted one. An error while testing counts as no.
bool onRow(const ado::RecordsetPtr& rs) noexcept;

// Whether a window of that form name can be opened (registered or loaded).
bool available(std::string_view formName);
// Shows a child window of the main window by form name (loading it first) and
// maximises it; a stand-alone window is shown as it is. nullptr when the form
// is not registered.
forms::Form* showWindow(std::string_view formName);

// scopeCode as a number; 0 when it holds none.
int scopeNumber() noexcept;

// Today's date as an entry field shows it: year-month-day without leading zeros.
std::string todayText();

// The strip across the top of a window with the window's side margins: its
// row of controls (strip) over the window's body (outer), which the caller fills.
struct StripLayout {
    QHBoxLayout* strip;
    QVBoxLayout* outer;
};
StripLayout stripLayout(QWidget& window, QWidget& strip);

// The layout of a list window: the strip, and under it the grid filling the
// rest with the same side margins. The caller adds the strip's controls, and
// whatever stands under the grid (to body), in order.
struct ListLayout {
    QHBoxLayout* strip;
    QVBoxLayout* body;
};
ListLayout listLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid);
// The two date boxes of a list's period, as the strip shows them (tooltip "时间显示").
void addPeriodBoxes(QHBoxLayout& strip, forms::TextBox& from, forms::TextBox& to);

// The filter of a product list's search box (a set read from
// productTable): the typed text as a whole 产品编号, compared as every
// number is (vb::numberKey), or as a part of 品名, 规格, 产地 or 厂家;
// wildcards and quotes in it match literally.
std::string productSearchFilter(ado::Recordset& products, const std::string& text);

// The 日期 of the first and the last row into the two boxes, after sorting
// the rows by 日期 when byDate (the sort stays); rs ends on its last row.
void showFirstAndLastDates(ado::Recordset& rs, bool byDate, forms::TextBox& first, forms::TextBox& last);

}  // namespace app
