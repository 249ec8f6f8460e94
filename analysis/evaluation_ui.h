#pragma once
// What the windows of the customer evaluation share on screen: the record
// navigation over a data set and the plain show of another window.
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/record_navigator.h"

namespace evaluation {

// A navigation button (0 "<<", 1 "<", 2 ">", 3 ">>") on the data set:
// nothing for a missing or closed one, "0/0" for an empty one, else the move
// and "position/count" in the box.
using forms::navigate;

// Shows a window with a plain show when the recordset has rows; an error is
// shown under "信息提示" and ends it. Whether a window was shown.
bool plainShow(const ado::RecordsetPtr& rs, const char* formName);

}  // namespace evaluation
