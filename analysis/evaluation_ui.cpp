#include "analysis/evaluation_ui.h"

#include "analysis/turnover_common.h"
#include "platform/forms/form.h"
#include "platform/forms/record_navigator.h"

namespace evaluation {

void navigate(ado::RecordsetPtr* rs, int index, forms::TextBox& positionBox) {
    if (!rs || !analysis::isOpen(*rs)) return;
    ado::Recordset& r = **rs;
    if (r.RecordCount() == 0) {
        positionBox.setText("0/0");
        return;
    }
    forms::moveRecord(r, index);
    positionBox.setText(forms::positionText(r));
}

bool plainShow(const ado::RecordsetPtr& rs, const char* formName) {
    try {
        if (!analysis::hasRows(rs)) return false;
        return forms::show(formName) != nullptr;
    } catch (const std::exception& e) {
        analysis::showFailure(e);
        return false;
    }
}

}  // namespace evaluation
