#pragma once
// userInfoFm3: the customers of one buying interval ("客户资料显示（购买频率）").
// The buying-frequency drill-down has put clientRs on the work table
// clientTable3; this list window shows it (data set 1), or the period's
// customers (7), with the first and last purchase dates and the record
// position. The customer the user selects in the grid becomes
// currentClientNo; closing the window puts clientRs back on all customers,
// standing on that customer. Of the toolbar it offers "查询", "全库显示",
// "顺序排序", "倒序排序" and "打印".
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class userInfoFm3 : public forms::Form, public app::DataWindow {
public:
    userInfoFm3();

    // The refresh: scopeCode from savedClientScope, the grid on the data set
    // of the code (1 clientRs, 7 clientPeriodRs; any other code: 7 when
    // clientPeriodRs is open, else 1), the position and the date boxes.
    void Fm_Activate_userInfoFm3();

    // ---- DataWindow ----
    void refresh() override { Fm_Activate_userInfoFm3(); }
    void data_whole_show() override;
    void data_search() override;
    void data_order() override;
    void data_print() override;
    std::string controlText(std::string_view controlName) const override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    // The recordset variable of the code: 1 clientRs, 7 clientPeriodRs, else nullptr.
    static ado::RecordsetPtr* shown();
    void showPosition(ado::Recordset& rs);
};
