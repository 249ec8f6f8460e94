#pragma once
// orderFm1: the sort dialog ("排序选择") behind the toolbar's "顺序排序" and
// "倒序排序". A list window's data_order sets sortScope (the toolbar has set
// sortDirection: 2 descending, else ascending) and shows it without blocking
// the main window. The list holds the fields of the recordset of sortScope;
// "确认" sets that recordset's sort to the field (its filter stays) and runs
// Order_display, which recounts the sales window statisticFm2 alone: the
// other windows' grids show the new order by themselves, and a refresh would
// undo it.
//
// A field name that is not a field of that recordset is refused with
// "字段名不存在！" and never reaches the sort.
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class orderFm1 : public forms::Form {
public:
    orderFm1();
    ~orderFm1() override;

    // Run after every confirmed sort: statisticFm2_display when
    // currentWindowName is "statisticFm2", nothing for any other window.
    void Order_display();
    // The recount of the sales window after a sort of buyRs (scopeCode 2) or
    // buyPeriodRs (9): its totals (statisticFm2.rs2_Count) and position box
    // when the window is loaded, then the current row on the first line of
    // currentProductNo, or on the last line, whose product becomes
    // currentProductNo, when the product is not in the view.
    void statisticFm2_display();

    // The entries of the field list for a sortScope: the fields of its
    // recordset in their order, without the serial number first (the salesman
    // totals of 11 and 12 keep their first field); none for a code without a
    // recordset or a closed one.
    static std::vector<std::string> fieldList(int scope);

    forms::ListBox List1;
    forms::TextBox Text1;  // the sort field: clicked in the list or typed
    forms::CommandButton Command1{"确认"};
    forms::CommandButton Command2{"返回"};

protected:
    void Form_Load() override;

private:
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
};
