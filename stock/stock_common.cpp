#include "stock/stock_common.h"

#include "platform/forms/form.h"
#include "platform/forms/interaction.h"
#include "platform/forms/mdi_frame.h"
#include "platform/vb/variant.h"

namespace stockutil {

bool isOpen(const ado::RecordsetPtr& rs) noexcept {
    bool ok = false;
    step([&] { ok = rs && rs->State() == ado::adStateOpen; });
    return ok;
}

bool hasRows(const ado::RecordsetPtr& rs) noexcept {
    bool ok = false;
    step([&] { ok = rs && rs->State() == ado::adStateOpen && rs->RecordCount() > 0; });
    return ok;
}

bool onRow(const ado::RecordsetPtr& rs) noexcept {
    bool ok = false;
    step([&] { ok = hasRows(rs) && !rs->BOF() && !rs->EOF_() && !rs->currentDeleted(); });
    return ok;
}

std::string fieldText(ado::Recordset& rs, const std::string& field) {
    return vb::trimmedText(rs.Fields(field).Value());
}

std::string position(const ado::Recordset& rs) {
    const long n = rs.RecordCount();
    if (n <= 0) return "0/0";
    return std::to_string(rs.AbsolutePosition()) + "/" + std::to_string(n);
}

void showPosition(forms::TextBox& box, const ado::RecordsetPtr& rs) {
    if (!isOpen(rs)) {
        box.setText("0/0");
        return;
    }
    box.setText(position(*rs));
}

std::string todayText() { return vb::dateText(vb::Today()); }

std::string doubled(std::string_view value) { return vb::Replace(value, "'", "''"); }

std::string likeInside(std::string_view value) { return doubled(ado::likeEscape(std::string(value))); }

std::string describe(const std::exception& e) {
    if (const auto* v = dynamic_cast<const vb::VbError*>(&e)) return v->description();
    return e.what();
}

void showError(const std::exception& e) { forms::MsgBox(describe(e), forms::vbOKOnly | forms::vbExclamation, "信息提示"); }

bool available(std::string_view formName) {
    return forms::isRegistered(formName) || forms::find(formName) != nullptr;
}

forms::Form* showWindow(std::string_view formName) {
    if (!available(formName)) return nullptr;
    forms::Form* f = nullptr;
    forms::MdiFrame* frame = forms::mainFrame();
    forms::Form* loaded = forms::find(formName);
    const bool child = loaded ? loaded->isChild() : true;
    if (frame && child) {
        f = frame->showChild(formName);
        if (f && f->isChild()) f->Maximize();
    }
    if (!f) f = forms::show(formName);
    return f;
}

}  // namespace stockutil
