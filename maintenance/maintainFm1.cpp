#include "maintenance/maintainFm1.h"

#include <QMenuBar>
#include <QToolBar>

#include "app/MDIForm1.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/forms/interaction.h"
#include "platform/vb/variant.h"
#include "sales/customer_ops.h"

using maintenance::kTitle;

namespace {
const char* const msgConfirmDelete = "确实要删除该记录吗？该客户的购买信息也将同时被删除！";
const char* const msgNothingFound = "查询结果为零！";
const char* const msgDeleteFailed = "删除失败，客户和购买信息均未删除";
const char* const msgNumberHasLines = "该客户已有购物记录，不能修改客户编号！";
}  // namespace

maintainFm1::maintainFm1()
    : MaintenanceWindow("maintainFm1", "客户表维护", "客户资料", {"流水号", "差额利润", "差额利润率"}, 11880, 8070) {
    Text2.setToolTipText("查询字段：客户编号、单位名称、部门、人名、电话、生日、地址、邮政编码、业务员编号");
    Command6.setToolTipText("查询入口：客户编号、单位名称、联系人、电话、生日");
    Command8.setMinimumWidth(forms::px(1335));
    placeButtons({&Command8, &Command5, &Command3, &Command4});
    moveTouches_ = false;
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command8.Click = [this] { Command8_Click(); };
}

ado::RecordsetPtr& maintainFm1::recordset() const { return clientRs; }

void maintainFm1::Form_Load() {
    scopeCode = vb::Variant(std::int16_t(1));
    reopen_rs(clientRs, "Select * From clientTable");
}

void maintainFm1::Form_Activate() {
    Text2.setText("");
    Text2.SetFocus();
    Fm_Activate_maintainFm1();
}

void maintainFm1::Fm_Activate_maintainFm1() {
    clientRs->setFilter("");
    bindGrid();
    showPosition();
    gridTouched = 0;
}

void maintainFm1::rs2_Search() {
    if (clientRs->RecordCount() == 0) return;
    buyRs->setFilter(numberFilter(*buyRs, "客户编号", storedCustomer(*clientRs).number));
}

void maintainFm1::Command6_Click() {
    if (!maintenance::hasRows(clientRs)) return;
    const std::string text = vb::Trim(Text2.Text());
    if (text.empty()) return;
    const std::string p = ado::likeContains(text);
    std::string filter;
    for (const char* field : {"客户编号", "单位名称", "部门", "联系人", "电话", "生日", "地址", "邮政编码", "业务员编号"}) {
        if (!filter.empty()) filter += " Or ";
        filter += std::string(field) + " Like " + p;
    }
    clientRs->setFilter(filter);
    bindGrid();
    if (clientRs->RecordCount() == 0) forms::MsgBox(msgNothingFound, forms::vbOKOnly, kTitle);
}

void maintainFm1::setCommandsEnabled(bool on) {
    if (app::MDIForm1* main = app::mainForm()) {
        if (main->menuBar()) main->menuBar()->setEnabled(on);
        if (main->Toolbar1) main->Toolbar1->setEnabled(on);
    }
    Frame1.setEnabled(on);
}

void maintainFm1::Command5_Click() {
    if (deleting_ || !maintenance::hasRows(clientRs)) return;
    if (forms::MsgBox(msgConfirmDelete, forms::vbOKCancel + forms::vbQuestion, "删除提示") == forms::vbCancel) return;
    // The current row itself goes, whatever other row shares its number, with
    // the lines of its number as stored: one typed over it is no customer yet.
    const auto [row, number] = storedCustomer(*clientRs);
    // Nothing may act on clientRs or buyRs until the delete has ended.
    deleting_ = true;
    setCommandsEnabled(false);
    std::string failure;
    const std::vector<std::int64_t> clients{row};
    std::vector<std::int64_t> lines;
    try {
        app::step([this] { rs2_Search(); });
        // The customer and its lines go in one transaction, as on the customer card.
        lines = deleteCustomerWithLines(dbConnection, row, number);
    } catch (const std::exception& e) {
        failure = maintenance::withReason(msgDeleteFailed, e);
    }
    forms::DoEvents();
    // The recordsets drop the deleted rows in place: edits pending on other rows stay.
    app::step([&] { buyRs->setFilter(""); });
    if (failure.empty()) {
        app::step([&] { clientRs->Resync(clients); });
        app::step([&] { buyRs->Resync(lines); });
    }
    deleting_ = false;
    setCommandsEnabled(true);
    if (!failure.empty()) {
        showPosition();
        forms::MsgBox(failure, forms::vbOKOnly, kTitle);
        return;
    }
    if (clientRs->RecordCount() > 0 && clientRs->EOF_()) clientRs->MoveLast();
    if (buyRs->RecordCount() > 0 && buyRs->EOF_()) buyRs->MoveLast();
    showPosition();
}

void maintainFm1::Command8_Click() { deleteWholeTable("clientTable"); }
void maintainFm1::Command3_Click() {
    // A customer with purchase lines keeps its number, as on the customer
    // card: the lines carry it. Nothing of the batch is saved then.
    if (maintenance::hasRows(clientRs) && clientRs->hasPendingBatch() &&
        maintenance::renumbersNamedRow(*clientRs, "客户编号", "buyList")) {
        forms::MsgBox(msgNumberHasLines, forms::vbOKOnly, kTitle);
        return;
    }
    saveEdits("客户编号");
}
void maintainFm1::Command4_Click() { cancelEdits(); }

void maintainFm1::data_whole_show() {
    reopen_rs(clientRs, "Select * From clientTable");
    bindGrid();
    showPosition();
}

void maintainFm1::data_order() {
    if (maintenance::hasRows(clientRs)) showSortDialog(1);
}
