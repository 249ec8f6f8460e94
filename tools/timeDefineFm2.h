#pragma once
// timeDefineFm2: the period dialog ("时间选择"). The list windows' "统计时间"
// (their Time_AA) and the search dialog show it without blocking the main
// window. The user picks a year and within it a quarter or a month, within a
// month a day, for the start and (for a range) the end, then a comparison;
// "确认" rebuilds the period copies with the condition (tools/period.h),
// switches scopeCode to its period twin and refreshes the window named by
// currentWindowName (search_display). The choices and their display texts
// rangeStart and rangeEnd are globals (data/globals.h).
//
// Choices that name no real period (a day the month does not have, an end
// without a year of its own) are refused before anything is dropped; a
// rebuild that fails leaves the previous period in place, says so and keeps
// the dialog open. A refresh that fails after the period stands is shown
// with its description under "信息提示", and the dialog closes.
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "tools/period.h"

class timeDefineFm2 : public forms::Form {
public:
    timeDefineFm2();
    ~timeDefineFm2() override;

    // Refreshes the list window named by currentWindowName through its
    // refresh procedure, for the nine windows that offer a period; any other
    // name, or a window that is not loaded, is left alone. Errors of the
    // refresh reach the caller.
    void search_display();

    forms::Frame Frame1;
    forms::ControlArray<forms::Label> Label1{"年", "月", "季", "日"};
    forms::ComboBox Combo1{forms::ComboStyle::DropdownList};  // years of the purchase lines
    forms::ComboBox Combo2{forms::ComboStyle::DropdownList};  // months 1 to 12
    forms::ComboBox Combo3{forms::ComboStyle::DropdownList};  // quarters 1 to 4
    forms::ComboBox Combo4{forms::ComboStyle::DropdownList};  // days 1 to 31
    forms::OptionButton Option1{"起始时间"};
    forms::TextBox Text1;  // the start as chosen so far
    forms::OptionButton Option2{"终止时间"};
    forms::TextBox Text2;  // the end as chosen so far
    forms::OptionButton Option3{"> 大于"};
    forms::OptionButton Option4{"< 小于"};
    forms::OptionButton Option5{"= 等于"};
    forms::ControlArray<forms::Label> Label2{"起始时间", "起始时间", "起始时间"};
    forms::OptionButton Option6{" "};
    forms::Label Label3{"起始时间"};
    forms::Label Label4{"<= 时间范围 <="};
    forms::Label Label5{"终止时间"};
    forms::CommandButton Command1{"确认"};
    forms::CommandButton Command2{"取消"};

    // The choices as they stand in the globals.
    static tools::PeriodSide startSide();
    static tools::PeriodSide endSide();
    // The comparison selected (None while start or end is being chosen).
    tools::Comparison comparison() const;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Command1_Click();
    void Command2_Click();

    // The side the lists set now: 1 start, 2 end, 0 none (a comparison is selected).
    int side() const;
    void showSide(int side, const std::string& box, const std::string& range);
};
