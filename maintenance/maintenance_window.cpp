/*
 * Does the common work of the maintenance windows: layout, moving, saving, cancelling, deleting
 * all, and the number checks. The table is reached through the virtual recordset(), which the
 * derived class supplies, so the base constructor must not call it. A derived constructor calls
 * placeButtons once, after the base has made the strip. saveEdits looks for emptied numbers, then
 * repeated ones, trims what was typed and writes the batch; those steps walk the rows through
 * overEveryRow, pending edits included. The shared gridTouched is set by a click or a move button
 * and used up by the next row change.
 */
#include "maintenance/maintenance_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <unordered_map>
#include <unordered_set>

#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "maintenance/import_ops.h"
#include "platform/forms/interaction.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

namespace maintenance {

namespace {
// The message that refuses a save giving two rows one number.
const char* const msgRepeatedNumber = "重复，修改未保存！";
// And one leaving a row without its number, which nobody could find or delete alone.
const char* const msgEmptyNumber = "为空，修改未保存！";
const char* const msgSaveFailed = "保存失败，修改未保存";
const char* const msgConfirmDeleteAll = "确实要删除全库记录吗？";
}  // namespace

// The text 保存失败 and an error described as 磁盘已满。 give 保存失败：磁盘已满！
std::string withReason(const std::string& text, const std::exception& e) {
    return text + "：" + importing::withoutFullStop(app::describe(e)) + "！";
}


namespace {

// Runs walk(viewRow) over every row of rs as a save would leave it: the
// filter is lifted for the walk (pending edits live on across filters) and
// put back with the current row; the grid hears of it once, at the end.
template <class Walk>
void overEveryRow(ado::Recordset& rs, Walk&& walk) {
    // Declared first and so destroyed last: the notices stay held until the filter and the current
    // row are back, on a return as on a throw.
    const ado::NoticesHeld quiet(rs);
    const std::string filter = rs.Filter();
    const bool onRow = !rs.BOF() && !rs.EOF_();
    // A bookmark is taken only on a row; before the first or past the last there is none to come
    // back to.
    const ado::Recordset::Bookmark mark = onRow ? rs.getBookmark() : 0;
    if (!filter.empty()) rs.setFilter("");
    try {
        for (long r = 0, n = rs.viewCount(); r < n; ++r) walk(r);
    } catch (...) {
        // Wrapped so that a failure to restore the filter does not replace the walk's own error,
        // which is rethrown below.
        if (!filter.empty()) vb::resumeNext([&] { rs.setFilter(filter); });
        if (onRow) app::step([&] { rs.setBookmark(mark); });
        throw;
    }
    if (!filter.empty()) rs.setFilter(filter);
    if (onRow) app::step([&] { rs.setBookmark(mark); });
}

// Whether the cell holds a grid edit not yet saved.
bool edited(const ado::Recordset& rs, long row, int col) {
    return vb::textOf(rs.cell(row, col)) != vb::textOf(rs.storedCell(row, col));
}

}  // namespace

// Tallies the numbers twice by numberKey: as the save would leave them, and as the table holds
// them. A number is reported only if it stands at least twice and more often than before. If 7 is
// stored twice and nobody touched it, 2 against 2 passes; typing 7 into a third row makes 3
// against 2 and returns 7. Rows without a number are left out of both tallies.
std::string repeatedNumber(ado::Recordset& rs, const std::string& keyField) {
    const int col = rs.fieldIndex(keyField);
    if (col < 0) return {};
    const std::string table = rs.fieldInfo(col).baseTable;
    if (table.empty()) return {};
    std::unordered_map<std::string, std::pair<long, std::string>> after;
    overEveryRow(rs, [&](long r) {
        const std::string number = vb::trimBlanks(vb::textOf(rs.cell(r, col)));
        const std::string k = vb::numberKey(number);
        if (k.empty()) return;
        auto& e = after[k];
        // The first spelling met is kept, to name the number in the message.
        if (e.first++ == 0) e.second = number;
    });

    std::unordered_map<std::string, long> before;
    // A fresh query, so the comparison is with what the table holds now and not with what rs read
    // earlier.
    ado::RecordsetPtr stored = ado::Recordset::open(rs.connection(), importing::selectStatement({keyField}, table));
    for (long r = 0, n = stored->viewCount(); r < n; ++r) {
        const std::string k = vb::numberKey(vb::textOf(stored->cell(r, 0)));
        if (!k.empty()) ++before[k];
    }
    for (const auto& [k, e] : after) {
        if (e.first < 2) continue;
        auto it = before.find(k);
        if (e.first > (it == before.end() ? 0 : it->second)) return e.second;
    }
    return {};
}

bool emptiedNumber(ado::Recordset& rs, const std::string& keyField) {
    const int col = rs.fieldIndex(keyField);
    if (col < 0) return false;
    bool emptied = false;
    overEveryRow(rs, [&](long r) {
        if (!emptied && edited(rs, r, col) && vb::numberKey(vb::textOf(rs.cell(r, col))).empty()) emptied = true;
    });
    return emptied;
}

// Collects the stored numbers of the renumbered rows first, because those are what the lines still
// name, and reads linesTable only if there are some. Changing 1 to 5 while a line names 1 returns
// true; with no such line it returns false.
bool renumbersNamedRow(ado::Recordset& rs, const std::string& keyField, const std::string& linesTable) {
    const int col = rs.fieldIndex(keyField);
    if (col < 0) return false;
    std::vector<std::string> renumbered;  // the numbers as stored
    overEveryRow(rs, [&](long r) {
        if (!edited(rs, r, col)) return;
        // An edit that spells the same number otherwise ('1 ' for '1') keeps it.
        const std::string stored = vb::textOf(rs.storedCell(r, col));
        if (vb::numberKey(vb::textOf(rs.cell(r, col))) != vb::numberKey(stored)) renumbered.push_back(stored);
    });
    if (renumbered.empty()) return false;
    const std::unordered_set<std::string> named = numberKeysOf(rs.connection(), linesTable, keyField);
    for (const std::string& number : renumbered)
        if (named.count(vb::numberKey(number))) return true;
    return false;
}

// Only edited cells are rewritten; a number already stored with blanks stays as it is until
// somebody edits it.
void trimEditedNumbers(ado::Recordset& rs, const std::string& keyField) {
    const int col = rs.fieldIndex(keyField);
    if (col < 0) return;
    overEveryRow(rs, [&](long r) {
        if (!edited(rs, r, col)) return;
        const std::string typed = vb::textOf(rs.cell(r, col));
        const std::string number = vb::trimBlanks(typed);
        if (number != typed) rs.setGridCell(r, col, vb::Variant(number));
    });
}

MaintenanceWindow::MaintenanceWindow(const std::string& formName, const std::string& caption, const std::string& band,
                                     std::vector<std::string> hidden, int widthTwips, int heightTwips)
    : Form(formName, forms::FormKind::Child), hidden_(std::move(hidden)) {
    setCaption(caption);
    setDesignSize(widthTwips, heightTwips);
    setWindowState(forms::WindowState::Maximized);
    Label1.setCaption(band);
    Label1.setBackColor(0xC0C0C0);
    Label1.setAutoSize(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(forms::px(240), 0, forms::px(240), forms::px(120));
    // The controls are members, yet Qt makes them children of one another here. Frame1 and
    // Picture1 must stay declared before the controls placed in them: members are destroyed in
    // reverse order, so the children go first and the parent does not delete them again.
    outer->addWidget(&Frame1, 1);
    auto* body = new QVBoxLayout(&Frame1);
    auto* bandLayout = new QHBoxLayout(&Picture1);
    bandLayout->setContentsMargins(forms::px(120), 4, forms::px(120), 4);
    bandLayout->addWidget(&Label1);
    Text2.setFixedWidth(forms::px(2175));
    bandLayout->addWidget(&Text2);
    Command6.setFixedSize(forms::px(975), forms::px(255));
    bandLayout->addWidget(&Command6);
    bandLayout->addStretch(1);
    body->addWidget(&Picture1);
    body->addWidget(&DataGrid1, 1);
    buttonStrip_ = new QWidget;
    body->addWidget(buttonStrip_);

    DataGrid1.setAllowUpdate(true);
    // moveTouches_ is read at each press, so a derived class can still change it after this
    // constructor.
    Command1.on(&forms::CommandButton::Click, [this](int i) { moveButton(i, moveTouches_); });
    DataGrid1.Click = [this] { gridClick(); };
    DataGrid1.RowColChange = [this] { gridRowColChange(); };
}

// Call it once per window: a Qt widget takes a single layout, and this one is installed on
// buttonStrip_.
void MaintenanceWindow::placeButtons(std::initializer_list<forms::CommandButton*> buttons) {
    auto* strip = new QHBoxLayout(buttonStrip_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(new forms::RecordNavigator(Text1, Command1));
    strip->addSpacing(forms::px(240));
    for (forms::CommandButton* b : buttons) {
        b->setMinimumSize(forms::px(1095), forms::px(300));
        strip->addWidget(b);
    }
    strip->addStretch(1);
}

void MaintenanceWindow::showPosition() {
    forms::showPosition(Text1, recordset());
}

void MaintenanceWindow::hideColumns() {
    for (const auto& c : hidden_) DataGrid1.hideColumn(c);
}

void MaintenanceWindow::bindGrid() {
    DataGrid1.setDataSource(recordset());
    hideColumns();
}

void MaintenanceWindow::moveButton(int index, bool touch) {
    ado::RecordsetPtr rs = recordset();
    if (!isOpen(rs)) return;
    if (rs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    // Set before the move, so that a row change raised by the move itself already counts as
    // touched.
    if (touch) gridTouched = vb::vbTrue;
    forms::moveRecord(*rs, index);
    showPosition();
}

void MaintenanceWindow::gridClick() { gridTouched = vb::vbTrue; }

// Row changes without a touch before them are ignored. After a touch, a position past either end
// is brought back to the nearest row before it is shown, and the flag is cleared even when the
// table is empty, so one touch serves one change.
void MaintenanceWindow::gridRowColChange() {
    if (gridTouched == 0) return;
    app::step([&] {
        ado::RecordsetPtr rs = recordset();
        if (rs->RecordCount() > 0) {
            if (rs->EOF_()) rs->MoveLast();
            else if (rs->BOF()) rs->MoveFirst();
            showPosition();
        } else {
            Text1.setText("0/0");
        }
    });
    gridTouched = 0;
}

void MaintenanceWindow::saveEdits(const std::string& keyField) {
    ado::RecordsetPtr rs = recordset();
    if (!hasRows(rs)) return;
    try {
        if (!keyField.empty() && rs->hasPendingBatch()) {
            // Asked first, because repeatedNumber passes over rows without a number and would let
            // an emptied one through.
            if (emptiedNumber(*rs, keyField)) {
                forms::MsgBox(keyField + " " + msgEmptyNumber, forms::vbOKOnly, kTitle);
                return;
            }
            const std::string number = repeatedNumber(*rs, keyField);
            if (!number.empty()) {
                forms::MsgBox(keyField + " " + number + " " + msgRepeatedNumber, forms::vbOKOnly, kTitle);
                return;
            }
            // Trimmed only after both checks pass, so a save they refuse leaves the typed text as
            // it was.
            trimEditedNumbers(*rs, keyField);
        }
        rs->UpdateBatch();
    } catch (const std::exception& e) {
        // The batch is written whole or not at all: the edits are still pending.
        forms::MsgBox(withReason(msgSaveFailed, e), forms::vbOKOnly, kTitle);
    }
}

void MaintenanceWindow::cancelEdits() {
    ado::RecordsetPtr rs = recordset();
    if (!hasRows(rs)) return;
    rs->CancelBatch();
}

void MaintenanceWindow::deleteWholeTable(const std::string& table) {
    if (forms::MsgBox(msgConfirmDeleteAll, forms::vbOKCancel + forms::vbQuestion, kTitle) == forms::vbCancel) return;
    run_sql("Delete * From " + table);
    // The delete went through SQL and not through the recordset, which has to be read again before
    // the position is shown.
    recordset()->Requery();
    showPosition();
}

void MaintenanceWindow::showSortDialog(int code) {
    // Both codes are set before the dialog is shown, so they are in place when it opens; the
    // windows pass 2 for purchase lines and 3 for products.
    scopeCode = vb::Variant(static_cast<std::int16_t>(code));
    sortScope = static_cast<std::int16_t>(code);
    forms::show("orderFm1");
}

}  // namespace maintenance
