#pragma once
// tempTable1Fm1: the buyers of one product ("购买某项产品的客户资料"): every
// customer who ever bought the product (productClientRs over clientTable3,
// which its openers rebuild), under a strip naming the product. It offers
// only "打印".
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class tempTable1Fm1 : public forms::Form, public app::DataWindow {
public:
    tempTable1Fm1();

    void Fm_Activate_tempTable1Fm1();
    void refresh() override { Fm_Activate_tempTable1Fm1(); }
    void data_print() override;
    // Label4: the product name, the buyers report's title.
    std::string controlText(std::string_view controlName) const override;

    forms::Panel Picture1{0xC0C0C0};
    forms::Label Label1{"产品编号："};
    forms::Label Label2;
    forms::Label Label3{"品名："};
    forms::Label Label4;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};
