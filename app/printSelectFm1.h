#pragma once
// printSelectFm1: the print choice window. No command opens it
// and its buttons have no handling; it is kept so that the window exists as
// the main window's subsystem designed it.
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace app {

class printSelectFm1 : public forms::Form {
public:
    printSelectFm1();
    forms::CommandButton Command1{"单个打印"};
    forms::CommandButton Command2{"全部打印"};
};

}  // namespace app
