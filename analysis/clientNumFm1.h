#pragma once
// clientNumFm1 ("选取客户数") and clientPercentFm1 ("选择百分率"): two small
// dialogs that run one analysis of the evaluation window from a form: the top
// N customers by a measure, or the best customers up to a share of the
// whole. The result stands where the window's own analyses leave theirs.
// Nothing of the program opens them.
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/ado/ado.h"

class statisticFm1;

// What the two dialogs share: the frame of three options with a box each and
// the buttons "确定" and "返回".
class AnalysisDialog : public forms::Form {
public:
    forms::Frame Frame1;
    forms::OptionButton Option1, Option2, Option3;
    forms::TextBox Text1, Text2, Text3;
    forms::CommandButton Command1{"确定"};
    forms::CommandButton Command2{"返回"};

    void Option_Click(int row);  // 1 to 3
    // The chosen row, 0 when none is chosen.
    int chosenRow() const;
    forms::TextBox& box(int row);

protected:
    AnalysisDialog(const char* name, const char* caption, const char* const options[3], int boxLeft);
    void Form_Load() override;
    void Form_Activate() override;
    // The evaluation window the result goes into, loaded when it is not.
    static statisticFm1& evaluationWindow();
    // The ranking by the chosen option's measure with N from its box; no
    // option keeps the source's order with N 0.
    void countABCOf(ado::RecordsetPtr& source);
};

class clientNumFm1 : public AnalysisDialog {
public:
    clientNumFm1();
    void Command1_Click();
    void Command2_Click() { Unload(); }
    // Ranks the data set by the chosen option's measure, N from its box.
    void countABC(ado::RecordsetPtr& source);
};

class clientPercentFm1 : public AnalysisDialog {
public:
    clientPercentFm1();
    forms::Label Label1{"输入小于100的数"};
    void Command1_Click();
    void Command2_Click();
    // The same ranking on this dialog's options and boxes (nothing calls it).
    void countABC(ado::RecordsetPtr& source);
};
