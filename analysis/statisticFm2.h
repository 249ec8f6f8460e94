#pragma once
// statisticFm2: the sales lines ("产品销售显示"): every purchase line (data set
// 2, buyRs) or the lines of the chosen period (9, buyPeriodRs) with the
// turnover, margin profit, quantity and number of customers under the grid.
// Its two buttons drill into the current line's product: its sales
// (goodsSalesFm2) and its buyers (tempTable1Fm1). The window never writes.
#include <string>
#include <string_view>

#include "app/data_window.h"
#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"
#include "tools/list_tools.h"

class statisticFm2 : public forms::Form, public app::DataWindow, public tools::SalesCountWindow {
public:
    statisticFm2();

    // ---- public procedures ----
    void Fm_Activate_statisticFm2();
    // The refresh's totals from the sum and customer statements of the code.
    void sales_Count();
    // The totals of rs's current view (after a sort): sums of 实付, 差额利润
    // and 数量, every distinct customer number (trimmed, by its key, blanks
    // left out) in List1 in the order first met, and as the customer count
    // the stored customers those numbers name; rs ends on its last line.
    void rs2_Count(ado::RecordsetPtr& rs) override;
    forms::TextBox& positionBox() override { return Text1; }
    void DataGrid_rs_move();

    // ---- DataWindow ----
    void refresh() override { Fm_Activate_statisticFm2(); }
    void Time_AA() override;
    void data_whole_show() override;
    void data_search() override;
    void data_order() override;
    void data_print() override;
    // Text2, Text3 and the totals Label5, Label7, Label9, Label11.
    std::string controlText(std::string_view controlName) const override;

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::TextBox Text2, Text3, Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    forms::Frame Frame1;
    forms::Label Label4{"营业额"};
    forms::Label Label5;
    forms::Label Label6{"差额利润"};
    forms::Label Label7;
    forms::Label Label8{"销售量"};
    forms::Label Label9;
    forms::Label Label10{"客户数"};
    forms::Label Label11;
    forms::CommandButton Command3{"该产品销售显示"};
    forms::CommandButton Command4{"该产品客户资料显示"};
    forms::ListBox List1;

    void Command1_Click(int index);
    void Command3_Click();
    void Command4_Click();
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;

private:
    // The recordset of the code shown: buyRs for 2, buyPeriodRs for 9,
    // nullptr for any other code.
    static ado::RecordsetPtr* shown();
    void productFind(ado::Recordset& rs);
    void closingSteps();
};

// The main menu's "产品管理" › "该产品客户资料显示" (show_product_client): the
// buyers of the sales window's current product.
void show_product_client();
