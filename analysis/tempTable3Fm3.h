#pragma once
// tempTable3Fm3: one customer's purchase statistics: his lines (tempTable2,
// oneClientStatRs) and under them a drawn summary with the period, the
// customer, the sums of 实付, 差额利润 and 数量 and each sum's share of the
// totals of the data set the customer was chosen from. It offers "打印".
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/draw/screen_canvas.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class tempTable3Fm3 : public forms::Form, public app::DataWindow {
public:
    tempTable3Fm3();

    void Fm_Activate_tempTable3Fm3();
    void statisticA();
    void statistic_show();

    void refresh() override { Fm_Activate_tempTable3Fm3(); }
    void data_print() override;
    // "Caption" (the window's caption), Label2, Label5 and Label8, which the
    // statistics report prints.
    std::string controlText(std::string_view controlName) const override;

    // Whether the lines come from the period copy: the shares are then taken
    // against clientTable2's totals, else clientTable's. Set by the opener
    // before the window loads.
    static bool linesOfPeriod;

    forms::Panel Picture2{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    draw::ScreenCanvas Picture1;
    forms::Label Label1{"消费合计"};
    forms::Label Label2;
    forms::Label Label3;
    forms::Label Label4{"差额利润"};
    forms::Label Label5;
    forms::Label Label6;
    forms::Label Label7{"购买数"};
    forms::Label Label8;
    forms::Label Label9;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};

// "客户评估" › "单个客户购买统计" (statistic_one_client): the statistics of the
// current customer of the customer data set shown last.
void statistic_one_client();
