#pragma once
// product_displayFm1: the product display ("产品显示"), a stand-alone window
// over the shared productRs with navigation and four menu items. Nothing in
// the system opens it.
#include <QAction>

#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class product_displayFm1 : public forms::Form {
public:
    product_displayFm1();

    forms::TextBox Text1;  // position
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::DataGrid DataGrid1;
    QAction* whole_show = nullptr;  // "全库显示"
    QAction* order = nullptr;       // "排序"
    QAction* search = nullptr;      // "查寻"
    QAction* return_ = nullptr;     // "返回"

    void Command1_Click(int index);
    void whole_show_Click();
    void order_Click();
    void search_Click();
    void return_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void showPosition();
};
