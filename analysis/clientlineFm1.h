/*
 * Declares the industry window's buttons: here Command1 is the navigation array, Command2 prints
 * and Command3 closes, with the behaviour inherited from DistributionWindow.
 */
#pragma once
// clientlineFm1: the customers by industry ("客户行业分布") in clientlineTable.
#include "analysis/distribution_window.h"

class clientlineFm1 : public DistributionWindow {
public:
    clientlineFm1();

    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::CommandButton Command2{"打印"};
    forms::CommandButton Command3{"返回"};

    void Command1_Click(int index) { navigate(index); }
    void Command2_Click() { print(); }
    void Command3_Click() { Unload(); }
};
