/*
 * Records which object each shared recordset variable holds, then compares identities later to
 * find grids left on a replaced object. Take the snapshot before the variables can be reopened and
 * call showCurrentIn afterwards. The window's own refresh gets the first chance, and grids still
 * stale are rebound directly.
 */
#include "app/replaced_recordsets.h"

#include <string>

#include "app/data_window.h"
#include "app/errors.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

namespace app {

SharedRecordsetsBefore::SharedRecordsetsBefore() {
    for (ado::RecordsetPtr* variable : sharedRecordsets()) held_.emplace_back(variable, *variable);
}

bool SharedRecordsetsBefore::anyReplaced() const {
    // Null compares equal to null, so a variable that was empty then and is empty now counts as
    // unchanged.
    for (const auto& [variable, object] : held_)
        if (variable->get() != object.lock().get()) return true;
    return false;
}

namespace {

// The variable that held the grid's object at the snapshot and holds another now.
ado::RecordsetPtr* replacedVariable(const forms::DataGrid& grid, const SharedRecordsetsBefore::Held& held) {
    const ado::Recordset* bound = grid.DataSource().get();
    if (!bound) return nullptr;
    // An object freed since the snapshot locks to null and cannot match, because bound is not null
    // here.
    for (const auto& [variable, object] : held)
        if (object.lock().get() == bound && variable->get() != bound) return variable;
    return nullptr;
}

std::vector<forms::DataGrid*> staleGrids(forms::Form& window, const SharedRecordsetsBefore::Held& held) {
    std::vector<forms::DataGrid*> out;
    for (forms::DataGrid* grid : window.findChildren<forms::DataGrid*>())
        if (replacedVariable(*grid, held)) out.push_back(grid);
    return out;
}

void rebind(forms::DataGrid& grid, const ado::RecordsetPtr& now) {
    // Names are read while the grid still has the old object, and survive a different column order
    // in the new one.
    std::vector<std::string> hidden;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        if (grid.columnVisible(c)) continue;
        try {
            hidden.push_back(grid.DataSource()->fieldInfo(c).name);
        } catch (const std::exception&) {
            // a column the old object cannot name any more stays visible
        }
    }
    grid.setDataSource(now);
    for (const std::string& name : hidden) grid.hideColumn(name);
}

}  // namespace

void SharedRecordsetsBefore::showCurrentIn(forms::Form* window) const {
    if (!window || !window->isLoaded() || !anyReplaced()) return;
    if (staleGrids(*window, held_).empty()) return;
    // Steps of the window model: a failure is skipped as every other step's is.
    if (DataWindow* dw = dataWindow(window); dw && openState != "Close") step([&] { dw->refresh(); });
    // Searched again because the refresh may have rebound some grids; those listed still have a
    // replaced variable to dereference.
    for (forms::DataGrid* grid : staleGrids(*window, held_)) step([&] { rebind(*grid, *replacedVariable(*grid, held_)); });
}

}  // namespace app
