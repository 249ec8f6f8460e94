#include "sales/order_Form_NumFm1.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/MDIForm1.h"
#include "data/globals.h"
#include "data/numbers.h"
#include "data/shared_rs.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"

namespace {

// The form of the one-order view the chooser opens.
const char* const orderLinesWindow = "tempTable2Fm22";

// An order's lines that spell its customer's number in two ways are one
// order of one customer: they are grouped by the number's key, and the row
// shows one of the spellings.
const char* const totalsOfBuyList =
    "Select Min(日期) As 日期, 订单号, 客户编号, Sum(数量) As 购物数, Sum(实付) As 购物金额 From buyList "
    "Group By 订单号, NumberKey(客户编号) Order By Min(日期), 订单号";
const char* const totalsOfPeriod =
    "Select Min(日期) As 日期, 订单号, 客户编号, Sum(数量) As 购物数, Sum(实付) As 购物金额 From buyList2 "
    "Group By 订单号, NumberKey(客户编号) Order By Min(日期), 订单号";

template <class F>
void step(F&& f) {
    vb::resumeNext(std::forward<F>(f));
}

}  // namespace

order_Form_NumFm1::order_Form_NumFm1() : Form("order_Form_NumFm1", forms::FormKind::TopLevel) {
    setCaption("选择订单");
    setDesignSize(3885, 5610);
    setStayOnTop(true);

    auto* inner = new QGridLayout(&Frame1);
    inner->addWidget(&Label1, 0, 0, 1, 2);
    inner->addWidget(&List1, 1, 0, 1, 2);
    inner->addWidget(&Command1, 2, 0);
    inner->addWidget(&Command2, 2, 1);
    inner->setRowStretch(1, 1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(&Frame1);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

order_Form_NumFm1::~order_Form_NumFm1() = default;

void order_Form_NumFm1::setup_rs_total() {
    const int code = scopeCode.isNumber() ? int(scopeCode.integer()) : 0;
    if (code == 1) reopen_rs(orderTotalRs, totalsOfBuyList);
    else if (code == 7) reopen_rs(orderTotalRs, totalsOfPeriod);
    else {
        orderTotalRs = ado::Recordset::create();
        forms::raise(vb::err::InvalidProcedureCall, "没有该数据集的订单");
    }
}

void order_Form_NumFm1::Form_Load() {
    setup_rs_total();
    orderTotalRs->setFilter(numberFilter(*orderTotalRs, "客户编号", currentClientNo));
    if (orderTotalRs->RecordCount() == 0) forms::raise(vb::err::BofOrEof, "该客户无购物记录！");
    orderTotalRs->MoveFirst();
    while (!orderTotalRs->EOF_()) {
        const vb::Variant order = orderTotalRs->Fields("订单号").Value();
        if (!vb::trimmedText(order).empty()) List1.AddItem(vb::textOf(order));
        orderTotalRs->MoveNext();
    }
    orderTotalRs->MoveLast();
}

void order_Form_NumFm1::Form_Unload(int& /*cancel*/) {
    openState = "Close";
    // The orders' totals were read for this list alone.
    release_rs(orderTotalRs);
}

void order_Form_NumFm1::Command1_Click() {
    // An entry the user chose: the list's focus alone makes its first entry
    // current without choosing it.
    const int chosen = List1.ListIndex();
    if (chosen < 0 || !List1.Selected(chosen)) return;
    const std::string order = List1.List(chosen);
    const std::string client = currentClientNo;
    step([&] { currentOrderNo = order; });
    // The contact of the chosen customer: clientRs's current row when it is
    // that customer, else the one its opener handed over with the customer
    // (a customer chosen in the period's list).
    step([&] {
        if (holdsNumber(clientRs->Fields("客户编号").Value(), vb::numberKey(client)))
            currentContact = vb::trimmedText(clientRs->Fields("联系人").Value());
    });
    const std::string ofOrder = " And 订单号 = " + ado::quote(order);
    step([&] { orderTotalRs->setFilter(numberFilter(*orderTotalRs, "客户编号", client) + ofOrder); });
    step([&] { shownStart = orderTotalRs->Fields("日期").Value(); });
    step([&] { printTurnover = orderTotalRs->Fields("购物金额").Value(); });
    step([&] { printQuantity = vb::CDbl(orderTotalRs->Fields("购物数").Value()); });
    step([&] { buyRs->setFilter(numberFilter(*buyRs, "客户编号", client) + ofOrder); });
    // The one-order view, opened afresh even when it is the active child.
    step([&] {
        app::MDIForm1* frame = app::mainForm();
        if (frame && forms::isRegistered(orderLinesWindow)) frame->Fm_Open(orderLinesWindow, {}, false);
    });
    Unload();
}

void order_Form_NumFm1::Command2_Click() { Unload(); }
