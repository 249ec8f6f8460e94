#pragma once
// maintainFm3: the product table maintenance ("销售库存表维护") over
// productRs, sorted by 品名: search by exact number or by part of the
// descriptive fields, delete one product or all, save and cancel the grid's
// edits. No other table is touched.
#include "maintenance/maintenance_window.h"

class maintainFm3 : public maintenance::MaintenanceWindow {
public:
    maintainFm3();

    void Fm_Activate_mainatin3();
    void refresh() override { Fm_Activate_mainatin3(); }
    void data_whole_show() override;
    void data_order() override;
    ado::RecordsetPtr& recordset() const override;

    forms::CommandButton Command8{"删除全部记录"};
    forms::CommandButton Command4{"删除"};
    forms::CommandButton Command2{"保存"};
    forms::CommandButton Command3{"取消修改"};

    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command8_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};
