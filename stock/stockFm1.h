#pragma once
// stockFm1: the stock list ("销售库存显示"): every product with its stock
// (data set 3, productRs) or the products of the chosen period (4,
// productPeriodRs), the first and last 日期, the stock value 库存资金 and the
// stock quantity 库存量. It opens the one-product stock view and the
// low-stock list, and offers the toolbar all six list operations.
#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class stockFm1 : public forms::Form, public app::DataWindow {
public:
    stockFm1();

    // ---- public procedures ----
    void Fm_Activate_stockFm1();
    // 库存资金 = Σ 数量 × 成本 and 库存量 = Σ 数量 over the rows of rs into Label5
    // and Label7; rs ends on its last row.
    void stock_Count(ado::RecordsetPtr& rs);
    void DataGrid_rs_move();

    // ---- DataWindow ----
    void refresh() override { Fm_Activate_stockFm1(); }
    void Time_AA() override;
    void data_search() override;
    void data_whole_show() override;
    void data_order() override;
    void data_print() override;
    // The stock report prints the period boxes and the two totals.
    std::string controlText(std::string_view controlName) const override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    forms::Label Label4{"库存资金"};
    forms::Label Label5;
    forms::Label Label6{"库存量"};
    forms::Label Label7;
    forms::CommandButton Command5{"该产品库存显示"};
    forms::CommandButton Command6{"库存安全数以下产品显示"};

    void Command1_Click(int index);
    void Command5_Click();
    void Command6_Click();
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;

private:
    // The recordset of the data set shown: productRs for 3, productPeriodRs
    // for 4, nullptr for any other code.
    static ado::RecordsetPtr* shown();
};
