#pragma once
// buyFm1: the purchase form ("购买"). One customer's purchase is put together
// line by line in a cart (the table buyCart, held in cartRs) and settled at
// checkout, which turns the cart into one order of buyList. A stand-alone
// window that hides the main window while it is shown.
//
// Left: the product list over the shared productRs with its query and
// navigation. Right: the fourteen line boxes Text4(0..13) with their live
// arithmetic and stock check, and the buttons 确认, 取消, 结算, 购物浏览, 返回.
// The cart view Frame3 covers both while it is shown.
#include <QFrame>
#include <cstdint>
#include <string>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class QStyledItemDelegate;

class buyFm1 : public forms::Form {
public:
    buyFm1();
    ~buyFm1() override;

    // ---- public procedures ----
    // Shows the current row of productRs as a new line.
    void GataGrid1_show();
    // earlierQuantity: how much of the line's product the customer bought in
    // earlier orders; shown in Text8.
    void product_Num3();
    // Whether the cart holds a line of the product in Text4(2); cartRs then
    // stands on it.
    bool check_Repeat_ProductNum();
    // Fills the line boxes from the current row of productRs / of cartRs.
    void Record_display3();
    void Record_display5();
    // Text4(0..9) "", Text4(10..13) "0".
    void record_Clear3();
    void record_Clear5();
    // The stock check of the quantity box, against the stock that productTable
    // holds for the line's own product; true when it passes.
    bool stock_check();
    // Validates the line boxes before a line is stored; shows why not.
    bool text4_check();
    // Writes the line boxes into the current (or new) row of cartRs, without
    // storing it.
    void writeRecord5();
    // Never reached by a command: the four totals of the customer of buyRs's
    // current row, from the rows buyRs shows; the cart's current line back to
    // its values as read.
    void cost_profit_num();
    void reture_OriginalValue();

    // ---- form-level state ----
    ado::RecordsetPtr cartRs;       // "Select * From buyCart"
    int lineMode = 0;               // 0 none, 1 a new line, 2 a cart line in the boxes
    bool lineChanged = false;       // a line box changed since the boxes were filled or stored
    bool fillingLine = false;       // the form fills the boxes: their changes are ignored
    double lineCost = 0;            // 成本 of the line in the boxes
    std::int32_t earlierQuantity = 0;
    bool cartViewOpen = false;

    // ---- controls ----
    forms::Panel Picture1{forms::RGB(192, 192, 192)};
    forms::Label Label5{"单位名称："}, Label6, Label7{"联系人："}, Label8;

    forms::Frame Frame2;  // the products
    forms::Panel Picture3{forms::RGB(192, 192, 192)};
    forms::Label Label1{"选择产品"};
    forms::TextBox Text3;  // the product query
    forms::CommandButton Command5{"查询"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;  // the product list's position
    forms::ControlArray<forms::CommandButton> Command6{"<<", "<", ">", ">>"};
    forms::CommandButton Command10{"全库显示"};

    forms::Frame Frame1;  // the line being entered
    forms::Panel Picture2{forms::RGB(192, 192, 192)};
    forms::Label Label12{"总件数："}, Label13, Label14{"总金额："}, Label15;
    forms::TextBox Text8;
    forms::ControlArray<forms::TextBox> Text4{14};
    forms::ControlArray<forms::Label> Label21{14};
    forms::UpDown UpDown1;  // steps the quantity
    forms::UpDown UpDown2;  // steps the discount
    forms::CommandButton Command2{"确认"};
    forms::CommandButton Command13{"取消"};
    forms::CommandButton Command1{"结算"};
    forms::CommandButton Command9{"购物浏览"};
    forms::CommandButton Command4{"返回"};

    forms::Frame Frame3;  // the cart view
    forms::Label Label3{"购物清单"}, Label16{"日期："}, Label17, Label18{"订单号："}, Label19;
    forms::Label Label4{"总件数："}, Label9, Label10{"总金额："}, Label11;
    forms::DataGrid DataGrid2;
    forms::TextBox Text2;  // the cart's position
    forms::ControlArray<forms::CommandButton> Command3{"<<", "<", ">", ">>"};
    forms::CommandButton Command12{"保存修改"};
    forms::CommandButton Command7{"删除"};
    forms::CommandButton Command8{"清空"};
    forms::CommandButton Command11{"返回"};

    // ---- event handlers ----
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Command6_Click(int index);
    void Command5_Click();   // 查询
    void Text3_Click();
    void Command10_Click();  // 全库显示
    void Text4_Change(int index);
    void Text4_KeyDown(int index, int& keyCode, int shift);
    void Text4_KeyPress(int index, int& keyAscii);
    void UpDown1_UpClick();
    void UpDown1_DownClick();
    void UpDown2_UpClick();
    void UpDown2_DownClick();
    void Command2_Click();   // 确认
    void Command13_Click();  // 取消
    void Command1_Click();   // 结算
    void Command4_Click();   // 返回 (line frame)
    void Command9_Click();   // 购物浏览
    void DataGrid2_Click();
    void DataGrid2_RowColChange();
    void DataGrid2_AfterColEdit(int column);
    void Command3_Click(int index);
    void Command12_Click();  // 保存修改
    void Command7_Click();   // 删除
    void Command8_Click();   // 清空
    void Command11_Click();  // 返回 (cart view)

    // What the product grid shows in a cell: the stored value, except the
    // 数量 of the line's product, which shows the stock that would remain.
    std::string DataGrid1_shownText(long viewRow, const std::string& fieldName) const;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    void layOut();
    void wireEvents();
    void bindProducts();  // DataGrid1 on productRs without 流水号 and 成本
    void showProductPosition();
    void showCartPosition();
    long cartCount() const;
    // Totals of the cart into Label13/15 (and Label9/11 when asked); the cart
    // ends on its last line. Text8 shows the quantity plus earlierQuantity.
    void showCartTotals(double& quantity, double& paid);
    // The checkout itself, after the question: the cart handed to
    // checkoutCart (one write), then the recordsets show what it wrote. A
    // failure leaves them and the cart as they were.
    void checkout();
    // The line of the cart whose cell was edited, recomputed and stored.
    void recomputeCartLine(int column);
    // Shows the remaining stock of productNo in the product grid ("" stops).
    void showRemaining(const std::string& productNo, double remaining);
    void setCommandsEnabled(bool on);

    QStyledItemDelegate* stockDelegate_ = nullptr;
    bool emptyingCart_ = false;
    long editedCartRow_ = -1;  // the cart row of the last cell edit
};
