#pragma once
// stock_CountFm1: the stocktaking sheet ("库存盘点"). The table
// stock_Count_Bank is a snapshot of productTable with the counted quantity
// 实物数 and the loss or gain 亏_盈, typed into the grid and written with
// "保存" (a batch update) or discarded with "取消" (a batch cancel).
#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

// The main menu's "新建盘点表": the sheet made afresh from the whole product
// table and shown; while the sheet is the active child window only the
// filter of productRs is cleared and the sheet with its counts is kept. A
// sheet that cannot be made says why and shows nothing.
void count_stock1();

class stock_CountFm1 : public forms::Form, public app::DataWindow {
public:
    stock_CountFm1();

    // ---- DataWindow ----
    void Fm_Activate_stock_CountFm1();
    void refresh() override { Fm_Activate_stock_CountFm1(); }
    void data_whole_show() override;
    void data_search() override;
    void data_order() override;
    void data_print() override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::CommandButton Command2{"保存"};
    forms::CommandButton Command3{"取消"};
    forms::CommandButton Command7{"实物数字段清空"};

    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command7_Click();
    void DataGrid1_RowColChange();
    void Text2_Change();
    void Text3_Change();

protected:
    void Form_Load() override;

private:
    bool walking_ = false;  // "实物数字段清空" walks the rows
};
