#pragma once
// Opening a shared recordset replaces the object its variable holds (data/
// shared_rs.h); a grid bound to the old object keeps showing it. The window
// model unloads the previous child after the new one is shown, and some
// unloads reopen a shared recordset (the customer lists of one salesman and of
// one buying interval reopen clientRs on all customers; the purchase-line
// maintenance re-reads buyRs), so the window that stays would show rows
// nothing else sees and save through an object the rest of the program has
// let go. This brings it back to the shared variables.
#include <memory>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"

namespace forms {
class Form;
}

namespace app {

// The objects the shared recordset variables hold at one moment.
class SharedRecordsetsBefore {
public:
    SharedRecordsetsBefore();

    // Whether a variable now holds another object than at the snapshot.
    bool anyReplaced() const;
    // Makes the window show the shared recordsets as they are now, when one of
    // its grids is bound to an object that a variable held at the snapshot and
    // holds no more: the window's refresh runs once more (it binds its grid to
    // the variable its data set names), except while the refresh hand-shake
    // waits to skip one (openState "Close"), which is left for its dialog; a grid
    // still bound to a replaced object is then bound to the variable's new one,
    // with the columns it hid hidden again. Errors of the refresh are ignored,
    // as every step of the window model ignores them.
    void showCurrentIn(forms::Form* window) const;

    // The snapshot names the objects without holding them, so an unload can
    // still give back a recordset nothing else holds (data/shared_rs.h,
    // release_rs); one given back was shown by no grid.
    using Held = std::vector<std::pair<ado::RecordsetPtr*, std::weak_ptr<ado::Recordset>>>;

private:
    Held held_;
};

}  // namespace app
