#pragma once
// StockFm2: the low-stock list ("底于库存安全数的商品"): the products whose
// 数量 is at or below safetyStock, with buttons that raise or lower the
// threshold one unit at a time, and the report "需 补 充 库 存 产 品 清 单 ".
#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class StockFm2 : public forms::Form, public app::DataWindow {
public:
    StockFm2();

    // ---- DataWindow ----
    void Fm_Activate_StockFm2();
    void refresh() override { Fm_Activate_StockFm2(); }
    void data_print() override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::ControlArray<forms::CommandButton> Command3{"库存安全数加", "减"};
    forms::TextBox Text4;
    forms::Label Label1{"需 补 充 库 存 产 品 清 单"};
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void Command3_Click(int index);
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;

private:
    static ado::RecordsetPtr* shown();
};
