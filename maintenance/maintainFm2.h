#pragma once
// maintainFm2: the purchase-line table maintenance ("购物表维护") over buyRs:
// search by order, customer or product, delete one line with its quantity
// given back to the product's stock, delete every line, save and cancel the
// grid's edits. The customers' totals follow at its unload and at "全库显示".
#include "maintenance/maintenance_window.h"

class maintainFm2 : public maintenance::MaintenanceWindow {
public:
    maintainFm2();

    void Fm_Activate_maintainFm2();
    void refresh() override { Fm_Activate_maintainFm2(); }
    void data_whole_show() override;
    void data_order() override;
    ado::RecordsetPtr& recordset() const override;

    forms::CommandButton Command2{"删除全部记录"};
    forms::CommandButton Command5{"删除"};
    forms::CommandButton Command3{"保存修改"};
    forms::CommandButton Command4{"取消修改"};

    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
};
