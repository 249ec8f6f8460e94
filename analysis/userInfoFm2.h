#pragma once
// userInfoFm2: the customers of one salesman ("客户资料显示(业务员)"), as the
// ranking's drill-down left them in salesmanClientRs: every field of the
// customer table, over all customers (scopeCode 11) or the period's (12).
// It offers search, the whole list, sorting and printing; leaving it reopens
// clientRs on all customers.
#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class userInfoFm2 : public forms::Form, public app::DataWindow {
public:
    userInfoFm2();

    void Fm_Activate_userInfoFm2();
    void refresh() override { Fm_Activate_userInfoFm2(); }
    void data_whole_show() override;
    void data_search() override;
    void data_order() override;
    void data_print() override;

    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};
