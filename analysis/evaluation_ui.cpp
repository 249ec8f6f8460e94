/*
 * Opens a window only when its recordset has rows, and reports errors to the user.
 */
#include "analysis/evaluation_ui.h"

#include "analysis/turnover_common.h"
#include "app/errors.h"
#include "platform/forms/form.h"
#include "platform/forms/record_navigator.h"

namespace evaluation {

bool plainShow(const ado::RecordsetPtr& rs, const char* formName) {
    try {
        // A recordset without rows gives false silently, while an exception is displayed first.
        if (!analysis::hasRows(rs)) return false;
        return forms::show(formName) != nullptr;
    } catch (const std::exception& e) {
        app::showError(e);
        return false;
    }
}

}  // namespace evaluation
