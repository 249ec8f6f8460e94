/*
 * Turns a caught exception into message text, taking a VbError's own description before what(),
 * and shows it in a box.
 */
#include "app/errors.h"

#include "platform/forms/interaction.h"
#include "platform/vb/error.h"

namespace app {

std::string describe(const std::exception& e) {
    if (const auto* v = dynamic_cast<const vb::VbError*>(&e)) return v->description();
    return e.what();
}

void showError(const std::exception& e) { forms::MsgBox(describe(e), forms::vbOKOnly | forms::vbExclamation, "信息提示"); }

}  // namespace app
