/*
 * Gives the list windows their common groundwork: row tests, opening a form by name, layouts and
 * search filters. listLayout builds on stripLayout and puts the grid below it, while showWindow
 * asks available first and then chooses between the main frame and a stand-alone window. The
 * noexcept helpers run their calls through step, so an error becomes false or 0.
 */
#include "app/list_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/errors.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/mdi_frame.h"
#include "platform/forms/record_navigator.h"
#include "platform/vb/variant.h"

namespace app {

bool onRow(const ado::RecordsetPtr& rs) noexcept {
    bool on = false;
    // The result is assigned only once the whole test has run, so an error halfway leaves it
    // false.
    step([&] { on = hasRows(rs) && !rs->BOF() && !rs->EOF_() && !rs->currentDeleted(); });
    return on;
}

bool available(std::string_view formName) {
    return forms::isRegistered(formName) || forms::find(formName) != nullptr;
}

forms::Form* showWindow(std::string_view formName) {
    if (!available(formName)) return nullptr;
    forms::Form* f = nullptr;
    forms::MdiFrame* frame = forms::mainFrame();
    forms::Form* loaded = forms::find(formName);
    // A form not yet loaded cannot be asked its kind, so it is tried as a child; hence the second
    // isChild test before Maximize.
    const bool child = loaded ? loaded->isChild() : true;
    if (frame && child) {
        f = frame->showChild(formName);
        if (f && f->isChild()) f->Maximize();
    }
    // Reached without a main frame, for a loaded stand-alone form, or when showChild returned
    // nothing.
    if (!f) f = forms::show(formName);
    return f;
}

int scopeNumber() noexcept {
    int c = 0;
    // A scope code that is no number names no data set.
    step([&] { c = vb::CInt(scopeCode); });
    return c;
}

std::string todayText() { return vb::dateText(vb::Today()); }

StripLayout stripLayout(QWidget& window, QWidget& strip) {
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(&strip);
    row->setContentsMargins(forms::px(240), 4, forms::px(240), 4);
    outer->addWidget(&strip);
    return {row, outer};
}

ListLayout listLayout(forms::Form& window, QWidget& strip, forms::DataGrid& grid) {
    const StripLayout top = stripLayout(window, strip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(forms::px(240), 0, forms::px(240), 4);
    body->addWidget(&grid, 1);
    top.outer->addLayout(body, 1);
    return {top.strip, body};
}

void addPeriodBoxes(QHBoxLayout& strip, forms::TextBox& from, forms::TextBox& to) {
    for (forms::TextBox* t : {&from, &to}) {
        t->setToolTipText("时间显示");
        // Wide enough for the longest date, "2004-12-31".
        const QString date = forms::widestDigits(t->font(), 4) + u'-' + forms::widestDigits(t->font(), 2) + u'-' +
                             forms::widestDigits(t->font(), 2);
        t->setFixedSize(std::max(forms::px(1335), t->widthToShow(date)), forms::px(270));
        strip.addWidget(t);
    }
}

std::string productSearchFilter(ado::Recordset& products, const std::string& text) {
    // The pattern is joined in below without added quotes, so likeContains has to deliver the
    // complete literal.
    const std::string part = ado::likeContains(text);
    return numberFilter(products, "产品编号", text) + " Or 品名 Like " + part + " Or 规格 Like " + part + " Or 产地 Like " + part +
           " Or 厂家 Like " + part;
}

void showFirstAndLastDates(ado::Recordset& rs, bool byDate, forms::TextBox& first, forms::TextBox& last) {
    // The sort must precede the moves; without byDate the boxes show the ends of the current
    // order, not necessarily the earliest and latest dates.
    if (byDate) rs.setSort("日期");
    rs.MoveFirst();
    first.setText(ado::fieldText(rs, "日期"));
    rs.MoveLast();
    last.setText(ado::fieldText(rs, "日期"));
}

}  // namespace app
