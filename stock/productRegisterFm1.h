#pragma once
// productRegisterFm1: the product register ("产品登录（入库）"). Its right half
// enters new products with their first stock and takes stock in; its left
// half lists productRs with navigation and a quick query, and its command row
// opens the other product and stock windows (hiding the register, which stays
// loaded with all its state) and makes or reopens the stocktaking sheet.
//
// Every write that belongs together runs in one transaction: a new product
// with its stock-in journal row (and the advance of counterNum3), a stock-in
// with its journal row. A failure writes nothing, advances no counter, reads
// the touched recordsets again and says why.
#include <cstdint>
#include <string>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class productRegisterFm1 : public forms::Form {
public:
    productRegisterFm1();

    // ---- public procedures of the entry side ----
    // The fields to their cleared values: today's date, "0" in 数量, 成本
    // and 出售单价, the others empty.
    void clearRecord();
    // The fields from the current row of productRs (when it is open, has rows
    // and stockListMode is not 2).
    void displayRecord();
    // The pending new row of productRs from the fields.
    void writeRecord();
    // Whether a new row of productBankRs takes the fields; a value a field
    // cannot take shows "输入数据格式错误或数据类型不匹配！" and sets writeFailed.
    void writeRecord15();
    // The checks of a new product and of a stock-in: true when a field is refused
    // (its message shown).
    bool text2_Check();
    bool text2_Check2();
    void Label7_show();
    void Label7_Clear();
    // Back to browsing: markers hidden, timers stopped, buttons enabled,
    // position box refreshed.
    void return_A();

    // The number an entry proposes: nextProductNo, or the first number above
    // it that neither productTable nor product_Bank uses yet.
    std::int32_t proposedNumber() const;
    // Whether a product number is used in productTable or product_Bank.
    static bool numberUsed(const std::string& number);

    // ---- form-level state ----
    std::int16_t registerMode = 0;   // 0 browsing, 1 new product, 2 stock-in
    std::int16_t stockListMode = 0;  // 1 once activated, 2 while the stock list opened from here is out
    std::int16_t blinkPhase = 1;     // the colour the blinking marker takes at the next tick
    bool writeFailed = false;        // filling a product_Bank row failed

    // ---- entry side ----
    forms::Label Label3{"产品登录（入库）"};
    forms::ControlArray<forms::Label> Label1{"   日    期", "   产品编号", "   品    名", "   规    格",
                                             "   产    地", "   厂    家", "   计量单位", "   数    量",
                                             "   成    本", "   折    扣", "   出售单价"};
    forms::ControlArray<forms::TextBox> Text2{11};
    forms::ControlArray<forms::Label> Label6{"原销售库存数", "加减销售库存数", "现有销售库存数"};
    forms::ControlArray<forms::Label> Label7{3};
    forms::Label Label4{"添加产品"};
    forms::Label Label8{"增加产品数量"};
    forms::CommandButton Command8{"新产品登录"};
    forms::CommandButton Command4{"增加库存"};
    forms::CommandButton Command5{"保存"};
    forms::CommandButton Command6{"取消"};
    forms::CommandButton Command7{"删除"};
    forms::Timer Timer2{600, false};
    forms::Timer Timer3{0, false};

    // ---- list side ----
    forms::Label Label2{"销售库"};
    forms::TextBox Text3;
    forms::CommandButton Command2{"查询"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::CommandButton Command3{"全库显示"};
    forms::CommandButton Command9{"产品销售显示"};
    forms::CommandButton Command10{"销售库存显示"};
    forms::CommandButton Command11{"产品入库显示"};
    forms::CommandButton Command12{"继续盘点"};
    forms::CommandButton Command13{"新建盘点库"};
    forms::CommandButton Command14{"退库"};
    forms::CommandButton Command15{"调拨"};
    forms::CommandButton Command16{"报废"};

    // ---- event handlers ----
    void Command1_Click(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command15_Click();
    void Command16_Click();
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Text2_Change(int index);
    void Text2_GotFocus(int index);
    void Text2_KeyDown(int index, int& keyCode, int shift);
    void Text2_KeyPress(int index, int& keyAscii);
    void Timer2_Timer();
    void Timer3_Timer();

    // What happens each time the register becomes the active child window
    // (also what a benchmark of its opening calls).
    void Form_Activate() override;

protected:
    void Form_Load() override;

private:
    // Shows "正在添加新产品，不能执行此操作！" while a new product is entered;
    // true when the click is refused.
    bool refusedWhileEntering();
    // Steps 2 to 5 of starting an entry.
    void openEntry();
    // The duplicate test of both ways of saving; true when refused.
    bool duplicateRefused();
    // Stores the new product from the fields with its journal row and the
    // counter advance, all or nothing. On failure the error's description and
    // then the command's failure message are shown and false is returned.
    bool storeNewProduct(const char* failure);
    // The position box from productRs.
    void showPosition();
    void setEntryButtons(bool navigation, bool stockIn, bool save, bool cancel, bool del, bool entry);
    // Shows a window of the command row and hides the register; false when
    // the window cannot be opened.
    bool openAndHide(const char* formName);
    // "退库", "调拨", "报废": the journal reopened, then its entry window.
    void openStockOut(const char* formName, ado::RecordsetPtr& journal, const char* statement);

    // The number the open entry proposed, as text ("" when none).
    std::string proposed_;
    // A write of this window is under way (it yields once): further commands wait.
    bool writing_ = false;
};
