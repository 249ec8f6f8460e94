#pragma once
// userInfoFm1: the customer list ("客户资料显示"): all customers (scopeCode 1,
// clientRs) or the customers who bought in the chosen period with their
// period totals (7, clientPeriodRs), with the first and last purchase date.
// Its two buttons drill into the selected customer: his lines
// (tempTable2Fm2) and his orders (the order chooser, then tempTable2Fm22).
#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class userInfoFm1 : public forms::Form, public app::DataWindow {
public:
    userInfoFm1();

    void Fm_Activate_userInfoFm1();
    void refresh() override { Fm_Activate_userInfoFm1(); }
    void Time_AA() override;
    void data_search() override;
    void data_whole_show() override;
    void data_order() override;
    void data_print() override;

    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::CommandButton Command8{"该客户购物显示"};
    forms::CommandButton Command9{"该客户订单明细显示"};

    void Command1_Click(int index);
    void Command8_Click();
    void Command9_Click();
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;

private:
    // The customers of the code shown: clientRs for 1, clientPeriodRs for 7,
    // nullptr for any other code.
    static ado::RecordsetPtr* shown();
    // The refresh of code 1 or 7 on its customers and lines.
    void showList(int code, bool followCustomer);
};
