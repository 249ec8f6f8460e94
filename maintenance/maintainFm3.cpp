/*
 * Runs the product window over productRs and keeps its view in 品名 order. Activation and the full
 * display both lift the filter, sort and bind the grid again, so a search ends there, as it does
 * when sorting is asked for. Saving names 产品编号 as the key field, which turns on the base class's
 * number checks. A single product is deleted through the recordset itself, with no second table to
 * write.
 */
#include "maintenance/maintainFm3.h"

#include "app/list_window.h"
#include "data/globals.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

using app::step;

maintainFm3::maintainFm3()
    : MaintenanceWindow("maintainFm3", "销售库存表维护", "产品数据", {"流水号"}, 11895, 8370) {
    Text2.setToolTipText("查询入口：产品编号、品名、规格、产地、厂家");
    Text2.setFixedWidth(forms::px(2775));
    Command6.setFixedWidth(forms::px(855));
    Command8.setMinimumWidth(forms::px(1455));
    placeButtons({&Command8, &Command4, &Command2, &Command3});
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command8.Click = [this] { Command8_Click(); };
}

ado::RecordsetPtr& maintainFm3::recordset() const { return productRs; }

// The same code 3 goes to showSortDialog below; the two must agree.
void maintainFm3::Form_Load() { scopeCode = vb::Variant(std::int16_t(3)); }

void maintainFm3::Form_Activate() {
    Text2.setText("");
    Text2.SetFocus();
    Fm_Activate_mainatin3();
}

void maintainFm3::Fm_Activate_mainatin3() {
    step([] { productRs->setFilter(""); });
    step([] { productRs->setSort("品名"); });
    step([this] { DataGrid1.setDataSource(productRs); });
    step([this] { hideColumns(); });
    step([] { gridTouched = 0; });
    step([this] { showPosition(); });
}

void maintainFm3::Command6_Click() {
    if (!maintenance::hasRows(productRs) || Text2.Text().empty()) return;
    step([this] {
        productRs->setFilter(app::productSearchFilter(*productRs, vb::Trim(Text2.Text())));
        hideColumns();
        showPosition();
    });
}

void maintainFm3::Command4_Click() {
    if (!maintenance::hasRows(productRs)) return;
    if (forms::MsgBox("确实要删除该记录吗？", forms::vbOKCancel + forms::vbQuestion, maintenance::kTitle) == forms::vbCancel)
        return;
    productRs->Delete();
    // In ADO a deleted row stays current until the position moves, so MoveNext steps off it.
    // Deleting the last of five rows reaches EOF, and MoveLast then makes the fourth current; with
    // no row left there is nothing to move to.
    productRs->MoveNext();
    if (productRs->EOF_() && productRs->RecordCount() > 0) productRs->MoveLast();
    showPosition();
}

void maintainFm3::Command8_Click() { deleteWholeTable("productTable"); }
// The button numbers differ from maintainFm2: here Command2 saves and Command3 cancels, there
// Command2 deletes everything and Command3 saves.
void maintainFm3::Command2_Click() { saveEdits("产品编号"); }
void maintainFm3::Command3_Click() { cancelEdits(); }

void maintainFm3::data_whole_show() {
    if (!maintenance::isOpen(productRs)) return;
    productRs->setFilter("");
    if (productRs->RecordCount() == 0) {
        Text1.setText("0/0");
        return;
    }
    productRs->setSort("品名");
    bindGrid();
    showPosition();
}

void maintainFm3::data_order() {
    if (!maintenance::isOpen(productRs)) return;
    productRs->setFilter("");
    if (productRs->RecordCount() > 0) showSortDialog(3);
}
