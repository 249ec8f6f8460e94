/*
 * Builds the frame of a window with a control strip on top and turns a caught exception into the
 * message box the user sees.
 */
#include "analysis/turnover_common.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/forms/core.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

namespace analysis {

// The strip comes first in the outer column, so whatever the caller adds to the returned outer
// layout stands below it.
StripLayout stripLayout(QWidget& window, QWidget& stripPanel) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout(&stripPanel);
    strip->setContentsMargins(forms::px(240), 4, forms::px(240), 4);
    outer->addWidget(&stripPanel);
    return {strip, outer};
}

void showFailure(const std::exception& e) {
    // The pointer cast gives null for other exception types, which then show their what() text.
    const auto* v = dynamic_cast<const vb::VbError*>(&e);
    forms::MsgBox(v ? v->description() : std::string(e.what()), forms::vbOKOnly | forms::vbExclamation, "信息提示");
}

}  // namespace analysis
