#pragma once
// listProductFm2: the product picker ("产品选择"), a stand-alone window over
// the shared productRs. Its "确认" hands the current product to the purchase
// form's line boxes. Nothing in the system opens it.
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class listProductFm2 : public forms::Form {
public:
    listProductFm2();

    forms::DataGrid DataGrid1;
    forms::TextBox Text1;  // position
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::CommandButton Command2{"确认"};
    forms::CommandButton Command3{"查询"};
    forms::CommandButton Command4{"返回"};

    void Command1_Click(int index);
    void DataGrid1_Click();
    void Command2_Click();  // 确认
    void Command3_Click();  // 查询
    void Command4_Click();  // 返回

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void showPosition();
    // Clears productRs's filter and binds the grid (hiding 流水号 when asked).
    void showAll(bool hideSerial);
};
