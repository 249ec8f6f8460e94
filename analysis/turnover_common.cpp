#include "analysis/turnover_common.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/forms/core.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

namespace analysis {

bool isOpen(const ado::RecordsetPtr& rs) noexcept {
    bool open = false;
    vb::resumeNext([&] { open = rs && rs->State() == ado::adStateOpen; });
    return open;
}

bool hasRows(const ado::RecordsetPtr& rs) noexcept {
    bool rows = false;
    vb::resumeNext([&] { rows = isOpen(rs) && rs->RecordCount() > 0; });
    return rows;
}

std::string fieldText(ado::Recordset& rs, const std::string& field) { return vb::trimmedText(rs.Fields(field).Value()); }

StripLayout stripLayout(QWidget& window, QWidget& stripPanel) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout(&stripPanel);
    strip->setContentsMargins(forms::px(240), 4, forms::px(240), 4);
    outer->addWidget(&stripPanel);
    return {strip, outer};
}

void showFailure(const std::exception& e) {
    const auto* v = dynamic_cast<const vb::VbError*>(&e);
    forms::MsgBox(v ? v->description() : std::string(e.what()), forms::vbOKOnly | forms::vbExclamation, "信息提示");
}

}  // namespace analysis
