#pragma once
// stockFm3: the one-product stock view, a small stand-alone window beside the
// main window. Each time it becomes active it lists the fields of the
// current row of workRs, one line "name----value" each followed by an empty
// line, under the product's name and stock quantity.
#include <memory>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class stockFm3 : public forms::Form {
public:
    stockFm3();

    // Fills the list and the two labels from the current row of workRs.
    // Errors (no current row, no 数量 or 品名, a Null in either) reach the
    // caller with the list filled as far as it got.
    void refill();

    forms::Label Label3{"品名："};
    forms::Label Label4;
    forms::Label Label1{"库存数："};
    forms::Label Label2;
    forms::ListBox List1;

protected:
    void Form_Activate() override;

private:
    // What the last refill showed: activating the window again with workRs
    // unchanged shows the same lines, so it is not read twice.
    std::weak_ptr<ado::Recordset> shownRs_;
    ado::Recordset::Bookmark shownMark_ = -1;
    bool shownOk_ = false;
};
