#pragma once
// buy_FrequenceFm1: the buying-frequency window ("购买频率统计"). It shows both
// rows of month_Table (monthTableRs: the customers per interval and their
// shares) in a grid, the counts of intervals 1 to 24 as a bar chart, and the
// date of the latest purchase line. A click on an interval's column replaces
// it with the list of that interval's customers (userInfoFm3). It offers none
// of the toolbar's list operations.
#include "platform/forms/bar_chart.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class buy_FrequenceFm1 : public forms::Form {
public:
    buy_FrequenceFm1();

    forms::Frame Frame1;
    forms::Label Label2{"时间间隔（按月）"};
    forms::Label Label1{"时间起点："};
    forms::Label Label3;
    forms::DataGrid DataGrid3;
    forms::BarChart MSChart1;

    // The drill-down on the grid's current column (the hidden row labels are
    // column 0): nothing for a column outside 1..25 or an interval without
    // customers; otherwise clientTable3 rebuilt with the interval's customers
    // and userInfoFm3 opened in this window's place. A failed rebuild keeps
    // clientTable3 and clientRs and says so; an interval none of whose
    // customers is left in clientTable opens nothing and puts clientRs back
    // on all customers.
    void DataGrid3_Click();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};
