#pragma once
// paybackFm1: order maintenance ("订单维护"). The left side lists every order
// number of buyList and the lines of the order clicked; the right side is the
// line editor, which saves a corrected line (the stock moved by the change of
// quantity, the customer's totals recomputed) or deletes it (its stock given
// back). "删除整个订单" deletes every line of the chosen order the same way.
//
// Every change that belongs together (a line with its stock and its
// customer's totals; a line or an order with the stock given back) is one
// operation of sales/order_ops.h: a failure leaves the database and the
// window's data sets as they were and the error is shown. After a write the
// data sets read again just the rows it changed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"
#include "sales/order_ops.h"

class paybackFm1 : public forms::Form {
public:
    paybackFm1();
    ~paybackFm1() override;

    // ---- public procedures ----
    // Opens the window's data sets, rebuilds the empty buyList3 behind the
    // lines grid, clears the editor and the totals, fills both position boxes.
    void Fm_Activate_paybackFm1();
    // Empties the editor: Text4(0..9) "", Text4(10..13) "0".
    void record_Clear();
    // Fills the editor from the current line of oneClientRs (when it has rows)
    // and makes that line the one the editor shows.
    void record_Display();
    // What the editor writes into the line shown: the texts cut to their
    // fields, 合计, 折扣 and 实付 as their boxes show them, overtyped values
    // included (差额利润 follows from the stored 成本 at the save); the three
    // keys are not editable and are not written, nor is a date or a number
    // whose box the user left as it was shown.
    OrderLineEdit record_Write() const;
    // The save of the line shown: the editor written into it, the stock of
    // its product moved by its stored quantity minus the saved one (a product
    // that is gone is made again only with quantity given back) and the
    // totals of its customer recomputed, in one write; then the data sets
    // show what was written.
    void payback();
    // Whether the quantity in Text4(10) may be used for the line shown: 0,
    // which takes no stock, or above 0 and either not above the line's stored
    // quantity (it takes nothing more, whatever the stock) or not above the
    // product's stock plus that quantity (a product that is gone counts as
    // stock 0). A negative quantity is refused. Shows why not.
    bool stock_check();
    // Recomputes 消费合计, 差额利润, 购买数 and 差额利润率 of currentClientNo in
    // clientTable from that customer's lines as stored; clientRs shows them.
    void cost_profit_num();
    // Never reached by a command: the product of buyRs's current row looked
    // up in productRs; the order of the current line filtered in buyRs.
    void search();
    void rs2_6_refresh();

    // ---- form-level state ----
    std::int16_t orderChosen = 0;   // 1 once an order was clicked
    std::int16_t fillingEditor = 1;  // 2 while the window fills the editor
    double oldQuantity = 0;          // the stored 数量 before the save / of the deleted line

    // ---- controls ----
    forms::Frame Frame2;  // the orders and their lines
    forms::Panel Picture1{forms::RGB(192, 192, 192)};
    forms::Label Label1{"购物订单号"};
    forms::TextBox Text1;
    forms::CommandButton Command6{"查询"};
    forms::DataGrid DataGrid2;  // the order list (productClientRs)
    forms::TextBox Text2;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;  // the lines of the chosen order (oneClientRs)
    forms::TextBox Text5;
    forms::ControlArray<forms::CommandButton> Command5{"<<", "<", ">", ">>"};
    forms::CommandButton Command2{"删除整个订单"};

    forms::Frame Frame1;  // the line editor
    forms::Panel Picture2{forms::RGB(192, 192, 192)};
    forms::Label Label3{"订单号"};
    forms::Label Label4{"总件数："};
    forms::Label Label5{"0"};
    forms::Label Label6{"总金额："};
    forms::Label Label7{"0"};
    forms::TextBox Text3;
    forms::ControlArray<forms::TextBox> Text4{14};
    forms::ControlArray<forms::Label> Label2{" 订 单 号", " 客户编号", " 产品编号", " 时    间", " 品    名",
                                             " 产    地", " 规    格", " 厂    家", " 单    价", " 计量单位",
                                             " 数    量", " 应    付", " 折    扣", " 实    付"};
    forms::UpDown UpDown1;  // steps 数量
    forms::UpDown UpDown2;  // steps 折扣
    forms::CommandButton Command3{"保存"};
    forms::CommandButton Command4{"删除"};

    // ---- event handlers ----
    void Text1_Click();
    void Command6_Click();  // 查询
    void DataGrid2_Click();
    void DataGrid2_RowColChange();
    void Command1_Click(int index);
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Command5_Click(int index);
    void Command2_Click();  // 删除整个订单
    void Text4_Change(int index);
    void Text4_GotFocus(int index);
    void Text4_KeyDown(int index, int& keyCode, int shift);
    void Text4_KeyPress(int index, int& keyAscii);
    void UpDown1_UpClick();
    void UpDown1_DownClick();
    void UpDown2_UpClick();
    void UpDown2_DownClick();
    void Command3_Click();  // 保存
    void Command4_Click();  // 删除

    // Whether the editor shows a line that still exists and may be saved or
    // deleted (none before a click, none after a delete).
    bool showsLine() const;
    // Whether "删除整个订单" is running (the window's commands wait).
    bool busy() const { return deleting_; }

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    void layoutControls();
    void wireEvents();
    void bindLines();
    void showOrderPosition();
    void showLinePosition();
    // Goes through the order's lines from the first to the last (the last
    // stays current), summing 数量 and 实付 into Label5 and Label7.
    void sumOrderLines(double& quantity, double& paid);
    void showOrderTotals(double quantity, double paid);
    // Filters buyRs to one customer's lines of one product; Text3 = Σ 数量.
    void showBoughtOfProduct(const std::string& clientNo, const std::string& productNo);
    // Makes the line shown current in oneClientRs; false when it is gone.
    bool gotoShownLine();
    void forgetShownLine();
    // The data sets read again the rows a write changed; clientRs stands on
    // the line's customer (or its last row).
    void showWritten(const OrderWrite& w);
    // Finds a customer in clientRs from its first row; false (at its last
    // row) when there is none.
    bool findClient(const std::string& clientNo);
    void chooseOrder();
    // Opens productClientRs on the order list, one row per order, and binds
    // the order list to it.
    void openOrderList();
    // The spellings of the order of an entry of the order list.
    std::vector<std::string> spellingsOf(const std::string& entry) const;
    void showClickedLine();
    void setBusy(bool on);

    // Whether the box still holds the text it showed the line with (or
    // held after the last save): such a box is neither judged nor written.
    bool leftAsShown(int box) const { return Text4[box].Text() == shownTexts_[size_t(box)]; }
    void rememberShownTexts();

    // The line the editor shows: its 流水号 in the recordset it came from.
    std::weak_ptr<ado::Recordset> shownRs_;
    vb::Variant shownSerial_;
    std::array<std::string, 14> shownTexts_;
    bool deleting_ = false;
    // The orders the lines spell more than one way, by key (orderSpellings).
    std::unordered_map<std::string, std::vector<std::string>> orderSpellings_;
    // The entry of the order list clicked, as the list holds it, and the
    // spellings of its order: the lines shown, corrected and deleted.
    std::string chosenOrder_;
    std::vector<std::string> chosenSpellings_;
};
