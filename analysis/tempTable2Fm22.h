#pragma once
// tempTable2Fm22: the lines of one order of one customer ("某客户订单购物清单"):
// buyRs as the order chooser left it (filtered to the customer and the
// order), with the order, the company and the contact above and the order's
// amount and item count below. It offers sorting and printing.
#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class tempTable2Fm22 : public forms::Form, public app::DataWindow {
public:
    tempTable2Fm22();

    void Fm_Activate_tempTable2Fm22();
    void refresh() override { Fm_Activate_tempTable2Fm22(); }
    void data_order() override;
    void data_print() override;

    forms::Panel Picture1{0xC0C0C0};
    forms::Label Label5{"订单号："};
    forms::Label Label6;
    forms::Label Label10{"单位名称："};
    forms::Label Label11;
    forms::Label Label12{"联系人："};
    forms::Label Label13;
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::Label Label1{"付费合计"};
    forms::Label Label2;
    forms::Label Label3{"购物数"};
    forms::Label Label4;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};

// The order drill-down "该客户订单明细显示": the customer of the given row
// (customers' current row) becomes currentClientNo, currentCompany and
// currentContact, buyRs is filtered to his lines and the order chooser
// opens; a customer without lines is told "该客户无购物记录！" and buyRs is
// left unfiltered. From the menu (fromMenu) every step skips its error and
// nothing happens while the one-order view is the active child.
void orderDrillDown(ado::RecordsetPtr& customers, bool fromMenu);
// "营销管理" › "该客户订单明细显示" (show_one_client2): the drill-down on the
// current customer of clientRs.
void show_one_client2();
