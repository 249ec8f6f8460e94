/*
 * Supplies the buttons of one customer distribution window; the click handlers forward to the base
 * class, which does the navigating, printing and table rebuilding.
 */
#pragma once
// clientPlaceFm1: the customers by region ("客户地区分布") in clientplaceTable.
#include "analysis/distribution_window.h"

class clientPlaceFm1 : public DistributionWindow {
public:
    clientPlaceFm1();

    forms::ControlArray<forms::CommandButton> Command3{"<<", "<", ">", ">>"};
    forms::CommandButton Command1{"打印"};
    forms::CommandButton Command2{"返回"};

    void Command3_Click(int index) { navigate(index); }
    void Command1_Click() { print(); }
    void Command2_Click() { Unload(); }
};
