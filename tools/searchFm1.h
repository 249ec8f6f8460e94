#pragma once
// searchFm1: the search dialog ("查寻选择") behind the toolbar's "查询". A list
// window's data_search sets searchScope and shows it without blocking the
// main window. The field list follows searchScope; on "确认" the recordset of
// the data set the window shows (scopeCode when confirming; salesmanClientRs
// when the dialog was loaded for 22) is filtered to the rows whose field
// equals (客户编号, 产品编号, 业务员编号) or contains the typed text, matched
// literally, and sorted by that field. Picking "日期" hands over to the period
// dialog. It refreshes no window: the grid bound to the recordset shows the
// change.
//
// A field name that is not a field of that recordset is refused with
// "字段名不存在！" and never reaches the filter.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class searchFm1 : public forms::Form {
public:
    searchFm1();
    ~searchFm1() override;

    // The entries of the field list for a searchScope (none for a code
    // without a list).
    static std::vector<std::string> fieldList(int scope);

    forms::ListBox List1;
    forms::TextBox Text1;  // the field name: clicked in the list or typed
    forms::Label Label1{"查询输入："};
    forms::TextArea Text2;  // the search text
    forms::CommandButton Command1{"确认"};
    forms::CommandButton Command2{"返回"};

protected:
    void Form_Load() override;

private:
    void List1_Click();
    void Text2_KeyPress(int& keyAscii);
    void Command1_Click();
    void Command2_Click();

    std::int16_t loadedScope_ = 0;  // searchScope when the dialog was loaded
};
