#pragma once
// saleroom_statistic: the turnover window ("营业额统计"). It shows saleRs, the
// turnover per period key of the last turnover run, as a grid, the last 24
// keys as a bar chart, the period's title and the record position. Of the
// toolbar it offers only "打印" (the turnover report print_rs_statistic).
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/forms/bar_chart.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class saleroom_statistic : public forms::Form, public app::DataWindow {
public:
    saleroom_statistic();

    // The refresh: the chart from row max(1, n − 23) of saleRs (24 bars, the
    // ones past the last row 0 with an empty label; a sum without value
    // charts as 0, a key without value reads ""), then saleRs on its last
    // row, the grid bound to it and the position n/n. Expects saleRs open
    // with rows.
    void Fm_Activate_saleroom_statistic();

    // ---- DataWindow ----
    void refresh() override { Fm_Activate_saleroom_statistic(); }
    void data_print() override;
    std::string controlText(std::string_view controlName) const override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::Label Label1{"营 业 额 统 计(按月)"};
    forms::Frame Frame1, Frame2;
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::BarChart MSChart1;

    void Command1_Click(int index);
};
