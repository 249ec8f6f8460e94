/*
 * Connects the purchase-line window to buyRs and hands the shared steps to the base class, which
 * reaches the table through recordset(). Each activation lifts the filter, rebinds the grid and
 * refreshes the position, so a search lasts no longer than the next activation. Deleting one line
 * goes through deleteLineGivingBack because it writes productTable as well, while delete-all
 * issues its statement on buyList alone.
 */
#include "maintenance/maintainFm2.h"

#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "data/totals.h"
#include "maintenance/maintenance_ops.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"

using maintenance::kTitle;

namespace {
const char* const msgConfirmDelete = "确实要删除该记录吗？";
const char* const msgSearchRefused = "查询条件不能使用";
const char* const msgDeleteFailed = "删除失败，购物记录和库存均未改变";
}  // namespace

maintainFm2::maintainFm2()
    : MaintenanceWindow("maintainFm2", "购物表维护", "购物清单", {"流水号", "成本", "差额利润"}, 11880, 8370) {
    Text2.setToolTipText("查询入口：订单号、客户编号、产品编号、品名、规格、产地、厂家");
    placeButtons({&Command2, &Command5, &Command3, &Command4});
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
}

ado::RecordsetPtr& maintainFm2::recordset() const { return buyRs; }

void maintainFm2::Form_Load() { scopeCode = vb::Variant(std::int16_t(2)); }

void maintainFm2::Form_Activate() {
    Text2.setText("");
    Text2.SetFocus();
    Fm_Activate_maintainFm2();
}

void maintainFm2::Fm_Activate_maintainFm2() {
    buyRs->setFilter("");
    bindGrid();
    showPosition();
    // Cleared last, so a touch left over from before does not count for the first row change after
    // activation.
    gridTouched = 0;
}

void maintainFm2::Command6_Click() {
    if (!maintenance::hasRows(buyRs)) return;
    const std::string text = vb::Trim(Text2.Text());
    if (text.empty()) return;
    const std::string value = ado::quote(text);
    const std::string part = ado::likeContains(text);
    // Order numbers must match exactly, the two other numbers go through numberFilter, and the
    // text fields match on a part: 12 finds order 12 and also a 规格 that contains 12.
    const std::string filter = "订单号 = " + value + " Or " + numberFilter(*buyRs, "客户编号", text) +
                               " Or " + numberFilter(*buyRs, "产品编号", text) + " Or 品名 Like " + part + " Or 规格 Like " + part + " Or 产地 Like " + part +
                               " Or 厂家 Like " + part;
    try {
        buyRs->setFilter(filter);
    } catch (const std::exception& e) {
        forms::MsgBox(maintenance::withReason(msgSearchRefused, e), forms::vbOKOnly, kTitle);
        return;
    }
    showPosition();
}

void maintainFm2::Command5_Click() {
    if (!maintenance::hasRows(buyRs)) return;
    if (forms::MsgBox(msgConfirmDelete, forms::vbOKCancel + forms::vbQuestion, "删除提示") == forms::vbCancel) return;
    try {
        // When the line has a product number and a quantity, this also clears productRs's filter
        // and makes the matching product its current row.
        maintenance::deleteLineGivingBack(dbConnection, *buyRs, *productRs);
    } catch (const std::exception& e) {
        forms::MsgBox(maintenance::withReason(msgDeleteFailed, e), forms::vbOKOnly, kTitle);
        return;
    }
    // The line after the deleted one is current; past the end, the last.
    if (buyRs->RecordCount() > 0 && buyRs->EOF_()) buyRs->MoveLast();
    showPosition();
}

void maintainFm2::Command2_Click() { deleteWholeTable("buyList"); }
// The empty key field makes saveEdits skip its number checks and go straight to the batch write.
void maintainFm2::Command3_Click() { saveEdits(""); }
void maintainFm2::Command4_Click() { cancelEdits(); }

void maintainFm2::data_whole_show() {
    if (!maintenance::isOpen(buyRs)) return;
    // Both filters are lifted before the count, so that clientSum_Count is handed all customers
    // and lines and not the rows of the last search.
    clientRs->setFilter("");
    buyRs->setFilter("");
    clientSum_Count(clientRs, buyRs);
    if (buyRs->RecordCount() == 0) return;
    buyRs->setSort("日期");
    bindGrid();
    showPosition();
}

void maintainFm2::data_order() {
    if (!maintenance::isOpen(buyRs)) return;
    buyRs->setFilter("");
    if (buyRs->RecordCount() > 0) showSortDialog(2);
}

void maintainFm2::Form_Unload(int&) {
    const forms::BusyCursor busy;
    clientSum_Count(clientRs, buyRs);
}
