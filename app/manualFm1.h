#pragma once
// manualFm1: the help window, a stand-alone window beside the
// main window that shows the user guide "用户指南(Tolvix).txt" from the
// program's folder, read-only.
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace app {

class manualFm1 : public forms::Form {
public:
    manualFm1();

    forms::Frame Frame1{"操作说明"};
    forms::TextArea RichTextBox1;
    forms::CommandButton Command1{"返回"};

    void Command1_Click();

    // The guide's file: appPath followed by "/用户指南(Tolvix).txt".
    static std::string guidePath();

protected:
    void Form_Load() override;
};

}  // namespace app
