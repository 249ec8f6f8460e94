#pragma once
// dataInputFm1: the customer card ("营销管理"), the first child window of the
// main window. The left half lists the customers of clientTable (the shared
// clientRs) with navigation and a quick query; the right half shows the
// current customer in seventeen entry fields with the buttons that add, save,
// cancel, delete and start a purchase.
#include <QFrame>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/data_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class dataInputFm1 : public forms::Form, public app::DataWindow {
public:
    dataInputFm1();
    ~dataInputFm1() override;

    // ---- public procedures ----
    // Reopens clientRs, buyRs and productRs and binds the grid.
    void open_rs();
    // The refresh procedure: rebinds the grid, shows the current customer,
    // sets shownStart / shownEnd and leaves adding mode.
    void Fm_Activate_dataInputFm1();
    void refresh() override { Fm_Activate_dataInputFm1(); }
    // Empties the entry fields (消费累计 and 购物累计 show 0).
    void record_Clear();
    // Fills the entry fields from the current row of clientRs.
    void record_Display();
    // Writes the entry fields' texts into the current row of clientRs without
    // updating it. The four totals are not written: they belong to the totals
    // computation (a new customer gets those of a customer without lines).
    void record_Write();
    // The card's typed fields (field, value), trimmed, as record_Write writes them.
    std::vector<std::pair<std::string, vb::Variant>> typedValues() const;
    // shownStart / shownEnd: the first and last 日期 of buyRs (sorted by date).
    void set_date1_date2();

    // ---- form-level state ----
    std::int16_t addingMode = 0;     // 1 while a new customer is entered
    std::int16_t fieldsChanged = 0;  // -1 once the user changed an entry field
    std::int16_t blinkPhase = 0;     // 1 or 2: the marker's next colour

    // ---- controls ----
    forms::ControlArray<forms::Frame> Frame1{1};  // Frame1(0): the list side
    forms::Panel Picture1{forms::RGB(192, 192, 192)};
    forms::Label Label1{"客户表"};
    forms::TextBox Text2;  // the query box
    forms::CommandButton Command2{"查询"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;  // the position box
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::CommandButton Command4{"全库显示"};

    forms::Frame Frame2;  // the customer's fields
    forms::Panel Picture2{forms::RGB(192, 192, 192)};
    forms::Label Label2{"客户详细资料"};
    QFrame Line1;
    QFrame Line8;
    forms::ControlArray<forms::TextBox> Text3{17};
    forms::ControlArray<forms::Label> Label3{17};
    forms::CommandButton Command3{"添加新客户"};
    forms::CommandButton Command5{"保存"};
    forms::CommandButton Command6{"取消"};
    forms::CommandButton Command8{"删除"};
    forms::CommandButton Command7{"购买"};
    forms::Label Label4{"添加新客户"};  // the adding-mode marker
    forms::Timer Timer2{600, false};

    // ---- event handlers ----
    void DataGrid1_Click();
    void DataGrid1_RowColChange();
    void Command1_Click(int index);
    void Command2_Click();  // 查询
    void Command3_Click();  // 添加新客户
    void Command4_Click();  // 全库显示
    void Command5_Click();  // 保存
    void Command6_Click();  // 取消
    void Command7_Click();  // 购买
    void Command8_Click();  // 删除
    void Text3_Change(int index);
    void Text3_GotFocus(int index);
    void Text3_KeyDown(int index, int& keyCode, int shift);
    void Text3_KeyPress(int index, int& keyAscii);
    void Text2_Click();
    void Timer2_Timer();

protected:
    void Form_Load() override;

private:
    void layOut();
    void wireEvents();
    // Binds the grid to clientRs and hides 流水号, 差额利润 and 差额利润率.
    void bindGrid();
    // "position/count", or "0/0" when clientRs is empty.
    void showPosition();
    // Shows the marker and locks the list side (true), or the reverse.
    void setAddingLook(bool adding);
    // The number proposed to a new customer: nextClientNo, or the first number
    // after it that no customer of clientTable has.
    std::string proposeClientNo() const;
    // Steps S1 to S6: stores the typed customer as a new row of clientRs and
    // raises the running number when the proposed number was used. false
    // (after its message) when the number is refused; nothing is stored then.
    bool saveNewClient();
    // Whether the typed number may be stored for the current row (an edit) or
    // a new one; shows the refusal otherwise.
    bool clientNoAccepted(const std::string& number, bool forNewRow);
    // Deletes the current customer and its purchase lines (deleteCustomerWithLines);
    // clientRs and buyRs then drop just those rows.
    void deleteCurrentClient();
    // Fills the entry fields without counting it as an edit.
    template <class F>
    void filling(F&& fill);

    bool filling_ = false;
    std::string proposedClientNo_;  // what 添加新客户 put into 客户编号
};
