/*
 * Shows the shared product recordset in a grid with a position box and lets the user step through
 * it, clear its filter or go on to sorting and searching. The handlers work on productRs itself,
 * so a filter cleared or a row moved to here also holds for other users of that recordset. Sorting
 * and searching are left to other forms, opened by name once a scope number is set.
 */
#include "sales/product_displayFm1.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/record_navigator.h"

using namespace forms;

namespace {

using ado::hasRows;
using ado::isOpen;

// Runs a menu item's handling as an event.
template <class F>
void wire(QAction* a, QObject* owner, F f) {
    // The handler is captured by value because wire has returned by the time the item is clicked;
    // owner ends the connection when the window is destroyed.
    QObject::connect(a, &QAction::triggered, owner, [f] { guard(f); });
}

}  // namespace

product_displayFm1::product_displayFm1() : Form("product_displayFm1", FormKind::TopLevel) {
    setCaption("产品显示");
    setDesignSize(9600, 6600);
    auto* menu = new QMenuBar(this);
    whole_show = menu->addAction(qs("全库显示"));
    order = menu->addAction(qs("排序"));
    search = menu->addAction(qs("查寻"));
    return_ = menu->addAction(qs("返回"));
    Text1.setReadOnly(true);
    Text1.setFixedWidth(px(1335));
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(new RecordNavigator(Text1, Command1));
    toolbar->addStretch(1);
    auto* root = new QVBoxLayout(this);
    root->setMenuBar(menu);
    root->addLayout(toolbar);
    root->addWidget(&DataGrid1, 1);

    Command1.on(&CommandButton::Click, [this](int i) { Command1_Click(i); });
    wire(whole_show, this, [this] { whole_show_Click(); });
    wire(order, this, [this] { order_Click(); });
    wire(search, this, [this] { search_Click(); });
    wire(return_, this, [this] { return_Click(); });
}

void product_displayFm1::showPosition() { Text1.setText(hasRows(productRs) ? positionText(*productRs) : "0/0"); }

void product_displayFm1::Form_Load() {
    if (isOpen(productRs)) productRs->setFilter("");
}

void product_displayFm1::Form_Activate() {
    // Binding here rather than at load gives the grid whatever recordset productRs holds at each
    // activation.
    DataGrid1.setDataSource(productRs);
    showPosition();
}

void product_displayFm1::Command1_Click(int index) {
    if (!hasRows(productRs)) {
        Text1.setText("0/0");
        return;
    }
    moveRecord(*productRs, index);
    showPosition();
}

void product_displayFm1::whole_show_Click() {
    if (!isOpen(productRs)) return;
    productRs->setFilter("");
    scopeCode = vb::Variant(std::int16_t(3));
    DataGrid1.setDataSource(productRs);
    showPosition();
}

void product_displayFm1::order_Click() {
    if (!hasRows(productRs)) return;
    // Set before the form is shown, so the value is in place when orderFm1 starts.
    sortScope = 3;
    forms::show("orderFm1");
}

void product_displayFm1::search_Click() {
    if (!hasRows(productRs)) return;
    searchScope = 3;
    forms::show("searchFm1");
}

void product_displayFm1::return_Click() { Unload(); }
