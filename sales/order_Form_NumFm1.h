#pragma once
// order_Form_NumFm1: the order chooser ("选择订单"), a small window above all
// others that lists the orders of the current customer (currentClientNo) and,
// on "确认", opens the one-order view tempTable2Fm22 with that order handed
// over in currentOrderNo, currentContact, shownStart, printTurnover,
// printQuantity and buyRs filtered to the order's lines.
//
// Each order is listed once, with the date of its first line; the totals it
// hands over count all the order's lines of the data set listed (buyList for
// scopeCode 1, the period's buyList2 for 7). Opening it for a customer
// without lines there fails with "该客户无购物记录！", and the window does not
// open.
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class order_Form_NumFm1 : public forms::Form {
public:
    order_Form_NumFm1();
    ~order_Form_NumFm1() override;

    // Opens orderTotalRs on one row per order and customer of the data set
    // that scopeCode names: 日期 (the first), 订单号, 客户编号, 购物数 (Σ 数量)
    // and 购物金额 (Σ 实付), ascending by first date, then order number. Any
    // other code has no data set and raises.
    void setup_rs_total();

    forms::Frame Frame1;
    forms::Label Label1{"订单号"};
    forms::ListBox List1;
    forms::CommandButton Command1{"确认"};
    forms::CommandButton Command2{"取消"};

    void Command1_Click();  // 确认
    void Command2_Click();  // 取消

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};
