#pragma once
// goodsSalesFm2: one product's sales ("某项产品销售显示"): every purchase line
// of one product (workRs, newest first) under a strip naming the product with
// its total pieces and turnover. The command that opens it fills workRs, the
// strip and the report globals first (openOneProductSales below).
#include <string>

#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class goodsSalesFm2 : public forms::Form, public app::DataWindow {
public:
    goodsSalesFm2();

    // ---- DataWindow: "打印" only ----
    void data_print() override;
    void Fm_Activate_goodsSalesFm2();
    void refresh() override { Fm_Activate_goodsSalesFm2(); }

    // ---- controls ----
    forms::Panel Picture1{0xC0C0C0};
    forms::Label Label1{"产品编号："};
    forms::Label Label2;
    forms::Label Label3{"品名"};
    forms::Label Label4;
    forms::Label Label5{"总件数："};
    forms::Label Label6;
    forms::Label Label7{"营业额："};
    forms::Label Label8;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;

    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();

protected:
    void Form_Load() override;
};

// What every opener of goodsSalesFm2 does, in two halves. The first reopens
// workRs on the product's lines of buyList (fromPeriod false) or of the period
// copy buyList2 (true), the number bound as a parameter; with no lines it
// shows "该产品无销售！" and returns false. Otherwise it sets shownStart (the
// first line's 日期 value) and shownEnd (the last line's 日期 as text) and
// returns the sums of 数量 and 实付 over the lines.
struct OneProductSales {
    double quantity = 0;  // Σ 数量
    double turnover = 0;  // Σ 实付
};
bool readOneProductSales(const std::string& productNo, bool fromPeriod, OneProductSales& sums);
// The second: the caption, the strip, printTurnover, printQuantity and
// reportTitle (the name followed by "--产品销售清单"). An opener that is a
// button of another window reads the sales first, then loads the window
// (forms::load<goodsSalesFm2>(), whose load binds its grid to the workRs just
// opened), fills the strip, shows it and hides itself.
void fillOneProductStrip(goodsSalesFm2& w, const std::string& productNo, const std::string& productName,
                         const OneProductSales& sums);

// The opener of the windows of other subsystems (app::openProductSales): the
// product's sales read (none: "该产品无销售！" and false), the window loaded
// (one still loaded shows the lines just read, as a new one would), its strip
// filled, and the window shown. Returns whether it is shown.
bool openOneProductSales(const std::string& productNo, const std::string& productName, bool fromPeriod);

// The main menu's "产品管理" > "该产品销售显示" (show_one_sale_product): the
// current product's sales from the stock list or the sales window.
void show_one_sale_product();
