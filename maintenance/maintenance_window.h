#pragma once
// What the three table maintenance windows share: a child window whose grid
// edits one base table through its shared recordset, under a grey search
// band, with the position box and the move buttons, delete-all, delete, save
// and cancel under the grid. Each window (maintainFm1, maintainFm2,
// maintainFm3) declares its own buttons under its own names and adds its own
// handlers; the common steps live here.
#include <initializer_list>
#include <string>
#include <vector>

#include "app/data_window.h"
#include "app/errors.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

namespace maintenance {

// The title of every message of these windows.
inline constexpr const char* kTitle = "信息提示";

class MaintenanceWindow : public forms::Form, public app::DataWindow {
public:
    forms::Frame Frame1;
    forms::Panel Picture1{0xC0C0C0};  // RGB(192, 192, 192)
    forms::Label Label1;
    forms::TextBox Text2;
    forms::CommandButton Command6{"查询"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};

    // The recordset the grid edits (a shared recordset variable).
    virtual ado::RecordsetPtr& recordset() const = 0;

protected:
    MaintenanceWindow(const std::string& formName, const std::string& caption, const std::string& band,
                      std::vector<std::string> hidden, int widthTwips, int heightTwips);

    // Places the window's buttons after the move buttons, left to right.
    void placeButtons(std::initializer_list<forms::CommandButton*> buttons);

    // The position box: position "/" count of the current view, 0/0 when empty.
    void showPosition();
    // Binds the grid to the recordset and hides the window's hidden columns.
    void bindGrid();
    void hideColumns();
    // A move button: nothing for a closed recordset, 0/0 for an empty one.
    // touch sets gridTouched first when there are rows.
    void moveButton(int index, bool touch);
    // The grid's click and row change: the position follows once after a click.
    void gridClick();
    void gridRowColChange();
    // Writes every pending grid edit; a number (keyField, "" for none) that
    // an edit leaves empty or that would stand twice in the table, or an
    // error, refuses the save with a message and the edits stay pending. The
    // numbers typed are stored without blanks at their ends.
    void saveEdits(const std::string& keyField);
    void cancelEdits();
    // Asks, then runs "Delete * From " + table and reads the recordset again.
    void deleteWholeTable(const std::string& table);
    // Shows the sort dialog for the code.
    void showSortDialog(int code);

    // Whether a move button counts as touching the grid (maintainFm2, maintainFm3).
    bool moveTouches_ = true;

private:
    std::vector<std::string> hidden_;
    QWidget* buttonStrip_ = nullptr;
};

// A message of these windows: the text, then the error's description without
// its closing full stop, ending in "！".
std::string withReason(const std::string& text, const std::exception& e);

using ado::hasRows;
using ado::isOpen;

// The number a save would give two rows: walks every row of rs (its filter
// lifted for the walk, edits pending included) and compares each keyField
// value by its vb::numberKey with the others; a number that stands more
// often than it does in the table now comes back, its blanks trimmed. ""
// when there is none.
std::string repeatedNumber(ado::Recordset& rs, const std::string& keyField);
// Whether a pending edit leaves a row's keyField without a number (blanks
// only count as none). Rows stored so are not the save's doing.
bool emptiedNumber(ado::Recordset& rs, const std::string& keyField);
// Whether a pending edit gives another number to a row whose keyField as
// stored names rows of linesTable (its keyField, by vb::numberKey): those
// rows would name a number that no row holds any more.
bool renumbersNamedRow(ado::Recordset& rs, const std::string& keyField, const std::string& linesTable);
// Takes the blanks of every kind off the ends of each pending keyField edit,
// so that the number is stored as the checks read it.
void trimEditedNumbers(ado::Recordset& rs, const std::string& keyField);

}  // namespace maintenance
