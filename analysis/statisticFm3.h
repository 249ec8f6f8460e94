#pragma once
// statisticFm3: the salesman ranking ("业务员业绩统计"): one row per salesman
// number with the turnover of his customers (Σ 消费合计) and their number,
// highest turnover first, over all customers (scopeCode 11) or the customers
// of the chosen period (12), with the turnover and customer totals under it.
// Its button opens the customer list of the current row's salesman.
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class statisticFm3 : public forms::Form, public app::DataWindow {
public:
    statisticFm3();

    void Fm_Activate_statisticFm3();
    // The body of the refresh: the ranking, the dates and the two totals.
    void clerk_Count();

    void refresh() override { Fm_Activate_statisticFm3(); }
    void Time_AA() override;
    void data_whole_show() override;
    void data_order() override;
    void data_print() override;
    // Text2, Text3, Label5 and Label7, which the ranking report prints.
    std::string controlText(std::string_view controlName) const override;

    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    forms::Label Label4{"营业额总合"};
    forms::Label Label5;
    forms::Label Label6{"客户数总合"};
    forms::Label Label7;
    forms::CommandButton Command4{"该业务员客户资料"};

    void Command1_Click(int index);
    void Command4_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};

// "客户评估" › "该业务员客户资料" (statistic_achievement2), also the button
// of statisticFm3: the customers of the ranking's current salesman in
// userInfoFm2, which replaces the ranking as the active child.
void statistic_achievement2();
