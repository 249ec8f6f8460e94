#pragma once
// FileInputFm3: step 2 of the import wizard ("数据转换"). As soon as it is
// active it checks that the target's required fields are paired (and, for
// purchase lines, every source date), then appends every source row to the
// target table in one transaction, each value converted by the target field
// it goes into. "返   回" brings the shared recordset of the target up to
// date, recomputes every line's margin profit and every customer's totals,
// and closes the wizard; closing shows the main window again.
#include <string>

#include "platform/ado/ado.h"
#include "platform/forms/controls.h"
#include "platform/forms/data_grid.h"
#include "platform/forms/form.h"

class FileInputFm3 : public forms::Form {
public:
    FileInputFm3();

    void Com_transfer();
    // The source field paired with a target field ("" when none).
    std::string judgement_field(const std::string& targetField) const;
    // Every source row's date text has "-" for its fifth character.
    bool judgement_Date(const std::string& sourceField);
    // Requeries the shared recordset of the target.
    void com_return();

    // While the copy runs (window events run meanwhile).
    bool copying() const { return copying_; }

    forms::Panel Picture1;
    forms::Label Label1{"来源数据"};
    forms::DataGrid DataGrid1;
    forms::TextBox Text1;
    forms::ControlArray<forms::CommandButton> Command1{"<<", "<", ">", ">>"};
    forms::Label Label2{"目标数据"};
    forms::DataGrid DataGrid2;
    forms::TextBox Text2;
    forms::ControlArray<forms::CommandButton> Command2{"<<", "<", ">", ">>"};
    forms::Panel Picture2{0xFFFFC0};
    forms::Label Label3;
    forms::CommandButton Command3{"返   回"};

    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    static ado::RecordsetPtr& target();
    void showWait(const std::string& text);
    void hideWait();
    void setButtonsEnabled(bool on);
    void copy();
    bool started_ = false;
    bool copying_ = false;
};
