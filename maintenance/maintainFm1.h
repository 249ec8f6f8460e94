#pragma once
// maintainFm1: the customer table maintenance ("客户表维护") over clientRs:
// search, delete a customer with every purchase line of its number, delete
// every customer, save and cancel the grid's edits, sort through the sort
// dialog.
#include "maintenance/maintenance_window.h"

class maintainFm1 : public maintenance::MaintenanceWindow {
public:
    maintainFm1();

    void Fm_Activate_maintainFm1();
    // Puts buyRs on the lines of the current customer.
    void rs2_Search();
    void refresh() override { Fm_Activate_maintainFm1(); }
    void data_whole_show() override;
    void data_order() override;
    ado::RecordsetPtr& recordset() const override;

    forms::CommandButton Command8{"删除全库记录"};
    forms::CommandButton Command5{"删除"};
    forms::CommandButton Command3{"保存修改"};
    forms::CommandButton Command4{"取消修改"};

    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command8_Click();

    // While a customer is being deleted (its window events run meanwhile).
    bool deleting() const { return deleting_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void setCommandsEnabled(bool on);
    bool deleting_ = false;
};
