#pragma once
// dataStatisticFm1: the older customer evaluation window ("客户评估"), a
// stand-alone window with all customers in a grid, record navigation and a
// menu bar that opens the evaluation, sales-line, stock statistics, salesman
// performance and help windows. Each time it becomes active it recomputes
// every customer's totals. Nothing of the program opens it.
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class QAction;

class dataStatisticFm1 : public forms::Form {
public:
    dataStatisticFm1();

    void open_rs();
    // buyRs reopened on the current customer's lines, narrowed by a ready
    // condition when it is not empty.
    void rs2_Search(const std::string& condition);
    void cost_profit_num();
    void profit();
    void goodsNum();
    // The question for the next customer number ("请输入整数值").
    void next_client_number();

    forms::Panel Toolbar1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    QAction* client_consumption = nullptr;
    QAction* product_statistic = nullptr;
    QAction* stock_statistic = nullptr;
    QAction* handler_statistic = nullptr;
    QAction* helpA = nullptr;
    QAction* return0 = nullptr;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void client_consumption_Click();
    void product_statistic_Click();
    void stock_statistic_Click();
    void handler_statistic_Click();
    void helpA_Click();
    void return0_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
};
