#include "stock/stock_common.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/record_navigator.h"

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

int scopeNumber() noexcept {
    int c = 0;
    step([&] { c = vb::CInt(scopeCode); });
    return c;
}

ado::RecordsetPtr* productListOfScope() noexcept {
    switch (scopeNumber()) {
    case 3: return &productRs;
    case 4: return &productPeriodRs;
    default: return nullptr;
    }
}

void navigate(ado::RecordsetPtr* p, int index, forms::TextBox& positionBox) {
    if (!p || !isOpen(*p)) return;
    ado::Recordset& rs = **p;
    if (rs.RecordCount() == 0) {
        positionBox.setText("0/0");
        return;
    }
    forms::moveRecord(rs, index);
    positionBox.setText(position(rs));
}

ListLayout listLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stripLayout = new QHBoxLayout(&strip);
    stripLayout->setContentsMargins(forms::px(240), 4, forms::px(240), 4);
    outer->addWidget(&strip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(forms::px(240), 0, forms::px(240), 4);
    body->addWidget(&grid, 1);
    outer->addLayout(body, 1);
    return {stripLayout, body};
}

void addPeriodBoxes(QHBoxLayout& strip, forms::TextBox& from, forms::TextBox& to) {
    for (forms::TextBox* t : {&from, &to}) {
        t->setToolTipText("时间显示");
        t->setFixedSize(forms::px(1335), forms::px(270));
        strip.addWidget(t);
    }
}

}  // namespace stockutil
